// A state of the game: updated every frame while it is the game's current state.
#pragma once

#include "entities/Entity.h"

namespace states {

class State : public entities::Entity {
 public:
  void destroy() override { Entity::destroy(); }
  void update() override { Entity::update(); }
  // Nothing draws a state by this hook; the renderer draws on its own.
  virtual void draw() {}
};

}  // namespace states
