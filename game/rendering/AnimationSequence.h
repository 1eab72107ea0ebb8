// One named frame list of an animation: the sheet frames in order, the time per frame, whether
// it loops, and what to call when a non-looping run ends.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace rendering {

class AnimationSequence {
 public:
  explicit AnimationSequence(std::string id_ = {}) : id(std::move(id_)) {}

  void setFramesArray(const std::vector<int32_t>& list) { frames = list; }
  void setFramesArray(std::vector<int32_t>&& list) { frames = std::move(list); }

  std::string id;
  std::vector<int32_t> frames;
  int32_t maxIndex = 0;
  bool loop = false;
  double frameDuration = std::numeric_limits<double>::quiet_NaN();  // seconds
  std::function<void()> finishCallBack;
};

}  // namespace rendering
