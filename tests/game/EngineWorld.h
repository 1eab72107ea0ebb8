// A round's engine services without a round: the game object with its bitmap renderer set up as
// a round sets it up (one streamed layer "FX"), a bare round state with its particle engine, and
// the frame clock driven by hand.
#pragma once

#include <memory>

#include "G.h"
#include "Game.h"
#include "GameWorld.h"
#include "particleSystem/ParticleEngine.h"
#include "rendering/ScreenBitmap.h"
#include "states/GameState.h"
#include "utils/Time.h"

namespace gametest {

class EngineWorld {
 public:
  EngineWorld() {
    world.runtime().assets().setRoot(QM_ART_PACK_DIR);
    Game::init(world.stage());
    state = std::make_shared<states::GameState>();
    G::game()->setState(state);
    screen = std::dynamic_pointer_cast<rendering::ScreenBitmap>(G::game()->screen);
    screen->clear();
    screen->init(700, 600);
    screen->addLayer("FX", 0, 0, true);
    utils::Time::update();  // the first frame has no elapsed time
  }

  particleSystem::ParticleEngine& engine() { return *state->particles; }

  // Advances the frame clock by `ms` and reads it, as the frame loop does before the state.
  void clockStep(double ms) {
    world.clock().advance(ms);
    utils::Time::update();
  }
  // One frame of the particles: clock, update, draw.
  void frame(double ms = 1000.0 / 45) {
    clockStep(ms);
    engine().update();
    screen->draw();
  }

  GameWorld world;
  std::shared_ptr<states::GameState> state;
  std::shared_ptr<rendering::ScreenBitmap> screen;
};

}  // namespace gametest
