// What a renderer offers the game: a frame's drawing, a round's set-up and tear-down, layers,
// and the camera.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "rt/geom.h"

namespace entities {
class VisibleEntity;
}
namespace rt {
class BitmapData;
}

namespace rendering {

class IScreen {
 public:
  virtual ~IScreen() = default;
  virtual void draw() = 0;
  virtual void init(int32_t worldWidth, int32_t worldHeight) = 0;
  virtual void clear() = 0;
  virtual void addLayer(const std::string& id, int32_t width = 0, int32_t height = 0,
                        bool streamed = false) = 0;
  virtual void addToLayer(const std::string& layerID, std::shared_ptr<rt::BitmapData> item) = 0;
  virtual void addToLayer(const std::string& layerID,
                          std::shared_ptr<entities::VisibleEntity> item) = 0;
  virtual void setCamFocus(std::shared_ptr<entities::VisibleEntity> entity, bool snap = false) = 0;
  virtual rt::Rectangle& camera() = 0;
  virtual rt::Rectangle& worldBounds() = 0;
  virtual rt::Point& focusPoint() = 0;
};

}  // namespace rendering
