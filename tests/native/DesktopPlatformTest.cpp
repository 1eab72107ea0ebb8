// The desktop's own services behind the stand-ins: where their panels lie, and waiting for the
// process that opens a link.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>

#include "NativeWorld.h"
#include "TempDir.h"
#include "native/DesktopPlatform.h"
#include "rt/render.h"

namespace {

namespace fs = std::filesystem;

void ignoreTick(int) {}

// A timer signal every millisecond, caught without restarting what it interrupts, as a program
// with its own signal handling may do while a link opens.
class Interrupting {
 public:
  Interrupting() {
    struct sigaction sa {};
    sa.sa_handler = ignoreTick;
    sa.sa_flags = 0;  // no SA_RESTART: a wait under way ends with EINTR
    sigemptyset(&sa.sa_mask);
    sigaction(SIGALRM, &sa, &old_);
    itimerval every{{0, 1000}, {0, 1000}};
    setitimer(ITIMER_REAL, &every, nullptr);
  }
  ~Interrupting() {
    itimerval off{};
    setitimer(ITIMER_REAL, &off, nullptr);
    sigaction(SIGALRM, &old_, nullptr);
  }

 private:
  struct sigaction old_ {};
};

TEST(DesktopPlatform, AnInterruptedWaitStillReadsTheChildsOutcome) {
  for (int code : {0, 3}) {
    SCOPED_TRACE(code);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      usleep(100 * 1000);
      _exit(code);
    }
    Interrupting signals;
    EXPECT_EQ(native::childSucceeded(child), code == 0);
  }
}

// The desktop's opener gets the address as one argument, and the default for SIGPIPE whatever the
// game ignores. A stand-in opener on PATH writes what it was given and which signals it ignores.
TEST(DesktopPlatform, TheOpenerGetsTheAddressAloneAndDefaultSignals) {
  testsupport::TempDir dir("qm-opener");
  const fs::path said = dir / "said";
  {
    std::ofstream script(dir / "xdg-open");
    script << "#!/bin/sh\n"
           << "grep SigIgn /proc/$$/status > '" << said.string() << ".part'\n"
           << "printf '%s|%s\\n' \"$#\" \"$1\" >> '" << said.string() << ".part'\n"
           << "mv '" << said.string() << ".part' '" << said.string() << "'\n";
  }
  fs::permissions(dir / "xdg-open", fs::perms::owner_all);
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (dir.path().string() + ":" + path).c_str(), 1);
  const auto before = std::signal(SIGPIPE, SIG_IGN);  // as the game does

  native::DesktopUrlOpener opener;
  EXPECT_TRUE(opener.open("https://store.example.com/app?a=1&b=$(x)"));
  for (int i = 0; i < 500 && !fs::exists(said); ++i) usleep(10 * 1000);
  std::signal(SIGPIPE, before);
  ::setenv("PATH", path.c_str(), 1);

  std::ifstream in(said);
  std::string ignored, args;
  ASSERT_TRUE(std::getline(in, ignored) && std::getline(in, args)) << "the opener never ran";
  const unsigned long mask = std::stoul(
      ignored.substr(ignored.find_first_of("0123456789abcdef", ignored.find(':'))), nullptr, 16);
  EXPECT_EQ(mask & (1ul << (SIGPIPE - 1)), 0u) << ignored;
  EXPECT_EQ(args, "1|https://store.example.com/app?a=1&b=$(x)");
}

// The start-up advertisement with the demonstration fill on a device larger than the stage: its
// cover takes every click on the stage, so its panel must lie there too, and close.
TEST(DesktopPlatform, AStandInsPanelLiesOnTheStageWhateverTheDeviceSize) {
  for (auto [width, height] : {std::pair{2560.0, 1440.0}, {700.0, 600.0}, {568.0, 320.0}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    auto settings = nativetest::testSettings();
    settings.demo.fill = true;
    settings.device.width = width;
    settings.device.height = height;
    nativetest::NativeWorld w(settings, false);
    w.open();
    w.pump();
    auto window = w.platform->screen->keyWindow();
    auto cover = window->subviews().back();
    ASSERT_EQ(cover->subviews().size(), 1u);
    auto panel = cover->subviews()[0];
    const native::Frame p = panel->frame();
    EXPECT_GE(p.x, 0);
    EXPECT_GE(p.y, 0);
    EXPECT_LE(p.x + p.width, std::min(width, 700.0));
    EXPECT_LE(p.y + p.height, std::min(height, 600.0));
    std::shared_ptr<native::Button> close;
    for (const auto& c : panel->subviews())
      if (auto b = std::dynamic_pointer_cast<native::Button>(c)) close = b;
    ASSERT_NE(close, nullptr);
    // A click at the button's middle on the stage reaches it, and closes the advertisement.
    const native::Frame b = close->frame();
    auto hit =
        rt::hitTestLayer(w.runtime.overlay(), p.x + b.x + b.width / 2, p.y + b.y + b.height / 2);
    ASSERT_NE(hit, nullptr);
    const rt::DisplayObject* at = hit.get();
    while (at && at != close.get()) at = at->parent();
    EXPECT_EQ(at, close.get());
    close->press();
    EXPECT_EQ(cover->parent(), nullptr);
  }
}

}  // namespace
