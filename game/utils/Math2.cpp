/*
 * Gathers stateless number helpers for clamping, easing, mapping between ranges, angles, distances
 * and rounding; only the two random ones draw on outside state. The easing functions move from
 * start to start + change as time goes from 0 to duration, and do not clamp time. Divisors are not
 * checked, so durations, steps and source ranges must not be zero.
 */
#include "utils/Math2.h"

#include <cmath>
#include <numbers>

#include "rt/core.h"
#include "rt/numbers.h"

namespace utils {

const double Math2::DEG2RAD = std::numbers::pi / 180;
const double Math2::RAD2DEG = 180 / std::numbers::pi;
const double Math2::CIRCLE_RAD = std::numbers::pi * 2;
const double Math2::ANGLE_U = std::numbers::pi * 1.5;
const double Math2::ANGLE_L = std::numbers::pi;
const double Math2::ANGLE_D = std::numbers::pi * 0.5;
const double Math2::ANGLE_R = 0;

double Math2::dampen(double value, double damping, double step) {
  double magnitude = std::fabs(value) * (1 - (1 - damping) * step);
  // A large step can push the factor below zero: damping 0.5 with step 3 gives 1 - 1.5 = -0.5.
  // Stopping at 0 keeps the value from changing sign.
  if (magnitude < 0) return 0;
  return value < 0 ? -magnitude : magnitude;
}

// NaN fails both comparisons and comes back unchanged.
double Math2::clamp(double value, double low, double high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

int32_t Math2::clampInt(int32_t value, int32_t low, int32_t high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

double Math2::cosineCurve(double time, double duration) {
  // Half a cosine wave turned to rise from 0 through 0.5 at half time to 1 at the end.
  return 1 - 0.5 * (std::cos(std::numbers::pi * time / duration) + 1);
}

double Math2::easeIn(double time, double start, double change, double duration) {
  double u = time / duration;
  return change * u * u * u + start;
}

double Math2::easeOut(double time, double start, double change, double duration) {
  // Here u runs from -1 to 0, so u cubed plus 1 rises from 0 to 1 and flattens towards the end.
  double u = time / duration - 1;
  return change * (u * u * u + 1) + start;
}

double Math2::easeInOut(double time, double start, double change, double duration) {
  // Here u runs from 0 to 2, and both halves meet at u = 1 with start + change / 2.
  double u = time / (duration * 0.5);
  if (u < 1) return change * 0.5 * u * u * u + start;
  double w = u - 2;
  return change * 0.5 * (w * w * w + 2) + start;
}

double Math2::easeInX(double time, double start, double change, double duration) {
  // The power is 1/1024 at time 0, not 0, so without this case the curve would begin slightly off
  // start.
  if (time == 0) return start;
  return change * std::pow(2, 10 * (time / duration - 1)) + start;
}

double Math2::easeOutX(double time, double start, double change, double duration) {
  // The mirror case of easeInX: the formula alone would end change / 1024 short of the target.
  if (time == duration) return start + change;
  return change * (1 - std::pow(2, -10 * time / duration)) + start;
}

double Math2::easeInOutX(double time, double start, double change, double duration) {
  if (time == 0) return start;
  if (time == duration) return start + change;
  double u = time / (duration * 0.5);
  if (u < 1) return change * 0.5 * std::pow(2, 10 * (u - 1)) + start;
  return change * 0.5 * (2 - std::pow(2, -10 * (u - 1))) + start;
}

double Math2::translate(double value, double fromStart, double fromEnd, double toStart,
                        double toEnd, bool clamp) {
  double result = (toEnd - toStart) * ((value - fromStart) / (fromEnd - fromStart)) + toStart;
  if (!clamp) return result;
  // The target range may run downwards, and clamp needs its lower bound first. Mapping 12 from
  // 0..10 to 100..0 gives -20, which is clamped to 0.
  if (toStart < toEnd) return Math2::clamp(result, toStart, toEnd);
  return Math2::clamp(result, toEnd, toStart);
}

double Math2::getAngleBetween(const rt::Point& a, const rt::Point& b) {
  // The angle points from b towards a; swapping the arguments turns it by half a circle.
  return std::atan2(a.y - b.y, a.x - b.x) * RAD2DEG;
}

double Math2::getAngleBetweenRAD(const rt::Point& a, const rt::Point& b) {
  return std::atan2(a.y - b.y, a.x - b.x);
}

rt::Point Math2::interpolate(const rt::Point& a, const rt::Point& b, double fraction) {
  return rt::Point(a.x * (1 - fraction) + b.x * fraction, a.y * (1 - fraction) + b.y * fraction);
}

// Reverses the turning direction and brings the result into 0 up to, but not including, 360: 90
// gives 270 and -90 gives 90. fmod keeps the sign of its input, hence the correction for
// negatives.
double Math2::toStandardAngleDEG(double angle) {
  double r = std::fmod(angle, 360);
  if (r < 0) r += 360;
  double result = 360 - r;
  return result == 360 ? 0 : result;
}

double Math2::toStandardAngleRAD(double angle) {
  double r = std::fmod(angle, CIRCLE_RAD);
  if (r < 0) r += CIRCLE_RAD;
  double result = CIRCLE_RAD - r;
  return result == CIRCLE_RAD ? 0 : result;
}

double Math2::getDistance(const rt::Point& a, const rt::Point& b) {
  return std::sqrt(getDistanceFast(a, b));
}

// Answers the squared distance, saving the root; compare it with squared limits. Points 3 and 4
// apart on the axes give 25.
double Math2::getDistanceFast(const rt::Point& a, const rt::Point& b) {
  double dx = a.x - b.x;
  double dy = a.y - b.y;
  return dx * dx + dy * dy;
}

double Math2::getAngleFromVector(const rt::Point& v) {
  return std::atan2(v.y, v.x) * RAD2DEG;
}

int32_t Math2::randInt(int32_t low, int32_t high) {
  double r = rt::random();
  // Rounding gives the two ends half the share of an inner value: for 1 to 3, the 2 takes about
  // half of the draws. The difference is taken in double so that a wide range cannot overflow.
  return rt::toInt32(low + rt::round((static_cast<double>(high) - low) * r));
}

double Math2::randNum(double low, double high) {
  double r = rt::random();
  // Scaling by 1000 around the rounding leaves three decimals.
  return rt::round(((high - low) * r + low) * 1000) / 1000;
}

double Math2::roundTo(double value, double step) {
  return rt::round(value / step) * step;
}

double Math2::floorTo(double value, double step) {
  return std::floor(value / step) * step;
}

double Math2::roundToDec(double value, int32_t decimals) {
  // Two decimals give p = 100, so 3.14159 becomes 314 / 100. decimals must not be negative, since
  // 10 to the power -1 is cut to 0.
  double p = rt::toInt32(std::pow(10, decimals));
  return rt::round(value * p) / p;
}

double Math2::rangeToPercent(double value, double low, double high, bool clampLow, bool clampHigh) {
  // Each end is clamped separately; with its flag off, a value beyond that end gives a fraction
  // below 0 or above 1.
  if (clampLow && value < low) return 0;
  if (clampHigh && value > high) return 1;
  return (value - low) / (high - low);
}

// The inverse of rangeToPercent without clamping: 0.25 over 10 to 30 gives 15.
double Math2::percentToRange(double fraction, double low, double high) {
  return (high - low) * fraction + low;
}

}  // namespace utils
