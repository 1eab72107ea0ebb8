// Base of entities the renderer draws from a sprite-sheet animation on a streamed layer. The
// renderer and the round state have paths for them; this game makes none.
#pragma once

#include <memory>
#include <string>

#include "entities/Entity.h"
#include "rt/geom.h"

namespace rendering {
class Animation;
}

namespace entities {

class VisibleEntity : public Entity {
 public:
  void update() override;

  double angle = 0;  // radians, used when `rotates`
  bool rotates = false;
  double alpha = 1;
  bool onScreen = true;  // kept by the renderer
  rt::Point pos;
  std::string layerID = "FX";
  std::shared_ptr<rendering::Animation> gfx;
};

}  // namespace entities
