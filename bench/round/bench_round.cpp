// A round frame in the busiest scene the game makes, on the real program and the headless host:
// five seated patrons, a belt fed at every release slot of a late round, 25 live particles, the
// streak banner playing and the native advertisement banner filled (the settings' demonstration
// fill). Measured per frame: one tick plus composition of the 700x600 stage repainting what
// changed, the same repainting the whole stage, and the tick alone. The copy of one frame
// (memcpy of 700x600 pixels) runs first as the floor; each frame figure is also given as a
// multiple of it (x_floor, and cpu_x_floor in CPU time).
// Every heap allocation inside the measured part of a frame is counted (the program replaces
// operator new). Between frames, outside the clock and the count, the scene is kept busy: empty
// seats are filled, the chute's queue is topped up, the buzz is held between the visitors'
// thresholds, particles that drifted off the top are started again and the banner restarted.
// Read the manual time and median_us, or cpu_median_us (the frame's own CPU time, steadier on a
// loaded machine; the CPU column includes the top-up). max_rss_MB is the
// process's peak so far; the composed round runs first, so its figure is the busy round's own.
#include <benchmark/benchmark.h>

#include <cairo.h>
#include <sys/resource.h>
#include <time.h>
#include "CountedNew.h"
#include "RepaintedArea.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include "Config.h"
#include "G.h"
#include "Game.h"
#include "Program.h"
#include "dataAccessors/daDishes.h"
#include "entities/Conveyor.h"
#include "entities/Diner.h"
#include "native/ANExtension.h"
#include "native/DesktopPlatform.h"
#include "native/Settings.h"
#include "native/Views.h"
#include "particleSystem/ParticleEngine.h"
#include "rt/headless.h"
#include "rt/timeline.h"
#include "states/QuelmarrowState.h"
#include "ui/DINER.h"
#include "ui/UI.h"
#include "workers/performanceLog.h"

namespace {

// A late round: full belt speed and a dish out of the chute every 30 frames.
constexpr int32_t kRound = 20;
// Orders kept waiting in the chute so no release slot goes empty.
constexpr size_t kQueued = 4;
constexpr uint32_t kParticles = 25;
// Frames played and composed before measuring, so the belt is as full as it gets and the
// compositor has seen the scene.
constexpr int kWarmUpFrames = 600;
constexpr int kFrames = 3000;

class BusyRound {
 public:
  BusyRound() {
    program::shutdown();
    native::Settings settings = native::Settings::load(QM_NATIVE_SETTINGS_SAMPLE);
    // Filled advertisements, but only the banner: the full-screen ones, the promotion pop-up and
    // the interstitials would cover the stage.
    settings.demo.fill = true;
    settings.demo.onlineConfig["ad"] = "off";
    settings.demo.onlineConfig["popup"] = "off";
    settings.demo.onlineConfig["cb"] = "off";
    native::registerExtension(
        native::makeDesktopPlatform(settings, std::make_shared<native::RecordingUrlOpener>()));
    rt::HeadlessHost::Options options;
    options.assetsRoot = QM_ART_PACK_DIR;
    options.keepAudioCalls = false;  // read by no one here
    host_ = std::make_unique<rt::HeadlessHost>(options);
    host_->boot(program::makeDocument);
    // The banner's fill arrives through the main-thread queue.
    host_->step(3);

    // A returning player starts a round from the title.
    G::tutorialPlayed = true;
    auto title = ui::UI::_getInstance()->mainUI()->gfx;
    auto b = title->getChildByName("btn_start")->getBounds(&host_->runtime().stage());
    host_->click(b.x + b.width / 2, b.y + b.height / 2);
    host_->step();
    if (!host_->stepUntil(
            [] { return ui::UI::_getInstance()->screens().size() == 1 && G::QMState(); }, 120))
      throw std::runtime_error("the round did not start");
    // The late round, built on the same display as the game builds the next one.
    G::round = kRound;
    G::game()->setState(std::make_shared<states::QuelmarrowState>());
    // Composed as the game composes every frame, so the compositor is as warm as the round.
    target_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Config::WIDTH, Config::HEIGHT);
    for (int i = 0; i < kWarmUpFrames; ++i) {
      topUp();
      host_->step();
      compose();
    }
    topUp();
  }

  ~BusyRound() {
    program::shutdown();
    host_.reset();
    native::unregisterExtension();
    if (target_) cairo_surface_destroy(target_);
  }

  BusyRound(const BusyRound&) = delete;
  BusyRound& operator=(const BusyRound&) = delete;

  void tick() { host_->step(); }
  void compose() {
    changed_ = &host_->runtime().compose(target_);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(target_));
  }
  // The share of the stage the last compose repainted (its rectangles may overlap).
  double repaintedShare() { return changed_ ? area_.share(*changed_) : 0; }
  void composeWhole() {
    host_->runtime().composeWhole(target_);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(target_));
  }

  // Keeps the scene at its busiest between frames.
  void topUp() {
    auto* round = G::QMState();
    if (!round) throw std::runtime_error("the round ended");
    auto& diner = *round->diner;
    for (int i = 0; i < entities::Diner::MAX_PATRONS && diner.patronCount() < 5; ++i)
      diner.addPatron();
    auto& belt = *round->conveyor;
    while (belt.dishesQ().size() < kQueued) belt.addDish(dataAccessors::daDishes::getRandomDish());
    // Midway between the inspector (below 0) and the critic (the round's limit).
    G::pLog()->setBuzz(Config::BASE_ROUND_LIMIT * G::round / 2);

    auto& engine = *G::particles();
    bool restart = engine.visibleParticles().length() < kParticles;
    for (auto n = engine.visibleParticles().first(); n && !restart; n = n->next)
      restart = n->data->y < 40;
    if (restart) {
      while (!engine.visibleParticles().empty()) {
        auto p = engine.visibleParticles().first()->data;
        engine.killParticle(p);
      }
      for (uint32_t i = 0; i < kParticles; ++i)
        G::createSmoke(80 + static_cast<int32_t>(i * 23 % 540),
                       430 + static_cast<int32_t>(i * 37 % 120), 0.5);
    }

    auto streak = G::diner()->gfx->child<rt::MovieClip>("streak");
    if (streak->currentFrame() < 2 || streak->currentFrame() > 80) {
      streak->path<rt::TextField>("streakClip.streakTxt")->setText("COOK STREAK : 5");
      streak->gotoAndPlay(2);
    }
  }

  // What the scene holds now, as benchmark counters.
  void census(benchmark::State& state) const {
    auto* round = G::QMState();
    state.counters["patrons"] = round ? round->diner->patronCount() : 0;
    state.counters["belt_dishes"] = round ? double(round->conveyor->dishes().size()) : 0;
    state.counters["particles"] = G::particles() ? G::particles()->visibleParticles().length() : 0;
    state.counters["ad_banner"] = adBannerFilled() ? 1 : 0;
  }

 private:
  // The filled banner carries its label.
  bool adBannerFilled() const {
    if (!native::ANExtension::hasPlatform()) return false;
    for (const auto& v : native::ANExtension::platform().screen->rootView()->subviews())
      if (!v->subviews().empty()) return true;
    return false;
  }

  std::unique_ptr<rt::HeadlessHost> host_;
  cairo_surface_t* target_ = nullptr;
  const std::vector<rt::PixelRect>* changed_ = nullptr;
  RepaintedArea area_{Config::WIDTH, Config::HEIGHT};
};

double maxRssMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}

// CPU time of this thread in microseconds: on a loaded machine it leaves out the time the
// thread waited for a core.
double threadCpuMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

double percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  auto at = v.begin() + static_cast<std::ptrdiff_t>(q * double(v.size() - 1));
  std::nth_element(v.begin(), at, v.end());
  return *at;
}

// Medians of the floor, by the clock and in CPU time, for the ratios of the benchmarks after it.
double floorMicros = 0;
double floorCpuMicros = 0;

// The physical floor of a frame: one copy of its pixels.
void BM_FrameCopy(benchmark::State& state) {
  const size_t bytes = size_t(Config::WIDTH) * Config::HEIGHT * 4;
  std::vector<unsigned char> from(bytes, 1), to(bytes);
  std::vector<double> micros, cpuMicros;
  micros.reserve(kFrames);
  cpuMicros.reserve(kFrames);
  for (auto _ : state) {
    const double cpuStart = threadCpuMicros();
    const auto start = std::chrono::steady_clock::now();
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::ClobberMemory();
    const auto end = std::chrono::steady_clock::now();
    cpuMicros.push_back(threadCpuMicros() - cpuStart);
    const double seconds = std::chrono::duration<double>(end - start).count();
    state.SetIterationTime(seconds);
    micros.push_back(seconds * 1e6);
    from[micros.size() % bytes] ^= 1;
  }
  floorMicros = percentile(micros, 0.5);
  floorCpuMicros = percentile(cpuMicros, 0.5);
  state.counters["median_us"] = floorMicros;
  state.counters["cpu_median_us"] = floorCpuMicros;
}
BENCHMARK(BM_FrameCopy)->UseManualTime()->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

enum class Composition { None, Changes, Whole };

// Each iteration is one frame, timed by hand so the top-up between frames stays outside.
void measureFrames(benchmark::State& state, Composition composed) {
  BusyRound scene;
  std::vector<double> micros, cpuMicros;
  micros.reserve(kFrames);
  cpuMicros.reserve(kFrames);
  long frameAllocations = 0, framesWithout = 0, most = 0;
  double repainted = 0;
  for (auto _ : state) {
    scene.topUp();
    const long before = heapAllocations();
    const double cpuStart = threadCpuMicros();
    const auto start = std::chrono::steady_clock::now();
    scene.tick();
    if (composed == Composition::Changes) scene.compose();
    if (composed == Composition::Whole) scene.composeWhole();
    const auto end = std::chrono::steady_clock::now();
    cpuMicros.push_back(threadCpuMicros() - cpuStart);
    const long made = heapAllocations() - before;
    if (composed == Composition::Changes) repainted += scene.repaintedShare();
    const double seconds = std::chrono::duration<double>(end - start).count();
    state.SetIterationTime(seconds);
    micros.push_back(seconds * 1e6);
    frameAllocations += made;
    framesWithout += made == 0;
    most = std::max(most, made);
  }
  const double median = percentile(micros, 0.5);
  state.counters["median_us"] = median;
  state.counters["cpu_median_us"] = percentile(cpuMicros, 0.5);
  state.counters["p90_us"] = percentile(micros, 0.9);
  if (floorMicros > 0) state.counters["x_floor"] = median / floorMicros;
  // The same in CPU time: on a loaded machine the clock also counts the waits for a core.
  if (floorCpuMicros > 0)
    state.counters["cpu_x_floor"] = state.counters["cpu_median_us"] / floorCpuMicros;
  if (composed == Composition::Changes)
    state.counters["repainted_pct"] = 100 * repainted / double(micros.size());
  state.counters["allocs_per_frame"] = double(frameAllocations) / double(micros.size());
  state.counters["alloc_free_frames"] = double(framesWithout) / double(micros.size());
  state.counters["most_allocs"] = double(most);
  scene.census(state);
  state.counters["max_rss_MB"] = maxRssMegabytes();
}

void BM_RoundFrame(benchmark::State& state) {
  measureFrames(state, Composition::Changes);
}
BENCHMARK(BM_RoundFrame)->UseManualTime()->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

void BM_RoundFrameWholeRepaint(benchmark::State& state) {
  measureFrames(state, Composition::Whole);
}
BENCHMARK(BM_RoundFrameWholeRepaint)
    ->UseManualTime()
    ->Iterations(kFrames)
    ->Unit(benchmark::kMicrosecond);

void BM_RoundLogic(benchmark::State& state) {
  measureFrames(state, Composition::None);
}
BENCHMARK(BM_RoundLogic)->UseManualTime()->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
