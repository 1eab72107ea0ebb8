// A state of the game: updated every frame while it is the game's current state.
#pragma once

#include "entities/Entity.h"

namespace states {

class State : public entities::Entity {};

}  // namespace states
