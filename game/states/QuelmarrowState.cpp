#include "states/QuelmarrowState.h"

#include "entities/Conveyor.h"
#include "entities/Diner.h"
#include "entities/Player.h"

namespace states {

QuelmarrowState::QuelmarrowState() : diner(std::make_shared<entities::Diner>()) {}

QuelmarrowState::~QuelmarrowState() = default;

void QuelmarrowState::update() {
  GameState::update();
}

void QuelmarrowState::init() {}

void QuelmarrowState::endRound() {}

}  // namespace states
