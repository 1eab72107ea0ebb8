/*
 * Cuts a picture into a grid of frames and steps through named sequences of frame numbers. cut()
 * lays out the grid, addSequence() stores a frame list, play() chooses one by its id and update()
 * moves it on by the elapsed time. The current frame number then goes through calcFrame(), which
 * places rect over that frame in the picture. Cycles and rotations choose frames through
 * setFrame() instead, which stops a running sequence.
 */
#include "rendering/Animation.h"

#include <cmath>

#include "Config.h"
#include "G.h"
#include "data/ImageAssetClass.h"
#include "rt/numbers.h"
#include "utils/ArrayTools.h"
#include "utils/ImageRepository.h"
#include "utils/Time.h"

namespace rendering {

namespace {

// The fallback is used only when the variant holds no number, list or text.
std::vector<int32_t> framesOf(const FrameList& frames, const std::vector<int32_t>& fallback) {
  if (const auto* n = std::get_if<int32_t>(&frames)) return {*n};
  if (const auto* list = std::get_if<std::vector<int32_t>>(&frames)) return *list;
  if (const auto* text = std::get_if<std::string>(&frames))
    return utils::ArrayTools::codedAnimation(*text, 0);
  return fallback;
}

}  // namespace

Animation::Animation(const data::ImageAssetClass* imgClass_, int32_t frameWidth,
                     int32_t frameHeight, std::shared_ptr<rt::BitmapData> picture)
    : SimpleGraphic(imgClass_, std::move(picture)) {
  cut(frameWidth, frameHeight);
}

// Makes the object over for another picture. The old sequences are moved out as whole map nodes,
// so that addSequence() can fill them again without allocating new ones.
void Animation::reuse(const data::ImageAssetClass* imgClass_, int32_t frameWidth,
                      int32_t frameHeight, std::shared_ptr<rt::BitmapData> picture) {
  setPicture(imgClass_, std::move(picture));
  while (!_seqs.empty()) _spareSeqs.push_back(_seqs.extract(_seqs.begin()));
  _frameIndex = 0;
  _seqID.clear();
  _currentFrame = 0;
  _frameDuration = 0;
  _frameTmr = 0;
  _xDir = 1;
  _yDir = 1;
  _animate = true;
  _finished = true;
  _cycles.reset();
  _rotationFrames.reset();
  _rotationResolution = std::numeric_limits<double>::quiet_NaN();
  _rotationFramesNum = 0;
  // Comes last, as it measures the new picture and sets the first frame.
  cut(frameWidth, frameHeight);
}

void Animation::cut(int32_t frameWidth, int32_t frameHeight) {
  _totalW = pixels ? pixels->width() : 0;
  _totalH = pixels ? pixels->height() : 0;
  if (frameWidth != 0) {
    _frameW = frameWidth;
    _frameH = frameHeight;
  } else {
    // Without a frame width the frames are squares of the picture's height: 128 by 32 gives four
    // frames in one row.
    _frameW = _totalH;
    _frameH = _totalH;
  }
  // toInt32: a zero frame size gives no frames rather than a fault.
  _framesX = rt::toInt32(static_cast<double>(_totalW) / _frameW);
  _framesY = rt::toInt32(static_cast<double>(_totalH) / _frameH);
  _totalFrames = _framesX * _framesY;
  // The centre is half the frame, rounded down: a side of 33 gives an offset of -16.
  setCenter(_frameW >> 1, _frameH >> 1);
  rect.width = _frameW;
  rect.height = _frameH;
  setFrame(0);
}

// dir has to be 1 or -1, since the reload tests its sign but calcFrame() compares it with -1. Both
// directions are passed on, so an earlier flipY() stays in force.
void Animation::flipX(int32_t dir) {
  if (dir == _xDir) return;
  _xDir = dir;
  if (imgClass)
    if (auto* repo = G::imgRepo()) pixels = repo->reload(imgClass, _xDir < 0, _yDir < 0);
  calcFrame();
}

void Animation::flipY(int32_t dir) {
  if (dir == _yDir) return;
  _yDir = dir;
  if (imgClass)
    if (auto* repo = G::imgRepo()) pixels = repo->reload(imgClass, _xDir < 0, _yDir < 0);
  calcFrame();
}

void Animation::setCenter(int32_t x, int32_t y) {
  offset = rt::Point(-x, -y);
}

std::vector<int32_t> Animation::defaultFrameOrder() const {
  std::vector<int32_t> order;
  order.reserve(static_cast<size_t>(std::max(_totalFrames, 0)));
  for (int32_t i = 0; i < _totalFrames; ++i) order.push_back(i);
  return order;
}

void Animation::addSequence(const std::string& id, const FrameList& frames, double ticks, bool loop,
                            std::function<void()> finishCallBack) {
  auto at = _seqs.find(id);
  if (at == _seqs.end() && !_spareSeqs.empty()) {
    // A map key can be changed only while its node is outside the map, so the spare node is
    // renamed before it is inserted.
    auto entry = std::move(_spareSeqs.back());
    _spareSeqs.pop_back();
    entry.key() = id;
    at = _seqs.insert(std::move(entry)).position;
  } else if (at == _seqs.end()) {
    at = _seqs.emplace(id, nullptr).first;
  }
  // A sequence nobody else holds is filled again in place, in the storage of its frame list.
  std::shared_ptr<AnimationSequence>& seq = at->second;
  if (!seq || seq.use_count() > 1) seq = std::make_shared<AnimationSequence>();
  seq->id = id;
  std::vector<int32_t>& list = seq->frames;
  if (const auto* n = std::get_if<int32_t>(&frames)) {
    list.assign(1, *n);
  } else if (const auto* given = std::get_if<std::vector<int32_t>>(&frames)) {
    list.assign(given->begin(), given->end());
  } else if (const auto* text = std::get_if<std::string>(&frames)) {
    utils::ArrayTools::codedAnimation(*text, 0, list);
  } else {
    list.clear();
    for (int32_t i = 0; i < _totalFrames; ++i) list.push_back(i);
  }
  // This is the number of frames, not the last index, which is one less.
  seq->maxIndex = static_cast<int32_t>(list.size());
  seq->loop = loop;
  seq->finishCallBack = std::move(finishCallBack);
  // Ticks become seconds, with zero or less counted as one tick. At a rate of 30, for example, 3
  // ticks would last 0.1 s.
  seq->frameDuration = (ticks > 0 ? ticks : 1) / Config::FRAME_RATE;
}

void Animation::addCycle(const std::string& id, const FrameList& frames, double seconds) {
  if (!_cycles)
    _cycles = std::make_unique<std::map<std::string, std::shared_ptr<utils::Cycle>, std::less<>>>();
  (*_cycles)[id] = std::make_shared<utils::Cycle>(framesOf(frames, {}), seconds);
}

void Animation::updateCycle(const std::string& id, double dt) {
  if (auto* cycle = getCycle(id)) setFrame(cycle->update(dt));
}

utils::Cycle* Animation::getCycle(const std::string& id) {
  if (!_cycles) return nullptr;
  auto it = _cycles->find(id);
  return it == _cycles->end() ? nullptr : it->second.get();
}

void Animation::addRotation(const FrameList& frames) {
  if (!std::holds_alternative<std::vector<int32_t>>(frames) &&
      !std::holds_alternative<std::string>(frames))
    return;  // anything else keeps the previous list
  _rotationFrames = std::make_unique<std::vector<int32_t>>(framesOf(frames, {}));
  _rotationFramesNum = static_cast<int32_t>(_rotationFrames->size());
  // The angle in radians that one frame covers: 8 frames give a quarter of pi each.
  _rotationResolution = 2 * M_PI / _rotationFramesNum;
}

void Animation::updateRotation(double angle, int32_t base) {
  // The remainder takes the sign of the dividend, as fmod does.
  double step = std::fmod(rt::round(angle / _rotationResolution), _rotationFramesNum);
  // With 8 frames and base 0, an angle of half pi is 2 steps and shows frame 2. A negative angle
  // counts down from the base.
  setFrame(rt::toInt32(base + step));
}

void Animation::play(const std::string& id, int32_t startIndex, bool noRestart) {
  // With noRestart, a sequence that is still running goes on undisturbed, but a finished one
  // starts again.
  if (noRestart && !_finished && id == _seqID) return;
  auto it = _seqs.find(id);
  if (it == _seqs.end()) return;  // no such sequence: nothing to play
  const AnimationSequence& seq = *it->second;
  _frameIndex = startIndex;
  _seqID = id;
  _frameTmr = seq.frameDuration;
  // A sequence of one frame is finished at once: update() then does nothing, so its finish
  // callback does not run.
  _animate = seq.maxIndex > 1;
  _finished = seq.maxIndex == 1;
  // A start index outside the list leaves the former frame showing.
  if (_frameIndex >= 0 && _frameIndex < seq.maxIndex)
    _currentFrame = seq.frames[static_cast<size_t>(_frameIndex)];
  calcFrame();
}

void Animation::update() {
  if (!_animate) return;
  auto it = _seqs.find(_seqID);
  if (it == _seqs.end()) return;
  AnimationSequence& seq = *it->second;
  _frameTmr -= utils::Time::elapsed();
  if (_frameTmr <= 0) {
    // One step per update; the overshoot is dropped.
    _frameTmr = seq.frameDuration;
    _frameIndex += 1;
    if (_frameIndex >= seq.maxIndex) {
      if (seq.loop) {
        _frameIndex = 0;
      } else {
        // The state is settled before the callback runs, so a play() made inside it is not
        // overwritten.
        _frameIndex = seq.maxIndex - 1;
        _animate = false;
        _finished = true;
        if (seq.finishCallBack) {
          auto callback = seq.finishCallBack;  // the callback may replace the sequence
          callback();
        }
        // Leaves at once, because seq may no longer exist after the callback.
        return;
      }
    }
  }
  if (_frameIndex >= 0 && _frameIndex < seq.maxIndex)
    _currentFrame = seq.frames[static_cast<size_t>(_frameIndex)];
  calcFrame();
}

void Animation::calcFrame() {
  // Without columns the division and remainder below would have no usable result.
  if (_framesX <= 0) {
    rect.x = 0;
    rect.y = 0;
    return;
  }
  // In doubles: floor division and a remainder with the dividend's sign, exact for frame numbers.
  const double columns = _framesX;
  double f = _currentFrame;
  // A mirrored picture has its columns in reverse order, so the column is counted from the right
  // within the same row. With 4 columns, frame 5 (row 1, column 1) becomes 8 - 1 - 1 = 6, which is
  // row 1, column 2.
  if (_xDir == -1) f = (std::floor(f / columns) + 1) * columns - std::fmod(f, columns) - 1;
  rect.x = std::fmod(f, columns) * _frameW;
  rect.y = std::floor(f / columns) * _frameH;
}

void Animation::setFrame(int32_t n) {
  _currentFrame = n;
  _animate = false;
  calcFrame();
}

// Null until play() has chosen a known sequence. The map keeps ownership, and a new frame duration
// set through the pointer counts from the next reload of the timer.
AnimationSequence* Animation::currentSequence() {
  auto it = _seqs.find(_seqID);
  return it == _seqs.end() ? nullptr : it->second.get();
}

std::shared_ptr<rt::BitmapData> Animation::currentImage() const {
  auto image = std::make_shared<rt::BitmapData>(_frameW, _frameH, true, 0);
  if (!pixels) return image;
  // Moves the frame's corner to the origin: a frame at x 64 is drawn from 0, and the size of the
  // new bitmap cuts off its neighbours.
  rt::Matrix shift(1, 0, 0, 1, -rect.x, -rect.y);
  image->draw(*pixels, &shift, false);
  return image;
}

}  // namespace rendering
