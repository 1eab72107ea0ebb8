// A value list stepped through on a timer: one step each time the accumulated seconds reach
// the threshold, wrapping at the end.
#pragma once

#include <cstdint>
#include <vector>

namespace utils {

class Cycle {
 public:
  Cycle(std::vector<int32_t> values_, double threshold_)
      : threshold(threshold_),
        values(std::move(values_)),
        totalValues(static_cast<int32_t>(values.size())) {}

  // Adds dt; a full step drops the remainder. Answers the value now current.
  int32_t update(double dt);
  int32_t index() const { return currentIndex; }
  void setIndex(int32_t i) { currentIndex = i; }

  int32_t currentIndex = 0;
  double threshold;
  std::vector<int32_t> values;
  double c = 0;
  int32_t totalValues;
};

}  // namespace utils
