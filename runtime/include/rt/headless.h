// The runtime without a window: a virtual clock stepped 1000/45 ms per tick, the null audio
// backend, a seeded random generator and a save folder of its own. Tests, benchmarks and
// qm-headless drive the real program through it, frame by frame, injecting input between ticks
// and reading back pictures, logs and the display tree.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rt/host.h"
#include "rt/runtime.h"
#include "rt/sound.h"

namespace rt {

class HeadlessHost {
 public:
  struct Options {
    uint64_t seed = 1;
    // Empty: a fresh temporary folder, removed with the host.
    std::filesystem::path saveDir;
    std::filesystem::path assetsRoot;
    // Also write each extension call to the log, where it falls among the trace lines.
    bool logExtensionCalls = false;
    // Compose a frame after every tick, as the real host does (step 5 of the tick), into a
    // stage-sized surface of the host's own (frame()).
    bool composeEachStep = false;
    // Record every sound call for audio().calls(); a long run that reads none can keep none.
    bool keepAudioCalls = true;
  };

  HeadlessHost();
  explicit HeadlessHost(Options options);
  ~HeadlessHost();
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  // The real host's start-up, with this host's services.
  void boot(const DocumentFactory& makeDocument);

  // n ticks, each after moving the clock on by 1000/45 ms. Nothing is composed unless the
  // options ask for it.
  void step(int n = 1);
  // Steps until `done` answers true (checked after each tick) or maxTicks ran; answers done().
  bool stepUntil(const std::function<bool()>& done, int maxTicks);
  // Moves the clock without ticking (a long stall between two frames).
  void advanceClockOnly(double ms);
  uint64_t ticks() const { return ticks_; }

  // --- input, delivered in the next tick's event slot, in stage coordinates ---
  void press(double x, double y);
  void release(double x, double y);
  void click(double x, double y);
  // The pointer moves there without a press; the wheel turns there by `delta` lines.
  void move(double x, double y);
  void wheel(double x, double y, int32_t delta);
  // Clicks the centre of the bounds, on the stage, of the object at a dotted name path (looked up
  // from the stage, then from each of its children). Raises ArgumentError when there is none.
  void clickNamed(const std::string& path);
  // The centre of that object's bounds on the stage.
  Point centreOf(const std::string& path) const;
  void keyDown(uint32_t code);
  void keyUp(uint32_t code);
  // Down and up in the same slot.
  void key(uint32_t code);
  void back();
  void menu();
  void activate();
  void deactivate();

  // --- output ---
  // The frame composed after the last step (with composeEachStep; null before the first).
  cairo_surface_t* frame() const { return frame_; }
  // Composes the stage whole and writes it as PNG; false when the file cannot be written, with
  // the reason in `why` when given.
  bool snapshotPng(const std::filesystem::path& path, std::string* why = nullptr);
  const std::vector<std::string>& logLines() const;
  std::vector<std::string> audioLog() const;
  const std::vector<std::string>& extensionCalls() const { return extensionCalls_; }
  // The cursor a window would show now (the real host sets the system's hand or arrow).
  Cursor cursor() const { return runtime_->cursor(); }
  // One line per display object, indented by depth: name, class, frame/label for clips,
  // x, y, alpha, visible, and the text of text fields.
  std::string dumpTree() const;

  Runtime& runtime() { return *runtime_; }
  ManualClock& clock() { return *clock_; }
  NullAudioBackend& audio() { return *audio_; }
  const std::shared_ptr<DisplayObject>& document() const { return document_; }
  const std::filesystem::path& saveDir() const { return saveDir_; }

 private:
  std::shared_ptr<DisplayObject> findNamed(const std::string& path) const;
  Options options_;
  std::shared_ptr<ManualClock> clock_;
  std::unique_ptr<Runtime> runtime_;
  std::shared_ptr<NullAudioBackend> audio_;
  std::shared_ptr<DisplayObject> document_;
  std::filesystem::path saveDir_;
  bool ownSaveDir_ = false;
  std::vector<std::string> extensionCalls_;
  double origin_ = 0;
  uint64_t ticks_ = 0;
  cairo_surface_t* frame_ = nullptr;
};

}  // namespace rt
