// A round state: owns the round's particles and visible entities.
#pragma once

#include <memory>

#include "particleSystem/ParticleEngine.h"
#include "states/State.h"

namespace states {

class GameState : public State {
 public:
  std::shared_ptr<particleSystem::ParticleEngine> particles =
      std::make_shared<particleSystem::ParticleEngine>();
};

}  // namespace states
