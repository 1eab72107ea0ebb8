/*
 * Turns the runtime's millisecond timer into per-frame figures; reset moves only the starting
 * point, so the total changes at the next update.
 */
#include "utils/Time.h"

#include "rt/core.h"

namespace utils {

void Time::update() {
  int32_t now = rt::getTimer();
  // -1 means no earlier frame, so the first update gives 0 elapsed.
  int32_t previous = _lastTimer == -1 ? now : _lastTimer;
  _elapsed = (static_cast<double>(now) - previous) / 1000.0;
  _totalTime = static_cast<double>(now) - _startTime;
  _lastTimer = now;
}

void Time::reset() {
  _startTime = rt::getTimer();
}

void Time::clear() {
  _lastTimer = -1;
  _startTime = -1;
  _elapsed = 0;
  _totalTime = 0;
}

}  // namespace utils
