// A steady particle frame at the particle cap: 25 live particles (smoke, spinning and fading
// food bits, looping coins) updated on the frame clock and placed by the bitmap renderer, drawn
// twice as a round frame does. Every heap allocation in the measured frames is counted (the
// program replaces operator new) and reported per frame; a steady frame should make none.
#include <benchmark/benchmark.h>

#include "CountedNew.h"

#include <cairo.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "G.h"
#include "Game.h"
#include "particleSystem/ParticleEngine.h"
#include "rendering/ScreenBitmap.h"
#include "rt/runtime.h"
#include "states/GameState.h"
#include "utils/Time.h"

namespace {

// A sheet of `frames` square frames of `size` pixels with something opaque in each.
std::shared_ptr<rt::BitmapData> sheet(int frames, int size, uint32_t argb) {
  auto picture = std::make_shared<rt::BitmapData>(frames * size, size, true, 0);
  for (int f = 0; f < frames; ++f)
    picture->fillRect(rt::Rectangle(f * size + size / 4, size / 4, size / 2, size / 2), argb);
  return picture;
}

// The game object, its renderer set up for a round, and a round state with 25 live particles
// that last for the whole run.
class ParticleRound {
 public:
  ParticleRound() {
    runtime.install();
    Game::init(runtime.stage());
    state = std::make_shared<states::GameState>();
    G::game()->setState(state);
    screen = G::game()->screen.get();
    screen->clear();
    screen->init(700, 600);
    screen->addLayer("FX", 0, 0, true);
    utils::Time::clear();
    utils::Time::update();

    auto& engine = *state->particles;
    auto smoke = sheet(16, 60, 0xC0808080);
    auto bits = sheet(9, 30, 0xFFC06020);
    auto coins = sheet(8, 42, 0xFFE0C000);
    for (int i = 0; i < 9; ++i)
      engine.addAnim(100 + 40 * i, 400, smoke, std::string("0-15"), 2)
          .velX(-20 + 5 * i)
          .velY(-30)
          .ttl(1e9);
    for (int i = 0; i < 8; ++i)
      engine.addAnim(150 + 50 * i, 300, bits, i, 1)
          .velX(-40 + 10 * i)
          .velY(-50)
          .ttl(1e9)
          .fade()
          .rotate(-10 + 3 * i);
    for (int i = 0; i < 8; ++i)
      engine.addAnim(120 + 60 * i, 200, coins, std::string("0-7"), 100, 0, 0, 1 + i % 3)
          .velX(5 * i)
          .ttl(1e9);
    // One frame so every particle holds its bitmap before measuring.
    frame();
  }

  ~ParticleRound() { Game::shutdown(); }

  // A round frame's particle work: the frame clock, the particles, two draws.
  void frame() {
    clock->advance(1000.0 / 45);
    utils::Time::update();
    state->particles->update();
    screen->draw();
    screen->draw();
  }

  std::shared_ptr<rt::ManualClock> clock = std::make_shared<rt::ManualClock>();
  rt::Runtime runtime{clock};
  std::shared_ptr<states::GameState> state;
  rendering::Screen* screen = nullptr;
};

void report(benchmark::State& state, long before) {
  state.counters["allocs_per_frame"] = benchmark::Counter(
      static_cast<double>(heapAllocations() - before), benchmark::Counter::kAvgIterations);
}

void BM_SteadyParticleFrame(benchmark::State& state) {
  ParticleRound round;
  long before = heapAllocations();
  for (auto _ : state) round.frame();
  report(state, before);
  state.counters["live"] = round.state->particles->visibleParticles().length();
}
BENCHMARK(BM_SteadyParticleFrame);

// The same frame composed onto the 700 x 600 stage.
void BM_SteadyParticleFrameComposed(benchmark::State& state) {
  ParticleRound round;
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 700, 600);
  round.runtime.compose(target);
  long before = heapAllocations();
  for (auto _ : state) {
    round.frame();
    round.runtime.compose(target);
  }
  report(state, before);
  cairo_surface_destroy(target);
}
BENCHMARK(BM_SteadyParticleFrameComposed)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
