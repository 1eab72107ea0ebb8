/*
 * Runs a round frame by frame: particles first, then the entities in list order, then one draw of
 * the screen. createEntity adds to the list and, for an entity with a graphic, to a screen layer.
 * killEntity destroys and unlists, and update calls it for an entity whose kill flag is set.
 */
#include "states/GameState.h"

#include <algorithm>

#include "G.h"
#include "entities/VisibleEntity.h"
#include "rendering/Screen.h"

namespace states {

GameState::GameState() : particles(std::make_shared<particleSystem::ParticleEngine>()) {}

void GameState::update() {
  State::update();
  particles->update();
  for (size_t i = 0; i < visibleEntities.size();) {
    // The copied pointer keeps the entity alive while its update or killEntity changes the list.
    auto entity = visibleEntities[i];
    entity->update();
    if (entity->kill) {
      // The entity that moves into its place is visited next.
      killEntity(entity);
      continue;
    }
    ++i;
  }
  if (auto* screen = G::screen()) screen->draw();
}

std::shared_ptr<entities::VisibleEntity> GameState::createEntity(
    std::shared_ptr<entities::VisibleEntity> entity, double x, double y, const std::string& layer) {
  if (entity->gfx)
    if (auto* screen = G::screen()) screen->addToLayer(layer, entity);
  // Exactly (0, 0) counts as no position, so the entity keeps its own pos; (0, 5) is applied.
  if (x != 0 || y != 0) entity->pos = rt::Point(x, y);
  visibleEntities.push_back(entity);
  return entity;
}

void GameState::killEntity(const std::shared_ptr<entities::VisibleEntity>& entity) {
  auto it = std::find(visibleEntities.begin(), visibleEntities.end(), entity);
  if (it == visibleEntities.end()) return;
  entity->destroy();
  visibleEntities.erase(it);
}

std::shared_ptr<entities::VisibleEntity> GameState::getEntityByID(const std::string& id) const {
  for (const auto& e : visibleEntities)
    if (e->id == id) return e;
  return nullptr;
}

}  // namespace states
