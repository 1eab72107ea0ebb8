// The programs as a person starts them: each refuses what it does not know with its usage and
// status 2, prints its usage with status 0 for --help, and the headless tool fails a run whose
// outputs could not be written or whose settings are not a settings file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "TempDir.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;  // the exit status; -1 when killed (a hang ends after a time limit)
  std::string out, err;
};

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// In a child about to start a program: settings and data folders of its own, so no run reads or
// writes the user's, and SDL's drivers that need no display or sound device.
void inFoldersOfItsOwn(const testsupport::TempDir& dir) {
  ::setenv("HOME", (dir / "home").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (dir / "home").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (dir / "home").c_str(), 1);
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// Runs a program with exactly these arguments (no shell), in a folder of its own with its own
// settings and data folders.
Outcome run(const std::vector<std::string>& args,
            const std::vector<std::pair<std::string, std::string>>& environment = {}) {
  testsupport::TempDir dir("qm-cmdline");
  fs::create_directories(dir / "home");
  const pid_t pid = ::fork();
  if (pid == 0) {
    inFoldersOfItsOwn(dir);
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    if (!std::freopen((dir / "out").c_str(), "w", stdout) ||
        !std::freopen((dir / "err").c_str(), "w", stderr) || ::chdir(dir.path().c_str()) != 0)
      ::_exit(127);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::alarm(60);  // a program that hangs is ended, and the test fails instead of hanging
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int raw = 0;
  while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
  }
  Outcome r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = slurp(dir / "out");
  r.err = slurp(dir / "err");
  return r;
}

const std::vector<std::string> kPrograms = {
    QM_PROGRAM_QUELMARROW,       QM_PROGRAM_QM_HEADLESS,       QM_PROGRAM_QM_CLIP_VIEWER,
    QM_PROGRAM_QM_CONTACT_SHEET, QM_PROGRAM_QM_CRITIC_REVIEWS, QM_PROGRAM_QM_ART_CLIPS,
    QM_PROGRAM_QM_ART_SOUNDS,    QM_PROGRAM_QM_ART_PICTURES,
};

TEST(CommandLines, EveryProgramRefusesWhatItDoesNotKnowAndHelps) {
  for (const std::string& program : kPrograms) {
    SCOPED_TRACE(program);
    const Outcome help = run({program, "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("usage: ")) << help.out;
    EXPECT_EQ(help.err, "");
    // An unknown flag (the art tools once ignored it), one given after a good option, and an
    // argument left over at the end (the art builders once dropped it).
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{"--bogus"}, {"--bogus", "1"}, {"a", "b", "c"}}) {
      std::vector<std::string> args{program};
      args.insert(args.end(), extra.begin(), extra.end());
      const Outcome r = run(args);
      EXPECT_EQ(r.status, 2) << extra[0] << "\n" << r.err;
      EXPECT_NE(r.err.find("usage: "), std::string::npos) << r.err;
      EXPECT_EQ(r.err.find("usage: "), r.err.find('\n') + 1) << "one line of reason first\n"
                                                             << r.err;
    }
  }
}

// Numbers as a person mistypes them, and an option given twice, in the two programs that run
// the game.
TEST(CommandLines, TheGameAndTheHeadlessToolRefuseLooseNumbers) {
  const struct {
    std::vector<std::string> args;
    const char* said;
  } cases[] = {
      {{QM_PROGRAM_QUELMARROW, "--seed", " -1"}, "--seed needs a whole number"},
      {{QM_PROGRAM_QUELMARROW, "--ticks", "+3"}, "--ticks needs a whole number"},
      {{QM_PROGRAM_QUELMARROW, "--ticks", " 3"}, "--ticks needs a whole number"},
      {{QM_PROGRAM_QUELMARROW, "--mute", "--mute"}, "--mute is given twice"},
      {{QM_PROGRAM_QM_HEADLESS, "--seed", " -1"}, "--seed needs a whole number"},
      {{QM_PROGRAM_QM_HEADLESS, "--frames", "+3"}, "--frames needs a whole number"},
      {{QM_PROGRAM_QM_HEADLESS, "--frames", "1", "--frames", "2"}, "--frames is given twice"},
      {{QM_PROGRAM_QM_HEADLESS, "--click", "1:+5,5"}, "--click"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[1] + " " + c.args.back());
    const Outcome r = run(c.args);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
  }
}

// A write that fails is a failed run: a full disk takes the last bytes only when they are
// flushed.
TEST(CommandLines, TheHeadlessToolFailsWhenAnOutputCannotBeWritten) {
  for (const std::vector<std::string>& output : {std::vector<std::string>{"--log", "/dev/full"},
                                                 {"--tree", "1:/dev/full"},
                                                 {"--audio-log", "/dev/full"},
                                                 {"--snap", "1:/dev/full"}}) {
    SCOPED_TRACE(output[0]);
    std::vector<std::string> args{QM_PROGRAM_QM_HEADLESS, "--frames", "1"};
    args.insert(args.end(), output.begin(), output.end());
    const Outcome r = run(args);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("cannot write /dev/full"), std::string::npos) << r.err;
    // What stands at the path stays: a failed write once removed it (as root, the device).
    struct stat st {};
    ASSERT_EQ(::stat("/dev/full", &st), 0);
    ASSERT_TRUE(S_ISCHR(st.st_mode)) << "/dev/full is no longer a device";
  }
}

// The game's lines go to standard error. A reader of them that is gone (a pipe's reading end
// closed, the launcher that started the game ended) does not end the game: it was killed by
// SIGPIPE at its first line.
TEST(CommandLines, TheGameOutlivesTheReaderOfItsLines) {
  testsupport::TempDir dir("qm-cmdline-pipe");
  fs::create_directories(dir / "home");
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);  // gone before the game writes anything
  const pid_t pid = ::fork();
  if (pid == 0) {
    inFoldersOfItsOwn(dir);
    if (::dup2(ends[1], 1) < 0 || ::dup2(ends[1], 2) < 0) ::_exit(127);
    ::alarm(60);
    ::execl(QM_PROGRAM_QUELMARROW, QM_PROGRAM_QUELMARROW, "--ticks", "30", nullptr);
    ::_exit(127);
  }
  ::close(ends[1]);
  int raw = 0;
  while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
  }
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0)
      << (WIFSIGNALED(raw) ? ::strsignal(WTERMSIG(raw))
                           : "exit status " + std::to_string(WEXITSTATUS(raw)));
}

// Without a save folder named, the tool saves in a temporary one. TMPDIR naming a folder that is
// gone is said in one line, where the tool ended in an uncaught exception; a save folder of its
// own needs none.
TEST(CommandLines, TheHeadlessToolSaysWhenThereIsNoTemporaryFolder) {
  const std::pair<std::string, std::string> gone{"TMPDIR", "/no-such-folder-for-qm"};
  const Outcome r = run({QM_PROGRAM_QM_HEADLESS, "--frames", "1"}, {gone});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.err,
            "qm-headless: headless host: cannot find a folder for temporary files (No such file or "
            "directory)\n");
  const Outcome saved =
      run({QM_PROGRAM_QM_HEADLESS, "--frames", "1", "--save-dir", "saves"}, {gone});
  EXPECT_EQ(saved.status, 0) << saved.err;
}

// A snapshot or tree that cannot be written says why, as the tool's logs do.
TEST(CommandLines, TheHeadlessToolSaysWhyAPictureOrTreeCannotBeWritten) {
  testsupport::TempDir dir("qm-cmdline-snap");
  const std::string folder = dir.path().string(), lost = (dir / "no-such" / "shot.png").string();
  for (const char* what : {"--snap", "--tree"}) {
    for (const auto& [path, why] :
         {std::pair{folder, "Is a directory"}, std::pair{lost, "No such file or directory"}}) {
      SCOPED_TRACE(std::string(what) + " " + path);
      const Outcome r = run({QM_PROGRAM_QM_HEADLESS, "--frames", "1", what, "1:" + path});
      EXPECT_EQ(r.status, 1) << r.err;
      EXPECT_EQ(r.err, "qm-headless: cannot write " + path + " (" + why + ")\n");
    }
  }
}

// Settings that are not a settings file are refused at once: neither a device nor a pipe with
// nobody writing holds the start.
TEST(CommandLines, TheHeadlessToolRefusesSettingsThatAreNotAFile) {
  testsupport::TempDir dir("qm-cmdline-settings");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  for (const fs::path& settings : {fs::path("/dev/zero"), dir / "pipe"}) {
    SCOPED_TRACE(settings);
    const Outcome r = run({QM_PROGRAM_QM_HEADLESS, "--frames", "1", "--settings", settings});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(settings.string() + ": not a regular file"), std::string::npos) << r.err;
  }
}

}  // namespace
