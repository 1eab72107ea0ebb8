// A round state: owns the round's particle engine and the entities the renderer draws on its
// streamed layers (none in this game), and draws once inside its own update.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "particleSystem/ParticleEngine.h"
#include "states/State.h"

namespace entities {
class VisibleEntity;
}

namespace states {

class GameState : public State {
 public:
  GameState();

  void update() override;
  virtual std::shared_ptr<entities::VisibleEntity> createEntity(
      std::shared_ptr<entities::VisibleEntity> entity, double x = 0, double y = 0,
      const std::string& layer = "MAIN");
  virtual void killEntity(const std::shared_ptr<entities::VisibleEntity>& entity);
  virtual std::shared_ptr<entities::VisibleEntity> getEntityByID(const std::string& id) const;

  std::shared_ptr<particleSystem::ParticleEngine> particles;
  std::vector<std::shared_ptr<entities::VisibleEntity>> visibleEntities;
};

}  // namespace states
