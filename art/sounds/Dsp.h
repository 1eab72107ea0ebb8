// Building blocks for the synthesized effects: seeded noise, oscillators, filters, envelopes.
// Everything is plain arithmetic on doubles, so a sound is the same on every build.
#pragma once

#include <cstdint>
#include <vector>

namespace qmsound::dsp {

constexpr double kPi = 3.14159265358979323846;

using Mono = std::vector<double>;

Mono silence(double seconds);
double timeOf(std::size_t i);

// White noise in [-1, 1) from a fixed seed (xorshift).
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
  double next();

 private:
  uint32_t state_;
};

// A phase accumulator: call with the frequency of each sample.
class Phase {
 public:
  // Phase in [0, 1) after advancing by one sample at `hz`.
  double advance(double hz);
  double sine(double hz);
  double saw(double hz);
  double square(double hz, double duty = 0.5);
  double triangle(double hz);

 private:
  double phase_ = 0;
};

// Second-order filter (the usual audio cookbook forms); the cutoff may change every sample.
class Biquad {
 public:
  enum class Kind { LowPass, HighPass, BandPass };
  explicit Biquad(Kind kind) : kind_(kind) {}
  double process(double x, double hz, double q);

 private:
  Kind kind_;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Exponential decay with time constant `tau`, starting at `start` seconds (0 before).
double decay(double t, double start, double tau);
// 0 to 1 over `attack` seconds, holding 1 after.
double rampUp(double t, double attack);
// Exponential glide from `from` to `to` Hz over `seconds`, holding `to` after.
double glide(double t, double from, double to, double seconds);

// Adds `src` into `dst` starting at `offsetSeconds`, scaled by `gain` (grows `dst` as needed).
void mixInto(Mono& dst, const Mono& src, double offsetSeconds, double gain = 1.0);
// Soft clipping that keeps small signals linear.
void saturate(Mono& m, double drive);
// A short fade at both ends so no sound starts or stops with a click.
void declick(Mono& m, double inSeconds = 0.0015, double outSeconds = 0.01);

}  // namespace qmsound::dsp
