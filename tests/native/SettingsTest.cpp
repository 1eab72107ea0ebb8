// The native settings as the game reads them at start: the user's file or nothing (offline); a
// broken file is reported with where and what, never a value, and the game plays offline.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "NativeWorld.h"
#include "TempDir.h"
#include "native/Settings.h"

namespace {

namespace fs = std::filesystem;

// A configuration folder of its own for the test's run.
class ConfigHome {
 public:
  ConfigHome() {
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) saved = old;
    ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    fs::create_directories(dir / "quelmarrow");
  }
  ~ConfigHome() {
    if (saved)
      ::setenv("XDG_CONFIG_HOME", saved->c_str(), 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
  }
  fs::path file() const { return dir / "quelmarrow" / "native-settings.json"; }
  const testsupport::TempDir tmp{"qm-settings"};
  const fs::path dir = tmp.path();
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
      // A screen of no size, or wider than any, lays nothing out where it can be seen.
      {"{" + secret + "\"device\": {\"width\": 0}}",
       "\"device.width\" should be a number from 1 to 10000"},
      {"{" + secret + "\"device\": {\"height\": -600}}",
       "\"device.height\" should be a number from 1 to 10000"},
      {"{" + secret + "\"device\": {\"width\": 1e300}}",
       "\"device.width\" should be a number from 1 to 10000"},
      {"{" + secret + "\"demo\": {\"fill\": \"yes\"}}", "\"demo.fill\" should be true or false"},
      {"{" + secret + "\"demo\": [1]}", "\"demo\" should be an object"},
      {"{" + secret + "\"chartBoostCategories\": [{\"appId\": 1}]}", "\"chartBoostCategories\""},
      {"[\"https://secret.test/\"]", "not a JSON object"},
      {"", "line 1, column 1: not valid JSON"},
      // A number the parser cannot hold is placed, not quoted (the value may be a secret).
      {"{" + secret + "\n \"device\": {\"width\": 3e999}}",
       "line 2, column 22: a number out of range"},
      {"{" + secret + "\"orientation\": -3e999}", "a number out of range"},
      // Keys the user wrote are printed escaped and cut short.
      {"{" + secret + "\"demo\": {\"onlineConfig\": {\"a\\u001b[2Jb\": 1}}}",
       "\"demo.onlineConfig.a\\x1B[2Jb\" should be text"},
      {"{" + secret + "\"demo\": {\"onlineConfig\": {\"" + std::string(5000, 'k') + "\": 1}}}",
       "\"demo.onlineConfig." + std::string(40, 'k') + "...\" should be text"},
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
    EXPECT_EQ(problem.find("3e999"), std::string::npos) << problem;
    EXPECT_EQ(problem.find('\x1b'), std::string::npos) << problem;
  }
}

// Only a regular file of settings size is read: a pipe or a device would block or stream for
// ever, and neither is a settings file.
TEST(NativeSettings, OnlyARegularFileOfSettingsSizeIsRead) {
  enum class What { Folder, Pipe, Device, Huge };
  for (What what : {What::Folder, What::Pipe, What::Device, What::Huge}) {
    ConfigHome home;
    const std::string said = what == What::Huge ? "larger than 1024 KiB" : "not a regular file";
    if (what == What::Folder) fs::create_directory(home.file());
    if (what == What::Pipe) {
      ASSERT_EQ(::mkfifo(home.file().c_str(), 0600), 0);
    }
    if (what == What::Device) fs::create_symlink("/dev/zero", home.file());
    if (what == What::Huge) {
      std::ofstream out(home.file());
      out << "{\"shareLink\": \"" << std::string(2 << 20, 'x') << "\"}";
    }
    std::string problem;
    EXPECT_TRUE(offline(native::Settings::loadUser(problem)));
    EXPECT_NE(problem.find(home.file().string() + ": " + said), std::string::npos) << problem;
    EXPECT_THROW(native::Settings::load(home.file()), std::runtime_error);
  }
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
