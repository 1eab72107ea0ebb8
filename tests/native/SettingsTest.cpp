// The native settings as the game reads them at start: the user's file or nothing (offline); a
// broken file is reported with where and what, never a value, and the game plays offline.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "NativeWorld.h"
#include "native/Settings.h"

namespace {

namespace fs = std::filesystem;

// A configuration folder of its own for the test's run.
class ConfigHome {
 public:
  ConfigHome() {
    std::string t = (fs::temp_directory_path() / "qm-settings-XXXXXX").string();
    dir = ::mkdtemp(t.data());
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) saved = old;
    ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    fs::create_directories(dir / "quelmarrow");
  }
  ~ConfigHome() {
    if (saved)
      ::setenv("XDG_CONFIG_HOME", saved->c_str(), 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(dir);
  }
  fs::path file() const { return dir / "quelmarrow" / "native-settings.json"; }
  fs::path dir;
  std::optional<std::string> saved;
};

bool offline(const native::Settings& s) {
  return !s.umengAppKey && !s.bannerAdUnit && !s.fullScreenAdUnit && !s.appStoreUrlFormat &&
         !s.shareLink && s.chartBoostCategories.empty() && !s.demo.fill;
}

TEST(NativeSettings, ABrokenUserFileIsReportedAndThePlayIsOffline) {
  const std::string secret = "\"appStoreUrlFormat\": \"https://secret.test/{}\", ";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"{" + secret + "\n  \"chartBoostRow\": }", "line 2, column 20: not valid JSON"},
      {"{" + secret + "\"bannerAdUnit\": 12345}", "\"bannerAdUnit\" should be text"},
      {"{" + secret + "\"chartBoostRow\": \"two\"}", "\"chartBoostRow\" should be a whole number"},
      {"{" + secret + "\"device\": {\"width\": \"wide\"}}", "\"device.width\" should be a number"},
      {"{" + secret + "\"demo\": {\"fill\": \"yes\"}}", "\"demo.fill\" should be true or false"},
      {"{" + secret + "\"demo\": [1]}", "\"demo\" should be an object"},
      {"{" + secret + "\"chartBoostCategories\": [{\"appId\": 1}]}", "\"chartBoostCategories\""},
      {"[\"https://secret.test/\"]", "not a JSON object"},
      {"", "line 1, column 1: not valid JSON"},
  };
  for (const auto& [text, said] : cases) {
    SCOPED_TRACE(said);
    ConfigHome home;
    std::ofstream(home.file()) << text;
    std::string problem;
    const native::Settings s = native::Settings::loadUser(problem);
    EXPECT_TRUE(offline(s));
    EXPECT_NE(problem.find(home.file().string()), std::string::npos) << problem;
    EXPECT_NE(problem.find(said), std::string::npos) << problem;
    EXPECT_EQ(problem.find("secret"), std::string::npos) << problem;
  }
  ConfigHome home;
  fs::create_directory(home.file());
  std::string problem;
  EXPECT_TRUE(offline(native::Settings::loadUser(problem)));
  EXPECT_NE(problem.find("not a regular file"), std::string::npos) << problem;
}

TEST(NativeSettings, WithoutAUserFileMoreGamesOpensNothing) {
  // The sample's placeholder store address is documentation: the game never falls back to it.
  ConfigHome home;
  std::string problem;
  native::Settings s = native::Settings::loadUser(problem);
  EXPECT_TRUE(problem.empty()) << problem;
  EXPECT_TRUE(offline(s));
  nativetest::NativeWorld w(s);
  auto ctx = w.open();
  ASSERT_NE(ctx, nullptr);
  EXPECT_EQ(ctx->call("ShowFeaturedGame"), rt::ExtValue(true));
  EXPECT_TRUE(w.urls->opened.empty());

  // A user's own address is used.
  std::ofstream(home.file()) << R"({"appStoreUrlFormat": "https://store.test/{}",
                                    "developerPath": "us"})";
  s = native::Settings::loadUser(problem);
  EXPECT_TRUE(problem.empty()) << problem;
  ctx->dispose();
  nativetest::NativeWorld mine(s);
  mine.open()->call("ShowFeaturedGame");
  EXPECT_EQ(mine.urls->opened, std::vector<std::string>{"https://store.test/us"});
}

TEST(NativeSettings, TheSampleStillReads) {
  EXPECT_NO_THROW(native::Settings::load(QM_NATIVE_SETTINGS_SAMPLE));
}

}  // namespace
