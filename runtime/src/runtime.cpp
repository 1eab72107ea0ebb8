#include "rt/runtime.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "detail.h"
#include "rt/pngcheck.h"
#include "rt/userfiles.h"

namespace rt {

// --- NativeApplication ---

NativeApplication& NativeApplication::nativeApplication() {
  if (Runtime* rt = Runtime::current()) return rt->application();
  static NativeApplication detached;
  return detached;
}

void NativeApplication::exit(int code) {
  exitRequested_ = true;
  exitCode_ = code;
}

// --- Assets ---

bool Assets::exists(const std::string& relative) const {
  std::error_code ec;
  return std::filesystem::is_regular_file(resolve(relative), ec);
}

std::string Assets::readText(const std::string& relative) const {
  std::string why;
  auto text = readCappedFile(resolve(relative), kMaxTextBytes, why);
  if (!text) throw Error("cannot read " + relative + " (" + why + ")");
  return std::move(*text);
}

std::shared_ptr<BitmapData> Assets::bitmap(const std::string& relative) {
  auto it = bitmaps_.find(relative);
  if (it == bitmaps_.end() || !it->second.picture) {
    auto data = std::make_shared<BitmapData>(decodePicture(relative));
    ++decoded_;
    const size_t bytes =
        size_t(std::max(data->width(), 0)) * size_t(std::max(data->height(), 0)) * 4;
    if (it == bitmaps_.end()) {
      it = bitmaps_.emplace(relative, CachedPicture{std::move(data), bytes, 0}).first;
    } else {
      // Given back and wanted again: it comes and goes, so it is kept longer from now on.
      it->second = CachedPicture{std::move(data), bytes, 0, true};
    }
  } else if (it->second.picture.use_count() == 1) {
    // Asked for again after everyone let it go: a picture that comes and goes (an effect's),
    // kept before those a screen showed once.
    it->second.recurring = true;
  }
  it->second.lastUsed = ++asks_;
  return it->second.picture;
}

namespace {

template <class Map>
size_t picturesBytes(const Map& pictures, bool onlyUnheld) {
  size_t total = 0;
  for (const auto& [name, c] : pictures)
    if (c.picture && (!onlyUnheld || c.picture.use_count() == 1)) total += c.bytes;
  return total;
}

}  // namespace

// One that comes and goes before one shown once, then the more recently used.
bool Assets::keptLonger(const CachedPicture& a, const CachedPicture& b) {
  if (a.recurring != b.recurring) return a.recurring;
  return a.lastUsed > b.lastUsed;
}

size_t Assets::cachedPictureBytes() const {
  return picturesBytes(bitmaps_, false);
}

size_t Assets::unheldPictureBytes() const {
  return picturesBytes(bitmaps_, true);
}

void Assets::trimPictures() {
  // A picture in use counts as used now: what a screen still shows outlives what it showed once.
  size_t unheld = 0;
  for (auto& [name, c] : bitmaps_) {
    if (c.picture.use_count() == 1)
      unheld += c.bytes;
    else if (c.picture)
      c.lastUsed = asks_;
  }
  while (unheld > pictureBudget_) {
    auto oldest = bitmaps_.end();
    for (auto it = bitmaps_.begin(); it != bitmaps_.end(); ++it)
      if (it->second.picture.use_count() == 1 &&
          (oldest == bitmaps_.end() || keptLonger(oldest->second, it->second)))
        oldest = it;
    // The entry stays, empty, remembering the picture was wanted once: nothing is allocated
    // here, and the picture is kept longer should it come back.
    unheld -= oldest->second.bytes;
    oldest->second.picture.reset();
  }
}

cairo_surface_t* Assets::decodePicture(const std::string& relative) const {
  try {
    return decodePng(resolve(relative));
  } catch (const Error& e) {
    failContent(relative, e.what());
  }
}

// --- Runtime ---

bool compositionCheckRequested() {
  const char* check = std::getenv("QM_CHECK_COMPOSITION");
  return check && *check && std::string_view(check) != "0";
}

Runtime::Runtime(std::shared_ptr<Clock> clock, uint64_t seed)
    : clock_(std::move(clock)),
      random_(seed),
      stage_(std::make_shared<Stage>()),
      overlay_(std::make_shared<Sprite>()) {
  if (!clock_) clock_ = std::make_shared<SteadyClock>();
  // Content loose on the overlay is not claimed by it: only its views take the pointer.
  overlay_->mouseEnabled = false;
  checkComposition_ = compositionCheckRequested();
}

Runtime::~Runtime() {
  if (wholeFrame_) cairo_surface_destroy(wholeFrame_);
  if (detail::installedRuntime == this) detail::installedRuntime = nullptr;
}

void Runtime::install() {
  detail::installedRuntime = this;
}

int32_t Runtime::getTimer() const {
  return detail::timerFromMs(clock_->nowMs());
}

void Runtime::addEnterFrameListener(const std::shared_ptr<EventDispatcher>& who) {
  for (const auto& w : enterFrame_)
    if (w.lock() == who) return;
  enterFrame_.push_back(who);
}

void Runtime::tick() {
  if (contentFault_) throw *contentFault_;
  ++ticks_;

  // (1) The event slot. Events posted while it runs wait for the next tick.
  slot_.swap(input_);
  for (const InputEvent& e : slot_) {
    if (e.kind == InputEvent::Kind::Activate || e.kind == InputEvent::Kind::Deactivate)
      deliverInput(e);
  }
  for (const InputEvent& e : slot_) {
    if (e.kind != InputEvent::Kind::Activate && e.kind != InputEvent::Kind::Deactivate)
      deliverInput(e);
  }
  slot_.clear();
  timers_.runDue(getTimer());
  for (size_t i = 0; i < drains_.size(); ++i) {
    try {
      drains_[i]();
    } catch (const ContentFault&) {
      throw;
    } catch (const std::exception& ex) {
      detail::reportError("event delivery", ex.what());
    } catch (...) {
      detail::reportError("event delivery", "unknown exception");
    }
  }

  // (2) Timelines, parents before children. Only clips on the stage move.
  entered_.clear();
  advanceTree(*stage_);

  // (3) ENTER_FRAME: the stage, then the listeners registered for it.
  {
    Event e(Event::ENTER_FRAME);
    stage_->broadcastEvent(e);
    for (size_t i = 0; i < enterFrame_.size(); ++i) {
      auto who = enterFrame_[i].lock();
      if (!who || who.get() == stage_.get()) continue;
      Event each(Event::ENTER_FRAME);
      who->broadcastEvent(each);
    }
    std::erase_if(enterFrame_, [](const auto& w) { return w.expired(); });
  }

  // (4) Scripts of the frames entered in (2), unless a goto has moved the playhead since.
  for (size_t i = 0; i < entered_.size(); ++i) {
    try {
      entered_[i]->runPendingFrameScript();
    } catch (const ContentFault&) {
      throw;
    } catch (const std::exception& ex) {
      detail::reportError("frame script", ex.what());
    } catch (...) {
      detail::reportError("frame script", "unknown exception");
    }
  }
  entered_.clear();

  // The display may have moved under a still pointer.
  updateHover();

  // The compositor's copies of objects that are gone go on the game's clock, not with
  // composition: a run that composes rarely (a screen grab at each wipe) must not keep them all,
  // nor may a run that drops many bitmaps at once (a page of the collection turned).
  compositor_.trimCache();
  // Pictures let go this tick (a screen gone) are given back past the budget.
  assets_.trimPictures();
  if (contentFault_) throw *contentFault_;
}

void Runtime::advanceTree(DisplayObjectContainer& container) {
  // Children may come and go as timelines move, so walk by index and hold each one.
  for (size_t i = 0; i < container.children().size(); ++i) {
    std::shared_ptr<DisplayObject> child = container.children()[i];
    if (auto* clip = dynamic_cast<MovieClip*>(child.get())) {
      // A clip made during this tick keeps its first frame on screen once; one that the
      // timeline just placed runs its first frame's script in the script phase, after its
      // parent's (walked first).
      try {
        if (clip->startPending() || (clip->createdAtTick() != ticks_ && clip->advance()))
          entered_.push_back(std::static_pointer_cast<MovieClip>(child));
      } catch (const ContentFault&) {
        throw;
      } catch (const std::exception& ex) {
        detail::reportError("timeline", ex.what());
      }
    }
    if (auto* sub = dynamic_cast<DisplayObjectContainer*>(child.get())) advanceTree(*sub);
  }
}

std::shared_ptr<InteractiveObject> Runtime::pointerTarget(double x, double y) {
  if (overlay_->numChildren() > 0)
    if (auto onTop = hitTestLayer(*overlay_, x, y)) return onTop;
  return hitTest(*stage_, x, y);
}

std::shared_ptr<InteractiveObject> Runtime::dispatchMouse(const char* type, double x, double y,
                                                          int32_t delta) {
  std::shared_ptr<InteractiveObject> target = pointerTarget(x, y);
  MouseEvent e(type, x, y, delta);
  target->dispatchEvent(e);
  return target;
}

namespace {

bool wantsHand(const DisplayObject* o) {
  for (; o; o = o->parent()) {
    if (auto* b = dynamic_cast<const SimpleButton*>(o)) return b->enabled && b->useHandCursor;
    if (auto* s = dynamic_cast<const Sprite*>(o); s && s->buttonMode && s->useHandCursor)
      return true;
  }
  return false;
}

std::shared_ptr<MovieClip> buttonClipOf(DisplayObject* o) {
  for (; o; o = o->parent())
    if (auto* m = dynamic_cast<MovieClip*>(o); m && m->buttonMode)
      return std::static_pointer_cast<MovieClip>(m->shared());
  return nullptr;
}

// A clip in button mode with frames labelled "_up", "_over" and "_down" shows them as a button
// shows its states.
void showButtonFrame(MovieClip& clip, bool over, bool held) {
  const char* label = held && over ? "_down" : (held || over) ? "_over" : "_up";
  if (clip.hasLabel(label) && clip.currentFrameLabel() != label) clip.gotoAndStop(label);
}

}  // namespace

void Runtime::updateHover() {
  if (!pointer_) return;
  std::shared_ptr<InteractiveObject> target = pointerTarget(pointer_->x, pointer_->y);
  auto button = std::dynamic_pointer_cast<SimpleButton>(target);
  // While a press is held, only the button it began on lights up.
  const auto held = downTarget_.lock();
  if (button && (!button->enabled || (held && held != button))) button = nullptr;
  auto previous = overButton_.lock();
  if (previous && previous != button) previous->over = false;
  if (button) button->over = true;
  overButton_ = button;

  const auto heldClip = held ? buttonClipOf(held.get()) : nullptr;
  auto overClip = buttonClipOf(target.get());
  if (overClip && held && heldClip != overClip) overClip = nullptr;
  for (const auto& clip : {overClip_.lock(), heldClip_.lock(), overClip, heldClip}) {
    if (clip) showButtonFrame(*clip, clip == overClip, clip == heldClip);
  }
  overClip_ = overClip;
  heldClip_ = heldClip;
  hovered_ = target;
  cursor_ = wantsHand(target.get()) ? Cursor::Hand : Cursor::Arrow;
}

void Runtime::deliverInput(const InputEvent& in) {
  try {
    switch (in.kind) {
      case InputEvent::Kind::Activate:
      case InputEvent::Kind::Deactivate: {
        const char* type =
            in.kind == InputEvent::Kind::Activate ? Event::ACTIVATE : Event::DEACTIVATE;
        Event toApp(type);
        app_.broadcastEvent(toApp);
        Event toStage(type);
        stage_->broadcastEvent(toStage);
        break;
      }
      case InputEvent::Kind::MouseMove:
        pointer_ = Point(in.x, in.y);
        updateHover();
        break;
      case InputEvent::Kind::MouseWheel:
        pointer_ = Point(in.x, in.y);
        updateHover();
        dispatchMouse(MouseEvent::MOUSE_WHEEL, in.x, in.y, in.delta);
        break;
      case InputEvent::Kind::MouseDown: {
        pointer_ = Point(in.x, in.y);
        std::shared_ptr<InteractiveObject> target = pointerTarget(in.x, in.y);
        if (auto button = std::dynamic_pointer_cast<SimpleButton>(target)) {
          button->pressed = true;
          pressedButton_ = button;
        }
        downTarget_ = target;
        updateHover();
        MouseEvent e(MouseEvent::MOUSE_DOWN, in.x, in.y);
        target->dispatchEvent(e);
        break;
      }
      case InputEvent::Kind::MouseUp: {
        pointer_ = Point(in.x, in.y);
        if (auto button = pressedButton_.lock()) button->pressed = false;
        pressedButton_.reset();
        std::shared_ptr<InteractiveObject> down = downTarget_.lock();
        downTarget_.reset();
        // The release goes to whatever is under the pointer; a click needs the same object
        // under both, still on the stage after the release was handled.
        std::shared_ptr<InteractiveObject> target = dispatchMouse(MouseEvent::MOUSE_UP, in.x, in.y);
        if (down == target &&
            (target->stage() == stage_.get() || overlay_->contains(target.get()))) {
          MouseEvent click(MouseEvent::CLICK, in.x, in.y);
          target->dispatchEvent(click);
        }
        updateHover();
        break;
      }
      case InputEvent::Kind::KeyDown: {
        KeyboardEvent toStage(KeyboardEvent::KEY_DOWN, true, true, 0, in.keyCode);
        stage_->dispatchEvent(toStage);
        KeyboardEvent toApp(KeyboardEvent::KEY_DOWN, true, true, 0, in.keyCode);
        app_.dispatchEvent(toApp);
        break;
      }
      case InputEvent::Kind::KeyUp: {
        KeyboardEvent toStage(KeyboardEvent::KEY_UP, true, true, 0, in.keyCode);
        stage_->dispatchEvent(toStage);
        break;
      }
    }
  } catch (const ContentFault&) {
    throw;
  } catch (const std::exception& ex) {
    detail::reportError("input", ex.what());
  }
}

// ---- composing the stage into a host's frame ----

const std::vector<PixelRect>& Runtime::compose(cairo_surface_t* target, const Matrix& view) {
  const auto& changed = compositor_.renderStageChanges(*stage_, overlay_.get(), target, view);
  if (checkComposition_) checkComposition(target, view);
  return changed;
}

void Runtime::composeWhole(cairo_surface_t* target, const Matrix& view) {
  compositor_.renderStage(*stage_, target, view);
  if (overlay_->numChildren() > 0) {
    cairo_t* cr = cairo_create(target);
    compositor_.render(*overlay_, cr, view);
    cairo_destroy(cr);
    cairo_surface_flush(target);
  }
}

void Runtime::checkComposition(cairo_surface_t* target, const Matrix& view) {
  const int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
  if (!wholeFrame_ || cairo_image_surface_get_width(wholeFrame_) != w ||
      cairo_image_surface_get_height(wholeFrame_) != h) {
    if (wholeFrame_) cairo_surface_destroy(wholeFrame_);
    wholeFrame_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(wholeFrame_) != CAIRO_STATUS_SUCCESS) {
      // No check this frame; the next one tries again.
      detail::reportError("composition",
                          std::string("no frame to check against: ") +
                              cairo_status_to_string(cairo_surface_status(wholeFrame_)));
      cairo_surface_destroy(wholeFrame_);
      wholeFrame_ = nullptr;
      return;
    }
  }
  if (!cairo_image_surface_get_data(target)) return;  // nothing to compare
  composeWhole(wholeFrame_, view);
  cairo_surface_flush(target);
  unsigned char* mine = cairo_image_surface_get_data(target);
  const unsigned char* whole = cairo_image_surface_get_data(wholeFrame_);
  const int stride = cairo_image_surface_get_stride(target);
  const int wholeStride = cairo_image_surface_get_stride(wholeFrame_);
  long differing = 0;
  int firstX = 0, firstY = 0;
  for (int y = 0; y < h; ++y) {
    const auto* a = reinterpret_cast<const uint32_t*>(mine + static_cast<size_t>(y) * stride);
    const auto* b = reinterpret_cast<const uint32_t*>(whole + static_cast<size_t>(y) * wholeStride);
    if (std::memcmp(a, b, static_cast<size_t>(w) * 4) == 0) continue;
    for (int x = 0; x < w; ++x) {
      if (a[x] == b[x]) continue;
      if (differing++ == 0) firstX = x, firstY = y;
    }
  }
  if (differing == 0) return;
  ++compositionMismatches_;
  detail::reportError("composition", "repainting what changed left " + std::to_string(differing) +
                                         " pixels unlike a whole repaint, the first at (" +
                                         std::to_string(firstX) + ", " + std::to_string(firstY) +
                                         ")");
  // Carry on from the right picture, so the next frame's report is its own.
  for (int y = 0; y < h; ++y)
    std::memcpy(mine + static_cast<size_t>(y) * stride,
                whole + static_cast<size_t>(y) * wholeStride, static_cast<size_t>(w) * 4);
  cairo_surface_mark_dirty(target);
}

}  // namespace rt
