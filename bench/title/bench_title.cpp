// A frame of the title screen on the real program and the headless host, as the window makes it:
// one tick plus composition of the 700x600 stage, repainting what changed and, for comparison,
// repainting everything. Read median_us; allocs_per_frame counts heap allocations in a frame.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "CountedNew.h"
#include "Program.h"
#include "rt/headless.h"

namespace {

// Frames run before any is timed, so that one-time work of the first frames stays out of the
// figures.
constexpr int kSettleFrames = 90;
constexpr int kFrames = 2000;

// Works on its own copy because nth_element reorders the values. The index is truncated: with 2000
// samples, q 0.5 gives 999 and q 0.9 gives 1799.
double percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  auto at = v.begin() + static_cast<std::ptrdiff_t>(q * double(v.size() - 1));
  std::nth_element(v.begin(), at, v.end());
  return *at;
}

// The program keeps its state in statics, so it is shut down before the run as well as after it;
// otherwise one benchmark would start from what another left.
void measure(benchmark::State& state, bool whole) {
  program::shutdown();
  rt::HeadlessHost::Options options;
  options.assetsRoot = QM_ART_PACK_DIR;
  rt::HeadlessHost host(options);
  host.boot(&program::makeDocument);
  cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 700, 600);
  for (int i = 0; i < kSettleFrames; ++i) {
    host.step();
    // Even the whole-repaint benchmark settles through compose; only its timed frames use
    // composeWhole.
    host.runtime().compose(frame);
  }
  std::vector<double> micros;
  micros.reserve(kFrames);
  long allocations = 0;
  double repainted = 0;
  for (auto _ : state) {
    // The allocation count is read outside the two clock readings, so reading it adds nothing to
    // the measured time.
    const long before = heapAllocations();
    const auto start = std::chrono::steady_clock::now();
    host.step();
    if (whole) {
      host.runtime().composeWhole(frame);
    } else {
      // The areas are simply added up, so a pixel lying in two rectangles counts twice.
      for (const auto& r : host.runtime().compose(frame)) repainted += double(r.width) * r.height;
    }
    benchmark::DoNotOptimize(cairo_image_surface_get_data(frame));
    const auto end = std::chrono::steady_clock::now();
    allocations += heapAllocations() - before;
    const double seconds = std::chrono::duration<double>(end - start).count();
    // UseManualTime makes the library report this value in place of its own clock.
    state.SetIterationTime(seconds);
    micros.push_back(seconds * 1e6);
  }
  state.counters["median_us"] = percentile(micros, 0.5);
  state.counters["p90_us"] = percentile(micros, 0.9);
  state.counters["allocs_per_frame"] = double(allocations) / double(micros.size());
  // The divisor is 420000 pixels times the frames timed: an average of 42000 repainted pixels a
  // frame reads as 10.
  if (!whole) state.counters["repainted_pct"] = 100 * repainted / (700.0 * 600 * micros.size());
  cairo_surface_destroy(frame);
  program::shutdown();
}

void BM_TitleFrame(benchmark::State& state) {
  measure(state, false);
}
BENCHMARK(BM_TitleFrame)->UseManualTime()->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

void BM_TitleFrameWholeRepaint(benchmark::State& state) {
  measure(state, true);
}
BENCHMARK(BM_TitleFrameWholeRepaint)
    ->UseManualTime()
    ->Iterations(kFrames)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
