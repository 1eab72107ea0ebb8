// Timeline clips: movie clips built from clip definitions written in C++. Children are placed
// over frame spans; a child whose span covers both the old and the new frame keeps its identity
// and state, one that starts in the new frame is made fresh. Gotos act at once: when a goto
// returns, the new frame's children exist and its frame script has run. A child the timeline
// places is on its parent before its first frame's script runs, and that script runs after its
// parent's: at once after a goto, in the tick's script phase after an advance.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "rt/display.h"

namespace rt {

class MovieClip;
class Library;

using FrameRef = std::variant<int, std::string>;
using FrameScript = std::function<void(MovieClip&)>;

// Transform of a placed child from `frame` on; with `tween` the values are interpolated linearly
// up to the next keyframe.
struct Keyframe {
  int frame = 1;
  double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
  bool tween = false;
};

// The transform keys give on a frame: the last key at or before it (the first key before any),
// tweened towards the next key when it says so.
Keyframe transformAt(const std::vector<Keyframe>& keys, int frame);

// One child on the timeline: present on frames first..last (inclusive; last 0 means to the end),
// made by `make` (or, when `symbol` is set, by the library from that class name).
struct Placement {
  std::string name;
  int depth = 0;
  int first = 1, last = 0;
  std::string symbol;
  std::function<std::shared_ptr<DisplayObject>()> make;
  std::vector<Keyframe> keys;  // empty: the child keeps the transform `make` gave it
  // When set, one child serves a span whose frames look different: it is told each frame the
  // clip enters (the one it is made on too) and changes its look to suit, instead of the
  // timeline making a new child per look.
  std::function<void(DisplayObject&, int frame)> show;
};

struct ClipDef {
  std::string className;
  int totalFrames = 1;
  std::vector<std::pair<int, std::string>> labels;  // (frame, label)
  std::vector<Placement> placements;
  // Frame scripts by frame number (1-based), registered when an instance is made, as a clip
  // class's constructor registers them.
  std::map<int, FrameScript> scripts;
};

class MovieClip : public Sprite {
 public:
  // An empty clip of one frame (`new MovieClip()`).
  MovieClip();
  explicit MovieClip(std::shared_ptr<const ClipDef> def);
  ~MovieClip() override;

  int currentFrame() const { return currentFrame_; }
  int totalFrames() const;
  // Label of the current frame or of the nearest labelled frame before it; "" when none.
  std::string currentLabel() const;
  // Label of exactly the current frame; "" when it has none.
  std::string currentFrameLabel() const;
  bool hasLabel(std::string_view label) const;
  bool isPlaying() const { return playing_; }
  const std::string& className() const;

  void play() { playing_ = true; }
  void stop() { playing_ = false; }
  // Numbers clamp into 1..totalFrames; an unknown label raises ArgumentError.
  void gotoAndPlay(const FrameRef& f);
  void gotoAndStop(const FrameRef& f);
  void nextFrame();
  void prevFrame();

  // Runs `script` each time the playhead enters frame index+1. Null removes it.
  void addFrameScript(int index, FrameScript script);

  // --- driven by the runtime's tick ---
  // Moves one frame forward (wrapping to 1) when playing; returns true when a frame was entered.
  bool advance();
  // Runs the script of the current frame, if any (the tick does this after ENTER_FRAME for the
  // clips that advanced).
  void runCurrentFrameScript();
  // Makes the timeline's children for frame 1 and runs its script: done once after construction
  // (Library::create does it; timeline children made by `make` get it when placed).
  void enterFirstFrame();
  // Runs the script of the frame entered by the last advance(), or the first frame's script of
  // a clip the timeline placed, unless a goto moved the playhead since. Returns whether a script
  // ran.
  bool runPendingFrameScript();
  // Placed by a timeline as it advanced: the first frame's script waits for the script phase.
  bool startPending() const { return startPending_; }
  // Runtime tick count when the clip was made: the tick does not advance a clip in the tick that
  // made it, so every clip shows its first frame once.
  uint64_t createdAtTick() const { return createdAtTick_; }

 protected:
  void childRemoved(DisplayObject* child) override;

 private:
  friend class Library;
  int resolve(const FrameRef& f) const;
  void goTo(const FrameRef& f, bool play);
  void enterFrame(int frame, bool runScript);
  void syncChildren(int frame);
  // Runs the waiting first-frame scripts of the timeline's children, each before its own
  // children's.
  void runChildStartScripts();
  void applyTransforms(int frame);
  int insertionIndex(size_t placement) const;
  std::shared_ptr<DisplayObject> makeChild(const Placement& p) const;

  std::shared_ptr<const ClipDef> def_;
  int currentFrame_ = 1;
  bool playing_ = true;
  bool started_ = false;
  bool pendingScript_ = false;
  bool startPending_ = false;
  bool syncing_ = false;
  std::map<int, FrameScript> scripts_;
  // Live instance per placement index (null when absent); a placement whose instance code took
  // away stays empty until its span is left.
  std::vector<std::shared_ptr<DisplayObject>> placed_;
  std::vector<bool> takenByCode_;
  // The library that made this clip, for children placed by symbol (else the installed one's).
  const Library* library_ = nullptr;
  uint64_t createdAtTick_ = 0;
};

// Clip definitions by registered class name. Clips are made by name, as the game makes its
// library classes with `new`.
class Library {
 public:
  using Factory = std::function<std::shared_ptr<MovieClip>(std::shared_ptr<const ClipDef>)>;
  void define(ClipDef def);
  // A C++ subclass for a class name (for clips with fields of their own).
  void define(ClipDef def, Factory factory);
  bool has(const std::string& className) const;
  std::shared_ptr<const ClipDef> definition(const std::string& className) const;
  // Makes an instance at frame 1 with its frame-1 children and script. Unknown names raise
  // ArgumentError.
  std::shared_ptr<MovieClip> create(const std::string& className) const;
  // As create, but at frame 1 with nothing entered yet: a timeline places it before it starts.
  std::shared_ptr<MovieClip> instantiate(const std::string& className) const;
  std::vector<std::string> classNames() const;

 private:
  struct Entry {
    std::shared_ptr<const ClipDef> def;
    Factory factory;
  };
  std::map<std::string, Entry> defs_;
};

// Makes a library clip through the installed runtime's library.
std::shared_ptr<MovieClip> createClip(const std::string& className);
template <class T = MovieClip>
std::shared_ptr<T> createClipAs(const std::string& className) {
  auto c = std::dynamic_pointer_cast<T>(createClip(className));
  if (!c) throw TypeError("clip " + className + " is not of the expected class");
  return c;
}

}  // namespace rt
