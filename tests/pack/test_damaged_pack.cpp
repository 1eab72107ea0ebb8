// A damaged art pack stops the game and the headless tool before anything starts: exit status 1
// and one line naming the file and what is wrong, instead of an abort at start-up or a round
// that freezes when a picture, a sheet or a document is first needed.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kPack = QM_ART_PACK_DIR;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Outcome {
  int status = -1;
  std::string err;
};

class DamagedPack : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string t = (fs::temp_directory_path() / "qm-pack-XXXXXX").string();
    dir = ::mkdtemp(t.data());
    pack = dir / "pack";
    // The shipped pack, file by file, as links: only the damaged file is a file of its own.
    for (const auto& e : fs::recursive_directory_iterator(kPack)) {
      const fs::path to = pack / fs::relative(e.path(), kPack);
      if (e.is_directory())
        fs::create_directories(to);
      else
        fs::create_symlink(e.path(), to);
    }
    fs::create_directories(dir / "save");
  }
  void TearDown() override { fs::remove_all(dir); }

  void replace(const std::string& file, const std::string& bytes) {
    fs::remove(pack / file);
    std::ofstream(pack / file, std::ios::binary) << bytes;
  }

  Outcome run(const std::string& command) {
    Outcome r;
    const int raw = std::system((command + " 2>" + (dir / "err").string()).c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.err = slurp(dir / "err");
    return r;
  }
  Outcome app() {
    return run("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " QM_APP " --mute --ticks 1 --assets " +
               pack.string() + " --save-dir " + (dir / "save").string());
  }
  Outcome headless() { return run(QM_HEADLESS " --frames 1 --assets " + pack.string()); }

  fs::path dir, pack;
};

TEST_F(DamagedPack, TheShippedPackStarts) {
  EXPECT_EQ(app().status, 0);
  EXPECT_EQ(headless().status, 0);
}

// The program finds its pack from where it is, not from the folder it was built in: a copy with
// the pack beside it starts, and a copy alone names the pack it looked for.
TEST_F(DamagedPack, ACopiedProgramFindsThePackBesideIt) {
  const fs::path bin = dir / "bin";
  fs::create_directories(bin);
  fs::copy_file(QM_APP, bin / "quelmarrow");
  const std::string start = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                            (bin / "quelmarrow").string() + " --mute --ticks 1 --save-dir " +
                            (dir / "save").string();
  Outcome alone = run(start);
  EXPECT_EQ(alone.status, 1);
  EXPECT_NE(alone.err.find((bin / "art-pack").string()), std::string::npos) << alone.err;
  fs::create_directory_symlink(pack, bin / "art-pack");
  Outcome beside = run(start);
  EXPECT_EQ(beside.status, 0) << beside.err;
}

TEST_F(DamagedPack, EachFaultStopsBothWithOneLineNamingTheFile) {
  enum class How { Remove, Cut, Replace };
  const struct {
    const char* file;
    How how;
    std::string bytes;  // for Replace
    const char* problem;
  } cases[] = {
      // Drawn by the title screen at once.
      {"clips/title_bg.png", How::Remove, "", "missing"},
      {"clips/title_bg.png", How::Cut, "", "cut short"},
      // The title's music.
      {"sounds/title.wav", How::Remove, "", "missing"},
      {"sounds/title.wav", How::Cut, "", "cut short"},
      {"sounds/punch.wav", How::Replace, "RIFF", "not a RIFF/WAVE file"},
      // First needed inside a round.
      {"pictures/RIBEYE_STEAK.png", How::Remove, "", "missing"},
      {"pictures/RIBEYE_STEAK.png", How::Cut, "", "cut short"},
      {"pictures/COINS.png", How::Cut, "", "cut short"},
      {"pictures/COINS.png", How::Replace, slurp(kPack / "pictures/SMOKE.png"), "is 240x240"},
      {"clips/money.png", How::Cut, "", "cut short"},
      // The data documents, as their loaders read them.
      {"data/dishes.xml", How::Cut, "", "not well-formed"},
      {"data/critics.xml", How::Remove, "", "missing"},
      {"data/critics.xml", How::Replace, "<critics></critics>", "no ordinary critic"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.problem);
    const std::string whole = slurp(kPack / c.file);
    ASSERT_FALSE(whole.empty());
    if (c.how == How::Remove) fs::remove(pack / c.file);
    if (c.how == How::Cut) replace(c.file, whole.substr(0, whole.size() / 2));
    if (c.how == How::Replace) replace(c.file, c.bytes);

    for (const Outcome& r : {app(), headless()}) {
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.err.find(std::string(c.file) + ":"), std::string::npos) << r.err;
      EXPECT_NE(r.err.find(c.problem), std::string::npos) << r.err;
      EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
    fs::remove(pack / c.file);
    fs::create_symlink(kPack / c.file, pack / c.file);
  }
}

// Something that is not a file where a file should be is named for what it is, and a wrong
// --assets folder is one fault rather than the first of the files it lacks.
TEST_F(DamagedPack, WhatStandsInAFilesPlaceIsNamed) {
  const struct {
    const char* file;
    const char* problem;
  } cases[] = {
      {"clips/title_bg.png", "a folder, not a file"},
      {"sounds/title.wav", "a named pipe, not a file"},
      {"pictures/RIBEYE_STEAK.png", "a device, not a file"},
      {"data/dishes.xml", "a link to nothing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path at = pack / c.file;
    fs::remove(at);
    const std::string problem = c.problem;
    if (problem.starts_with("a folder")) fs::create_directory(at);
    if (problem.starts_with("a named pipe")) {
      ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
    }
    if (problem.starts_with("a device")) fs::create_symlink("/dev/null", at);
    if (problem.starts_with("a link")) fs::create_symlink(dir / "nothing-here", at);
    for (const Outcome& r : {app(), headless()}) {
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.err.find(std::string(c.file) + ": " + c.problem), std::string::npos) << r.err;
    }
    fs::remove_all(at);
    fs::create_symlink(kPack / c.file, at);
  }
  std::ofstream(dir / "a-file") << "";
  for (const auto& [assets, problem] :
       {std::pair{dir / "no-pack", "no such folder"}, std::pair{dir / "a-file", "not a folder"}}) {
    const std::string args = " --assets " + assets.string();
    for (const Outcome& r : {run("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " QM_APP
                                 " --mute --ticks 1 --save-dir " +
                                 (dir / "save").string() + args),
                             run(QM_HEADLESS " --frames 1" + args)}) {
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.err.find(assets.string() + ": " + problem), std::string::npos) << r.err;
    }
  }
}

}  // namespace
