// A sprite sheet cut into equal frames, row by row, with named frame sequences played on the
// frame clock. The sheet is never cut up: `rect` moves over it to the current frame.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "rendering/AnimationSequence.h"
#include "rendering/SimpleGraphic.h"
#include "utils/Cycle.h"

namespace rendering {

// A frame list as sequences and cycles take it: nothing (every frame of the sheet), one frame
// number, a list of frame numbers, or a frame-list text such as "0-15".
using FrameList = std::variant<std::monostate, int32_t, std::vector<int32_t>, std::string>;

class Animation : public SimpleGraphic {
 public:
  explicit Animation(const data::ImageAssetClass* imgClass, int32_t frameWidth = 0,
                     int32_t frameHeight = 0, std::shared_ptr<rt::BitmapData> picture = nullptr);

  // Makes this animation what a new one over that picture would be, keeping its storage: a
  // particle's animation serves the next particle instead of a new one being made.
  virtual void reuse(const data::ImageAssetClass* imgClass, int32_t frameWidth = 0,
                     int32_t frameHeight = 0, std::shared_ptr<rt::BitmapData> picture = nullptr);
  int32_t xDir() const { return _xDir; }
  int32_t yDir() const { return _yDir; }
  virtual void flipX(int32_t dir);
  virtual void flipY(int32_t dir);
  virtual void setCenter(int32_t x, int32_t y);
  virtual std::vector<int32_t> defaultFrameOrder() const;
  virtual void addSequence(const std::string& id, const FrameList& frames = {}, double ticks = 1,
                           bool loop = true, std::function<void()> finishCallBack = nullptr);
  virtual void addCycle(const std::string& id, const FrameList& frames, double seconds);
  virtual void updateCycle(const std::string& id, double dt);
  virtual utils::Cycle* getCycle(const std::string& id);
  virtual void addRotation(const FrameList& frames);
  virtual void updateRotation(double angle, int32_t base = 0);
  virtual void play(const std::string& id, int32_t startIndex = 0, bool noRestart = false);
  virtual void setFrameTimer(double seconds) { _frameTmr = seconds; }
  virtual void update();
  virtual void calcFrame();
  virtual int32_t frame() const { return _currentFrame; }
  virtual void setFrame(int32_t n);
  virtual AnimationSequence* currentSequence();
  const std::string& currentID() const { return _seqID; }
  int32_t seqIndex() const { return _frameIndex; }
  bool finished() const { return _finished; }
  int32_t totalFrames() const { return _totalFrames; }
  // A new picture of one frame holding the current frame; the caller owns it.
  std::shared_ptr<rt::BitmapData> currentImage() const;

 private:
  using Sequences = std::map<std::string, std::shared_ptr<AnimationSequence>, std::less<>>;
  // The constructor's cutting of the sheet into frames.
  void cut(int32_t frameWidth, int32_t frameHeight);

  int32_t _totalW = 0;
  int32_t _totalH = 0;
  int32_t _framesX = 0;
  int32_t _framesY = 0;
  int32_t _totalFrames = 0;
  Sequences _seqs;
  // Entries of sequences dropped by reuse, kept for the next addSequence to fill again.
  std::vector<Sequences::node_type> _spareSeqs;
  int32_t _frameIndex = 0;
  std::string _seqID;
  int32_t _currentFrame = 0;
  double _frameDuration = 0;
  double _frameTmr = 0;
  int32_t _xDir = 1;
  int32_t _yDir = 1;
  bool _animate = true;
  bool _finished = true;
  std::unique_ptr<std::map<std::string, std::shared_ptr<utils::Cycle>, std::less<>>> _cycles;
  std::unique_ptr<std::vector<int32_t>> _rotationFrames;
  double _rotationResolution = std::numeric_limits<double>::quiet_NaN();
  int32_t _rotationFramesNum = 0;
};

}  // namespace rendering
