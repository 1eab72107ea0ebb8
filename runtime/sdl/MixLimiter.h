// The last stage of the mix. Voices go into the mixer's 16-bit sum at kHeadroom of their level,
// so a sum of several loud voices does not reach full scale there; this stage brings the level
// back and holds the peaks of the loud sums under full scale with a gain that drops at once and
// recovers slowly, instead of cutting the tops off the waves.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rt {

class MixLimiter {
 public:
  // Every voice's volume is multiplied by this before the mixer adds them up (12 dB).
  static constexpr double kHeadroom = 0.25;
  // Peaks are held at this fraction of full scale (about -1 dB).
  static constexpr double kCeiling = 0.89;

  // `channels` interleaved samples a frame at `sampleRate` frames a second.
  MixLimiter(int sampleRate, int channels);

  // In place: `count` interleaved samples, as the mixer left them (at kHeadroom).
  void process(int16_t* samples, size_t count);

  // The gain applied to the last frame (1 when nothing was held down).
  double gain() const { return gain_; }

 private:
  int channels_;
  double release_;  // per frame: how much of the way back to 1 the gain goes
  double gain_ = 1;
};

}  // namespace rt
