// Two copies of the game on one save folder: one starts and reads the save, the other plays a
// round and saves more dishes, then the first plays on to its own round's end and saves. Nothing
// the second saved may be lost.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "TempDir.h"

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

// Starts a shell command in a process of its own; answers its id.
pid_t spawn(const std::string& command) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

int finish(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The headless tool plays a round by itself once the title's start button is pressed: dishes
// come down the chute (each one joins the collection) until the round closes and saves.
std::string playRound(const fs::path& saves, int seed, const std::string& extra = "") {
  return std::string(QM_HEADLESS) + " --frames 6000 --click 5:200,530 --seed " +
         std::to_string(seed) + " --save-dir " + saves.string() + " " + extra + " >/dev/null 2>&1";
}

TEST(TwoCopies, TheLaterSaveKeepsWhatTheOtherSavedMeanwhile) {
  testsupport::TempDir dir("qm-two-copies");
  const fs::path saves = dir.path() / "saves", file = saves / "QM_SAVE.json";
  fs::create_directories(saves);
  nlohmann::json start = {{"collection", nlohmann::json::array()}, {"tutPlayed", true}};
  for (int i = 0; i < 15; ++i) start["collection"].push_back("OLD_" + std::to_string(i));
  std::ofstream(file) << start.dump();

  // A has read the save once it shows its tenth frame; it is held there while B plays.
  const fs::path shown = dir.path() / "a-started.png";
  const pid_t a = spawn(playRound(saves, 1, "--snap 10:" + shown.string()));
  // A copy held still is not left behind when a check fails.
  struct Reap {
    pid_t pid;
    bool done = false;
    ~Reap() {
      if (!done) ::kill(pid, SIGKILL), ::kill(pid, SIGCONT), finish(pid);
    }
  } reap{a};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!fs::exists(shown) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(::kill(a, SIGSTOP), 0);
  ASSERT_TRUE(fs::exists(shown));

  ASSERT_EQ(finish(spawn(playRound(saves, 2))), 0);
  const Names afterB = namesIn(readSave(file));
  ASSERT_GT(afterB.size(), 15u);
  ASSERT_TRUE(includes(afterB, namesIn(start)));

  ASSERT_EQ(::kill(a, SIGCONT), 0);
  reap.done = true;
  EXPECT_EQ(finish(a), 0);
  const nlohmann::json last = readSave(file);
  ASSERT_TRUE(last.is_object());
  EXPECT_TRUE(includes(namesIn(last), afterB))
      << afterB.size() << " names after B, " << namesIn(last).size() << " after A";
  EXPECT_EQ(last["tutPlayed"], true);
  EXPECT_TRUE(fs::is_empty(saves) ||
              std::distance(fs::directory_iterator(saves), fs::directory_iterator()) == 1);
}

}  // namespace
