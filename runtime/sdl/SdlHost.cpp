#include "rt/sdlhost.h"

#include <SDL.h>
#include <cairo.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string_view>

#include "FrameSurface.h"
#include "SdlMixerBackend.h"
#include "rt/keyboard.h"
#include "rt/userfiles.h"

#if __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#define QM_HAVE_XLIB 1
#endif

namespace rt {

namespace {

constexpr double kTickMs = 1000.0 / 45.0;

// SDL's resources, released in reverse order whatever path leaves run().
struct SdlSession {
  bool video = false, audio = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  SDL_Cursor* hand = nullptr;
  ~SdlSession() {
    if (hand) SDL_FreeCursor(hand);
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (audio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (video) SDL_Quit();
  }
};

#ifdef QM_HAVE_XLIB
// Another program may destroy the window (a window manager's or a tool's destroy request): every
// X request SDL makes on it then fails with BadWindow, and Xlib's default handler ends the process
// with status 1 and nothing saved. Under X the host answers such errors itself and closes as if
// the window's close button had been pressed.
std::atomic<bool> g_windowGone{false};
XErrorHandler g_xlibHandler = nullptr;  // any other error goes on to Xlib's own handler

int onXError(Display* d, XErrorEvent* e) {
  if (e->error_code == BadWindow || e->error_code == BadDrawable) {
    g_windowGone = true;
    return 0;
  }
  return g_xlibHandler ? g_xlibHandler(d, e) : 0;
}

// Set before SDL opens the display: SDL's own handler passes errors on to the one it found, and
// puts that one back when it closes the display, so the handler also sees the errors that the
// closing of a window already gone raises.
void answerXErrors() {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return;
  // The copy of Xlib SDL will use; the program does not link its own.
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY);
  if (!xlib) return;
  using SetHandler = XErrorHandler (*)(XErrorHandler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetErrorHandler"))) {
    XErrorHandler before = set(&onXError);
    if (before != &onXError) g_xlibHandler = before;
  }
}

bool windowGone() {
  return g_windowGone.exchange(false);
}
#else
void answerXErrors() {}
bool windowGone() {
  return false;
}
#endif

int noDisplay(const std::string& title, const char* what, const char* why = SDL_GetError()) {
  std::fprintf(stderr, "%s: no display available (%s: %s)\n", title.c_str(), what, why);
  return 1;
}

// SDL falls back to a driver that draws off screen when no window system answers. Only when it
// was asked for by name (tests, CI) may the game run where no one can see it.
bool unseenUnasked() {
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  return driver && (!asked || !*asked) &&
         (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

}  // namespace

void addSdlHostOptions(OptionReader& reader, SdlHostOptions& options) {
  reader.flag("--fullscreen", options.fullscreen)
      .flag("--mute", [&options] { options.audio = false; })
      .custom("--seed",
              [&options](std::string_view v, std::string& why) {
                options.seed = parseUnsignedNumber(v);
                if (!options.seed)
                  why = "needs a whole number from 0 to " + std::to_string(UINT64_MAX);
                return options.seed.has_value();
              })
      .custom("--ticks",
              [&options](std::string_view v, std::string& why) {
                const auto t = parseWholeNumber(v, 1, 1000000000);
                if (!t) return why = "needs a whole number from 1 to 1000000000", false;
                options.maxTicks = static_cast<int>(*t);
                return true;
              })
      .custom("--save-dir",
              [&options](std::string_view v, std::string&) {
                options.saveDir = std::string(v);
                return true;
              })
      .custom("--assets", [&options](std::string_view v, std::string&) {
        options.assetsRoot = std::string(v);
        return true;
      });
}

uint32_t runtimeKeyCode(int32_t k) {
  if (k >= 'a' && k <= 'z') return static_cast<uint32_t>(k - 'a' + 'A');
  if (k >= '0' && k <= '9') return static_cast<uint32_t>(k);
  if (k >= SDLK_F1 && k <= SDLK_F9) return static_cast<uint32_t>(112 + (k - SDLK_F1));
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return static_cast<uint32_t>(97 + (k - SDLK_KP_1));
  switch (k) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Keyboard::ENTER;
    case SDLK_SPACE:
      return Keyboard::SPACE;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return Keyboard::BACK;
    case SDLK_MENU:
    case SDLK_APPLICATION:
    case SDLK_F10:
      return Keyboard::MENU;
    case SDLK_F11:
      return Keyboard::F11;
    case SDLK_F12:
      return 123;
    case SDLK_BACKSPACE:
      return Keyboard::BACKSPACE;
    case SDLK_TAB:
      return Keyboard::TAB;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return Keyboard::SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return Keyboard::CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
      return 18;
    case SDLK_CAPSLOCK:
      return 20;
    case SDLK_PAGEUP:
      return 33;
    case SDLK_PAGEDOWN:
      return 34;
    case SDLK_END:
      return 35;
    case SDLK_HOME:
      return 36;
    case SDLK_LEFT:
      return Keyboard::LEFT;
    case SDLK_UP:
      return Keyboard::UP;
    case SDLK_RIGHT:
      return Keyboard::RIGHT;
    case SDLK_DOWN:
      return Keyboard::DOWN;
    case SDLK_INSERT:
      return 45;
    case SDLK_DELETE:
      return 46;
    case SDLK_KP_0:
      return 96;
    case SDLK_SEMICOLON:
      return 186;
    case SDLK_EQUALS:
      return 187;
    case SDLK_COMMA:
      return 188;
    case SDLK_MINUS:
      return 189;
    case SDLK_PERIOD:
      return 190;
    case SDLK_SLASH:
      return 191;
    case SDLK_BACKQUOTE:
      return 192;
    case SDLK_LEFTBRACKET:
      return 219;
    case SDLK_BACKSLASH:
      return 220;
    case SDLK_RIGHTBRACKET:
      return 221;
    case SDLK_QUOTE:
      return 222;
    default:
      return 0;
  }
}

SdlHost::SdlHost(SdlHostOptions options) : options_(std::move(options)) {}

SdlHost::~SdlHost() = default;

int SdlHost::run(const DocumentFactory& makeDocument) {
  SdlSession sdl;
  answerXErrors();
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return noDisplay(options_.title, "video");
  sdl.video = true;
  if (unseenUnasked())
    return noDisplay(options_.title, "video",
                     "no window system answered, so no window can be seen");
  if (SDL_GetNumVideoDisplays() < 1) return noDisplay(options_.title, "displays");

  auto clock = std::make_shared<SteadyClock>();
  const uint64_t seed = options_.seed ? *options_.seed : std::random_device{}();
  auto runtime = std::make_unique<Runtime>(clock, seed);
  runtime->log().echo = true;
  const int stageW = runtime->stage().stageWidth, stageH = runtime->stage().stageHeight;

  // As large as fits the display's usable area (less a title bar), at the stage's aspect.
  SDL_Rect usable{0, 0, stageW, stageH};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, stageW, stageH};
  const double scale = std::max(
      0.25, std::min(usable.w / double(stageW), std::max(1, usable.h - 40) / double(stageH)));
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  sdl.window =
      SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       int(stageW * scale), int(stageH * scale), flags);
  if (!sdl.window) return noDisplay(options_.title, "window");
  sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_ACCELERATED);
  if (!sdl.renderer) sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_SOFTWARE);
  if (!sdl.renderer) return noDisplay(options_.title, "renderer");
  // cairo's ARGB32 is SDL's ARGB8888 on a little-endian machine.
  sdl.texture = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_ARGB8888,
                                  SDL_TEXTUREACCESS_STREAMING, stageW, stageH);
  if (!sdl.texture) return noDisplay(options_.title, "texture");
  FrameSurface frame(runtime->log());

  std::shared_ptr<AudioBackend> audio;
  if (options_.audio && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    sdl.audio = true;
    std::string error;
    audio = SdlMixerBackend::open(16, error);
    if (!audio) runtime->log().write("sound: no audio device (" + error + "), playing silently");
  }
  // Without a device, sounds still end at their real length, so the game behaves the same; the
  // calls are not kept, the list would grow as long as the game runs.
  if (!audio) audio = std::make_shared<NullAudioBackend>(clock, false);

  std::filesystem::path saveDir = options_.saveDir;
  std::string noSaving;
  if (saveDir.empty()) {
    // Found here rather than by SDL, which takes an empty XDG_DATA_HOME for the root folder.
    if (auto home = userDataHome()) {
      const std::filesystem::path dir = *home / "quelmarrow" / "quelmarrow";
      std::error_code ec;
      std::filesystem::create_directories(dir, ec);
      if (ec)
        noSaving =
            "cannot make the per-user data folder " + dir.string() + " (" + ec.message() + ")";
      else
        saveDir = dir;
    } else {
      noSaving = "no per-user data folder (no absolute XDG_DATA_HOME, no HOME)";
    }
  }

  // A file of the pack that fails when it is needed ends the run, from start-up or any tick.
  std::shared_ptr<DisplayObject> document;
  auto leave = [&](int status) {
    document.reset();
    runtime.reset();
    shutDown();
    return status;
  };
  try {
    document = startUp(*runtime, HostServices{options_.assetsRoot, saveDir, noSaving, audio},
                       makeDocument);
  } catch (const ContentFault& fault) {
    contentFault_ = fault.what();
    return leave(1);
  }
  audio.reset();  // the mixer holds it now

  auto toStage = [&](int wx, int wy) {
    int w = 1, h = 1;
    SDL_GetWindowSize(sdl.window, &w, &h);
    return Point{wx * double(stageW) / std::max(1, w), wy * double(stageH) / std::max(1, h)};
  };

  // The window shows the texture again when something changed or the window needs it (shown,
  // uncovered, resized, full screen toggled); a lost texture takes the whole frame again.
  bool present = true, uploadAll = true;
  bool quit = false;
  bool handShown = false;
  double next = clock->nowMs();
  while (!quit) {
    SDL_Event e;
    // Input only enters the game at a tick, so the loop sleeps until the next one: waiting on
    // events instead polls every millisecond on drivers without a blocking wait.
    const double wait = next - clock->nowMs();
    if (wait > 0) SDL_Delay(static_cast<Uint32>(std::ceil(wait)));
    bool have = SDL_PollEvent(&e) != 0;
    while (have) {
      switch (e.type) {
        case SDL_QUIT:
          quit = true;
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            runtime->post({InputEvent::Kind::Activate, 0, 0, 0});
          else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            runtime->post({InputEvent::Kind::Deactivate, 0, 0, 0});
          else if (e.window.event == SDL_WINDOWEVENT_LEAVE)
            runtime->post({InputEvent::Kind::MouseMove, -1, -1, 0});  // over nothing
          else
            present = true;  // exposed, resized, shown, restored...
          break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
          present = uploadAll = true;
          break;
        case SDL_MOUSEMOTION: {
          const Point p = toStage(e.motion.x, e.motion.y);
          runtime->post({InputEvent::Kind::MouseMove, p.x, p.y, 0});
          break;
        }
        case SDL_MOUSEWHEEL: {
          int mx = 0, my = 0;
          SDL_GetMouseState(&mx, &my);
          const Point p = toStage(mx, my);
          const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
          // Three lines a notch, as desktop players scroll.
          if (notches != 0) runtime->post({InputEvent::Kind::MouseWheel, p.x, p.y, 0, notches * 3});
          break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT) {
            const Point p = toStage(e.button.x, e.button.y);
            runtime->post({e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::MouseDown
                                                         : InputEvent::Kind::MouseUp,
                           p.x, p.y, 0});
          }
          break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
          const SDL_Keycode k = e.key.keysym.sym;
          if (k == SDLK_F11) {
            if (e.type == SDL_KEYDOWN && !e.key.repeat) {
              const bool full = SDL_GetWindowFlags(sdl.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
              SDL_SetWindowFullscreen(sdl.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
              present = true;
            }
            break;
          }
          // Auto-repeat arrives as repeated key-downs, as the game expects.
          if (const uint32_t code = runtimeKeyCode(k))
            runtime->post(
                {e.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, 0, 0,
                 code});
          break;
        }
        default:
          break;
      }
      have = SDL_PollEvent(&e) != 0;
    }
    if (quit || windowGone()) break;
    const double now = clock->nowMs();
    if (now < next) continue;

    try {
      runtime->tick();
    } catch (const ContentFault& fault) {
      contentFault_ = fault.what();
      return leave(1);
    }
    ++ticks_;
    const bool hand = runtime->cursor() == Cursor::Hand;
    if (hand != handShown) {
      if (hand && !sdl.hand) sdl.hand = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
      SDL_SetCursor(hand && sdl.hand ? sdl.hand : SDL_GetDefaultCursor());
      handShown = hand;
    }
    // Only the rectangles the compositor repainted go up to the texture. Without a usable
    // frame surface the frame is skipped; the game goes on.
    bool fresh = false;
    if (cairo_surface_t* surface = frame.get(stageW, stageH, fresh)) {
      if (fresh) uploadAll = true;  // a new surface is painted whole
      const auto& changed = runtime->compose(surface);
      const unsigned char* pixels = cairo_image_surface_get_data(surface);
      const int stride = cairo_image_surface_get_stride(surface);
      if (uploadAll) {
        SDL_UpdateTexture(sdl.texture, nullptr, pixels, stride);
        uploadAll = false;
      } else {
        for (const PixelRect& r : changed) {
          const SDL_Rect area{r.x, r.y, r.width, r.height};
          SDL_UpdateTexture(sdl.texture, &area, pixels + size_t(r.y) * stride + size_t(r.x) * 4,
                            stride);
        }
      }
      if (present || !changed.empty()) {
        SDL_RenderClear(sdl.renderer);
        SDL_RenderCopy(sdl.renderer, sdl.texture, nullptr, nullptr);  // exact fit, each axis
        SDL_RenderPresent(sdl.renderer);
        present = false;
      }
    }

    // A late tick runs at once, but never several to catch up.
    next += kTickMs;
    if (next < clock->nowMs()) next = clock->nowMs();
    if (runtime->application().exitRequested()) break;
    if (options_.maxTicks > 0 && ticks_ >= uint64_t(options_.maxTicks)) break;
  }

  return leave(runtime->application().exitRequested() ? runtime->application().exitCode() : 0);
}

}  // namespace rt
