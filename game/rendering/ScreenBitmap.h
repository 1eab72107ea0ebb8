// The renderer the game uses: one sprite on the stage holds a container sprite per layer, and
// every drawn object is shown by a bitmap taken from a pool and kept from frame to frame.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "rendering/Screen.h"
#include "rt/display.h"
#include "utils/Pool.h"

namespace rendering {

class ScreenBitmap : public Screen {
 public:
  static constexpr uint32_t POOL_SIZE = 50;

  explicit ScreenBitmap(rt::Stage& stage);

  void clear() override;
  void freeGfx(const particleSystem::Particle& particle) override;
  void freeGfx(const entities::VisibleEntity& entity) override;
  void addLayer(const std::string& id, int32_t width = 0, int32_t height = 0,
                bool streamed = false) override;
  void draw() override;
  void init(int32_t worldWidth, int32_t worldHeight) override;
  void drawParticle(particleSystem::Particle& particle) override;
  void drawEntity(entities::VisibleEntity& entity) override;
  void drawLayerPixels(Layer& layer) override;

  // The bitmap the object holds, or one from the pool put on top of its layer's container.
  std::shared_ptr<rt::Bitmap> getBitmap(const particleSystem::Particle& particle);
  std::shared_ptr<rt::Bitmap> getBitmap(const entities::VisibleEntity& entity);
  // Gives the object's bitmap back to the pool; nothing for an object without one.
  void freeBitmap(const particleSystem::Particle& particle);
  void freeBitmap(const entities::VisibleEntity& entity);

  // The renderer's one sprite on the stage.
  const std::shared_ptr<rt::Sprite>& sprite() const { return _screenSprite; }
  // The bitmap pool of the current round (null before the first init).
  const utils::Pool<rt::Bitmap>* pool() const { return _pool.get(); }
  // The bitmap a drawn object holds, or null.
  std::shared_ptr<rt::Bitmap> bitmapOf(const void* item) const;
  // The container sprite of a layer id, or null.
  std::shared_ptr<rt::Sprite> layerSprite(const std::string& id) const;

 private:
  std::shared_ptr<rt::Bitmap> getBitmap(const void* item, const std::string& layerID);
  void freeBitmap(const void* item, const std::string& layerID);

  std::unique_ptr<utils::Pool<rt::Bitmap>> _pool;
  // Drawn object -> its bitmap. Keyed by address only: the map never keeps an object alive, and
  // a flat list reserved for the pool's size makes no allocation while a round runs.
  std::vector<std::pair<const void*, std::shared_ptr<rt::Bitmap>>> _ent2bmp;
  std::shared_ptr<rt::Sprite> _screenSprite;
  std::map<std::string, std::shared_ptr<rt::Sprite>, std::less<>> _spriteLayerRefs;
};

}  // namespace rendering
