#include "MixLimiter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace rt {

namespace {
// How fast a held-down gain comes back: slow enough not to pump on a beat of the music.
constexpr double kReleaseMs = 150;
}  // namespace

MixLimiter::MixLimiter(int sampleRate, int channels)
    : channels_(std::max(1, channels)),
      release_(1 - std::exp(-1000.0 / (kReleaseMs * std::max(1, sampleRate)))) {}

void MixLimiter::process(int16_t* samples, size_t count) {
  constexpr double kMakeUp = 1 / kHeadroom;
  const size_t step = static_cast<size_t>(channels_);
  for (size_t f = 0; f + step <= count; f += step) {
    // One gain for all channels of a frame, so a loud side does not move the stereo image.
    int peak = 0;
    for (size_t c = 0; c < step; ++c) peak = std::max(peak, std::abs(int(samples[f + c])));
    const double level = peak * kMakeUp / 32768.0;
    gain_ += (1 - gain_) * release_;
    if (level * gain_ > kCeiling) gain_ = kCeiling / level;
    const double g = gain_ * kMakeUp;
    for (size_t c = 0; c < step; ++c)
      samples[f + c] = static_cast<int16_t>(std::lround(samples[f + c] * g));
  }
}

}  // namespace rt
