// The game's globals: new game and next round counters, and the saved state on disk (missing,
// partial, damaged and unreadable files; what a save writes; the collection's order).
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "G.h"
#include "GameWorld.h"
#include "audio/Audio.h"
#include "rt/storage.h"
#include "ui/COLLECTION.h"
#include "ui/DINER.h"
#include "ui/UI.h"
#include "utils/KeyInput.h"
#include "utils/Time.h"

namespace {

using Strings = std::vector<std::string>;

std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// The damaged saves kept aside in a folder.
std::vector<std::filesystem::path> keptAside(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    if (name.starts_with("QM_SAVE.") && name.ends_with(".corrupt")) out.push_back(e.path());
  }
  return out;
}

TEST(Globals, NextRoundTable) {
  struct Row {
    int32_t from;
    int32_t round;
    double wage;
    const char* music;
  };
  const Row rows[] = {
      {1, 2, 16, "gameplay2"},
      {2, 3, 24, "gameplay1"},
      {3, 4, 32, "gameplay2"},
      {10, 11, 88, "gameplay1"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.from);
    gametest::GameWorld world;
    audio::Audio::init();
    G::round = r.from;
    G::wage = 2.5;
    G::streak = -3;
    G::criticsChosen = {4, 7};
    G::nextRound();
    EXPECT_EQ(G::round, r.round);
    EXPECT_DOUBLE_EQ(G::wage, r.wage);
    EXPECT_EQ(G::streak, 0);
    EXPECT_EQ(G::criticsChosen, (std::vector<int32_t>{4, 7}));
    ASSERT_EQ(world.started(), Strings{r.music});
    EXPECT_EQ(world.backend().calls().back().plays, 100000);
  }
}

TEST(Globals, ResetStartsANewGameAndKeepsTheRest) {
  gametest::GameWorld world;
  audio::Audio::init();
  G::round = 5;
  G::wage = 12.5;
  G::score = 40;
  G::perf = 7;
  G::streak = -3;
  G::criticsChosen = {1, 2, 3};
  G::collection = {"BURGER", "SOCK"};
  G::tutorialPlayed = true;
  G::needTutorial = false;
  G::canPause = false;
  world.clock().set(2000);
  utils::Time::update();
  world.clock().set(5000);

  G::reset();

  EXPECT_EQ(G::round, 1);
  EXPECT_DOUBLE_EQ(G::wage, 8);
  EXPECT_DOUBLE_EQ(G::score, 0);
  EXPECT_EQ(G::perf, 100);
  EXPECT_TRUE(G::criticsChosen.empty());
  // A new game begins with the streak the last one ended on.
  EXPECT_EQ(G::streak, -3);
  EXPECT_EQ(G::collection, (rt::TextList{"BURGER", "SOCK"}));
  EXPECT_TRUE(G::tutorialPlayed);
  EXPECT_FALSE(G::needTutorial);
  EXPECT_FALSE(G::canPause);
  // The clock's total now counts from the reset; the step still from the last update.
  utils::Time::update();
  EXPECT_DOUBLE_EQ(utils::Time::totalTime(), 0);
  EXPECT_DOUBLE_EQ(utils::Time::elapsed(), 3.0);
  // reset plays nothing itself.
  EXPECT_TRUE(world.started().empty());
}

TEST(Globals, LoadTable) {
  struct Row {
    const char* name;
    std::optional<std::string> file;  // none: no file at all
    Strings collection;
    std::optional<bool> tutorial;  // none: either answer will do
    bool keptAside;
  };
  const Row rows[] = {
      {"first run", std::nullopt, {}, false, false},
      {"empty object", "{}", {}, false, false},
      {"full", R"({"collection":["A","B"],"tutPlayed":true})", {"A", "B"}, true, false},
      {"no tutorial flag", R"({"collection":["A"]})", {"A"}, false, false},
      {"tutorial flag false", R"({"collection":[],"tutPlayed":false})", {}, false, false},
      // Any other stored value reads as the scripting language's truth of it.
      {"flag an object", R"({"collection":[],"tutPlayed":{}})", {}, true, false},
      {"flag a list", R"({"collection":[],"tutPlayed":[0]})", {}, true, false},
      {"flag an empty list", R"({"collection":[],"tutPlayed":[]})", {}, true, false},
      {"flag null", R"({"collection":[],"tutPlayed":null})", {}, false, false},
      {"flag zero", R"({"collection":[],"tutPlayed":0})", {}, false, false},
      {"flag a text", R"({"collection":[],"tutPlayed":"no"})", {}, true, false},
      // Without a collection the tutorial flag is not read.
      {"no collection", R"({"tutPlayed":true})", {}, false, false},
      {"null collection", R"({"collection":null,"tutPlayed":true})", {}, false, false},
      // Unreadable files, and files holding a collection that is not a list of texts, are kept
      // aside whole for a human and the game starts clean, the tutorial flag unread.
      {"collection not a list", R"({"collection":5,"tutPlayed":true})", {}, false, true},
      {"collection a text", R"({"collection":"A","tutPlayed":true})", {}, false, true},
      {"stray entries", R"({"collection":["A",3,null,"B"],"tutPlayed":true})", {}, false, true},
      {"truncated", R"({"collection":["A","B)", {}, false, true},
      {"not json", "hello", {}, false, true},
      {"a list at the top", R"(["A"])", {}, false, true},
      {"empty file", "", {}, false, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    gametest::GameWorld world;
    if (r.file) writeFile(world.saveFile(), *r.file);

    G::load();

    ASSERT_NE(G::savedGame, nullptr);
    EXPECT_EQ(G::collection, rt::TextList(r.collection.begin(), r.collection.end()));
    if (r.tutorial) {
      EXPECT_EQ(G::tutorialPlayed, *r.tutorial);
    }
    const auto aside = keptAside(world.saveFile().parent_path());
    ASSERT_EQ(aside.size(), r.keptAside ? 1u : 0u);
    if (r.keptAside) {
      EXPECT_EQ(readFile(aside[0]), *r.file);
      EXPECT_FALSE(std::filesystem::exists(world.saveFile()));
    }
    // The game plays on and its next save is a good file.
    G::addToCollection("C");
    G::save();
    auto saved = nlohmann::json::parse(readFile(world.saveFile()));
    Strings expected = r.collection;
    expected.push_back("C");
    EXPECT_EQ(saved["collection"].get<Strings>(), expected);
    // A flag the file has on stays on, even where the game did not read it.
    const bool fileHadItOn =
        r.file && !r.keptAside && r.file->find("\"tutPlayed\":true") != std::string::npos;
    EXPECT_EQ(saved["tutPlayed"].get<bool>(), G::tutorialPlayed || fileHadItOn);
  }
}

TEST(Globals, SaveWritesTheCollectionAndTutorialFlagAndRoundTrips) {
  gametest::GameWorld world;
  G::load();
  // Served B, A, B: one entry each, in the order first served.
  G::addToCollection("B");
  G::addToCollection("A");
  G::addToCollection("B");
  EXPECT_EQ(G::collection, (rt::TextList{"B", "A"}));
  // Nothing reaches the disk before a save.
  EXPECT_FALSE(std::filesystem::exists(world.saveFile()));
  G::tutorialPlayed = true;
  G::save();

  auto saved = nlohmann::json::parse(readFile(world.saveFile()));
  EXPECT_EQ(saved, nlohmann::json::parse(R"({"collection":["B","A"],"tutPlayed":true})"));

  // The stored copy does not follow later changes until the next save.
  G::addToCollection("C");
  EXPECT_EQ(*G::savedGame->findTexts("collection"), (rt::TextList{"B", "A"}));

  // A new run reads what the last save wrote, nothing of this run's unsaved dish.
  rt::SharedObject::setRoot(world.dir() / "saves");
  G::clearAll();
  G::load();
  EXPECT_EQ(G::collection, (rt::TextList{"B", "A"}));
  EXPECT_TRUE(G::tutorialPlayed);
}

TEST(Globals, SaveKeepsOtherKeysOfTheStoredObject) {
  gametest::GameWorld world;
  writeFile(world.saveFile(), R"({"collection":["A"],"tutPlayed":true,"other":{"x":1}})");
  G::load();
  G::save();
  auto saved = nlohmann::json::parse(readFile(world.saveFile()));
  EXPECT_EQ(saved["other"], nlohmann::json::parse(R"({"x":1})"));
  EXPECT_EQ(saved["collection"], nlohmann::json::parse(R"(["A"])"));
}

TEST(Globals, TogglePause) {
  gametest::GameWorld world;
  world.bootServices();
  auto diner = std::make_shared<ui::DINER>();
  ui::UI::_getInstance()->changeUI(diner, false);
  auto overlay = diner->gfx->getChildByName("paused");
  auto* music = G::audio()->channel("MUSIC");
  G::audio()->playMusic("gameplay1");

  // Not allowed (title, tutorial, end of round): nothing changes.
  G::canPause = false;
  G::togglePause();
  EXPECT_FALSE(G::paused);
  EXPECT_FALSE(overlay->visible());
  EXPECT_DOUBLE_EQ(music->volume(), 1);

  G::canPause = true;
  G::togglePause();
  EXPECT_TRUE(G::paused);
  EXPECT_TRUE(overlay->visible());
  EXPECT_DOUBLE_EQ(music->volume(), 0);

  // Resuming with the collection open closes it, hides the overlay, brings the sound back and
  // forgets the keys held during the pause.
  G::toggleCollection();
  ASSERT_NE(G::collectionUI, nullptr);
  world.keyDown(80);
  G::togglePause();
  EXPECT_FALSE(G::paused);
  EXPECT_EQ(G::collectionUI, nullptr);
  EXPECT_EQ(ui::UI::_getInstance()->screens().size(), 1u);
  EXPECT_EQ(ui::UI::_getInstance()->topUI(), diner);
  EXPECT_FALSE(overlay->visible());
  EXPECT_DOUBLE_EQ(music->volume(), 0.3);
  EXPECT_FALSE(utils::KeyInput::_getInstance()->isPressed(80));
  EXPECT_FALSE(utils::KeyInput::_getInstance()->wasJustPressed(80));
}

}  // namespace
