/*
 * Generates and shapes mono sample buffers in double precision. Noise, Phase and Biquad keep state
 * and move on one sample per call, so each voice needs its own instance, called once per sample in
 * order. The envelope functions depend only on the time passed in. The remaining functions change
 * a whole buffer in place.
 */
#include "Dsp.h"

#include <algorithm>
#include <cmath>

#include "StereoBuffer.h"

namespace qmsound::dsp {

Mono silence(double seconds) {
  return Mono(static_cast<std::size_t>(std::llround(seconds * kSampleRate)), 0.0);
}

double timeOf(std::size_t i) {
  return static_cast<double>(i) / kSampleRate;
}

// A nonzero xorshift state never reaches zero, which is why the constructor replaces seed 0.
double Noise::next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<double>(state_) / 2147483648.0 - 1.0;
}

// Subtracting the floor keeps the fraction of a cycle, so pitch can change between samples without
// a jump in the waveform.
double Phase::advance(double hz) {
  phase_ += hz / kSampleRate;
  phase_ -= std::floor(phase_);
  return phase_;
}

double Phase::sine(double hz) {
  return std::sin(2 * kPi * advance(hz));
}
double Phase::saw(double hz) {
  return 2 * advance(hz) - 1;
}
double Phase::square(double hz, double duty) {
  return advance(hz) < duty ? 1.0 : -1.0;
}
double Phase::triangle(double hz) {
  const double p = advance(hz);
  return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
}

double Biquad::process(double x, double hz, double q) {
  // Staying under half the sample rate keeps sin(w) positive and the filter stable while the
  // cutoff sweeps; q must be above zero.
  hz = std::clamp(hz, 10.0, kSampleRate * 0.45);
  const double w = 2 * kPi * hz / kSampleRate;
  const double cw = std::cos(w);
  const double alpha = std::sin(w) / (2 * q);
  double b0, b1, b2;
  switch (kind_) {
    case Kind::LowPass:
      b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2;
      break;
    case Kind::HighPass:
      b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2;
      break;
    default:
      b0 = alpha, b1 = 0, b2 = -alpha;
      break;
  }
  const double a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
  const double y = (b0 * x + b1 * x1_ + b2 * x2_ - a1 * y1_ - a2 * y2_) / a0;
  x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
  return y;
}

double decay(double t, double start, double tau) {
  return t < start ? 0.0 : std::exp(-(t - start) / tau);
}

double rampUp(double t, double attack) {
  return attack <= 0 ? 1.0 : std::min(1.0, t / attack);
}

// Equal times give equal pitch ratios: halfway from 100 to 400 Hz is 200, not 250. Both
// frequencies must be positive.
double glide(double t, double from, double to, double seconds) {
  const double u = std::clamp(t / seconds, 0.0, 1.0);
  return from * std::pow(to / from, u);
}

void mixInto(Mono& dst, const Mono& src, double offsetSeconds, double gain) {
  const auto offset = static_cast<std::size_t>(std::llround(offsetSeconds * kSampleRate));
  if (dst.size() < offset + src.size()) dst.resize(offset + src.size(), 0.0);
  for (std::size_t i = 0; i < src.size(); ++i) dst[offset + i] += gain * src[i];
}

void saturate(Mono& m, double drive) {
  // Dividing by tanh(drive) keeps 1 at 1; with drive 2, 0.5 rises to about 0.79. A drive of 0
  // would divide zero by zero.
  for (double& s : m) s = std::tanh(s * drive) / std::tanh(drive);
}

void declick(Mono& m, double inSeconds, double outSeconds) {
  const auto in = std::min(m.size(), static_cast<std::size_t>(inSeconds * kSampleRate));
  const auto out = std::min(m.size(), static_cast<std::size_t>(outSeconds * kSampleRate));
  for (std::size_t i = 0; i < in; ++i) m[i] *= static_cast<double>(i + 1) / (in + 1);
  // Counts back from the end, so the very last sample is multiplied by 0.
  for (std::size_t i = 0; i < out; ++i) m[m.size() - 1 - i] *= static_cast<double>(i) / out;
}

}  // namespace qmsound::dsp
