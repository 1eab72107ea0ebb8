// Leaving the program without its orderly shutdown (exit() called from anywhere, or main left
// early): the objects the game keeps in statics, the extension context among them, are destroyed
// after everything else at exit, and their teardown must still find the native side intact.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "Program.h"
#include "native/ANExtension.h"
#include "native/DesktopPlatform.h"
#include "rt/headless.h"

namespace {

// The real program in the headless host over the desktop stand-ins, a few frames in.
std::unique_ptr<rt::HeadlessHost> startProgram() {
  native::registerExtension(native::makeDesktopPlatform(native::Settings{}, nullptr));
  rt::HeadlessHost::Options o;
  o.assetsRoot = QM_ART_PACK_DIR;
  auto host = std::make_unique<rt::HeadlessHost>(o);
  host->boot(program::makeDocument);
  host->step(10);
  return host;
}

TEST(Exit, WithoutTheOrderlyShutdownIsClean) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::vector<std::pair<const char*, std::function<void()>>> ways = {
      {"exit() during play",
       [] {
         auto host = startProgram();
         std::exit(0);
       }},
      {"host gone, game and extension left standing",
       [] {
         startProgram().reset();
         std::exit(0);
       }},
  };
  for (const auto& [what, leave] : ways) {
    SCOPED_TRACE(what);
    EXPECT_EXIT(leave(), ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
