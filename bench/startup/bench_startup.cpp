// Start-up cost as a player meets it: the whole art pack checked, the program's start-up sequence
// on a fresh runtime (pack decoded, clips and sounds registered, saved state read, title made),
// one tick and the first composition of the 700x600 stage.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include "PackCheck.h"
#include "Program.h"
#include "rt/headless.h"

namespace {

void StartToFirstTitleFrame(benchmark::State& state) {
  for (auto _ : state) {
    if (program::checkArtPack(QM_ART_PACK_DIR)) state.SkipWithError("damaged art pack");
    rt::HeadlessHost::Options options;
    options.assetsRoot = QM_ART_PACK_DIR;
    rt::HeadlessHost host(options);
    host.boot(&program::makeDocument);
    host.step(1);
    cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 700, 600);
    host.runtime().compose(frame);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(frame));
    cairo_surface_destroy(frame);
    state.PauseTiming();
    program::shutdown();
    state.ResumeTiming();
  }
}
BENCHMARK(StartToFirstTitleFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

// The pack check alone, the share of the above spent making sure every file is whole.
void ArtPackCheck(benchmark::State& state) {
  for (auto _ : state)
    if (program::checkArtPack(QM_ART_PACK_DIR)) state.SkipWithError("damaged art pack");
}
BENCHMARK(ArtPackCheck)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
