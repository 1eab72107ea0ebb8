// Two copies of the game on one save folder: one starts and reads the save, the other plays a
// round and saves more dishes, then the first plays on to its own round's end and saves. Nothing
// the second saved may be lost.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "TempDir.h"

// Last: it brings in Xlib.
#include "DesktopGame.h"

namespace {

namespace fs = std::filesystem;
using Names = std::set<std::string>;

nlohmann::json readSave(const fs::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in, nullptr, false);
}

Names namesIn(const nlohmann::json& save) {
  Names out;
  if (save.is_object() && save.contains("collection"))
    for (const auto& n : save["collection"]) out.insert(n.get<std::string>());
  return out;
}

bool includes(const Names& all, const Names& part) {
  return std::includes(all.begin(), all.end(), part.begin(), part.end());
}

// The headless tool plays a round by itself once the title's start button is pressed: dishes
// come down the chute (each one joins the collection) until the round closes and saves.
std::string playRound(const fs::path& saves, int seed, const std::string& extra = "") {
  return std::string(QM_HEADLESS) + " --frames 6000 --click 5:200,530 --seed " +
         std::to_string(seed) + " --save-dir " + saves.string() + " " + extra + " >/dev/null 2>&1";
}

// A returning player's save of 15 dishes.
nlohmann::json writeStartingSave(const fs::path& file) {
  fs::create_directories(file.parent_path());
  nlohmann::json start = {{"collection", nlohmann::json::array()}, {"tutPlayed", true}};
  for (int i = 0; i < 15; ++i) start["collection"].push_back("OLD_" + std::to_string(i));
  std::ofstream(file) << start.dump();
  return start;
}

TEST(TwoCopies, TheLaterSaveKeepsWhatTheOtherSavedMeanwhile) {
  testsupport::TempDir dir("qm-two-copies");
  const fs::path saves = dir.path() / "saves", file = saves / "QM_SAVE.json";
  const nlohmann::json start = writeStartingSave(file);

  // A has read the save once it shows its tenth frame; it is held there while B plays.
  const fs::path shown = dir.path() / "a-started.png";
  testsupport::Process a(playRound(saves, 1, "--snap 10:" + shown.string()));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!fs::exists(shown) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(a.signal(SIGSTOP));
  ASSERT_TRUE(fs::exists(shown));

  ASSERT_EQ(testsupport::Process(playRound(saves, 2)).wait(), 0);
  const Names afterB = namesIn(readSave(file));
  ASSERT_GT(afterB.size(), 15u);
  ASSERT_TRUE(includes(afterB, namesIn(start)));

  ASSERT_TRUE(a.signal(SIGCONT));
  EXPECT_EQ(a.wait(), 0);
  const nlohmann::json last = readSave(file);
  ASSERT_TRUE(last.is_object());
  EXPECT_TRUE(includes(namesIn(last), afterB))
      << afterB.size() << " names after B, " << namesIn(last).size() << " after A";
  EXPECT_EQ(last["tutPlayed"], true);
  EXPECT_TRUE(fs::is_empty(saves) ||
              std::distance(fs::directory_iterator(saves), fs::directory_iterator()) == 1);
}

// A save replaces the file (written aside, then renamed over it): a new file is a new save.
ino_t fileId(const fs::path& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

bool waitForSave(const fs::path& file, ino_t before, std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (fileId(file) == before && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return fileId(file) != before;
}

// The same with the desktop program, twice, in windows on one X server, played with the mouse:
// A shows its title (it has read the save) while B plays a round to its end and saves; then A
// plays its round and saves. Each is closed as a desktop closes a program, and exits 0.
TEST(TwoCopies, DesktopProgramsInWindowsKeepWhatTheOtherSaved) {
  testsupport::TempDir dir("qm-two-desktops");
  const fs::path saves = dir.path() / "saves", file = saves / "QM_SAVE.json";
  const nlohmann::json start = writeStartingSave(file);
  // Each window is 175 x 150 and opens in the middle of the screen. A is moved to the left edge
  // before B opens, as a player would move it: over A, B's new window would show A's pixels
  // until B draws (read as B's title), and a click meant for B could reach A.
  testsupport::XDesktop desk(560, 190, (dir.path() / "xvfb.log").string());
  const std::string options = "--seed 1 --save-dir " + saves.string();
  // On a failure, what the programs and the server said, before the folder goes.
  struct SayOnFailure {
    fs::path dir;
    ~SayOnFailure() {
      if (!::testing::Test::HasFailure()) return;
      for (const char* name : {"a.err", "b.err", "xvfb.log"}) {
        std::ifstream in(dir / name);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        std::cerr << "--- " << name << (text.size() > 4000 ? " (its end)" : "") << ":\n"
                  << text.substr(text.size() > 4000 ? text.size() - 4000 : 0) << "\n";
      }
    }
  } sayOnFailure{dir.path()};

  testsupport::DesktopGame a(desk, dir.path() / "home-a", options, dir.path() / "a.err");
  ASSERT_TRUE(a.waitForTitle()) << a.stalled();
  ASSERT_TRUE(a.moveWindow(0, 20));
  {
    testsupport::DesktopGame b(desk, dir.path() / "home-b", options, dir.path() / "b.err");
    ASSERT_TRUE(b.startRound()) << b.stalled();
    ASSERT_TRUE(waitForSave(file, fileId(file), std::chrono::seconds(120)));
    ASSERT_TRUE(b.process().signal(SIGTERM));
    EXPECT_EQ(b.process().wait(), 0);
  }
  const Names afterB = namesIn(readSave(file));
  ASSERT_GT(afterB.size(), 15u);
  ASSERT_TRUE(includes(afterB, namesIn(start)));

  const ino_t savedByB = fileId(file);
  ASSERT_TRUE(a.startRound()) << a.stalled();
  ASSERT_TRUE(waitForSave(file, savedByB, std::chrono::seconds(120)));
  ASSERT_TRUE(a.process().signal(SIGTERM));
  EXPECT_EQ(a.process().wait(), 0);
  const nlohmann::json last = readSave(file);
  ASSERT_TRUE(last.is_object());
  Names lost;
  std::set_difference(afterB.begin(), afterB.end(), namesIn(last).begin(), namesIn(last).end(),
                      std::inserter(lost, lost.end()));
  EXPECT_TRUE(lost.empty()) << lost.size() << " of the " << afterB.size()
                            << " names B saved are gone after A saved";
  EXPECT_EQ(last["tutPlayed"], true);
}

}  // namespace
