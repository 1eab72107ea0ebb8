#include "entities/VisibleEntity.h"

namespace entities {

void VisibleEntity::update() {
  Entity::update();
}

}  // namespace entities
