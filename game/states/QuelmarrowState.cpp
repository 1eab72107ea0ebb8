#include "states/QuelmarrowState.h"

namespace states {

QuelmarrowState::QuelmarrowState() : diner(std::make_shared<entities::Diner>()) {}

}  // namespace states
