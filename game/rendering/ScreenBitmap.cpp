/*
 * Shows what Screen's drawing loop hands over by keeping display bitmaps in step with the game's
 * objects, instead of painting a whole picture each frame. getBitmap gives an object a pooled
 * bitmap the first time it is drawn and the same one from then on, and the draw methods refresh
 * its picture, position and alpha. freeBitmap takes it back when an entity leaves the screen, when
 * alpha drops to zero, or through freeGfx. The containers made by addLayer stack in the order they
 * were added. No object gets a bitmap before init has made the pool.
 */
#include "rendering/ScreenBitmap.h"

#include <cmath>

#include "Config.h"
#include "entities/VisibleEntity.h"
#include "particleSystem/Particle.h"
#include "rendering/Animation.h"
#include "rt/numbers.h"

namespace rendering {

namespace {

// The renderer's sprite sits above every screen, so what it shows must never take the pointer:
// a puff of smoke frozen over a button by a pause would otherwise swallow every click on it.
std::shared_ptr<rt::Sprite> makeScreenSprite() {
  auto sprite = std::make_shared<rt::Sprite>();
  sprite->mouseEnabled = false;
  sprite->mouseChildren = false;
  return sprite;
}

}  // namespace

ScreenBitmap::ScreenBitmap(rt::Stage& stage) : Screen(stage) {
  _screenSprite = makeScreenSprite();
  stage.addChild(_screenSprite);
}

void ScreenBitmap::clear() {
  Screen::clear();
  if (!_screenSprite) return;
  // The bitmaps stay out of the pool and mapped: the next init replaces both.
  for (auto& [id, sprite] : _spriteLayerRefs) sprite->removeChildren();
  _screenSprite->removeChildren();
}

void ScreenBitmap::freeGfx(const particleSystem::Particle& particle) {
  freeBitmap(particle);
}

void ScreenBitmap::freeGfx(const entities::VisibleEntity& entity) {
  freeBitmap(entity);
}

void ScreenBitmap::addLayer(const std::string& id, int32_t width, int32_t height, bool streamed) {
  Screen::addLayer(id, width, height, streamed);
  auto sprite = std::make_shared<rt::Sprite>();
  // After clear the map still holds the previous round's detached container under this id; the new
  // one takes its place.
  _spriteLayerRefs[id] = sprite;
  _screenSprite->addChild(sprite);
}

void ScreenBitmap::draw() {
  Screen::draw();
}

void ScreenBitmap::init(int32_t worldWidth, int32_t worldHeight) {
  Screen::init(worldWidth, worldHeight);
  _pool = std::make_unique<utils::Pool<rt::Bitmap>>(POOL_SIZE, utils::Pool<rt::Bitmap>::P_Expand);
  // The keys are bare addresses, so an entry left from an earlier round could match a new object
  // that happens to be allocated at the same place.
  _ent2bmp.clear();
  _ent2bmp.reserve(POOL_SIZE);
}

void ScreenBitmap::drawParticle(particleSystem::Particle& particle) {
  if (Config::USE_BITMAP_ALPHA && particle.alpha == 0) {
    // An invisible particle holds no bitmap. When its alpha rises again it gets one from the pool,
    // placed on top of its layer.
    freeBitmap(particle);
    return;
  }
  auto bitmap = getBitmap(particle);
  if (!bitmap) return;
  // A particle without spin is left at the 0 that freeBitmap sets before a bitmap goes back to the
  // pool.
  if (particle.torque != 0 && !std::isnan(particle.torque)) bitmap->setRotation(particle.rotation);
  double offX = 0, offY = 0;
  if (particle.isAnim()) {
    const Animation& anim = *particle.anim;
    if (bitmap->bitmapData() != anim.pixels) bitmap->setBitmapData(anim.pixels);
    bitmap->setScrollRect(anim.rect);
    offX = rt::toInt32(anim.offset.x);
    offY = rt::toInt32(anim.offset.y);
  } else if (particle.isPixel()) {
    if (bitmap->bitmapData() != particle.pixel) bitmap->setBitmapData(particle.pixel);
  }
  bitmap->setX(offX + (particle.x - _camera.x));
  bitmap->setY(offY + (particle.y - _camera.y));
  if (Config::USE_BITMAP_ALPHA) bitmap->setAlpha(particle.alpha);
}

void ScreenBitmap::drawEntity(entities::VisibleEntity& entity) {
  const Animation& gfx = *entity.gfx;
  pos.x = rt::toInt32(gfx.offset.x) + (entity.pos.x - _camera.x);
  pos.y = rt::toInt32(gfx.offset.y) + (entity.pos.y - _camera.y);
  const double w = gfx.width(), h = gfx.height();
  // The frame counts as visible up to 5 pixels outside the screen. With a screen 600 wide and a
  // frame 40 wide, pos.x must lie strictly between -45 and 605.
  const bool onScreen =
      -5 - w < pos.x && pos.x < screenWidth + 5 && -5 - h < pos.y && pos.y < screenHeight + 5;
  if (!onScreen) {
    // The flag still holds the last frame's result, so the bitmap is given back on the frame the
    // entity leaves, and later frames skip the search through the list.
    if (entity.onScreen)
      freeBitmap(entity);
    else if (Config::USE_BITMAP_ALPHA && entity.alpha == 0)
      freeBitmap(entity);
    entity.onScreen = false;
    return;
  }
  if (Config::USE_BITMAP_ALPHA && entity.alpha == 0) {
    freeBitmap(entity);
    // The flag tells where the entity is, not whether it shows: a transparent one inside the
    // screen still counts, though it has no bitmap.
    entity.onScreen = true;
    return;
  }
  auto bitmap = getBitmap(entity);
  if (!bitmap) return;
  bitmap->setScrollRect(gfx.rect);
  if (bitmap->bitmapData() != gfx.pixels) bitmap->setBitmapData(gfx.pixels);
  bitmap->setX(pos.x);
  bitmap->setY(pos.y);
  if (Config::USE_BITMAP_ALPHA) bitmap->setAlpha(entity.alpha);
  if (entity.rotates) {
    // Snaps the angle to rotationLOD steps per turn, with 90 degrees added first. For a LOD of 8
    // the step is 45: an angle of 0.5 radians is about 118.6 degrees after the addition, 2.6
    // steps, cut to 2, so the bitmap turns to 90.
    const int32_t step = rt::toInt32(360.0 / gfx.rotationLOD);
    bitmap->setRotation(step * rt::toInt32((entity.angle * 180 / M_PI + 90) / step));
  }
  entity.onScreen = true;
}

void ScreenBitmap::drawLayerPixels(Layer& layer) {
  _drawRect.x = _camera.x;
  _drawRect.y = _camera.y;
  // The layer's picture shows through the screen-sized window at the camera: one bitmap behind
  // the layer's entities, cropped to the window.
  auto it = _spriteLayerRefs.find(layer.id);
  if (it == _spriteLayerRefs.end() || !layer.bmpData) return;
  auto& sprite = it->second;
  // This bitmap is neither pooled nor listed in _ent2bmp. It is recognised by its name at index 0,
  // since an entity's bitmap may be the first child there.
  std::shared_ptr<rt::Bitmap> back;
  if (sprite->numChildren() > 0)
    back = std::dynamic_pointer_cast<rt::Bitmap>(sprite->getChildAt(0));
  if (!back || back->name() != "layerPixels") {
    back = std::make_shared<rt::Bitmap>(layer.bmpData);
    back->setName("layerPixels");
    sprite->addChildAt(back, 0);
  }
  if (back->bitmapData() != layer.bmpData) back->setBitmapData(layer.bmpData);
  back->setScrollRect(_drawRect);
}

std::shared_ptr<rt::Bitmap> ScreenBitmap::getBitmap(const particleSystem::Particle& particle) {
  return getBitmap(&particle, particle.layerID);
}

std::shared_ptr<rt::Bitmap> ScreenBitmap::getBitmap(const entities::VisibleEntity& entity) {
  return getBitmap(&entity, entity.layerID);
}

void ScreenBitmap::freeBitmap(const particleSystem::Particle& particle) {
  freeBitmap(&particle, particle.layerID);
}

void ScreenBitmap::freeBitmap(const entities::VisibleEntity& entity) {
  freeBitmap(&entity, entity.layerID);
}

std::shared_ptr<rt::Bitmap> ScreenBitmap::bitmapOf(const void* item) const {
  for (const auto& [key, bitmap] : _ent2bmp)
    if (key == item) return bitmap;
  return nullptr;
}

std::shared_ptr<rt::Sprite> ScreenBitmap::layerSprite(const std::string& id) const {
  auto it = _spriteLayerRefs.find(id);
  return it == _spriteLayerRefs.end() ? nullptr : it->second;
}

std::shared_ptr<rt::Bitmap> ScreenBitmap::getBitmap(const void* item, const std::string& layerID) {
  // Must come before the pool is asked, or an object would take another bitmap on each frame.
  for (const auto& [key, bitmap] : _ent2bmp)
    if (key == item) return bitmap;
  if (!_pool) return nullptr;
  auto it = _spriteLayerRefs.find(layerID);
  // An object whose layer has no container is not shown.
  if (it == _spriteLayerRefs.end()) return nullptr;
  auto bitmap = _pool->acquire();
  _ent2bmp.emplace_back(item, bitmap);
  // Added on top, so objects in a layer stack by when they got their bitmap; one that gave it up
  // and returns comes back in front.
  it->second->addChild(bitmap);
  return bitmap;
}

void ScreenBitmap::freeBitmap(const void* item, const std::string& layerID) {
  for (auto entry = _ent2bmp.begin(); entry != _ent2bmp.end(); ++entry) {
    if (entry->first != item) continue;
    auto bitmap = std::move(entry->second);
    _ent2bmp.erase(entry);
    // The draw methods set a rotation only on objects that turn, so a tilt left here would show on
    // the next object to use the bitmap.
    bitmap->setRotation(0);
    auto it = _spriteLayerRefs.find(layerID);
    // The object's layerID may have changed since the bitmap was placed; the bitmap is then
    // removed from the parent it really has.
    if (it != _spriteLayerRefs.end() && bitmap->parent() == it->second.get())
      it->second->removeChild(bitmap);
    else if (auto* parent = bitmap->parent())
      parent->removeChild(bitmap.get());
    if (_pool) _pool->release(bitmap);
    // The erase above invalidated the iterator, so the loop must not go on.
    return;
  }
}

}  // namespace rendering
