/*
 * Runs the game without a window or sound, on virtual time that moves only when told to. boot
 * starts the document on the runtime; each step then sets the clock, runs one tick and, if asked,
 * composes a frame. Input methods post events to the runtime but do not step it. The display tree,
 * the logs and PNG snapshots show the outcome.
 */
#include "rt/headless.h"

#include <cairo.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "rt/extension.h"
#include "rt/keyboard.h"
#include "rt/numbers.h"
#include "rt/storage.h"
#include "rt/timeline.h"
#include "rt/userfiles.h"

namespace rt {

namespace {

constexpr double kTickMs = 1000.0 / 45.0;

std::filesystem::path makeTempDir() {
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec)
    throw Error("headless host: cannot find a folder for temporary files (" + ec.message() + ")");
  // mkdtemp overwrites the six X characters in place with a unique ending, so it needs this
  // writable copy, which then holds the folder's name.
  std::string tmpl = (base / "qm-save-XXXXXX").string();
  if (!::mkdtemp(tmpl.data()))
    throw Error("headless host: cannot make a temporary save folder in " + base.string() + " (" +
                std::strerror(errno) + ")");
  return tmpl;
}

// Derived kinds are tested before their bases, since dynamic_cast accepts both: a Sprite tested
// after DisplayObjectContainer would be reported as the container.
std::string className(const DisplayObject& o) {
  if (auto m = dynamic_cast<const MovieClip*>(&o))
    return m->className().empty() ? "MovieClip" : m->className();
  if (dynamic_cast<const Stage*>(&o)) return "Stage";
  if (dynamic_cast<const SimpleButton*>(&o)) return "SimpleButton";
  if (dynamic_cast<const TextField*>(&o)) return "TextField";
  if (dynamic_cast<const Bitmap*>(&o)) return "Bitmap";
  if (dynamic_cast<const Shape*>(&o)) return "Shape";
  if (dynamic_cast<const Sprite*>(&o)) return "Sprite";
  if (dynamic_cast<const DisplayObjectContainer*>(&o)) return "DisplayObjectContainer";
  return "DisplayObject";
}

void dump(const DisplayObject& o, int depth, std::ostringstream& out) {
  out << std::string(static_cast<size_t>(depth) * 2, ' ')
      << (o.name().empty() ? std::string("-") : o.name()) << " [" << className(o) << "]";
  if (auto m = dynamic_cast<const MovieClip*>(&o)) {
    out << " frame=" << m->currentFrame() << "/" << m->totalFrames();
    const std::string label = m->currentLabel();
    if (!label.empty()) out << " label=" << label;
    out << (m->isPlaying() ? " playing" : " stopped");
  }
  out << " x=" << numberToString(o.x()) << " y=" << numberToString(o.y())
      << " alpha=" << numberToString(o.alpha()) << " visible=" << (o.visible() ? "true" : "false");
  if (auto t = dynamic_cast<const TextField*>(&o)) {
    std::string text = t->text();
    // Each line break becomes a backslash and an n, to keep one object on one line of the dump.
    for (size_t p = 0; (p = text.find('\n', p)) != std::string::npos;) text.replace(p, 1, "\\n");
    out << " text=\"" << text << "\"";
  }
  out << "\n";
  if (auto c = dynamic_cast<const DisplayObjectContainer*>(&o))
    for (const auto& child : c->children()) dump(*child, depth + 1, out);
}

}  // namespace

HeadlessHost::HeadlessHost() : HeadlessHost(Options{}) {}

HeadlessHost::HeadlessHost(Options options) : options_(std::move(options)) {
  clock_ = std::make_shared<ManualClock>();
  runtime_ = std::make_unique<Runtime>(clock_, options_.seed);
  audio_ = std::make_shared<NullAudioBackend>(clock_, options_.keepAudioCalls);
  // Only a folder made here is deleted by the destructor; one given by the caller is created if
  // absent and kept.
  if (options_.saveDir.empty()) {
    saveDir_ = makeTempDir();
    ownSaveDir_ = true;
  } else {
    saveDir_ = options_.saveDir;
    std::filesystem::create_directories(saveDir_);
  }
  // The observer holds this host's address, so the destructor has to remove it. A recorded call
  // reads as id name(a, b) -> outcome.
  ExtensionContext::setCallObserver([this](const std::string& id, const std::string& name,
                                           const std::vector<ExtValue>& args,
                                           const std::string& outcome) {
    std::string line = id + " " + name + "(";
    for (size_t i = 0; i < args.size(); ++i) line += (i ? ", " : "") + toString(args[i]);
    extensionCalls_.push_back(line + ") -> " + outcome);
    if (options_.logExtensionCalls)
      runtime_->log().write("extension call: " + extensionCalls_.back());
  });
}

HeadlessHost::~HeadlessHost() {
  // Detached first, so that an extension call during teardown does not reach a host half
  // destroyed.
  ExtensionContext::setCallObserver(nullptr);
  if (frame_) cairo_surface_destroy(frame_);
  document_.reset();
  runtime_.reset();
  shutDown();
  if (ownSaveDir_) {
    std::error_code ec;
    // The error_code form reports a failed deletion through ec instead of throwing out of the
    // destructor.
    std::filesystem::remove_all(saveDir_, ec);
  }
}

void HeadlessHost::boot(const DocumentFactory& makeDocument) {
  origin_ = clock_->nowMs();
  document_ =
      startUp(*runtime_, HostServices{options_.assetsRoot, saveDir_, {}, audio_}, makeDocument);
}

void HeadlessHost::step(int n) {
  for (int i = 0; i < n; ++i) {
    ++ticks_;
    // Set, not add: the clock stays on exact multiples of the tick (1000 ms after 45 ticks).
    clock_->set(origin_ + static_cast<double>(ticks_) * kTickMs);
    runtime_->tick();
    if (options_.composeEachStep) {
      // Made at the first composed step, at the size the stage has then, and reused afterwards.
      if (!frame_) {
        const auto& stage = runtime_->stage();
        frame_ =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, stage.stageWidth, stage.stageHeight);
      }
      runtime_->compose(frame_);
    }
  }
}

// Tests before each step and once more after the last, so at most maxTicks steps run and 0 only
// tests.
bool HeadlessHost::stepUntil(const std::function<bool()>& done, int maxTicks) {
  for (int i = 0; i < maxTicks; ++i) {
    if (done()) return true;
    step();
  }
  return done();
}

void HeadlessHost::advanceClockOnly(double ms) {
  // Moving the origin makes the jump last, as step works the time out anew from it. With origin 0
  // after 45 ticks, 500 ms more gives 1500, and the next step about 1522.2.
  origin_ += ms;
  clock_->set(origin_ + static_cast<double>(ticks_) * kTickMs);
}

void HeadlessHost::press(double x, double y) {
  runtime_->post({InputEvent::Kind::MouseDown, x, y, 0});
}
void HeadlessHost::release(double x, double y) {
  runtime_->post({InputEvent::Kind::MouseUp, x, y, 0});
}
void HeadlessHost::click(double x, double y) {
  press(x, y);
  release(x, y);
}
void HeadlessHost::move(double x, double y) {
  runtime_->post({InputEvent::Kind::MouseMove, x, y, 0});
}
void HeadlessHost::wheel(double x, double y, int32_t delta) {
  runtime_->post({InputEvent::Kind::MouseWheel, x, y, 0, delta});
}

// Looks from the stage first, then from each container directly on it, so a path may leave out the
// name of the top-level object. The first match wins.
std::shared_ptr<DisplayObject> HeadlessHost::findNamed(const std::string& path) const {
  auto& stage = runtime_->stage();
  if (auto o = stage.findPath(path)) return o;
  for (const auto& child : stage.children())
    if (auto c = std::dynamic_pointer_cast<DisplayObjectContainer>(child))
      if (auto o = c->findPath(path)) return o;
  return nullptr;
}

Point HeadlessHost::centreOf(const std::string& path) const {
  auto o = findNamed(path);
  if (!o) throw ArgumentError("no display object at " + path);
  // Bounds are taken in stage coordinates, so x 100 and width 50 give a centre of 125.
  const Rectangle b = o->getBounds(&runtime_->stage());
  return {b.x + b.width / 2, b.y + b.height / 2};
}

// Only a position is posted, not the object itself.
void HeadlessHost::clickNamed(const std::string& path) {
  const Point p = centreOf(path);
  click(p.x, p.y);
}

void HeadlessHost::keyDown(uint32_t code) {
  runtime_->post({InputEvent::Kind::KeyDown, 0, 0, code});
}
void HeadlessHost::keyUp(uint32_t code) {
  runtime_->post({InputEvent::Kind::KeyUp, 0, 0, code});
}
void HeadlessHost::key(uint32_t code) {
  keyDown(code);
  keyUp(code);
}
void HeadlessHost::back() {
  key(Keyboard::BACK);
}
void HeadlessHost::menu() {
  key(Keyboard::MENU);
}
void HeadlessHost::activate() {
  runtime_->post({InputEvent::Kind::Activate, 0, 0, 0});
}
void HeadlessHost::deactivate() {
  runtime_->post({InputEvent::Kind::Deactivate, 0, 0, 0});
}

// Draws on a surface of its own, leaving the stepped frame alone. On failure the reason goes to
// why, which may be null; on success why is untouched.
bool HeadlessHost::snapshotPng(const std::filesystem::path& path, std::string* why) {
  auto& stage = runtime_->stage();
  cairo_surface_t* s =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, stage.stageWidth, stage.stageHeight);
  std::optional<std::string> fault;
  // cairo reports a failed creation through the surface's status, not a null pointer, so the
  // surface is destroyed on both paths.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    fault = cairo_status_to_string(cairo_surface_status(s));
  } else {
    runtime_->composeWhole(s);
    // Encoded first and written as one file, so that a failure has the system's reason.
    std::string png;
    auto append = [](void* to, const unsigned char* data, unsigned int length) {
      static_cast<std::string*>(to)->append(reinterpret_cast<const char*>(data), length);
      return CAIRO_STATUS_SUCCESS;
    };
    const cairo_status_t encoded = cairo_surface_write_to_png_stream(s, append, &png);
    fault = encoded == CAIRO_STATUS_SUCCESS ? writeWholeFile(path, png)
                                            : std::string(cairo_status_to_string(encoded));
  }
  cairo_surface_destroy(s);
  if (fault && why) *why = *fault;
  return !fault;
}

// A reference into the runtime's log, which must not outlive the host; audioLog returns its lines
// by value.
const std::vector<std::string>& HeadlessHost::logLines() const {
  return runtime_->log().lines();
}

std::vector<std::string> HeadlessHost::audioLog() const {
  return audio_->lines();
}

std::string HeadlessHost::dumpTree() const {
  std::ostringstream out;
  dump(runtime_->stage(), 0, out);
  return out.str();
}

}  // namespace rt
