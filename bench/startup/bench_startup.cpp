// Start-up cost as a player meets it: the whole art pack checked, the program's start-up sequence
// on a fresh runtime (pack decoded, clips and sounds registered, saved state read, title made),
// one tick and the first composition of the 700x600 stage.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>
#include <string>

#include "PackCheck.h"
#include "Program.h"
#include "dataAccessors/daDishTypes.h"
#include "rt/headless.h"
#include "rt/runtime.h"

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

// A large document whose every record lacks a field: one warning each, with its line. The cost
// should grow with the document, not with its square.
void DocumentWithAWarningPerRecord(benchmark::State& state) {
  const int64_t records = state.range(0);
  std::string text = "<dishTypes>\n";
  for (int64_t id = 1; id <= records; ++id)
    text +=
        "  <dishType id=\"" + std::to_string(id) + "\">\n    <name>Grill</name>\n  </dishType>\n";
  text += "</dishTypes>\n";
  rt::Runtime runtime(std::make_shared<rt::ManualClock>());
  runtime.install();
  for (auto _ : state) {
    dataAccessors::daDishTypes loaded(text);
    state.PauseTiming();
    runtime.log().clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(DocumentWithAWarningPerRecord)
    ->Arg(20000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
