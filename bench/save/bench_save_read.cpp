// Reading the player's save at start-up, of the shape the game declares (a list of texts and a
// flag), from the worst files of 1 MB and of 64 MB (the cap) a hostile or damaged disk can hold:
// every byte opening something (brackets), many small objects where texts belong or in a field
// the game does not know, the largest real save (a list of short distinct texts), the most texts
// a file can hold (empty ones), texts made only of escapes, and the flag or the list given again
// and again. Each is
// read or refused; the time includes reading the file, and setting a refused one aside. Then
// saving that largest list with one more text: the file is read again and merged, since another
// copy of the game may have saved meanwhile, and written whole, synced.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "rt/runtime.h"
#include "rt/storage.h"

namespace {

namespace fs = std::filesystem;

enum Kind {
  Brackets,
  ObjectsInList,
  ObjectsInField,
  Texts,
  EmptyTexts,    // the most texts a file can hold
  EscapedTexts,  // every character escaped, pairs of surrogates among them
  FlagOverAndOver,
  ListThenNullOverAndOver,
};

// A file of about `size` bytes of the kind.
std::string make(Kind kind, size_t size) {
  std::string out;
  out.reserve(size + 64);
  switch (kind) {
    case Brackets:
      out.assign(size, '[');
      break;
    case ObjectsInList:
    case ObjectsInField:
      out = kind == ObjectsInList ? "{\"collection\":[" : "{\"x\":[";
      while (out.size() + 8 < size) out += "{},";
      out += "{}],\"tutPlayed\":true}";
      break;
    case Texts:
      out = "{\"collection\":[";
      for (uint64_t n = 0; out.size() + 24 < size; ++n) out += "\"" + std::to_string(n) + "\",";
      out += "\"last\"],\"tutPlayed\":true}";
      break;
    case EmptyTexts:
      out = "{\"collection\":[\"\"";
      while (out.size() + 8 < size) out += ",\"\"";
      out += "]}";
      break;
    case EscapedTexts:
      out = "{\"collection\":[";
      while (out.size() + 40 < size) out += "\"\\ud83d\\ude00\\u00e9\\n\\\"\",";
      out += "\"last\"]}";
      break;
    case FlagOverAndOver:
      out = "{\"collection\":[]";
      while (out.size() + 24 < size) out += ",\"tutPlayed\":1";
      out += "}";
      break;
    case ListThenNullOverAndOver:
      out = "{\"tutPlayed\":1";
      while (out.size() + 48 < size) out += ",\"collection\":[],\"collection\":null";
      out += "}";
      break;
  }
  return out;
}

void BM_ReadSave(benchmark::State& state) {
  const auto kind = Kind(state.range(0));
  const size_t size = size_t(state.range(1)) << 20;
  std::string t = (fs::temp_directory_path() / "qm-bench-save-XXXXXX").string();
  const fs::path dir = ::mkdtemp(t.data());
  fs::create_directory(dir / "saves");
  const fs::path master = dir / "master.json", file = dir / "saves" / "QM_SAVE.json";
  // Room for the closing bytes, so the 64 MB files are at the cap, not refused for passing it.
  const std::string bytes = make(kind, std::min<size_t>(size, rt::SharedObject::kMaxBytes) - 64);
  if (bytes.size() > rt::SharedObject::kMaxBytes) state.SkipWithError("file past the cap");
  std::ofstream(master, std::ios::binary) << bytes;

  rt::Runtime runtime{std::make_shared<rt::ManualClock>()};
  runtime.install();
  rt::SharedObject::setShape("QM_SAVE", {.textLists = {"collection"}, .flags = {"tutPlayed"}});
  bool kept = false;
  for (auto _ : state) {
    state.PauseTiming();
    for (const auto& e : fs::directory_iterator(dir / "saves")) fs::remove(e.path());
    fs::create_hard_link(master, file);
    rt::SharedObject::setRoot(dir / "saves");
    runtime.log().clear();
    state.ResumeTiming();
    auto so = rt::SharedObject::getLocal("QM_SAVE", "/");
    benchmark::DoNotOptimize(so->data());
    kept = fs::exists(file);
  }
  state.SetLabel(kept ? "read" : "refused");
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
  rt::SharedObject::setRoot({});
  fs::remove_all(dir);
}

void BM_WriteSave(benchmark::State& state) {
  std::string t = (fs::temp_directory_path() / "qm-bench-save-XXXXXX").string();
  const fs::path dir = ::mkdtemp(t.data());
  // Room for a few more texts under the cap.
  std::ofstream(dir / "QM_SAVE.json", std::ios::binary)
      << make(Texts, rt::SharedObject::kMaxBytes - 4096);
  rt::Runtime runtime{std::make_shared<rt::ManualClock>()};
  runtime.install();
  rt::SharedObject::setShape("QM_SAVE", {.textLists = {"collection"}, .flags = {"tutPlayed"}});
  rt::SharedObject::setRoot(dir);
  auto so = rt::SharedObject::getLocal("QM_SAVE", "/");
  int more = 0;
  for (auto _ : state) {
    so->texts("collection").push_back("more-" + std::to_string(more++));
    if (so->flush() != "flushed") state.SkipWithError("not saved");
  }
  state.counters["texts"] = double(so->texts("collection").size());
  so.reset();
  rt::SharedObject::setRoot({});
  fs::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_WriteSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

BENCHMARK(BM_ReadSave)
    ->ArgNames({"kind", "MB"})
    ->ArgsProduct({{Brackets, ObjectsInList, ObjectsInField, Texts, EmptyTexts, EscapedTexts,
                    FlagOverAndOver, ListThenNullOverAndOver},
                   {1, 64}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
