// Memory over a long session: a random player plays the real program on the headless host for
// 300,000 frames (QM_LONG_PLAY_FRAMES sets another count), starting rounds, punching, holding,
// pausing and paging through the collection, and every frame is composed into one window frame
// as the desktop host does. Printed: resident memory after the warm-up and at the end, their
// difference (the target is under 10 MB), the same for the heap in use (resident memory also
// moves with the freed memory the allocator keeps), the peak, and what the compositor's caches
// hold.
// A second run plays 20,000 frames the same way (QM_REPAINT_FRAMES sets another count) and
// prints the mean share of the stage a round frame repaints (the target is under 50%), beside
// the mean share whose pixels really changed (the least a repaint of what changed could do) and
// the share in 16-pixel squares holding a changed pixel (the least a repaint of such squares
// could do); and the heap allocations of a round frame's tick and composition, with the
// player's input (the program's operator new is counted), and the share of round frames that
// make none. Run with QM_CHECK_COMPOSITION=1, it also prints how many frames repainted otherwise
// than a whole repaint would (the check's own reports go to the headless host's log, which no one
// reads here).
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "CountedNew.h"
#include "G.h"
#include "Program.h"
#include "RandomPlayer.h"
#include "RepaintedArea.h"
#include "rt/headless.h"
#include "rt/render.h"
#include "states/QuelmarrowState.h"

namespace {

constexpr int kWarmUpFrames = 30'000;

int framesToPlay() {
  const char* v = std::getenv("QM_LONG_PLAY_FRAMES");
  return v ? std::max(kWarmUpFrames + 1, std::atoi(v)) : 300'000;
}

int repaintFrames() {
  const char* v = std::getenv("QM_REPAINT_FRAMES");
  return v ? std::max(1, std::atoi(v)) : 20'000;
}

double residentMegabytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Heap blocks in use, mapped ones included: what the program holds, without the freed memory
// the allocator keeps for later (which moves resident memory up and down with what was freed
// last).
double heapInUseMegabytes() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}

// The program started afresh on the headless host, the random player at it and a window frame
// to compose into, as both runs play.
struct Session {
  rt::HeadlessHost host{freshStart()};
  RandomPlayer player{booted(host), 7919u};
  cairo_surface_t* window = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 700, 600);

  Session() = default;
  Session(const Session&) = delete;
  ~Session() {
    cairo_surface_destroy(window);
    program::shutdown();
  }

 private:
  static rt::HeadlessHost::Options freshStart() {
#ifdef __GLIBC__
    // As the game's executable does: large blocks go back to the system when freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    program::shutdown();
    rt::HeadlessHost::Options options;
    options.assetsRoot = QM_ART_PACK_DIR;
    options.keepAudioCalls = false;  // read by no one here
    return options;
  }
  static rt::HeadlessHost& booted(rt::HeadlessHost& host) {
    host.boot(&program::makeDocument);
    return host;
  }
};

void LongPlayMemory(benchmark::State& state) {
  for (auto _ : state) {
    Session session;
    auto& [host, player, window] = session;
    const int frames = framesToPlay();
    double warm = 0, heapWarm = 0;
    int roundFrames = 0;
    for (int f = 1; f <= frames; ++f) {
      player.act();
      host.step();
      host.runtime().compose(window);
      if (G::QMState()) ++roundFrames;
      if (f == kWarmUpFrames) {
        warm = residentMegabytes();
        heapWarm = heapInUseMegabytes();
      }
    }
    benchmark::DoNotOptimize(cairo_image_surface_get_data(window));
    const double end = residentMegabytes();
    const double heapEnd = heapInUseMegabytes();
    state.counters["frames"] = frames;
    state.counters["round_frames"] = roundFrames;
    state.counters["rss_warm_MB"] = warm;
    state.counters["rss_end_MB"] = end;
    state.counters["growth_MB"] = end - warm;
    state.counters["heap_warm_MB"] = heapWarm;
    state.counters["heap_growth_MB"] = heapEnd - heapWarm;
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["compositor_cache_MB"] =
        host.runtime().compositor().cachedBytes() / (1024.0 * 1024.0);
  }
}
BENCHMARK(LongPlayMemory)->Unit(benchmark::kSecond)->Iterations(1);

void LongPlayRepaint(benchmark::State& state) {
  for (auto _ : state) {
    Session session;
    auto& [host, player, window] = session;
    RepaintedArea area(700, 600);
    std::vector<uint32_t> before(size_t(700) * 600);  // sized now: the copy allocates nothing
    const int frames = repaintFrames();
    int roundFrames = 0, mostlyRepainted = 0, allocationFree = 0;
    double repainted = 0, changed = 0, changedSquares = 0, allocations = 0;
    for (int f = 1; f <= frames; ++f) {
      player.act();
      const long made = heapAllocations();
      host.step();
      const bool inRound = G::QMState() != nullptr;
      if (inRound) area.copy(window, before);
      const auto& rects = host.runtime().compose(window);
      if (!inRound) continue;
      const long frameAllocations = heapAllocations() - made;
      allocations += double(frameAllocations);
      allocationFree += frameAllocations == 0;
      ++roundFrames;
      const double share = area.share(rects);
      repainted += share;
      mostlyRepainted += share >= 0.9;
      changed += area.changedShare(window, before);
      changedSquares += area.changedSquaresShare(window, before, 16);
    }
    const double n = std::max(1, roundFrames);
    state.counters["frames"] = frames;
    state.counters["round_frames"] = roundFrames;
    state.counters["repainted_pct"] = 100 * repainted / n;
    state.counters["changed_pct"] = 100 * changed / n;
    state.counters["changed_16px_squares_pct"] = 100 * changedSquares / n;
    state.counters["frames_over_90pct"] = mostlyRepainted;
    state.counters["allocs_per_round_frame"] = allocations / n;
    state.counters["alloc_free_round_frames"] = allocationFree / n;
    // With QM_CHECK_COMPOSITION set: frames whose repaint differed from a whole one.
    if (host.runtime().checkComposition())
      state.counters["composition_mismatches"] = double(host.runtime().compositionMismatches());
  }
}
BENCHMARK(LongPlayRepaint)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
