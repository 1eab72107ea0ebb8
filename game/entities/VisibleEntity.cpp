/*
 * Runs the base update first, then advances the animation if one is set.
 */
#include "entities/VisibleEntity.h"

#include "rendering/Animation.h"

namespace entities {

void VisibleEntity::update() {
  Entity::update();
  if (gfx) gfx->update();
}

}  // namespace entities
