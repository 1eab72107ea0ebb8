// A damaged art pack stops the game and the headless tool before anything starts: exit status 1
// and one line naming the file and what is wrong, instead of an abort at start-up or a round
// that freezes when a picture, a sheet or a document is first needed.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DamagedFiles.h"

#include "TempDir.h"

// Last: it brings in Xlib.
#include "DesktopGame.h"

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

  void replace(const std::string& file, const std::string& bytes) {
    fs::remove(pack / file);
    std::ofstream(pack / file, std::ios::binary) << bytes;
  }
  // The shipped files back in place.
  void restore(const std::vector<std::string>& files) {
    for (const auto& f : files) {
      fs::remove(pack / f);
      fs::create_symlink(kPack / f, pack / f);
    }
  }

  Outcome run(const std::string& command) {
    Outcome r;
    // In a mount namespace of its own, once `within` has mounted there what the test asks for.
    const std::string line =
        within.empty() ? command : "unshare -m sh -c '" + within + " && " + command + "'";
    const int raw = std::system((line + " 2>" + (dir / "err").string()).c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.err = slurp(dir / "err");
    return r;
  }
  // The desktop program in folders of its own, under a cap on its address space (outside the
  // sanitizers, which reserve more): a file that makes it ask for absurd memory fails fast
  // instead of taking the machine's.
  Outcome app(const std::string& options = "--mute") {
    const std::string home = (dir / "home").string();
#if defined(__SANITIZE_ADDRESS__)
    const std::string cap;
#else
    const std::string cap = "ulimit -v 4000000; ";
#endif
    return run(cap + "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=" + home +
               "/config XDG_DATA_HOME=" + home + "/data " QM_APP " " + options +
               " --ticks 1 --assets " + pack.string() + " --save-dir " + (dir / "save").string());
  }
  Outcome headless() {
    return run(QM_HEADLESS " --frames 1 --assets " + pack.string());
  }

  const testsupport::TempDir tmp{"qm-pack"};
  const fs::path dir = tmp.path();
  fs::path pack;
  std::string within;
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
      // Damage that only decoding finds, in the picture drawn first: the game stops on it.
      {"clips/title_bg.png", How::Replace,
       testsupport::garbledPng(slurp(kPack / "clips/title_bg.png")),
       "damaged: its image data cannot be decoded"},
      // Wider than the renderer takes, yet more than enough frames for the game.
      {"pictures/COINS.png", How::Replace,
       testsupport::resizedPng(slurp(kPack / "pictures/COINS.png"), 40000, 42),
       "is 40000x42, larger than a picture can be (32767 pixels a side)"},
      // Rates the mixer cannot resample (1 Hz asked it for hundreds of gigabytes).
      {"sounds/punch.wav", How::Replace,
       testsupport::wavAtRate(slurp(kPack / "sounds/punch.wav"), 1), "plays at 1 Hz"},
      {"sounds/title.wav", How::Replace,
       testsupport::wavAtRate(slurp(kPack / "sounds/title.wav"), 500000), "plays at 500000 Hz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.problem);
    const std::string whole = slurp(kPack / c.file);
    ASSERT_FALSE(whole.empty());
    if (c.how == How::Remove) fs::remove(pack / c.file);
    if (c.how == How::Cut) replace(c.file, whole.substr(0, whole.size() / 2));
    if (c.how == How::Replace) replace(c.file, c.bytes);

    std::vector<Outcome> outcomes{app(), headless()};
    // A sound with sound on too: the mixer is what cannot take an odd rate.
    if (std::string(c.file).starts_with("sounds/")) outcomes.push_back(app(""));
    for (const Outcome& r : outcomes) {
      EXPECT_EQ(r.status, 1);
      // The fault is said once, on the last line: a fault met after start-up may follow the
      // lines the window echoes from its log.
      const size_t end = r.err.rfind('\n', r.err.size() - 2);
      const std::string last = r.err.substr(end == std::string::npos ? 0 : end + 1);
      EXPECT_NE(last.find("art pack " + pack.string() + ": " + c.file), std::string::npos) << r.err;
      EXPECT_NE(last.find(c.problem), std::string::npos) << r.err;
      EXPECT_EQ(r.err.find(c.file), r.err.rfind(c.file)) << r.err;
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

// A file grown to a terabyte (a hole in a damaged file system reads as zeros) is refused for what
// it is at its first bytes, or by its size, without being read into memory.
TEST_F(DamagedPack, AHugeFileIsRefusedWithoutBeingRead) {
  const struct {
    const char* file;
    const char* problem;
  } cases[] = {
      {"pictures/RIBEYE_STEAK.png", "not a PNG picture"},
      {"data/dishes.xml", "larger than 16384 KiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    replace(c.file, "");
    fs::resize_file(pack / c.file, std::uintmax_t(1) << 40);
    for (const Outcome& r : {app(), headless()}) {
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.err.find(std::string(c.file) + ": " + c.problem), std::string::npos) << r.err;
    }
    restore({c.file});
  }
}

// The font text is drawn with comes with the system. Without it both stop at start with one line
// naming the font file, where the game aborted at the first text of a round.
TEST_F(DamagedPack, AMissingFontStopsBothAtStart) {
  within = "mount -t tmpfs -o ro,size=4k none " QM_DEJAVU_DIR;
  if (run("true").status != 0) GTEST_SKIP() << "this machine allows no private mounts";
  for (const Outcome& r : {app(), headless()}) {
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("font " QM_DEJAVU_DIR "/DejaVuSans.ttf: missing\n"), std::string::npos)
        << r.err;
  }
}

// Damage behind valid checksums passes the start-up check (finding it would mean decoding every
// picture, many times the cost of the check); a picture first needed in a round stops the game
// there, with the check's line, instead of a round that freezes with errors only in the log.
// Each case damages some pictures; the round needs one of them first.
struct InRoundCase {
  std::vector<std::string> files;
  const char* named;  // the start of the file the line names
};

std::vector<InRoundCase> inRoundCases() {
  std::vector<InRoundCase> cases = {
      {{"clips/punch_button.png"}, "clips/punch_button.png"},
      {{"clips/grill.png"}, "clips/grill.png"},
      {{"pictures/COINS.png"}, "pictures/COINS.png"},
      {{}, "pictures/"},  // every dish picture: the first dish a patron orders
  };
  for (const auto& e : fs::directory_iterator(kPack / "pictures")) {
    const std::string name = e.path().filename().string();
    if (name != "COINS.png" && name != "SMOKE.png" && !name.starts_with("BITS_"))
      cases.back().files.push_back("pictures/" + name);
  }
  return cases;
}

const char* const kReturningPlayer = R"({"collection":["PUDDING"],"tutPlayed":true})";
const char* const kUndecodable = ": damaged: its image data cannot be decoded\n";

// Played by the headless tool: a returning player starts a round and punches now and then.
TEST_F(DamagedPack, APictureFirstNeededInARoundStopsTheGameWithTheChecksLine) {
  std::string presses;
  for (int f = 100; f < 1480; f += 20)
    presses += " --press " + std::to_string(f) + ":630,240 --release " + std::to_string(f + 10) +
               ":630,240";
  for (const auto& c : inRoundCases()) {
    SCOPED_TRACE(c.named);
    for (const auto& f : c.files) replace(f, testsupport::garbledPng(slurp(kPack / f)));
    std::ofstream(dir / "save" / "QM_SAVE.json") << kReturningPlayer;

    const fs::path log = dir / "log";
    Outcome r =
        run(QM_HEADLESS " --frames 1500 --click 5:234,536" + presses + " --assets " +
            pack.string() + " --save-dir " + (dir / "save").string() + " --log " + log.string());
    const std::string line = "art pack " + pack.string() + ": " + c.named;
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("qm-headless: " + line, 0), 0u) << r.err;
    EXPECT_TRUE(r.err.ends_with(kUndecodable)) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    // The same line ends the log, and nothing was caught and logged on the way.
    const std::string logged = slurp(log);
    EXPECT_NE(logged.find("\n" + line), std::string::npos) << logged;
    EXPECT_TRUE(logged.ends_with(kUndecodable)) << logged;
    EXPECT_EQ(logged.find("Error in"), std::string::npos) << logged;
    // The round never ended, so nothing was saved over the collection.
    EXPECT_EQ(slurp(dir / "save" / "QM_SAVE.json"), kReturningPlayer);

    restore(c.files);
  }
}

// The same with the desktop program in a window, played with the mouse: START on the title, then
// PUNCH! held and let go again and again until the program ends.
TEST_F(DamagedPack, DesktopProgramStopsInARoundWithTheChecksLine) {
  testsupport::XDesktop desk(200, 190, (dir / "xvfb.log").string());
  for (const auto& c : inRoundCases()) {
    SCOPED_TRACE(c.named);
    for (const auto& f : c.files) replace(f, testsupport::garbledPng(slurp(kPack / f)));
    std::ofstream(dir / "save" / "QM_SAVE.json") << kReturningPlayer;

    const fs::path err = dir / "err";
    testsupport::DesktopGame game(
        desk, dir / "home",
        "--seed 1 --assets " + pack.string() + " --save-dir " + (dir / "save").string(), err);
    // A fault met by the START click ends the program there; one the title stalls on fails here.
    const bool started = game.startRound();
    EXPECT_TRUE(started) << game.stalled();
    if (started) {
      EXPECT_EQ(game.punchUntilEnd(std::chrono::seconds(90)), 1);
    }
    // The fault is said once, on the last line, after what the window echoes from its log.
    const std::string said = slurp(err);
    const size_t end = said.rfind('\n', said.size() - 2);
    const std::string last = said.substr(end == std::string::npos ? 0 : end + 1);
    EXPECT_EQ(last.rfind("quelmarrow: art pack " + pack.string() + ": " + c.named, 0), 0u) << said;
    EXPECT_TRUE(last.ends_with(kUndecodable)) << said;
    EXPECT_EQ(said.find("art pack"), said.rfind("art pack")) << said;
    EXPECT_EQ(said.find("Error in"), std::string::npos) << said;
    EXPECT_EQ(slurp(dir / "save" / "QM_SAVE.json"), kReturningPlayer);

    restore(c.files);
  }
}

}  // namespace
