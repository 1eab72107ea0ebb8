// The real host in an X window that another program destroys, on an X server of the test's own.
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "TempDir.h"
#include "rt/core.h"
#include "rt/display.h"
#include "rt/sdlhost.h"

// Last: they bring in Xlib, whose macros (None, Bool...) would break the headers above.
#include <SDL_syswm.h>

#include "XDesktop.h"

#ifdef SDL_VIDEO_DRIVER_X11

namespace {

// The other program's side: its own connection to the server, through the system's Xlib.
struct OtherClient {
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY);
  Display* display = nullptr;
  int (*destroyWindow)(Display*, Window) = nullptr;
  int (*flush)(Display*) = nullptr;
  int (*closeDisplay)(Display*) = nullptr;
  OtherClient() {
    if (!xlib) return;
    auto open = reinterpret_cast<Display* (*)(const char*)>(dlsym(xlib, "XOpenDisplay"));
    destroyWindow = reinterpret_cast<decltype(destroyWindow)>(dlsym(xlib, "XDestroyWindow"));
    flush = reinterpret_cast<decltype(flush)>(dlsym(xlib, "XFlush"));
    closeDisplay = reinterpret_cast<decltype(closeDisplay)>(dlsym(xlib, "XCloseDisplay"));
    if (open && destroyWindow && flush && closeDisplay) display = open(nullptr);
  }
  ~OtherClient() {
    if (display) closeDisplay(display);
  }
};

TEST(SdlHostXTest, AWindowDestroyedByAnotherProgramClosesTheGame) {
  testsupport::TempDir dir("qm-x");
  testsupport::XDesktop desk(800, 700, (dir.path() / "xvfb.log").string());
  ::setenv("DISPLAY", desk.display().c_str(), 1);
  ::setenv("SDL_VIDEODRIVER", "x11", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  OtherClient other;
  ASSERT_TRUE(other.display) << "cannot reach the X display " << desk.display();

  rt::SdlHostOptions options;
  options.maxTicks = 450;  // ten seconds: the window goes after half of one
  options.seed = 1;
  options.saveDir = dir.path() / "saves";
#if defined(__SANITIZE_ADDRESS__)
  // Under X, SDL's desktop-bus connection keeps blocks to the end of the process, some made
  // where no name is left to suppress; the host itself is checked for leaks under the dummy
  // driver.
  __lsan::ScopedDisabler displayLibraries;
#endif
  rt::SdlHost host(options);
  bool destroyed = false;
  const int status = host.run([&](rt::Runtime&) {
    rt::setTimeout(
        [&] {
          SDL_Window* window = SDL_GetWindowFromID(1);
          SDL_SysWMinfo info;
          SDL_VERSION(&info.version);
          if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
            return;
          other.destroyWindow(other.display, info.info.x11.window);
          other.flush(other.display);
          destroyed = true;
        },
        500);
    return std::make_shared<rt::Sprite>();
  });
  ASSERT_TRUE(destroyed);
  EXPECT_EQ(status, 0);
  EXPECT_LT(host.ticks(), 450u);
}

}  // namespace

#endif
