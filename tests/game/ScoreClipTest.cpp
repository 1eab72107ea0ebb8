// The web score clip: the signed form text sent to the hosting page's address, the silent ends
// (no page, a page that cannot answer, an address that is not https, no signature settings),
// and reading the signature settings.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "G.h"
#include "MD5.h"
#include "mcClip.h"
#include "rt/core.h"
#include "rt/runtime.h"
#include "rt/web.h"

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

class ScoreClip : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime.install();
    rt::web::clearNavigations();
    mcClip::setSignature(mcClip::Signature{1234, 7, 4});
  }
  void TearDown() override {
    rt::web::setHostingPage(nullptr);
    rt::web::clearNavigations();
    mcClip::setSignature(std::nullopt);
  }

  // A page that answers the two functions with the given texts and raises for anything else.
  void page(std::string server, std::string time) {
    rt::web::setHostingPage([this, server, time](const std::string& fn) -> std::string {
      asked.push_back(fn);
      if (fn == "getLittleServer") return server;
      if (fn == "getSrvrTime") return time;
      throw rt::Error("unknown page function " + fn);
    });
  }
  // The form variable of the one navigation made.
  std::string sentAttr1() {
    const auto& navs = rt::web::navigations();
    if (navs.size() != 1) return "<" + std::to_string(navs.size()) + " navigations>";
    const std::string& url = navs[0].url;
    const auto q = url.find('?');
    return q == std::string::npos ? "" : rt::URLVariables(url.substr(q + 1)).get("attr1");
  }
  void submit(int32_t score) {
    clip.local1 = mcClip::gameId();
    clip.local2 = score;
    clip.clearListeners();
  }

  rt::Runtime runtime{std::make_shared<rt::ManualClock>()};
  mcClip clip;
  Strings asked;
};

TEST_F(ScoreClip, SignsTheScoreWithTheServerTime) {
  struct Case {
    const char* time;
    int32_t score;
    const char* signedText;
    const char* timestamp;
  };
  // Windows 7 and 4 from the end of "1700000123456" read 012 and 345.
  const std::vector<Case> cases = {
      {"1700000123456", 2950, "1234,2950,1700000123456,12215950", "1700000123456"},
      {"1700000123456", 0, "1234,0,1700000123456,0", "1700000123456"},
      // A time that is no number gives windows without digits: the check is NaN and the
      // submission still goes.
      {"abc", 2950, "1234,2950,NaN,NaN", "NaN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signedText);
    rt::web::clearNavigations();
    runtime.log().clear();
    page("https://scores.example/submit", c.time);
    submit(c.score);

    const std::string key = MD5::digest(c.signedText);
    const std::string score = std::to_string(c.score);
    EXPECT_EQ(sentAttr1(),
              "score=" + score + "|gameId=1234|timestamp=" + c.timestamp + "|key=" + key);
    ASSERT_EQ(rt::web::navigations().size(), 1u);
    EXPECT_EQ(rt::web::navigations()[0].window, "_self");
    EXPECT_EQ(rt::web::navigations()[0].url.rfind("https://scores.example/submit?attr1=", 0), 0u);
    // The log has the digest and the form text, but never the game's identifier.
    EXPECT_EQ(runtime.log().lines(),
              (Strings{"_hash: " + key,
                       "score=" + score + "|gameId=*|timestamp=" + c.timestamp + "|key=" + key}));
  }
}

TEST_F(ScoreClip, EndsSilently) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    Strings asked;
  };
  const std::vector<Case> cases = {
      {"no hosting page", [] {}, {}},
      {"a page that does not know the time",
       [this] {
         rt::web::setHostingPage([this](const std::string& fn) -> std::string {
           asked.push_back(fn);
           if (fn == "getLittleServer") return "https://scores.example/submit";
           throw rt::Error("unknown page function " + fn);
         });
       },
       {"getLittleServer", "getSrvrTime"}},
      {"a plain http address",
       [this] { page("http://scores.example/submit", "1700000123456"); },
       {"getLittleServer"}},
      {"a script address", [this] { page("javascript:alert(1)", "1"); }, {"getLittleServer"}},
      {"an address with a blank",
       [this] { page("https://scores.example/a b", "1"); },
       {"getLittleServer"}},
      {"no signature settings",
       [this] {
         page("https://scores.example/submit", "1700000123456");
         mcClip::setSignature(std::nullopt);
       },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mcClip::setSignature(mcClip::Signature{1234, 7, 4});
    rt::web::setHostingPage(nullptr);
    rt::web::clearNavigations();
    runtime.log().clear();
    asked.clear();
    c.arrange();
    EXPECT_NO_THROW(submit(2950));
    EXPECT_TRUE(rt::web::navigations().empty());
    EXPECT_TRUE(runtime.log().lines().empty());
    EXPECT_EQ(asked, c.asked);
  }
}

TEST_F(ScoreClip, GlobalsHandTheScoreOver) {
  G::hs = std::make_shared<mcClip>();
  page("https://scores.example/submit", "1700000123456");
  G::submitScore(2950);
  EXPECT_EQ(G::hs->local1, 1234);
  EXPECT_EQ(G::hs->local2, 2950);
  EXPECT_EQ(sentAttr1(), "score=2950|gameId=1234|timestamp=1700000123456|key=" +
                             MD5::digest("1234,2950,1700000123456,12215950"));
  G::hs.reset();
}

TEST(ScoreSettings, ReadsOnlyCompleteSignatures) {
  struct Case {
    const char* json;
    bool ok;
  };
  const std::vector<Case> cases = {
      {R"({"gameId": 42, "windowA": 7, "windowB": 4})", true},
      {R"({"gameId": 42, "windowA": 7})", false},
      {R"({"gameId": "42", "windowA": 7, "windowB": 4})", false},
      {R"({"gameId": 42.5, "windowA": 7, "windowB": 4})", false},
      {R"({"gameId": 42, "windowA": 2, "windowB": 4})", false},
      {R"({"gameId": 4294967296, "windowA": 7, "windowB": 4})", false},
      {R"([42, 7, 4])", false},
      {R"({"gameId": 42, "windowA": 7, "windowB": )", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    mcClip::setSignature(mcClip::Signature{1, 3, 3});
    EXPECT_EQ(mcClip::loadSettings(c.json), c.ok);
    EXPECT_EQ(mcClip::signature().has_value(), c.ok);
    EXPECT_EQ(mcClip::gameId(), c.ok ? 42 : 0);
  }
  mcClip::setSignature(std::nullopt);
}

// A settings folder of the test's own under a temporary folder, put back as it was however the
// test ends, so a failed assertion cannot leave it to the tests after.
class ScopedConfigHome {
 public:
  explicit ScopedConfigHome(const fs::path& dir) : dir_(dir) {
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "config" / "quelmarrow");
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) saved_ = old;
    ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
  }
  ~ScopedConfigHome() {
    if (saved_)
      ::setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
    mcClip::setSignature(std::nullopt);
    fs::remove_all(dir_);
  }

 private:
  fs::path dir_;
  std::optional<std::string> saved_;
};

TEST(ScoreSettings, TheUsersFileComesBeforeThePacks) {
  const fs::path dir = fs::temp_directory_path() / "qm-screens-settings";
  ScopedConfigHome home(dir);
  fs::create_directories(dir / "pack" / "settings");
  std::ofstream(dir / "pack" / mcClip::SETTINGS_FILE)
      << R"({"gameId": 5, "windowA": 6, "windowB": 3})";

  EXPECT_TRUE(mcClip::readSettings(dir / "pack"));
  EXPECT_EQ(mcClip::gameId(), 5);
  std::ofstream(dir / "config" / "quelmarrow" / "score.json")
      << R"({"gameId": 77, "windowA": 9, "windowB": 5})";
  EXPECT_TRUE(mcClip::readSettings(dir / "pack"));
  EXPECT_EQ(mcClip::gameId(), 77);
  EXPECT_EQ(mcClip::signature()->windowA, 9);
  // The shipped pack carries a complete signature of placeholder values.
  fs::remove(dir / "config" / "quelmarrow" / "score.json");
  EXPECT_TRUE(mcClip::readSettings(QM_ART_PACK_DIR));
}

TEST(ScoreSettings, AnUnusableFileIsReportedOnceAndSignsNothing) {
  const fs::path dir = fs::temp_directory_path() / "qm-score-broken";
  ScopedConfigHome home(dir);
  const fs::path file = dir / "config" / "quelmarrow" / "score.json";
  rt::Runtime runtime(std::make_shared<rt::ManualClock>());
  runtime.install();

  const std::vector<std::pair<std::string, std::string>> cases = {
      {"{\"gameId\": 4321,\n \"windowA\": 7,\n \"windowB\": }",
       "line 3, column 13: not valid JSON"},
      {R"({"gameId": "4321", "windowA": 7, "windowB": 4})", "\"gameId\" should be a whole number"},
      {R"({"gameId": 4321, "windowA": 2, "windowB": 4})", "\"windowA\" should be a whole number"},
      {R"({"gameId": 4321, "windowA": 7})", "\"windowB\" should be a whole number"},
      {R"([4321, 7, 4])", "not a JSON object"},
      // Out of the parser's range: once an uncaught exception that quoted the number.
      {"{\"gameId\": 4321,\n \"windowA\": 3e999, \"windowB\": 4}",
       "line 2, column 13: a number out of range"},
      {"{\"gameId\": 4321, \"windowA\": 7, \"windowB\": 4}" + std::string(2 << 20, ' '),
       "larger than 1024 KiB"},
  };
  for (const auto& [text, said] : cases) {
    SCOPED_TRACE(said);
    runtime.log().clear();
    std::ofstream(file, std::ios::trunc) << text;
    // The pack's good file is not used behind a broken one of the user's.
    EXPECT_FALSE(mcClip::readSettings(QM_ART_PACK_DIR));
    EXPECT_FALSE(mcClip::signature().has_value());
    ASSERT_EQ(runtime.log().lines().size(), 1u);
    const std::string& line = runtime.log().lines()[0];
    EXPECT_NE(line.find(file.string()), std::string::npos) << line;
    EXPECT_NE(line.find(said), std::string::npos) << line;
    EXPECT_EQ(line.find("4321"), std::string::npos) << line;
    EXPECT_EQ(line.find("3e999"), std::string::npos) << line;
  }
  // The pack's file goes through the same reader, and what is not a regular file is never
  // opened for reading (a pipe would block the start for ever).
  fs::remove(file);
  const fs::path pack = dir / "pack";
  fs::create_directories(pack / "settings");
  const fs::path packFile = pack / mcClip::SETTINGS_FILE;
  for (const char* said : {"a number out of range", "not a regular file"}) {
    SCOPED_TRACE(said);
    runtime.log().clear();
    fs::remove(packFile);
    if (std::string_view(said) == "not a regular file") {
      ASSERT_EQ(::mkfifo(packFile.c_str(), 0600), 0);
    } else {
      std::ofstream(packFile) << R"({"gameId": 4321, "windowA": 7, "windowB": 3e999})";
    }
    EXPECT_FALSE(mcClip::readSettings(pack));
    ASSERT_EQ(runtime.log().lines().size(), 1u);
    const std::string& line = runtime.log().lines()[0];
    EXPECT_NE(line.find(packFile.string() + ": "), std::string::npos) << line;
    EXPECT_NE(line.find(said), std::string::npos) << line;
    EXPECT_EQ(line.find("3e999"), std::string::npos) << line;
  }
}

}  // namespace
