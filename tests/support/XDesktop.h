// A desktop of the test's own: an Xvfb server on a display number it picks itself, stopped with
// the object however the test ends, and a connection to it through the system's Xlib and XTest
// (loaded at run time, as the program under test loads its Xlib) that finds a program's window,
// reads its pixels and moves and presses the mouse over it. Points are the game's stage points:
// the window shows the 700x600 stage at whatever size it was given.
//
// Include it last: Xlib's macros (None, Bool, Status...) would break headers after it.
#pragma once

#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace testsupport {

class XDesktop {
 public:
  static constexpr double kStageW = 700, kStageH = 600;

  // A screen of width x height pixels; the server's own messages go to `log`.
  XDesktop(int width, int height, const std::string& log) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe for Xvfb");
    const pid_t parent = ::getpid();
    server_ = ::fork();
    if (server_ == 0) {
      // The server goes with the test program, even one killed for taking too long.
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (::getppid() != parent) ::_exit(127);
      ::close(fds[0]);
      if (std::FILE* out = std::freopen(log.c_str(), "w", stderr)) ::dup2(::fileno(out), 1);
      const std::string fd = std::to_string(fds[1]);
      const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    // The server writes its display number once it listens.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (::poll(&p, 1, 20000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (number.empty()) {
      stop();
      throw std::runtime_error("Xvfb did not start (scripts/install-deps.sh installs it); see " +
                               log);
    }
    display_ = ":" + number;
  }
  ~XDesktop() {
    if (x_.dpy) x_.closeDisplay(x_.dpy);
    stop();
  }
  XDesktop(const XDesktop&) = delete;
  XDesktop& operator=(const XDesktop&) = delete;

  const std::string& display() const { return display_; }

  // The mapped top-level window of the process `pid`, waited for up to `limit`.
  std::optional<Window> windowOf(pid_t pid, std::chrono::milliseconds limit) {
    connect();
    const auto until = std::chrono::steady_clock::now() + limit;
    do {
      if (auto w = findWindow(pid)) return w;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < until);
    return std::nullopt;
  }

  // The colour (0xRRGGBB) the window shows at a stage point; nothing once the window is gone.
  std::optional<uint32_t> pixel(Window w, double x, double y) {
    const auto at = toWindow(w, x, y);
    if (!at) return std::nullopt;
    XImage* image = x_.getImage(x_.dpy, w, at->x, at->y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return std::nullopt;
    const uint32_t rgb = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
    XDestroyImage(image);
    return rgb;
  }

  // The pointer to a stage point of the window; false once the window is gone.
  bool moveTo(Window w, double x, double y) {
    const auto at = toWindow(w, x, y);
    if (!at) return false;
    x_.fakeMotion(x_.dpy, -1, at->rootX, at->rootY, 0);
    x_.sync(x_.dpy, False);
    return true;
  }
  // Puts the window's top left corner at (x, y) of the screen; false once the window is gone.
  bool moveWindow(Window w, int x, int y) {
    connect();
    XWindowAttributes a;
    if (!x_.getAttributes(x_.dpy, w, &a) || a.map_state != IsViewable) return false;
    x_.moveWindow(x_.dpy, w, x, y);
    x_.sync(x_.dpy, False);
    return true;
  }

  void press() { button(true); }
  void release() { button(false); }
  bool click(Window w, double x, double y) {
    if (!moveTo(w, x, y)) return false;
    press();
    release();
    return true;
  }

 private:
  struct At {
    int x, y, rootX, rootY;
  };

  void stop() {
    if (server_ <= 0) return;
    ::kill(server_, SIGTERM);
    int raw = 0;
    for (int i = 0; i < 200; ++i) {
      const pid_t got = ::waitpid(server_, &raw, WNOHANG);
      if (got == server_ || (got < 0 && errno != EINTR)) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(server_, SIGKILL);
    while (::waitpid(server_, &raw, 0) < 0 && errno == EINTR) {
    }
  }

  template <typename F>
  static F symbol(void* lib, const char* name) {
    void* s = lib ? dlsym(lib, name) : nullptr;
    if (!s) throw std::runtime_error(std::string("cannot load ") + name);
    return reinterpret_cast<F>(s);
  }

  // Connected when first needed: a test that only wants the server keeps Xlib's own handling of
  // errors.
  void connect() {
    if (x_.dpy) return;
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY);
    void* xtst = dlopen("libXtst.so.6", RTLD_LAZY);
    if (!xlib || !xtst)
      throw std::runtime_error(
          "libX11 or libXtst is missing (scripts/install-deps.sh installs it)");
    x_.openDisplay = symbol<decltype(x_.openDisplay)>(xlib, "XOpenDisplay");
    x_.closeDisplay = symbol<decltype(x_.closeDisplay)>(xlib, "XCloseDisplay");
    x_.rootWindow = symbol<decltype(x_.rootWindow)>(xlib, "XDefaultRootWindow");
    x_.queryTree = symbol<decltype(x_.queryTree)>(xlib, "XQueryTree");
    x_.free = symbol<decltype(x_.free)>(xlib, "XFree");
    x_.internAtom = symbol<decltype(x_.internAtom)>(xlib, "XInternAtom");
    x_.getProperty = symbol<decltype(x_.getProperty)>(xlib, "XGetWindowProperty");
    x_.getAttributes = symbol<decltype(x_.getAttributes)>(xlib, "XGetWindowAttributes");
    x_.getImage = symbol<decltype(x_.getImage)>(xlib, "XGetImage");
    x_.sync = symbol<decltype(x_.sync)>(xlib, "XSync");
    x_.moveWindow = symbol<decltype(x_.moveWindow)>(xlib, "XMoveWindow");
    x_.fakeMotion = symbol<decltype(x_.fakeMotion)>(xtst, "XTestFakeMotionEvent");
    x_.fakeButton = symbol<decltype(x_.fakeButton)>(xtst, "XTestFakeButtonEvent");
    // A window that goes while it is looked at is an answer, not a reason for Xlib's default
    // handler to end the test program.
    symbol<XErrorHandler (*)(XErrorHandler)>(
        xlib, "XSetErrorHandler")([](Display*, XErrorEvent*) { return 0; });
    x_.dpy = x_.openDisplay(display_.c_str());
    if (!x_.dpy) throw std::runtime_error("cannot reach the X display " + display_);
  }

  std::optional<Window> findWindow(pid_t pid) {
    const Atom pidAtom = x_.internAtom(x_.dpy, "_NET_WM_PID", False);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    if (!x_.queryTree(x_.dpy, x_.rootWindow(x_.dpy), &root, &parent, &children, &n))
      return std::nullopt;
    std::optional<Window> found;
    for (unsigned i = 0; i < n && !found; ++i) {
      Atom type = 0;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* data = nullptr;
      if (x_.getProperty(x_.dpy, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                         &items, &after, &data) == Success &&
          data && items == 1 && format == 32 &&
          *reinterpret_cast<unsigned long*>(data) == static_cast<unsigned long>(pid)) {
        XWindowAttributes a;
        if (x_.getAttributes(x_.dpy, children[i], &a) && a.map_state == IsViewable)
          found = children[i];
      }
      if (data) x_.free(data);
    }
    if (children) x_.free(children);
    return found;
  }

  std::optional<At> toWindow(Window w, double x, double y) {
    connect();
    XWindowAttributes a;
    if (!x_.getAttributes(x_.dpy, w, &a) || a.map_state != IsViewable) return std::nullopt;
    const int wx = static_cast<int>(x * a.width / kStageW);
    const int wy = static_cast<int>(y * a.height / kStageH);
    // Without a window manager the game's window is a child of the root.
    return At{wx, wy, a.x + a.border_width + wx, a.y + a.border_width + wy};
  }

  void button(bool down) {
    x_.fakeButton(x_.dpy, 1, down ? True : False, 0);
    x_.sync(x_.dpy, False);
  }

  struct Xlib {
    Display* dpy = nullptr;
    Display* (*openDisplay)(const char*) = nullptr;
    int (*closeDisplay)(Display*) = nullptr;
    Window (*rootWindow)(Display*) = nullptr;
    Status (*queryTree)(Display*, Window, Window*, Window*, Window**, unsigned*) = nullptr;
    int (*free)(void*) = nullptr;
    Atom (*internAtom)(Display*, const char*, Bool) = nullptr;
    int (*getProperty)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                       unsigned long*, unsigned char**) = nullptr;
    Status (*getAttributes)(Display*, Window, XWindowAttributes*) = nullptr;
    XImage* (*getImage)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long,
                        int) = nullptr;
    int (*sync)(Display*, Bool) = nullptr;
    int (*moveWindow)(Display*, Window, int, int) = nullptr;
    int (*fakeMotion)(Display*, int, int, int, unsigned long) = nullptr;
    int (*fakeButton)(Display*, unsigned, Bool, unsigned long) = nullptr;
  } x_;
  pid_t server_ = -1;
  std::string display_;
};

}  // namespace testsupport
