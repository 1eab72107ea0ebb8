// Saved state: the input is the save file of a fresh start. Loading never crashes; a file that
// is refused is kept aside byte for byte and the game starts from nothing; whatever loaded saves
// again and reads back the same collection and tutorial flag, also with a key of any bytes.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "G.h"
#include "rt/storage.h"

namespace fs = std::filesystem;

namespace {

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

void cleanRoot() {
  for (const auto& entry : fs::directory_iterator(root)) fs::remove_all(entry.path());
}

void removeRoot() {
  if (!root.empty()) fs::remove_all(root);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::runtime();
  // Every input is saved once with fsync: a memory-backed folder keeps that cheap.
  std::error_code ec;
  const fs::path base =
      fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::string t = (base / "qm-fuzz-save-XXXXXX").string();
  if (!::mkdtemp(t.data())) std::abort();
  root = t;
  std::atexit(removeRoot);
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
  if (fs::exists(file)) {
    FUZZ_CHECK(usable && keptAside().empty());
  } else {
    const fs::path aside = keptAside();
    FUZZ_CHECK(!aside.empty() && readFile(aside) == bytes);
    FUZZ_CHECK(G::savedGame->data().empty() && G::collection.empty());
  }

  const std::vector<std::string> collection = G::collection;
  const bool tutorialPlayed = G::tutorialPlayed;
  G::save();
  FUZZ_CHECK(fs::exists(file));
  G::savedGame.reset();
  rt::SharedObject::setRoot(root);
  G::load();
  FUZZ_CHECK(G::collection == collection);
  FUZZ_CHECK(G::tutorialPlayed == tutorialPlayed);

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
