// Saved state: round trip, missing and broken files, and a write interrupted at any point.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "rt/runtime.h"
#include "rt/storage.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class StorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string t = (fs::temp_directory_path() / "qm-storage-XXXXXX").string();
    root = ::mkdtemp(t.data());
    runtime.install();
    rt::SharedObject::setRoot(root);
  }
  void TearDown() override {
    rt::SharedObject::setBeforeRenameHook(nullptr);
    rt::SharedObject::setRoot({});
    fs::remove_all(root);
  }
  // A fresh read from disk, as at the next start.
  std::shared_ptr<rt::SharedObject> reopen() {
    rt::SharedObject::setRoot(root);
    return rt::SharedObject::getLocal("QM_SAVE", "/");
  }

  rt::Runtime runtime{std::make_shared<rt::ManualClock>()};
  fs::path root;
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
  for (const auto& [what, content] : cases) {
    SCOPED_TRACE(what);
    runtime.log().clear();
    std::ofstream(root / "QM_SAVE.json") << content;
    auto so = reopen();
    EXPECT_TRUE(so->data().is_object());
    EXPECT_TRUE(so->data().empty());
    EXPECT_FALSE(fs::exists(root / "QM_SAVE.json"));
    EXPECT_EQ(readFile(root / "QM_SAVE.corrupt"), content);
    EXPECT_EQ(runtime.log().lines().size(), 1u);
    reopen();  // the broken file is out of the way: nothing more to say
    EXPECT_EQ(runtime.log().lines().size(), 1u);
  }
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

}  // namespace
