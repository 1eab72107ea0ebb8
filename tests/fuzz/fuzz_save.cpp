// Saved state: the input is the save file of a fresh start. Loading never crashes; a file that
// is refused is kept aside byte for byte and the game starts from nothing; a file is kept in
// place exactly when a whole-document reading finds it usable (but for a few files refused by
// design), and then with the same collection and tutorial flag; whatever loaded saves again and
// reads back the same, also with a key of any bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "G.h"
#include "TempDir.h"
#include "rt/storage.h"

namespace fs = std::filesystem;

namespace {

// Made once at start-up, removed when the fuzzer exits.
std::unique_ptr<testsupport::TempDir> scratch;
fs::path root;

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The one damaged save kept aside, or an empty path.
fs::path keptAside() {
  fs::path found;
  int n = 0;
  for (const auto& entry : fs::directory_iterator(root))
    if (entry.path().extension() == ".corrupt") {
      found = entry.path();
      ++n;
    }
  return n == 1 ? found : fs::path();
}

// A collection the game can use: none, null, or a list of texts.
bool usableCollection(const nlohmann::json& save) {
  auto it = save.find("collection");
  if (it == save.end() || it->is_null()) return true;
  if (!it->is_array()) return false;
  for (const auto& entry : *it)
    if (!entry.is_string()) return false;
  return true;
}

// Files the reader may refuse though a whole-document reading finds them usable: nested as deep
// as no save is, or naming the collection more than once (the reader gives up at a first one that
// is not a list of texts, where a whole document keeps only the last).
bool refusedByDesign(const std::string& bytes) {
  int deepest = 0, collections = 0;
  auto cb = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& value) {
    if (event == nlohmann::json::parse_event_t::object_start ||
        event == nlohmann::json::parse_event_t::array_start)
      deepest = std::max(deepest, depth + 1);
    if (event == nlohmann::json::parse_event_t::key && depth == 1 && value == "collection")
      ++collections;
    return true;
  };
  (void)nlohmann::json::parse(bytes, cb, false);  // only the callback's count matters
  return deepest >= 64 || collections > 1;
}

void cleanRoot() {
  for (const auto& entry : fs::directory_iterator(root)) fs::remove_all(entry.path());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::runtime();
  // Every input is saved once with fsync: a memory-backed folder keeps that cheap.
  std::error_code ec;
  const fs::path base =
      fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
  scratch = std::make_unique<testsupport::TempDir>("qm-fuzz-save", base);
  root = scratch->path();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::runtime().log().clear();
  cleanRoot();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const fs::path file = root / "QM_SAVE.json";
  std::ofstream(file, std::ios::binary) << bytes;

  // A fresh start: nothing of the last input is cached.
  G::savedGame.reset();
  rt::SharedObject::setRoot(root);
  G::load();
  FUZZ_CHECK(G::savedGame && G::savedGame->data().is_object());

  // Only a JSON object with a usable collection stays in place; anything else, and whatever
  // else the reader refuses, is kept aside as it was. Saving stays on either way.
  auto parsed = nlohmann::json::parse(bytes, nullptr, false);
  const bool usable = !parsed.is_discarded() && parsed.is_object() && usableCollection(parsed);
  FUZZ_CHECK(G::savedGame->savingOff().empty());
  FUZZ_CHECK(fs::exists(file) || !usable || refusedByDesign(bytes));
  // A save merges with the file it finds: a flag the file holds stays on even where loading
  // ignored it (a file with no collection).
  bool fileSaysTutorial = false;
  if (fs::exists(file)) {
    FUZZ_CHECK(usable && keptAside().empty());
    // The game's own reading of the whole document.
    std::vector<std::string> expected;
    if (auto tut = parsed.find("tutPlayed"); tut != parsed.end())
      fileSaysTutorial = tut->is_boolean()  ? tut->get<bool>()
                         : tut->is_number() ? tut->get<double>() != 0
                         : tut->is_string() ? !tut->get<std::string>().empty()
                                            : tut->is_object() || tut->is_array();
    bool tutorial = false;
    if (auto it = parsed.find("collection"); it != parsed.end() && !it->is_null()) {
      expected = it->get<std::vector<std::string>>();
      tutorial = fileSaysTutorial;
    }
    FUZZ_CHECK(G::collection == rt::TextList(expected.begin(), expected.end()));
    FUZZ_CHECK(G::tutorialPlayed == tutorial);
  } else {
    const fs::path aside = keptAside();
    FUZZ_CHECK(!aside.empty() && readFile(aside) == bytes);
    FUZZ_CHECK(G::savedGame->data().empty() && G::collection.empty());
  }

  const rt::TextList collection = G::collection;
  const bool tutorialPlayed = G::tutorialPlayed;
  G::save();
  FUZZ_CHECK(fs::exists(file));
  G::savedGame.reset();
  rt::SharedObject::setRoot(root);
  G::load();
  FUZZ_CHECK(G::collection == collection);
  FUZZ_CHECK(G::tutorialPlayed == (tutorialPlayed || fileSaysTutorial));

  // Collection keys come from the data documents, so any text: the save still goes through.
  G::addToCollection(bytes.substr(0, 24));
  const size_t held = G::collection.size();
  G::save();
  G::savedGame.reset();
  rt::SharedObject::setRoot(root);
  G::load();
  FUZZ_CHECK(G::collection.size() == held);

  G::savedGame.reset();
  G::collection.clear();
  G::tutorialPlayed = false;
  rt::SharedObject::setRoot({});
  return 0;
}
