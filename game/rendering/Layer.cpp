/*
 * Keeps one layer's contents, a list of shared entities and one merged picture, both made only
 * when first needed and dropped together by destroy.
 */
#include "rendering/Layer.h"

#include <algorithm>

#include "entities/VisibleEntity.h"

namespace rendering {

Layer::Layer(std::string id_, int32_t width_, int32_t height_, bool streamed_)
    : width(width_), height(height_), id(std::move(id_)), streamed(streamed_) {}

void Layer::addBmpData(const std::shared_ptr<rt::BitmapData>& picture) {
  // Made even when the given picture is null: transparent and of the layer's size, so whatever
  // reaches past that size is cut off.
  if (!bmpData) bmpData = std::make_shared<rt::BitmapData>(width, height, true, 0);
  if (!picture) return;
  rt::Matrix at(1, 0, 0, 1, zeroPoint.x, zeroPoint.y);
  bmpData->draw(*picture, &at, false);
  picture->dispose();
}

void Layer::addEntity(const std::shared_ptr<entities::VisibleEntity>& entity) {
  if (!_entities) _entities = std::make_unique<Entities>();
  _entities->push_back(entity);
  // The renderer looks up the container sprite by this id, so it has to name the layer the entity
  // sits on.
  entity->layerID = id;
}

std::shared_ptr<entities::VisibleEntity> Layer::findEntity(const std::string* entityId) const {
  if (!entityId || !_entities) return nullptr;
  for (const auto& e : *_entities)
    if (e->id == *entityId) return e;
  return nullptr;
}

void Layer::removeEntity(const std::shared_ptr<entities::VisibleEntity>& entity) {
  if (!_entities) return;
  // Takes out one entry only: an entity added twice is still drawn once afterwards.
  auto it = std::find(_entities->begin(), _entities->end(), entity);
  if (it != _entities->end()) _entities->erase(it);
}

void Layer::destroy() {
  _entities.reset();
  if (bmpData) {
    bmpData->dispose();
    bmpData.reset();
  }
}

}  // namespace rendering
