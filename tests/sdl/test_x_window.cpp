// The real host in an X window that another program destroys. Needs an X server (DISPLAY, e.g.
// under xvfb-run); skipped without one.
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include "TempDir.h"
#include "rt/core.h"
#include "rt/display.h"
#include "rt/sdlhost.h"

// Last: it brings in Xlib, whose macros (None, Bool...) would break the headers above.
#include <SDL_syswm.h>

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
  const char* name = ::getenv("DISPLAY");
  if (!name || !*name) GTEST_SKIP() << "no X display";
  OtherClient other;
  if (!other.display) GTEST_SKIP() << "cannot reach the X display " << name;
  ::setenv("SDL_VIDEODRIVER", "x11", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);

  testsupport::TempDir saves("qm-x");
  rt::SdlHostOptions options;
  options.maxTicks = 450;  // ten seconds: the window goes after half of one
  options.seed = 1;
  options.saveDir = saves.path();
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
