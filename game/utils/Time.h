// The frame clock: seconds between the last two frames, and milliseconds since the last reset.
#pragma once

#include <cstdint>

namespace utils {

class Time {
 public:
  static double elapsed() { return _elapsed; }
  static double totalTime() { return _totalTime; }
  static void update();
  static void reset();
  // Back to the state before the first update (a new program run; tests).
  static void clear();

 private:
  static inline int32_t _lastTimer = -1;
  static inline int32_t _startTime = -1;
  static inline double _elapsed = 0;
  static inline double _totalTime = 0;
};

}  // namespace utils
