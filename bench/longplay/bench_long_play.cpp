// Memory over a long session: a random player plays the real program on the headless host for
// 300,000 frames (QM_LONG_PLAY_FRAMES sets another count), starting rounds, punching, holding,
// pausing and paging through the collection, and every frame is composed into one window frame
// as the desktop host does. Printed: resident memory after the warm-up and at the end, their
// difference (the target is under 10 MB), the peak, and what the compositor's caches hold.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "G.h"
#include "Program.h"
#include "rt/headless.h"
#include "rt/render.h"
#include "states/QuelmarrowState.h"
#include "ui/DINER.h"
#include "ui/ENDROUND.h"
#include "ui/TITLE.h"
#include "ui/UI.h"

namespace {

constexpr int kWarmUpFrames = 30'000;

int framesToPlay() {
  const char* v = std::getenv("QM_LONG_PLAY_FRAMES");
  return v ? std::max(kWarmUpFrames + 1, std::atoi(v)) : 300'000;
}

double residentMegabytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}

// Presses what a restless player would, by name, at the centre of the object on the stage.
class Player {
 public:
  Player(rt::HeadlessHost& host, uint32_t seed) : host_(host), rng_(seed) {}

  void act() {
    auto* stack = ui::UI::_getInstance();
    if (!stack || stack->screens().empty()) return;
    auto bottom = stack->mainUI();
    if (stack->screens().size() > 1 && !G::collectionUI) return;  // a wipe is running
    if (dynamic_cast<ui::TITLE*>(bottom.get())) {
      if (chance(0.05)) click(bottom->gfx, "btn_start");
    } else if (dynamic_cast<ui::ENDROUND*>(bottom.get())) {
      if (chance(0.01)) click(bottom->gfx, "end_btn");
    } else if (dynamic_cast<ui::DINER*>(bottom.get())) {
      playRound(bottom->gfx);
    }
  }

 private:
  void playRound(const std::shared_ptr<rt::MovieClip>& gfx) {
    if (G::paused) {
      if (G::collectionUI) {
        if (chance(0.1)) host_.click(pick(0, 699), pick(0, 599));  // turns a page
        if (chance(0.02)) click(gfx, "paused.btn_p2");
      } else if (chance(0.03)) {
        click(gfx, "paused.btn_p1");
      } else if (chance(0.05)) {
        click(gfx, "paused.btn_p2");
      }
      return;
    }
    if (holding_) {
      if (--holdFor_ <= 0) {
        if (auto c = centre(gfx, "make_btn")) host_.release(c->x, c->y);
        holding_ = false;
      }
      return;
    }
    if (chance(0.002)) {
      click(gfx, "btn_zt");
    } else if (chance(0.08)) {
      if (auto c = centre(gfx, "make_btn")) host_.press(c->x, c->y);
      holding_ = true;
      holdFor_ = pick(0, 3) == 0 ? pick(60, 200) : pick(1, 40);
    }
  }

  std::unique_ptr<rt::Point> centre(const std::shared_ptr<rt::MovieClip>& clip,
                                    const std::string& path) {
    auto obj = clip->findPath(path);
    if (!obj || !obj->visible()) return nullptr;
    auto b = obj->getBounds(&host_.runtime().stage());
    return std::make_unique<rt::Point>(b.x + b.width / 2, b.y + b.height / 2);
  }
  void click(const std::shared_ptr<rt::MovieClip>& clip, const std::string& path) {
    if (auto c = centre(clip, path)) host_.click(c->x, c->y);
  }
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  rt::HeadlessHost& host_;
  std::mt19937 rng_;
  bool holding_ = false;
  int holdFor_ = 0;
};

void LongPlayMemory(benchmark::State& state) {
  for (auto _ : state) {
    program::shutdown();
    rt::HeadlessHost::Options options;
    options.assetsRoot = QM_ART_PACK_DIR;
    rt::HeadlessHost host(options);
    host.boot(&program::makeDocument);
    Player player(host, 7919u);
    cairo_surface_t* window = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 700, 600);
    const int frames = framesToPlay();
    double warm = 0;
    int roundFrames = 0;
    for (int f = 1; f <= frames; ++f) {
      player.act();
      host.step();
      host.runtime().compose(window);
      if (G::QMState()) ++roundFrames;
      if (f == kWarmUpFrames) warm = residentMegabytes();
    }
    benchmark::DoNotOptimize(cairo_image_surface_get_data(window));
    const double end = residentMegabytes();
    state.counters["frames"] = frames;
    state.counters["round_frames"] = roundFrames;
    state.counters["rss_warm_MB"] = warm;
    state.counters["rss_end_MB"] = end;
    state.counters["growth_MB"] = end - warm;
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["compositor_cache_MB"] =
        host.runtime().compositor().cachedBytes() / (1024.0 * 1024.0);
    cairo_surface_destroy(window);
    program::shutdown();
  }
}
BENCHMARK(LongPlayMemory)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
