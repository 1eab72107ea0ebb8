// The renderer's shared logic: the round's layers, the camera over the world, the round's image
// cache and the per-frame drawing loop. The drawing primitives are empty here; a concrete
// renderer fills them in.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rendering/IScreen.h"
#include "rendering/Layer.h"
#include "rt/geom.h"

namespace rt {
class Stage;
}
namespace particleSystem {
class Particle;
}
namespace utils {
class ImageRepository;
}

namespace rendering {

class Screen : public IScreen {
 public:
  // When set, draw does nothing at all.
  static constexpr bool MUTE = false;

  explicit Screen(rt::Stage& stage);
  ~Screen() override;

  void clear() override;
  // Gives back whatever the renderer shows for a drawn object.
  virtual void freeGfx(const particleSystem::Particle&) {}
  virtual void freeGfx(const entities::VisibleEntity&) {}
  virtual bool isRectOnScreen(const rt::Rectangle& rect) const;
  void addLayer(const std::string& id, int32_t width = 0, int32_t height = 0,
                bool streamed = false) override;
  virtual void drawEntities(const std::vector<std::shared_ptr<entities::VisibleEntity>>& list,
                            std::optional<std::string_view> layerID = std::nullopt);
  void draw() override;
  void init(int32_t worldWidth, int32_t worldHeight) override;
  // The first layer of that id, or null.
  virtual Layer* getLayer(std::string_view id) const;
  virtual void drawParticle(particleSystem::Particle&) {}
  virtual void drawEntity(entities::VisibleEntity&) {}
  virtual void drawLayerPixels(Layer&) {}
  virtual void drawParticles(std::string_view layerID);
  void addToLayer(const std::string& layerID, std::shared_ptr<rt::BitmapData> item) override;
  void addToLayer(const std::string& layerID,
                  std::shared_ptr<entities::VisibleEntity> item) override;
  virtual void removeFromLayer(const std::string& layerID,
                               const std::shared_ptr<entities::VisibleEntity>& item);
  virtual void moveCamTo(int32_t x, int32_t y);
  virtual void moveCam();
  virtual void enforceCamBounds(rt::Rectangle& rect) const;
  void setCamFocus(std::shared_ptr<entities::VisibleEntity> entity, bool snap = false) override;

  rt::Rectangle& camera() override { return _camera; }
  rt::Point& focusPoint() override { return _focusPoint; }
  rt::Rectangle& camBounds() { return _camBounds; }
  rt::Rectangle& worldBounds() override { return _bounds; }
  // The round's image cache: a new one at every init, null before the first and after clear.
  utils::ImageRepository* imgRepo() const { return _imgRepo.get(); }

  int32_t screenWidth = 0;
  int32_t screenHeight = 0;
  // Null (no value) after clear until the next init.
  std::optional<std::vector<std::shared_ptr<Layer>>> layers;
  rt::Point zeroPoint;
  std::weak_ptr<entities::VisibleEntity> focusEntity;
  // Scratch: the screen position of the entity being drawn.
  rt::Point pos;

 protected:
  rt::Rectangle _drawRect;
  rt::Rectangle _bounds;
  rt::Rectangle _camBounds;
  rt::Rectangle _camera;
  rt::Point _focusPoint;
  std::shared_ptr<utils::ImageRepository> _imgRepo;
};

}  // namespace rendering
