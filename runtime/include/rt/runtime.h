// The runtime a host installs: stage, clock, random generator, timeouts, log, clip library,
// assets, the application object, the input queue, and the tick that drives one frame.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "rt/core.h"
#include "rt/display.h"
#include "rt/events.h"
#include "rt/render.h"
#include "rt/timeline.h"

namespace rt {

// The application: device keys (Back, Menu), activation, exit.
class NativeApplication : public EventDispatcher {
 public:
  static NativeApplication& nativeApplication();
  void exit(int code = 0);
  bool exitRequested() const { return exitRequested_; }
  int exitCode() const { return exitCode_; }

 private:
  bool exitRequested_ = false;
  int exitCode_ = 0;
};

// Read-only files of the art pack: pictures (decoded once and shared while anyone holds them),
// sounds, documents.
class Assets {
 public:
  // Pictures nobody but the cache holds are kept up to this many bytes of pixels: an object made
  // again soon finds its picture decoded, and a screen's pictures are given back after it goes.
  // Past the budget, pictures shown once go before those that keep coming back, and the least
  // recently used of each first.
  static constexpr size_t kDefaultPictureBudget = size_t(16) << 20;

  void setRoot(std::filesystem::path root) { root_ = std::move(root); }
  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path resolve(const std::string& relative) const { return root_ / relative; }
  bool exists(const std::string& relative) const;
  // A text of the pack (a data document) is at most this many bytes; the game's are tens of
  // kilobytes, and a damaged file of gigabytes must not be read into memory.
  static constexpr size_t kMaxTextBytes = size_t(16) << 20;
  // Whole file as text; raises Error naming the file when it cannot be read or is larger than
  // kMaxTextBytes.
  std::string readText(const std::string& relative) const;
  // A PNG of the pack, decoded on first use and shared afterwards; decoded again only once it
  // was let go past the budget.
  std::shared_ptr<BitmapData> bitmap(const std::string& relative);
  // Gives back the pictures nobody else holds beyond the budget. Allocates nothing; the runtime
  // calls it once a tick.
  void trimPictures();
  void setPictureBudget(size_t bytes) { pictureBudget_ = bytes; }
  size_t pictureBudget() const { return pictureBudget_; }
  // Pixel bytes of the pictures the cache holds, all and those it alone holds.
  size_t cachedPictureBytes() const;
  size_t unheldPictureBytes() const;
  // Pictures decoded through bitmap() so far.
  uint64_t picturesDecoded() const { return decoded_; }
  // A PNG of the pack decoded into a new image surface, which the caller owns (a BitmapData
  // takes it). Both raise a ContentFault when the picture cannot be decoded: the program cannot
  // go on without a picture of its pack.
  cairo_surface_t* decodePicture(const std::string& relative) const;

 private:
  struct CachedPicture {
    std::shared_ptr<BitmapData> picture;  // null once given back
    size_t bytes = 0;
    // Asks of the cache so far when it was last asked for or seen held: no clock plays a part.
    uint64_t lastUsed = 0;
    bool recurring = false;  // asked for again after everyone let it go, or after given back
  };
  // Of two pictures nobody holds, is `a` kept longer than `b`?
  static bool keptLonger(const CachedPicture& a, const CachedPicture& b);

  std::filesystem::path root_;
  std::map<std::string, CachedPicture, std::less<>> bitmaps_;
  size_t pictureBudget_ = kDefaultPictureBudget;
  uint64_t asks_ = 0;
  uint64_t decoded_ = 0;
};

struct InputEvent {
  enum class Kind {
    MouseDown,
    MouseUp,
    KeyDown,
    KeyUp,
    Activate,
    Deactivate,
    MouseMove,
    MouseWheel
  } kind;
  double x = 0, y = 0;   // stage coordinates, for mouse events
  uint32_t keyCode = 0;  // for key events
  int32_t delta = 0;     // for the wheel: lines, positive away from the user
};

// The pointer's look the host shows: a hand over buttons and over sprites in button mode.
enum class Cursor { Arrow, Hand };

// QM_CHECK_COMPOSITION set, not empty and not "0": every runtime made checks its compositions.
bool compositionCheckRequested();

class Runtime {
 public:
  explicit Runtime(std::shared_ptr<Clock> clock, uint64_t seed = 1);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The runtime the global functions (getTimer, setTimeout, random, trace, createClip) use.
  static Runtime* current();
  void install();

  Stage& stage() { return *stage_; }
  const std::shared_ptr<Stage>& stagePtr() { return stage_; }
  Clock& clock() { return *clock_; }
  Random& random() { return random_; }
  Scheduler& timers() { return timers_; }
  Log& log() { return log_; }
  Library& library() { return library_; }
  Assets& assets() { return assets_; }
  Compositor& compositor() { return compositor_; }
  NativeApplication& application() { return app_; }
  // Views of native services (banners, pop-ups, alerts) in stage coordinates: composed over the
  // stage and hit before it. Empty unless a native extension shows something.
  Sprite& overlay() { return *overlay_; }
  int32_t getTimer() const;
  uint64_t tickCount() const { return ticks_; }

  // Input for the next event slot, in arrival order. A move right after a move replaces it: only
  // where the pointer ends up counts.
  void post(const InputEvent& e) {
    if (e.kind == InputEvent::Kind::MouseMove && !input_.empty() &&
        input_.back().kind == InputEvent::Kind::MouseMove)
      input_.back() = e;
    else
      input_.push_back(e);
  }

  // What the pointer is over, as of the last mouse event or tick: the cursor to show, and the
  // object under the pointer (null before any mouse event).
  Cursor cursor() const { return cursor_; }
  std::shared_ptr<InteractiveObject> hovered() const { return hovered_.lock(); }
  // The object the held press began on; null when no press is held.
  std::shared_ptr<InteractiveObject> pressTarget() const { return downTarget_.lock(); }

  // Services that deliver queued work between ticks (sound completions, extension status
  // events) register here; they run in the event slot after the timeouts, in registration order.
  void addDrain(std::function<void()> drain) { drains_.push_back(std::move(drain)); }

  // One frame: (1) queued events: activation, input, due timeouts, drains; (2) advance every
  // playing clip on the stage, parents before children; (3) ENTER_FRAME to its listeners;
  // (4) frame scripts of the frames entered in (2). Composition is the host's step (5).
  void tick();
  // Composes the stage, and the overlay over it, into a surface of its size (or scaled by
  // `view`). Only what changed since the last compose into the same surface is repainted (a new
  // surface is painted whole); answers the rectangles repainted, none when nothing changed.
  const std::vector<PixelRect>& compose(cairo_surface_t* target, const Matrix& view = Matrix());
  // Paints the whole frame, whatever `target` holds (snapshots).
  void composeWhole(cairo_surface_t* target, const Matrix& view = Matrix());
  // Debug switch, also on with QM_CHECK_COMPOSITION=1 in the environment: every compose paints
  // the frame whole as well and compares pixel for pixel; a difference is logged as an error,
  // counted, and the whole frame kept.
  void setCheckComposition(bool on) { checkComposition_ = on; }
  bool checkComposition() const { return checkComposition_; }
  uint64_t compositionMismatches() const { return compositionMismatches_; }

  // ENTER_FRAME goes to the stage and to the objects registered here, not to every display
  // object: the game only listens on the stage or its document object.
  void addEnterFrameListener(const std::shared_ptr<EventDispatcher>& who);

  // The first content fault raised while this runtime was installed (see failContent). A tick
  // raises it again, at its start and at its end, so a fault that something held still ends
  // the program at the frame that met it.
  const std::optional<ContentFault>& contentFault() const { return contentFault_; }
  void noteContentFault(const ContentFault& fault) {
    if (!contentFault_) contentFault_ = fault;
  }

 private:
  void deliverInput(const InputEvent& e);
  // Hit-tests the point now and dispatches there; answers the target.
  // The overlay's view under the point, else the stage's target.
  std::shared_ptr<InteractiveObject> pointerTarget(double x, double y);
  std::shared_ptr<InteractiveObject> dispatchMouse(const char* type, double x, double y,
                                                   int32_t delta = 0);
  // Moves the pointer's hover (over states, cursor) to what is under it now.
  void updateHover();
  void advanceTree(DisplayObjectContainer& container);
  void checkComposition(cairo_surface_t* target, const Matrix& view);

  std::shared_ptr<Clock> clock_;
  Random random_;
  Scheduler timers_;
  Log log_;
  Library library_;
  Assets assets_;
  Compositor compositor_;
  NativeApplication app_;
  std::shared_ptr<Stage> stage_;
  std::shared_ptr<Sprite> overlay_;
  std::deque<InputEvent> input_;
  std::deque<InputEvent> slot_;                      // the events of the running event slot
  std::vector<std::shared_ptr<MovieClip>> entered_;  // clips that entered a frame this tick
  std::weak_ptr<SimpleButton> pressedButton_;
  std::vector<std::function<void()>> drains_;
  std::vector<std::weak_ptr<EventDispatcher>> enterFrame_;
  std::weak_ptr<InteractiveObject> downTarget_;
  std::optional<Point> pointer_;
  std::weak_ptr<InteractiveObject> hovered_;
  std::weak_ptr<SimpleButton> overButton_;
  // Clips in button mode that the pointer is over, or that a held press began in.
  std::weak_ptr<MovieClip> overClip_, heldClip_;
  Cursor cursor_ = Cursor::Arrow;
  uint64_t ticks_ = 0;
  bool checkComposition_ = false;
  uint64_t compositionMismatches_ = 0;
  cairo_surface_t* wholeFrame_ = nullptr;  // the check's whole repaint
  std::optional<ContentFault> contentFault_;
};

}  // namespace rt
