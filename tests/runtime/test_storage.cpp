// Saved state: round trip, missing and broken files, and a write interrupted at any point.
#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "TempDir.h"
#include "WithoutPermissionOverride.h"
#include "rt/runtime.h"
#include "rt/storage.h"
#include "rt/userfiles.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The damaged saves kept aside in a folder, oldest name first.
std::vector<fs::path> keptAside(const fs::path& dir, const std::string& save = "QM_SAVE") {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.starts_with(save + ".") && name.ends_with(".corrupt")) out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class StorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime.install();
    rt::SharedObject::setRoot(root);
  }
  void TearDown() override {
    rt::SharedObject::setBeforeRenameHook(nullptr);
    rt::SharedObject::setFaultHook(nullptr);
    rt::SharedObject::setLockWait(std::chrono::milliseconds(2000));
    rt::SharedObject::setRoot({});
  }
  // A fresh read from disk, as at the next start.
  std::shared_ptr<rt::SharedObject> reopen() {
    rt::SharedObject::setRoot(root);
    return rt::SharedObject::getLocal("QM_SAVE", "/");
  }

  rt::Runtime runtime{std::make_shared<rt::ManualClock>()};
  const testsupport::TempDir dir{"qm-storage"};
  const fs::path root = dir.path();
};

TEST_F(StorageTest, DataSurvivesAFlushAndANewStart) {
  auto so = rt::SharedObject::getLocal("QM_SAVE", "/");
  EXPECT_TRUE(so->data().is_object());
  EXPECT_TRUE(so->data().empty());
  EXPECT_EQ(rt::SharedObject::getLocal("QM_SAVE", "/"), so);
  so->data()["collection"] = {"I_BREAD", "I_SOCK"};
  so->data()["tutPlayed"] = true;
  EXPECT_EQ(so->flush(0), "flushed");
  EXPECT_TRUE(fs::exists(root / "QM_SAVE.json"));
  EXPECT_FALSE(fs::exists(root / "QM_SAVE.json.tmp"));

  auto again = reopen();
  EXPECT_NE(again, so);
  EXPECT_EQ(again->data()["collection"], nlohmann::json({"I_BREAD", "I_SOCK"}));
  EXPECT_EQ(again->data()["tutPlayed"], true);
}

TEST_F(StorageTest, MissingFileGivesEmptyDataQuietly) {
  auto so = rt::SharedObject::getLocal("QM_SAVE", "/games/quel");
  EXPECT_TRUE(so->data().empty());
  EXPECT_TRUE(runtime.log().lines().empty());
  so->data()["x"] = 1;
  so->flush();
  EXPECT_TRUE(fs::exists(root / "games" / "quel" / "QM_SAVE.json"));
}

TEST_F(StorageTest, UnreadableFilesAreKeptAsideAndLoggedOnce) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"truncated", "{\"collection\": [\"I_BR"},
      {"malformed", "collection = I_BREAD"},
      {"empty", ""},
      {"not an object", "[1, 2, 3]"},
      {"nested too deep", "{\"x\": " + std::string(100000, '[') + std::string(100000, ']') + "}"},
  };
  // Each damaged save is kept, none written over the one before.
  std::vector<std::string> kept;
  for (const auto& [what, content] : cases) {
    SCOPED_TRACE(what);
    runtime.log().clear();
    std::ofstream(root / "QM_SAVE.json") << content;
    auto so = reopen();
    EXPECT_TRUE(so->data().is_object());
    EXPECT_TRUE(so->data().empty());
    EXPECT_TRUE(so->savingOff().empty());
    EXPECT_FALSE(fs::exists(root / "QM_SAVE.json"));
    kept.push_back(content);
    const auto aside = keptAside(root);
    ASSERT_EQ(aside.size(), kept.size());
    std::vector<std::string> contents;
    for (const auto& p : aside) contents.push_back(readFile(p));
    EXPECT_TRUE(std::is_permutation(contents.begin(), contents.end(), kept.begin()));
    ASSERT_EQ(runtime.log().lines().size(), 1u);
    EXPECT_TRUE(contains(runtime.log().lines()[0], "kept aside as QM_SAVE."));
    reopen();  // the broken file is out of the way: nothing more to say
    EXPECT_EQ(runtime.log().lines().size(), 1u);
  }
}

TEST_F(StorageTest, OnlyARegularFileOfASaneSizeIsRead) {
  // What the path names may be anything; nothing but a regular file is read, and never past
  // the cap. The rest is kept aside as it is (a link stays a link) and the game starts clean.
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    fs::file_type kept;
  };
  const std::vector<Case> cases = {
      {"link to an endless device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
       fs::file_type::symlink},
      {"fifo nobody writes to", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
       fs::file_type::fifo},
      {"folder", [](const fs::path& p) { fs::create_directory(p); }, fs::file_type::directory},
      {"loop of links", [](const fs::path& p) { fs::create_symlink(p.filename(), p); },
       fs::file_type::symlink},
      {"good JSON past the cap",
       [](const fs::path& p) {
         std::ofstream out(p, std::ios::binary);
         out << "{\"collection\": []}";
         const std::string blanks(1 << 20, ' ');
         for (std::uintmax_t n = 0; n <= rt::SharedObject::kMaxBytes; n += blanks.size())
           out << blanks;
       },
       fs::file_type::regular},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(root)) fs::remove_all(entry.path());
    runtime.log().clear();
    c.make(root / "QM_SAVE.json");

    auto so = reopen();
    EXPECT_TRUE(so->data().empty());
    EXPECT_TRUE(so->savingOff().empty());
    EXPECT_EQ(fs::symlink_status(root / "QM_SAVE.json").type(), fs::file_type::not_found);
    const auto aside = keptAside(root);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(fs::symlink_status(aside[0]).type(), c.kept);
    EXPECT_EQ(runtime.log().lines().size(), 1u);
    so->data()["collection"] = {"I_BREAD"};
    EXPECT_EQ(so->flush(), "flushed");
    EXPECT_EQ(reopen()->data()["collection"], nlohmann::json({"I_BREAD"}));
  }
}

TEST_F(StorageTest, ALinkPlantedAtTheTemporaryNameIsNotWrittenThrough) {
  const fs::path victim = root / "victim.txt";
  std::ofstream(victim) << "precious";
  fs::create_symlink(victim, root / "QM_SAVE.json.tmp");
  auto so = reopen();
  so->data()["collection"] = {"I_BREAD"};
  EXPECT_EQ(so->flush(), "flushed");
  EXPECT_EQ(readFile(victim), "precious");
  EXPECT_EQ(fs::symlink_status(root / "QM_SAVE.json").type(), fs::file_type::regular);
  EXPECT_EQ(reopen()->data()["collection"], nlohmann::json({"I_BREAD"}));
}

TEST_F(StorageTest, ASaveThatCannotBeReadIsNeverWrittenOver) {
  // The open or the read fails for real: a file of mode 000 with root's override of permission
  // bits given up for the call, and a file whose read fails (a link to this process's memory,
  // which reads as an I/O error at offset 0).
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    std::function<std::shared_ptr<rt::SharedObject>()> open;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"no permission",
       [](const fs::path& p) {
         std::ofstream(p) << R"({"collection":["I_OLD"]})";
         fs::permissions(p, fs::perms::none);
       },
       [this] {
         testsupport::WithoutPermissionOverride asAnyone;
         return reopen();
       },
       "Permission denied"},
      {"read error", [](const fs::path& p) { fs::create_symlink("/proc/self/mem", p); },
       [this] { return reopen(); }, "Input/output error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(root)) fs::remove_all(entry.path());
    runtime.log().clear();
    const fs::path file = root / "QM_SAVE.json";
    c.make(file);
    const auto before = fs::symlink_status(file).type();
    const std::string bytes = before == fs::file_type::regular ? readFile(file) : "";

    testing::internal::CaptureStderr();
    auto so = c.open();
    EXPECT_TRUE(so->data().empty());
    EXPECT_FALSE(so->savingOff().empty());
    // Said once, naming the file and the reason, in the log and on standard error.
    ASSERT_EQ(runtime.log().lines().size(), 1u);
    const std::string line = runtime.log().lines()[0];
    EXPECT_TRUE(contains(line, file.string())) << line;
    EXPECT_TRUE(contains(line, c.reason)) << line;
    so->data()["collection"] = {"I_NEW"};
    EXPECT_EQ(so->flush(), "failed");
    EXPECT_EQ(so->flush(), "failed");
    so->clear();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), line + "\n");
    EXPECT_EQ(runtime.log().lines().size(), 1u);

    // Nothing touched it: not written over, not removed, not set aside.
    EXPECT_EQ(fs::symlink_status(file).type(), before);
    if (before == fs::file_type::regular) {
      EXPECT_EQ(readFile(file), bytes);
    }
    EXPECT_TRUE(keptAside(root).empty());
    EXPECT_FALSE(fs::exists(root / "QM_SAVE.json.tmp"));
  }
}

TEST_F(StorageTest, FailuresAreReportedWithTheirOwnErrors) {
  // Faults a test cannot cause for real here (a full disk, a rename the file system refuses)
  // are injected at the storage seam; the message carries the error of the step that failed.
  using Step = rt::SharedObject::Step;
  {
    auto so = reopen();
    so->data()["collection"] = {"I_OLD"};
    ASSERT_EQ(so->flush(), "flushed");
  }
  const std::string saved = readFile(root / "QM_SAVE.json");
  for (auto [step, err] : {std::pair{Step::Write, ENOSPC}, std::pair{Step::Rename, EXDEV}}) {
    SCOPED_TRACE(std::strerror(err));
    runtime.log().clear();
    rt::SharedObject::setFaultHook([step, err](Step s) { return s == step ? err : 0; });
    auto so = reopen();
    so->data()["collection"] = {"I_NEW"};
    EXPECT_EQ(so->flush(), "failed");
    ASSERT_EQ(runtime.log().lines().size(), 1u);
    EXPECT_TRUE(contains(runtime.log().lines()[0], std::strerror(err))) << runtime.log().lines()[0];
    EXPECT_EQ(readFile(root / "QM_SAVE.json"), saved);
    EXPECT_FALSE(fs::exists(root / "QM_SAVE.json.tmp"));
    rt::SharedObject::setFaultHook(nullptr);
  }

  // A damaged save that cannot be kept aside is not claimed kept, and not written over.
  std::ofstream(root / "QM_SAVE.json") << "{\"collection\": [";
  runtime.log().clear();
  rt::SharedObject::setFaultHook([](Step s) { return s == Step::SetAside ? EACCES : 0; });
  testing::internal::CaptureStderr();
  auto so = reopen();
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_EQ(runtime.log().lines().size(), 1u);
  const std::string line = runtime.log().lines()[0];
  EXPECT_FALSE(contains(line, "kept aside as")) << line;
  EXPECT_TRUE(contains(line, std::strerror(EACCES))) << line;
  EXPECT_EQ(err, line + "\n");
  EXPECT_EQ(so->flush(), "failed");
  EXPECT_EQ(readFile(root / "QM_SAVE.json"), "{\"collection\": [");
}

TEST_F(StorageTest, NoFolderForSavesMeansNoSaving) {
  // The host found no folder at all, or the folder cannot be made (its place is taken by a
  // file): the data lives in memory, every flush fails, and the player is told once.
  struct Case {
    const char* what;
    std::function<void()> setUp;
    const char* said;
  };
  const std::vector<Case> cases = {
      {"no folder found",
       [] { rt::SharedObject::setNoSaving("no per-user data folder (HOME unset)"); }, "HOME unset"},
      {"a file where the folder goes",
       [this] {
         std::ofstream(root / "taken") << "x";
         rt::SharedObject::setRoot(root / "taken" / "saves");
       },
       "taken"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    runtime.log().clear();
    testing::internal::CaptureStderr();
    c.setUp();
    auto so = rt::SharedObject::getLocal("QM_SAVE", "/");
    rt::SharedObject::getLocal("QM_SAVE", "/other");
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_GE(runtime.log().lines().size(), 1u);
    const std::string line = runtime.log().lines()[0];
    EXPECT_TRUE(contains(line, c.said)) << line;
    EXPECT_TRUE(contains(line, "progress will not be saved")) << line;
    EXPECT_TRUE(contains(err, line)) << err;
    so->data()["collection"] = {"I_BREAD"};
    EXPECT_EQ(so->flush(), "failed");
    EXPECT_EQ(so->data()["collection"], nlohmann::json({"I_BREAD"}));
  }
}

// The user's folders from the environment. An XDG variable that is not an absolute path is not
// used: the user's files would land wherever the game was started.
TEST(UserFolders, XdgVariablesCountOnlyAsAbsolutePaths) {
  using Text = std::optional<std::string>;
  struct Case {
    Text xdg, home;  // both XDG variables take `xdg`
    std::optional<fs::path> data, config;
  };
  const std::vector<Case> cases = {
      {"/x/data", "/home/p", fs::path("/x/data"), fs::path("/x/data/qm")},
      {"relative/dir", "/home/p", fs::path("/home/p/.local/share"), fs::path("/home/p/.config/qm")},
      {"", "/home/p", fs::path("/home/p/.local/share"), fs::path("/home/p/.config/qm")},
      {"relative/dir", std::nullopt, std::nullopt, std::nullopt},
      {std::nullopt, "", std::nullopt, std::nullopt},
  };
  const auto get = [](const char* name) {
    const char* v = std::getenv(name);
    return v ? Text(v) : std::nullopt;
  };
  const auto put = [](const char* name, const Text& v) {
    if (v)
      ::setenv(name, v->c_str(), 1);
    else
      ::unsetenv(name);
  };
  const Text home = get("HOME"), data = get("XDG_DATA_HOME"), config = get("XDG_CONFIG_HOME");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg.value_or("(unset)") + ", HOME " + c.home.value_or("(unset)"));
    put("XDG_DATA_HOME", c.xdg);
    put("XDG_CONFIG_HOME", c.xdg);
    put("HOME", c.home);
    EXPECT_EQ(rt::userDataHome(), c.data);
    EXPECT_EQ(rt::userConfigFolder("qm"), c.config);
  }
  put("HOME", home);
  put("XDG_DATA_HOME", data);
  put("XDG_CONFIG_HOME", config);
}

// A small file system at `dir` in a mount namespace of this process's own, gone when the
// process ends. Answers false where the machine does not allow it (not root, no namespaces).
bool mountSmallFileSystem(const fs::path& dir) {
  fs::create_directories(dir);
  return ::unshare(CLONE_NEWNS) == 0 &&
         ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=256k") == 0;
}

bool privateMountsAllowed(const fs::path& dir) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(mountSmallFileSystem(dir) ? 0 : 1);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// In a death test's child: a failed check says what and leaves with 1.
#define CHILD_CHECK(cond)                                                                       \
  do {                                                                                          \
    if (!(cond)) {                                                                              \
      std::fprintf(stderr, "failed: %s (line %d)\n", #cond, __LINE__);                          \
      for (const auto& l : runtime.log().lines()) std::fprintf(stderr, "log: %s\n", l.c_str()); \
      std::_Exit(1);                                                                            \
    }                                                                                           \
  } while (0)

TEST_F(StorageTest, AFullOrReadOnlyFileSystemLosesNothing) {
  // Real file systems, made in a child process with mounts of its own: a full one and a
  // read-only one. Root writes through permission bits, not through these.
  const fs::path disk = root / "disk";
  if (!privateMountsAllowed(disk)) GTEST_SKIP() << "this machine allows no private mounts";
  auto logHas = [this](const char* part) {
    for (const auto& l : runtime.log().lines())
      if (contains(l, part)) return true;
    return false;
  };
  EXPECT_EXIT(
      {
        CHILD_CHECK(mountSmallFileSystem(disk));
        rt::SharedObject::setRoot(disk);
        auto so = rt::SharedObject::getLocal("QM_SAVE", "/");
        so->data()["collection"] = {"I_OLD"};
        CHILD_CHECK(so->flush() == "flushed");
        const std::string saved = readFile(disk / "QM_SAVE.json");

        // Full: the save fails with the disk's own error and the old one stays whole.
        {
          std::ofstream filler(disk / "filler", std::ios::binary);
          const std::string block(4096, 'x');
          while (filler << block && filler.flush()) {
          }
        }
        so->data()["collection"] = nlohmann::json::array();
        for (int i = 0; i < 200; ++i)
          so->data()["collection"].push_back("I_DISH_" + std::to_string(i));
        CHILD_CHECK(so->flush() == "failed");
        CHILD_CHECK(logHas(std::strerror(ENOSPC)));
        CHILD_CHECK(readFile(disk / "QM_SAVE.json") == saved);
        CHILD_CHECK(!fs::exists(disk / "QM_SAVE.json.tmp"));
        fs::remove(disk / "filler");
        CHILD_CHECK(so->flush() == "flushed");

        // Read-only: a damaged save cannot be kept aside, so saving goes off and it stays as it
        // is; a save folder that does not exist cannot be made.
        std::ofstream(disk / "QM_SAVE.json") << "{\"collection\": [";
        CHILD_CHECK(::mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0);
        runtime.log().clear();
        rt::SharedObject::setRoot(disk);
        auto damaged = rt::SharedObject::getLocal("QM_SAVE", "/");
        CHILD_CHECK(!damaged->savingOff().empty());
        CHILD_CHECK(logHas(std::strerror(EROFS)));
        CHILD_CHECK(!logHas("kept aside as"));
        CHILD_CHECK(damaged->flush() == "failed");
        CHILD_CHECK(readFile(disk / "QM_SAVE.json") == "{\"collection\": [");
        rt::SharedObject::setRoot(disk / "new");
        auto nowhere = rt::SharedObject::getLocal("QM_SAVE", "/");
        CHILD_CHECK(nowhere->flush() == "failed");
        CHILD_CHECK(logHas("cannot make the save folder"));
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(StorageTest, CrashBeforeTheRenameLeavesTheOldFile) {
  auto so = rt::SharedObject::getLocal("QM_SAVE", "/");
  so->data()["collection"] = {"I_OLD"};
  so->flush();
  const std::string before = readFile(root / "QM_SAVE.json");

  so->data()["collection"] = {"I_NEW"};
  rt::SharedObject::setBeforeRenameHook([] { throw std::runtime_error("power cut"); });
  EXPECT_THROW(so->flush(), std::runtime_error);
  rt::SharedObject::setBeforeRenameHook(nullptr);
  EXPECT_EQ(readFile(root / "QM_SAVE.json"), before);

  auto after = reopen();  // the stray temporary file is ignored
  EXPECT_EQ(after->data()["collection"], nlohmann::json({"I_OLD"}));
  after->data()["collection"] = {"I_NEXT"};
  EXPECT_EQ(after->flush(), "flushed");
  EXPECT_EQ(reopen()->data()["collection"], nlohmann::json({"I_NEXT"}));
}

TEST_F(StorageTest, CrashWhileWritingTheTemporaryFileLeavesTheOldFile) {
  // A crash can leave the temporary file at any length, with or without an earlier save beside
  // it. The next start reads the earlier save (or nothing) without calling anything broken, and
  // the next save is whole even when the stray file is longer than it.
  const nlohmann::json earlier = {{"collection", {"I_OLD"}}};
  const nlohmann::json interrupted = {{"collection", {"I_NEW", "I_NEWER", "I_NEWEST"}},
                                      {"tutPlayed", true}};
  const nlohmann::json next = {{"collection", {"I_X"}}};
  const std::string bytes = interrupted.dump(2) + "\n";
  for (bool saved : {true, false}) {
    for (size_t cut = 0; cut <= bytes.size(); ++cut) {
      SCOPED_TRACE(std::string(saved ? "earlier save, " : "first save, ") + "cut at " +
                   std::to_string(cut));
      for (const auto& entry : fs::directory_iterator(root)) fs::remove(entry.path());
      if (saved) {
        auto so = reopen();
        so->data() = earlier;
        ASSERT_EQ(so->flush(), "flushed");
      }
      std::ofstream(root / "QM_SAVE.json.tmp", std::ios::binary) << bytes.substr(0, cut);
      runtime.log().clear();

      auto so = reopen();
      EXPECT_EQ(so->data(), saved ? earlier : nlohmann::json::object());
      EXPECT_FALSE(fs::exists(root / "QM_SAVE.corrupt"));
      EXPECT_TRUE(runtime.log().lines().empty());
      so->data() = next;
      EXPECT_EQ(so->flush(), "flushed");
      EXPECT_FALSE(fs::exists(root / "QM_SAVE.json.tmp"));
      EXPECT_EQ(reopen()->data(), next);
    }
  }
}

TEST_F(StorageTest, TextThatIsNotUtf8StillSaves) {
  // Saved keys come from the data documents, which nothing holds to UTF-8: the bad bytes are
  // replaced and the rest of the save is kept.
  auto so = rt::SharedObject::getLocal("QM_SAVE", "/");
  so->data()["collection"] = {"I_BREAD", std::string("I_\xff\xfeSOCK")};
  EXPECT_EQ(so->flush(), "flushed");
  auto again = reopen();
  ASSERT_EQ(again->data()["collection"].size(), 2u);
  EXPECT_EQ(again->data()["collection"][0], "I_BREAD");
}

TEST_F(StorageTest, NamesCannotLeaveTheSaveFolder) {
  for (const char* name : {"", "..", "../escape", "a/b", "a\\b"})
    EXPECT_THROW(rt::SharedObject::getLocal(name, "/"), rt::Error) << name;
  EXPECT_THROW(rt::SharedObject::getLocal("QM_SAVE", "/../up"), rt::Error);
}

// Saves of a declared shape: a text list and a flag, as a program that knows its data declares
// them.
class ShapedStorageTest : public StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    rt::SharedObject::setShape("SHAPED", {.textLists = {"list"}, .flags = {"on"}});
  }
  std::shared_ptr<rt::SharedObject> open() {
    rt::SharedObject::setRoot(root);
    return rt::SharedObject::getLocal("SHAPED", "/");
  }
  fs::path file() const { return root / "SHAPED.json"; }
  // kCopies processes save kSaves times each to the folder at once, each adding texts of its
  // own, after `prepare` in each; every save must succeed and each copy log `logged` lines.
  static constexpr int kCopies = 4, kSaves = 50;
  void saveFromCopies(const std::function<void()>& prepare, size_t logged) {
    std::vector<pid_t> children;
    for (int copy = 0; copy < kCopies; ++copy) {
      const pid_t child = ::fork();
      if (child == 0) {
        prepare();
        auto so = open();
        for (int i = 0; i < kSaves; ++i) {
          so->texts("list").push_back(std::to_string(copy) + "-" + std::to_string(i));
          if (so->flush() != "flushed") ::_exit(1);
        }
        ::_exit(runtime.log().lines().size() == logged ? 0 : 2);
      }
      children.push_back(child);
    }
    for (pid_t child : children) {
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
  }
  // The data with the text list in it, as the file holds them.
  static nlohmann::json whole(const rt::SharedObject& so) {
    nlohmann::json j = so.data();
    if (const rt::TextList* list = so.findTexts("list")) {
      auto& texts = j["list"] = nlohmann::json::array();
      for (std::string_view t : *list) texts.push_back(std::string(t));
    }
    return j;
  }
  static void setWhole(rt::SharedObject& so, nlohmann::json j) {
    if (auto it = j.find("list"); it != j.end()) {
      rt::TextList& list = so.texts("list");
      list.clear();
      for (const auto& t : *it) list.push_back(t.get<std::string>());
      j.erase(it);
    }
    so.data() = j;
  }
};

TEST_F(ShapedStorageTest, ReadsWhatFitsAndSetsAsideWhatDoesNot) {
  using J = nlohmann::json;
  struct Case {
    const char* what;
    std::string file;
    std::optional<J> data;  // nothing: damaged, kept aside
  };
  const std::vector<Case> cases = {
      {"both", R"({"list":["A","B"],"on":true})", J{{"list", {"A", "B"}}, {"on", true}}},
      {"other fields are kept", R"({"x":{"y":[1,{"z":null}]},"list":["A"],"n":-2.5e3})",
       J{{"x", {{"y", {1, {{"z", nullptr}}}}}}, {"list", {"A"}}, {"n", -2500.0}}},
      {"null list is none", R"({"list":null})", J::object()},
      {"empty", "{}", J::object()},
      {"flag off", R"({"on":0})", J{{"on", false}}},
      {"flag text", R"({"on":"no"})", J{{"on", true}}},
      {"flag empty text", R"({"on":""})", J{{"on", false}}},
      {"flag empty list", R"({"on":[]})", J{{"on", true}}},
      {"flag object", R"({"on":{"a":[{}]}})", J{{"on", true}}},
      {"flag null", R"({"on":null})", J{{"on", false}}},
      {"a field given twice takes the last", R"({"list":["A"],"on":1,"list":["B"],"on":false})",
       J{{"list", {"B"}}, {"on", false}}},
      {"same text twice", R"({"list":["A","A"]})", J{{"list", {"A", "A"}}}},
      {"list of a number", R"({"list":["A",3]})", std::nullopt},
      {"list holding a list", R"({"list":[["A"]]})", std::nullopt},
      {"list holding an object", R"({"list":["A",{}]})", std::nullopt},
      {"list a text", R"({"list":"A"})", std::nullopt},
      {"list an object", R"({"list":{}})", std::nullopt},
      {"good list then a bad one", R"({"list":["A"],"list":[null]})", std::nullopt},
      {"bad list then a good one", R"({"list":[null],"list":["A"]})", std::nullopt},
      {"a list at the top", R"(["list"])", std::nullopt},
      {"a text at the top", R"("list")", std::nullopt},
      {"truncated", R"({"list":["A")", std::nullopt},
      {"trailing bytes", R"({"list":["A"]} x)", std::nullopt},
      {"a number past any double", R"({"on":3e999})", std::nullopt},
      {"nested too deep", "{\"x\":" + std::string(100, '[') + std::string(100, ']') + "}",
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(root)) fs::remove_all(entry.path());
    runtime.log().clear();
    std::ofstream(file()) << c.file;
    auto so = open();
    EXPECT_TRUE(so->savingOff().empty());
    if (c.data) {
      EXPECT_EQ(whole(*so), *c.data);
      EXPECT_TRUE(runtime.log().lines().empty());
      EXPECT_TRUE(fs::exists(file()));
    } else {
      EXPECT_EQ(whole(*so), J::object());
      ASSERT_EQ(keptAside(root, "SHAPED").size(), 1u);
      EXPECT_EQ(readFile(keptAside(root, "SHAPED")[0]), c.file);
      ASSERT_EQ(runtime.log().lines().size(), 1u);
    }
  }
}

TEST_F(ShapedStorageTest, PathologicalFilesAreRefusedInBoundedMemory) {
  // Files the size cap lets through but whose every byte opens something. Refused in a child
  // whose address space is capped far below what building them whole would take.
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the cap";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the cap";
#endif
#endif
  struct Case {
    const char* what;
    std::string head, unit, tail;
  };
  const std::vector<Case> cases = {
      {"brackets", "", "[", ""},
      {"brackets in a field", "{\"x\":", "[", ""},
      {"small objects in a field", "{\"x\":[", "{},", "{}]}"},
      {"small objects in the list", "{\"list\":[", "{},", "{}]}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(root)) fs::remove_all(entry.path());
    {
      std::ofstream out(file(), std::ios::binary);
      out << c.head;
      std::string block;
      while (block.size() < (1u << 20)) block += c.unit;
      for (std::uintmax_t n = c.head.size() + c.tail.size() + block.size();
           n < rt::SharedObject::kMaxBytes; n += block.size())
        out << block;
      out << c.tail;
    }
    EXPECT_EXIT(
        {
          rlimit cap{};
          cap.rlim_cur = cap.rlim_max = std::uintmax_t(1) << 30;
          ::setrlimit(RLIMIT_AS, &cap);
          auto so = open();
          CHILD_CHECK(so->data().empty());
          CHILD_CHECK(keptAside(root, "SHAPED").size() == 1);
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

TEST_F(ShapedStorageTest, ASaveKeepsWhatAnotherCopySavedMeanwhile) {
  // Two copies read the same file; the other one saves first. Nothing either holds is lost, and
  // a flag once on stays on.
  using J = nlohmann::json;
  struct Case {
    const char* what;
    J start, theirs, mine, after;
  };
  const std::vector<Case> cases = {
      {"both add", J{{"list", {"A"}}}, J{{"list", {"A", "B", "C"}}, {"on", true}},
       J{{"list", {"A", "D"}}, {"on", false}}, J{{"list", {"A", "D", "B", "C"}}, {"on", true}}},
      {"only they add", J{{"list", {"A"}}, {"on", true}}, J{{"list", {"A", "B"}}, {"on", true}},
       J{{"list", {"A"}}, {"on", true}}, J{{"list", {"A", "B"}}, {"on", true}}},
      {"mine has none", J::object(), J{{"list", {"B"}}}, J::object(), J{{"list", {"B"}}}},
      {"mine is null", J::object(), J{{"list", {"B"}}}, J{{"list", nullptr}}, J{{"list", {"B"}}}},
      {"they wrote duplicates", J::object(), J{{"list", {"B", "B"}}}, J{{"list", {"A"}}},
       J{{"list", {"A", "B"}}}},
      {"they switched off", J{{"on", true}}, J{{"on", false}}, J{{"on", true}}, J{{"on", true}}},
      {"same texts in another order", J::object(), J{{"list", {"B", "A"}}}, J{{"list", {"A", "B"}}},
       J{{"list", {"A", "B"}}}},
      {"theirs begins as mine and goes on", J{{"list", {"A"}}}, J{{"list", {"A", "B", "D", "B"}}},
       J{{"list", {"A", "C", "D"}}}, J{{"list", {"A", "C", "D", "B"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(file()) << c.start.dump();
    auto mine = open();
    auto theirs = open();
    ASSERT_NE(mine, theirs);
    setWhole(*theirs, c.theirs);
    ASSERT_EQ(theirs->flush(), "flushed");
    setWhole(*mine, c.mine);
    ASSERT_EQ(mine->flush(), "flushed");
    EXPECT_EQ(whole(*mine), c.after);
    EXPECT_EQ(whole(*open()), c.after);
  }
}

TEST_F(ShapedStorageTest, AFileDamagedOrUnreadableSinceTheStartIsNotWrittenOver) {
  auto so = open();
  so->texts("list") = {"A"};
  // Damaged since: kept aside whole, this copy's data written.
  std::ofstream(file()) << R"({"list":["OLD",)";
  EXPECT_EQ(so->flush(), "flushed");
  ASSERT_EQ(keptAside(root, "SHAPED").size(), 1u);
  EXPECT_EQ(readFile(keptAside(root, "SHAPED")[0]), R"({"list":["OLD",)");
  EXPECT_EQ(whole(*open()), nlohmann::json({{"list", {"A"}}}));
  // Unreadable since: left alone, saving off, said once.
  fs::remove(file());
  fs::create_symlink("/proc/self/mem", file());
  runtime.log().clear();
  testing::internal::CaptureStderr();
  EXPECT_EQ(so->flush(), "failed");
  EXPECT_EQ(so->flush(), "failed");
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(so->savingOff().empty());
  ASSERT_EQ(runtime.log().lines().size(), 1u);
  EXPECT_TRUE(contains(runtime.log().lines()[0], "Input/output error"));
  EXPECT_EQ(fs::symlink_status(file()).type(), fs::file_type::symlink);
}

TEST_F(ShapedStorageTest, CopiesSavingAtOnceInterleaveNothing) {
  // Real processes save to one folder as fast as they can, each adding texts of its own; the
  // file ends with every one of them.
  saveFromCopies(
      [] {
        // A loaded machine can keep a copy waiting past the bounded wait, which is another test's
        // case: here every copy waits its turn.
        rt::SharedObject::setLockWait(std::chrono::minutes(5));
      },
      0);
  EXPECT_EQ(open()->texts("list").size(), size_t(kCopies * kSaves));
}

TEST_F(ShapedStorageTest, CopiesSavingAtOnceWithoutLocksNeverDamageTheFile) {
  // On a file system without locks the copies' saves may miss each other's texts (each is told
  // so once), but each save writes and renames a whole file of its own: none fails, and the file
  // is never one that must be set aside.
  saveFromCopies(
      [] {
        rt::SharedObject::setFaultHook([](rt::SharedObject::Step s) {
          return s == rt::SharedObject::Step::Lock ? ENOLCK : 0;
        });
        testing::internal::CaptureStderr();
      },
      1);
  EXPECT_TRUE(keptAside(root, "SHAPED").empty());
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(root)) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"SHAPED.json"});
  EXPECT_FALSE(open()->texts("list").empty());
}

TEST_F(ShapedStorageTest, AFolderThatCannotBeLockedStillSavesAndSaysSoOnce) {
  rt::SharedObject::setLockWait(std::chrono::milliseconds(50));
  struct Case {
    const char* what;
    std::function<int()> hold;  // answers a descriptor to close after, or -1
    const char* said;
  };
  const std::vector<Case> cases = {
      {"no locks on this file system",
       [] {
         rt::SharedObject::setFaultHook([](rt::SharedObject::Step s) {
           return s == rt::SharedObject::Step::Lock ? ENOLCK : 0;
         });
         return -1;
       },
       std::strerror(ENOLCK)},
      {"held by a copy that does not let go",
       [this] {
         const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
         EXPECT_EQ(::flock(fd, LOCK_EX), 0);
         return fd;
       },
       "longer than 50 ms"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(root)) fs::remove_all(entry.path());
    auto so = open();
    const int fd = c.hold();
    runtime.log().clear();
    testing::internal::CaptureStderr();
    so->texts("list") = {"A"};
    EXPECT_EQ(so->flush(), "flushed");
    so->texts("list").push_back("B");
    EXPECT_EQ(so->flush(), "flushed");
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(runtime.log().lines().size(), 1u);
    EXPECT_TRUE(contains(runtime.log().lines()[0], c.said)) << runtime.log().lines()[0];
    EXPECT_EQ(err, runtime.log().lines()[0] + "\n");
    rt::SharedObject::setFaultHook(nullptr);
    if (fd >= 0) ::close(fd);
    EXPECT_EQ(open()->texts("list"), (rt::TextList{"A", "B"}));
  }
}

TEST_F(ShapedStorageTest, EveryTextIsWrittenAsTheJsonWriterWritesIt) {
  // Texts with bytes JSON escapes, and one that is not UTF-8, whose bad bytes become U+FFFD.
  const std::vector<std::string> texts = {"",
                                          "plain",
                                          "q\"b\\s/",
                                          std::string("\x01\x1f\b\f\n\r\t\0\x7f", 10),
                                          "\xC3\xA9\xF0\x9F\x98\x80",
                                          "\xFF\xFE bad \xE2\x82",
                                          "\xED\xA0\x80"};
  auto so = open();
  so->data()["other"] = {{"k", "v"}};
  for (const auto& t : texts) so->texts("list").push_back(t);
  ASSERT_EQ(so->flush(), "flushed");
  nlohmann::json expected = {{"other", {{"k", "v"}}}, {"list", nlohmann::json::array()}};
  for (const auto& t : texts) expected["list"].push_back(t);
  EXPECT_EQ(nlohmann::json::parse(readFile(file())),
            nlohmann::json::parse(
                expected.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)));
}

TEST_F(ShapedStorageTest, WhatIsWrittenReadsBackAndNothingPastTheCap) {
  // Long texts, so the counts stay small: the first fits the cap only when written compact; the
  // second would not fit at all, and the file on disk is kept as it was.
  const std::string text(100, 'x');
  const std::uintmax_t fits = rt::SharedObject::kMaxBytes / (text.size() + 5);
  const std::uintmax_t tooMany = rt::SharedObject::kMaxBytes / (text.size() + 3) + 1;
  auto so = open();
  for (std::uintmax_t i = 0; i < fits; ++i) so->texts("list").push_back(text);
  ASSERT_EQ(so->flush(), "flushed");
  EXPECT_LE(fs::file_size(file()), rt::SharedObject::kMaxBytes);
  EXPECT_EQ(open()->texts("list").size(), fits);

  const std::string saved = readFile(file());
  runtime.log().clear();
  for (std::uintmax_t i = fits; i < tooMany; ++i) so->texts("list").push_back(text);
  EXPECT_EQ(so->flush(), "failed");
  ASSERT_EQ(runtime.log().lines().size(), 1u);
  EXPECT_TRUE(contains(runtime.log().lines()[0], "more than the 64 MB"));
  EXPECT_TRUE(readFile(file()) == saved);
  EXPECT_TRUE(keptAside(root, "SHAPED").empty());
}

}  // namespace
