// The round: player, restaurant and belt, rebuilt every round.
#pragma once

#include <memory>

#include "entities/Diner.h"
#include "states/GameState.h"

namespace states {

class QuelmarrowState : public GameState {
 public:
  QuelmarrowState();
  std::shared_ptr<entities::Diner> diner;
};

}  // namespace states
