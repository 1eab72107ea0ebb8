// One named layer of the renderer: entities drawn on it, an optional picture of its own, or,
// when streamed, the round's visible entities and the particles.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "rt/display.h"
#include "rt/geom.h"

namespace entities {
class VisibleEntity;
}

namespace rendering {

class Layer {
 public:
  using Entities = std::vector<std::shared_ptr<entities::VisibleEntity>>;

  Layer(std::string id, int32_t width, int32_t height, bool streamed = false);
  virtual ~Layer() = default;
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;

  // Null until the first entity is added.
  Entities* entities() const { return _entities.get(); }
  // Merges the picture into the layer's own (made on first use) and disposes the given one.
  virtual void addBmpData(const std::shared_ptr<rt::BitmapData>& picture);
  virtual void addEntity(const std::shared_ptr<entities::VisibleEntity>& entity);
  virtual std::shared_ptr<entities::VisibleEntity> findEntity(const std::string* id) const;
  virtual void removeEntity(const std::shared_ptr<entities::VisibleEntity>& entity);
  virtual void destroy();

  static inline const rt::Point zeroPoint{0, 0};

  int32_t width;
  int32_t height;
  std::string id;
  double scrollFactorX = std::numeric_limits<double>::quiet_NaN();
  double scrollFactorY = std::numeric_limits<double>::quiet_NaN();
  std::shared_ptr<rt::BitmapData> bmpData;
  std::string blendMode;
  bool streamed = false;

 private:
  std::unique_ptr<Entities> _entities;
};

}  // namespace rendering
