/*
 * Drives clips along a timeline of numbered frames, and builds them from definitions held in a
 * library. Entering a frame first brings the placed children in line with that frame, then sets
 * their transforms, and only then lets scripts run, so a script finds its children in place. A
 * goto runs the frame's script at once; an ordinary step by advance leaves it pending until
 * runPendingFrameScript is called. Clips placed by a parent's timeline come from
 * Library::instantiate and have their first script held back, while Library::create starts a clip
 * immediately.
 */
#include "rt/timeline.h"

#include <algorithm>

#include "detail.h"
#include "rt/runtime.h"

namespace rt {

namespace {

// Frame scripts that goto frames with scripts of their own nest; a pair of scripts sending the
// playhead back and forth would never end, so nesting stops here.
constexpr int kMaxScriptDepth = 32;
// One count for the scripts of different clips together, since a script in one clip can send
// another to a frame.
int scriptDepth = 0;

// className returns a reference, so a clip without a definition needs a string that outlives the
// call.
const std::string kNoName;

}  // namespace

// --- MovieClip ---

MovieClip::MovieClip() {
  if (Runtime* rt = Runtime::current()) createdAtTick_ = rt->tickCount();
}

MovieClip::MovieClip(std::shared_ptr<const ClipDef> def) : MovieClip() {
  def_ = std::move(def);
  if (def_) {
    // A copy for this clip: addFrameScript changes it without touching the shared definition.
    scripts_ = def_->scripts;
    // placed_ and takenByCode_ run parallel to the definition's placements: index i means the same
    // placement in all three.
    placed_.resize(def_->placements.size());
    takenByCode_.resize(def_->placements.size());
  }
}

MovieClip::~MovieClip() = default;

int MovieClip::totalFrames() const {
  // At least 1, so the clamps to 1..totalFrames() have a valid range.
  return def_ ? std::max(1, def_->totalFrames) : 1;
}

std::string MovieClip::currentLabel() const {
  if (!def_) return {};
  const std::string* best = nullptr;
  int bestFrame = 0;
  for (const auto& [frame, label] : def_->labels) {
    // The nearest label at or before the playhead: with labels on frames 1 and 10, frame 7 gives
    // the one on 1.
    if (frame <= currentFrame_ && frame >= bestFrame) {
      best = &label;
      bestFrame = frame;
    }
  }
  return best ? *best : std::string();
}

std::string MovieClip::currentFrameLabel() const {
  if (!def_) return {};
  for (const auto& [frame, label] : def_->labels)
    if (frame == currentFrame_) return label;
  return {};
}

bool MovieClip::hasLabel(std::string_view label) const {
  if (!def_) return false;
  for (const auto& [frame, name] : def_->labels)
    if (name == label) return true;
  return false;
}

const std::string& MovieClip::className() const {
  return def_ ? def_->className : kNoName;
}

int MovieClip::resolve(const FrameRef& f) const {
  // Numbers out of range are clamped, so 99 in a 10-frame clip means 10; an unknown label throws
  // instead.
  if (const int* n = std::get_if<int>(&f)) return std::clamp(*n, 1, totalFrames());
  const std::string& label = std::get<std::string>(f);
  if (def_) {
    for (const auto& [frame, l] : def_->labels)
      if (l == label) return std::clamp(frame, 1, totalFrames());
  }
  throw ArgumentError("Frame label " + label + " not found in " +
                          (className().empty() ? std::string("this clip") : className()) + ".",
                      2109);
}

void MovieClip::gotoAndPlay(const FrameRef& f) {
  goTo(f, true);
}
void MovieClip::gotoAndStop(const FrameRef& f) {
  goTo(f, false);
}

void MovieClip::goTo(const FrameRef& f, bool play) {
  int frame = resolve(f);
  // Set before the early return, so a goto to the current frame still starts or stops the clip,
  // and before the frame's script, which may change it again.
  playing_ = play;
  // Going to the frame already shown changes nothing on the timeline and runs no script.
  if (started_ && frame == currentFrame_) return;
  enterFrame(frame, true);
}

void MovieClip::nextFrame() {
  gotoAndStop(std::min(currentFrame_ + 1, totalFrames()));
}
void MovieClip::prevFrame() {
  gotoAndStop(std::max(currentFrame_ - 1, 1));
}

// The index counts from 0 and frames from 1, so index 0 is frame 1. An empty script removes the
// entry.
void MovieClip::addFrameScript(int index, FrameScript script) {
  if (script)
    scripts_[index + 1] = std::move(script);
  else
    scripts_.erase(index + 1);
}

// True means a frame was entered and its script is now pending. The first call on an unstarted
// clip enters frame 1 and runs its script directly, hence false.
bool MovieClip::advance() {
  if (!started_) {
    enterFirstFrame();
    return false;
  }
  if (!playing_ || totalFrames() <= 1) return false;
  int next = currentFrame_ >= totalFrames() ? 1 : currentFrame_ + 1;
  enterFrame(next, false);
  // Set after enterFrame, which clears it.
  pendingScript_ = true;
  return true;
}

void MovieClip::runCurrentFrameScript() {
  auto it = scripts_.find(currentFrame_);
  if (it == scripts_.end() || !it->second) return;
  if (scriptDepth >= kMaxScriptDepth) {
    trace("frame scripts nest too deep in " + className() + "; frame " +
          std::to_string(currentFrame_) + " skipped its script");
    return;
  }
  // The script may take this clip off the display list or replace its own entry.
  auto keep = weak_from_this().lock();
  FrameScript script = it->second;
  // A guard object, so the count drops back even when the script throws.
  struct Depth {
    Depth() { ++scriptDepth; }
    ~Depth() { --scriptDepth; }
  } depth;
  script(*this);
}

bool MovieClip::runPendingFrameScript() {
  if (!pendingScript_) return false;
  // Cleared before the run, so a nested call does not run the same script twice.
  pendingScript_ = startPending_ = false;
  runCurrentFrameScript();
  return true;
}

void MovieClip::runChildStartScripts() {
  // Walks by index and rereads the slot, since a script may empty or refill slots of placed_
  // meanwhile.
  for (size_t i = 0; i < placed_.size(); ++i) {
    auto* clip = dynamic_cast<MovieClip*>(placed_[i].get());
    if (!clip || !clip->startPending_) continue;
    // The script may take the child off this timeline: hold it while it runs.
    auto keep = std::static_pointer_cast<MovieClip>(placed_[i]);
    keep->runPendingFrameScript();
    keep->runChildStartScripts();
  }
}

void MovieClip::enterFirstFrame() {
  if (started_) return;
  enterFrame(1, true);
}

void MovieClip::enterFrame(int frame, bool runScript) {
  started_ = true;
  currentFrame_ = frame;
  // A script still owed by the frame being left is dropped.
  pendingScript_ = startPending_ = false;
  syncChildren(frame);
  applyTransforms(frame);
  if (runScript) {
    runCurrentFrameScript();
    runChildStartScripts();
  }
}

std::shared_ptr<DisplayObject> MovieClip::makeChild(const Placement& p) const {
  // The placement's own maker goes before its symbol; with neither, the result is null and
  // syncChildren skips the placement.
  if (p.make) return p.make();
  if (p.symbol.empty()) return nullptr;
  const Library* lib = library_;
  if (!lib) {
    Runtime* rt = Runtime::current();
    if (!rt) throw Error("no library to make " + p.symbol);
    lib = &rt->library();
  }
  return lib->instantiate(p.symbol);
}

// Finds the lowest timeline child that belongs above the new one and takes its index. With
// children [depth 1, depth 3, one added by code], depth 2 goes to index 1 and depth 5 to index 2.
// At equal depth the later placement lies on top.
int MovieClip::insertionIndex(size_t placement) const {
  const auto& placements = def_->placements;
  int depth = placements[placement].depth;
  int afterLower = 0;
  const auto& kids = children();
  for (size_t k = 0; k < kids.size(); ++k) {
    for (size_t j = 0; j < placed_.size(); ++j) {
      if (placed_[j] != kids[k]) continue;
      bool above = placements[j].depth > depth || (placements[j].depth == depth && j > placement);
      if (above) return static_cast<int>(k);
      afterLower = static_cast<int>(k) + 1;
      break;
    }
  }
  // Nothing of the timeline above it: just over the timeline's own children, below anything
  // code added on top.
  return afterLower;
}

void MovieClip::syncChildren(int frame) {
  if (!def_) return;
  // While the flag is set childRemoved ignores removals, so the timeline's own are not recorded as
  // code's.
  struct Syncing {
    bool& flag;
    explicit Syncing(bool& f) : flag(f) { flag = true; }
    ~Syncing() { flag = false; }
  } syncing(syncing_);

  const auto& placements = def_->placements;
  for (size_t i = 0; i < placements.size(); ++i) {
    const Placement& p = placements[i];
    // The span includes both ends, and a last of 0 leaves it open: first 5, last 0 is active from
    // frame 5 on.
    bool active = p.first <= frame && (p.last == 0 || frame <= p.last);
    if (active) continue;
    // Leaving the span forgets the removal by code, so the next entry into it places a new child.
    takenByCode_[i] = false;
    // The move empties the slot while the local keeps the child alive through removeChild. A child
    // that now has another parent stays there.
    if (auto child = std::move(placed_[i]); child && child->parent() == this)
      removeChild(child.get());
  }
  for (size_t i = 0; i < placements.size(); ++i) {
    const Placement& p = placements[i];
    bool active = p.first <= frame && (p.last == 0 || frame <= p.last);
    // A child already placed is kept, with its own playhead, as long as the span lasts.
    if (!active || placed_[i] || takenByCode_[i]) continue;
    std::shared_ptr<DisplayObject> child = makeChild(p);
    if (!child) continue;
    if (!p.name.empty()) child->setName(p.name);
    addChildAt(child, insertionIndex(i));
    placed_[i] = child;
    if (auto* clip = dynamic_cast<MovieClip*>(child.get())) {
      // Handed down before enterFrame, which may need it to make the clip's own children.
      if (!clip->library_) clip->library_ = library_;
      // A fresh timeline clip starts at frame 1, playing, on its parent; its first script waits
      // until the parent's has run (see enterFrame and the tick's script phase).
      if (!clip->started_) {
        clip->enterFrame(1, false);
        clip->pendingScript_ = clip->startPending_ = true;
      }
    }
  }
  for (size_t i = 0; i < placements.size(); ++i)
    if (placements[i].show && placed_[i]) placements[i].show(*placed_[i], frame);
}

void MovieClip::applyTransforms(int frame) {
  if (!def_) return;
  const auto& placements = def_->placements;
  for (size_t i = 0; i < placements.size(); ++i) {
    const auto& keys = placements[i].keys;
    DisplayObject* child = placed_[i].get();
    // Once code moves a child, the timeline leaves its transform alone.
    if (!child || keys.empty() || child->touchedByCode()) continue;
    const Keyframe k = transformAt(keys, frame);
    child->timelineSetTransform(k.x, k.y, k.scaleX, k.scaleY, k.rotation, k.alpha);
  }
}

// Takes the last key at or before the frame, or the first key when the frame precedes them all;
// keys must be in ascending frame order. For a tween from x 0 at frame 1 to x 100 at frame 11,
// frame 6 gives t = 5/10 and x 50; without the tween x stays 0.
Keyframe transformAt(const std::vector<Keyframe>& keys, int frame) {
  if (keys.empty()) return Keyframe{frame};
  size_t k = 0;
  while (k + 1 < keys.size() && keys[k + 1].frame <= frame) ++k;
  Keyframe a = keys[k];
  if (a.tween && k + 1 < keys.size() && frame > a.frame && keys[k + 1].frame > a.frame) {
    const Keyframe& b = keys[k + 1];
    double t = static_cast<double>(frame - a.frame) / (b.frame - a.frame);
    auto lerp = [t](double u, double v) { return u + (v - u) * t; };
    a = Keyframe{frame,
                 lerp(a.x, b.x),
                 lerp(a.y, b.y),
                 lerp(a.scaleX, b.scaleX),
                 lerp(a.scaleY, b.scaleY),
                 lerp(a.rotation, b.rotation),
                 lerp(a.alpha, b.alpha),
                 false};
  }
  a.frame = frame;
  a.tween = false;
  return a;
}

void MovieClip::childRemoved(DisplayObject* child) {
  if (syncing_) return;
  // Code took a timeline child away: it stays away while its span lasts.
  for (size_t j = 0; j < placed_.size(); ++j) {
    if (placed_[j].get() == child) {
      placed_[j].reset();
      takenByCode_[j] = true;
      return;
    }
  }
}

// --- Library ---

void Library::define(ClipDef def) {
  define(std::move(def), nullptr);
}

void Library::define(ClipDef def, Factory factory) {
  // Copied out first, because def is moved from on the next line.
  std::string name = def.className;
  // Defining a name again replaces the entry; clips already made share ownership of their old
  // definition.
  defs_[name] = Entry{std::make_shared<const ClipDef>(std::move(def)), std::move(factory)};
}

bool Library::has(const std::string& className) const {
  return defs_.count(className) != 0;
}

std::shared_ptr<const ClipDef> Library::definition(const std::string& className) const {
  auto it = defs_.find(className);
  return it == defs_.end() ? nullptr : it->second.def;
}

std::shared_ptr<MovieClip> Library::create(const std::string& className) const {
  std::shared_ptr<MovieClip> clip = instantiate(className);
  clip->enterFirstFrame();
  return clip;
}

std::shared_ptr<MovieClip> Library::instantiate(const std::string& className) const {
  auto it = defs_.find(className);
  if (it == defs_.end()) throw ArgumentError("Variable " + className + " is not defined.", 1065);
  const Entry& e = it->second;
  std::shared_ptr<MovieClip> clip =
      e.factory ? e.factory(e.def) : std::make_shared<MovieClip>(e.def);
  if (!clip) throw Error("the factory of " + className + " made nothing");
  // A plain pointer, so the library must outlive the clips that still make children from it.
  clip->library_ = this;
  return clip;
}

std::vector<std::string> Library::classNames() const {
  std::vector<std::string> names;
  for (const auto& [name, e] : defs_) names.push_back(name);
  return names;
}

std::shared_ptr<MovieClip> createClip(const std::string& className) {
  Runtime* rt = Runtime::current();
  if (!rt) throw Error("no runtime to make " + className);
  return rt->library().create(className);
}

}  // namespace rt
