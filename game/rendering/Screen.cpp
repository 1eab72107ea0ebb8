/*
 * Runs a frame in a fixed order: the camera eases towards the focus point and is held inside its
 * bounds, then the layers are drawn in the order they were added. A streamed layer shows the game
 * state's visible entities whose layerID matches, followed by particles; any other layer shows its
 * own picture and then its own entities. The drawing itself is left to drawEntity, drawParticle
 * and drawLayerPixels, which a subclass overrides. A round starts with init, then addLayer, and
 * ends with clear.
 */
#include "rendering/Screen.h"

#include "Config.h"
#include "G.h"
#include "entities/VisibleEntity.h"
#include "particleSystem/ParticleEngine.h"
#include "rendering/Animation.h"
#include "rt/numbers.h"
#include "states/GameState.h"
#include "utils/ImageRepository.h"

namespace rendering {

Screen::Screen(rt::Stage&) {}

Screen::~Screen() = default;

void Screen::clear() {
  // Also called before the first init, when there are no layers yet.
  if (layers)
    for (const auto& layer : *layers) layer->destroy();
  // Without a list, draw still moves the camera but shows nothing until init or addLayer makes one
  // again.
  layers.reset();
  // The round's pictures go with it rather than staying decoded until the next round; the few
  // the end-of-round screen shows are decoded for it alone.
  _imgRepo.reset();
}

bool Screen::isRectOnScreen(const rt::Rectangle& rect) const {
  return rect.intersects(_camera);
}

void Screen::addLayer(const std::string& id, int32_t width, int32_t height, bool streamed) {
  if (width == 0) width = Config::WIDTH;
  if (height == 0) height = Config::HEIGHT;
  if (!layers) layers.emplace();
  layers->push_back(std::make_shared<Layer>(id, width, height, streamed));
}

void Screen::drawEntities(const std::vector<std::shared_ptr<entities::VisibleEntity>>& list,
                          std::optional<std::string_view> layerID) {
  for (const auto& entity : list) {
    if (!entity || !entity->gfx) continue;
    if (layerID && entity->layerID != *layerID) continue;
    drawEntity(*entity);
  }
}

void Screen::draw() {
  if (MUTE) return;
  // Moved before anything is drawn, so that all layers of the frame share one camera position.
  moveCam();
  if (!layers) return;
  for (size_t i = 0; i < layers->size(); ++i) {
    Layer& layer = *(*layers)[i];
    if (layer.streamed) {
      if (auto* state = G::gameState()) drawEntities(state->visibleEntities, layer.id);
      // Always the particles of "FX", whatever the streamed layer's own id.
      drawParticles("FX");
    } else {
      if (layer.bmpData) drawLayerPixels(layer);
      if (auto* list = layer.entities())
        for (const auto& entity : *list)
          if (entity->gfx) drawEntity(*entity);
    }
  }
}

void Screen::init(int32_t worldWidth, int32_t worldHeight) {
  _imgRepo = std::make_shared<utils::ImageRepository>();
  screenWidth = Config::WIDTH;
  screenHeight = Config::HEIGHT;
  _drawRect = rt::Rectangle(0, 0, screenWidth, screenHeight);
  layers.emplace();
  _camera = rt::Rectangle(0, 0, screenWidth, screenHeight);
  // This focus gives moveCam a target of (0, 0), where the camera already stands, so in a world no
  // smaller than the screen the view rests until the focus changes.
  _focusPoint = rt::Point(screenWidth >> 1, screenHeight >> 1);
  _bounds = rt::Rectangle(0, 0, worldWidth, worldHeight);
  _camBounds = _bounds;
}

Layer* Screen::getLayer(std::string_view id) const {
  if (!layers) return nullptr;
  for (const auto& layer : *layers)
    if (layer->id == id) return layer.get();
  return nullptr;
}

void Screen::drawParticles(std::string_view layerID) {
  auto* engine = G::particles();
  if (!engine) return;
  // The next link is read after drawParticle returns, so drawing must not unlink the particle's
  // node.
  for (auto* node = engine->visibleParticles().first().get(); node; node = node->next.get()) {
    auto& particle = *node->data;
    if (particle.layerID == layerID) drawParticle(particle);
  }
}

void Screen::addToLayer(const std::string& layerID, std::shared_ptr<rt::BitmapData> item) {
  // An unknown id drops the item silently, and the picture is then not disposed.
  if (auto* layer = getLayer(layerID)) layer->addBmpData(item);
}

void Screen::addToLayer(const std::string& layerID, std::shared_ptr<entities::VisibleEntity> item) {
  if (auto* layer = getLayer(layerID)) layer->addEntity(item);
}

void Screen::removeFromLayer(const std::string& layerID,
                             const std::shared_ptr<entities::VisibleEntity>& item) {
  auto* layer = getLayer(layerID);
  if (layer && layer->entities()) layer->removeEntity(item);
}

void Screen::moveCamTo(int32_t x, int32_t y) {
  _camera.x = x;
  _camera.y = y;
}

void Screen::moveCam() {
  double targetX = _focusPoint.x - (screenWidth >> 1);
  double targetY = _focusPoint.y - (screenHeight >> 1);
  // Each call covers a tenth of the distance left: from 0 towards 100 the camera goes to 10, 19,
  // then 27.1. The pace therefore follows the number of draws, not elapsed time.
  _camera.x += (targetX - _camera.x) * 0.1;
  _camera.y += (targetY - _camera.y) * 0.1;
  enforceCamBounds(_camera);
}

// Moves the rectangle without resizing it. With bounds from 0 to 1000 and a width of 600, x = 450
// puts the right edge at 1050, so x becomes 400.
void Screen::enforceCamBounds(rt::Rectangle& rect) const {
  if (rect.x < _camBounds.x)
    rect.x = _camBounds.x;
  else if (rect.right() > _camBounds.right())
    rect.x = _camBounds.right() - rect.width;
  if (rect.y < _camBounds.y)
    rect.y = _camBounds.y;
  else if (rect.bottom() > _camBounds.bottom())
    rect.y = _camBounds.bottom() - rect.height;
}

void Screen::setCamFocus(std::shared_ptr<entities::VisibleEntity> entity, bool snap) {
  focusEntity = entity;
  if (snap && entity) moveCamTo(rt::toInt32(entity->pos.x), rt::toInt32(entity->pos.y));
}

}  // namespace rendering
