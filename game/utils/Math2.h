// Numeric helpers the whole game computes with: range mapping, random integers and numbers,
// rounding to steps, clamping, easing curves, distances and angles.
#pragma once

#include <cstdint>

#include "rt/geom.h"

namespace utils {

class Math2 {
 public:
  static const double DEG2RAD;
  static const double RAD2DEG;
  static const double CIRCLE_RAD;
  static const double ANGLE_U;  // up on a screen whose y axis points down
  static const double ANGLE_L;
  static const double ANGLE_D;
  static const double ANGLE_R;

  static double dampen(double value, double damping, double step);
  static double clamp(double value, double low, double high);
  static int32_t clampInt(int32_t value, int32_t low, int32_t high);
  static double cosineCurve(double time, double duration);
  static double easeIn(double time, double start, double change, double duration);
  static double easeOut(double time, double start, double change, double duration);
  static double easeInOut(double time, double start, double change, double duration);
  static double easeInX(double time, double start, double change, double duration);
  static double easeOutX(double time, double start, double change, double duration);
  static double easeInOutX(double time, double start, double change, double duration);
  // Maps value linearly from [fromStart, fromEnd] onto [toStart, toEnd]; extrapolates unless
  // clamped, when the result is held inside the target range whichever way it runs.
  static double translate(double value, double fromStart, double fromEnd, double toStart,
                          double toEnd, bool clamp = false);
  static double getAngleBetween(const rt::Point& a, const rt::Point& b);
  static double getAngleBetweenRAD(const rt::Point& a, const rt::Point& b);
  static rt::Point interpolate(const rt::Point& a, const rt::Point& b, double fraction);
  static double toStandardAngleDEG(double angle);
  static double toStandardAngleRAD(double angle);
  static double getDistance(const rt::Point& a, const rt::Point& b);
  static double getDistanceFast(const rt::Point& a, const rt::Point& b);
  static double getAngleFromVector(const rt::Point& v);
  // Both ends come up half as often as an inner value.
  static int32_t randInt(int32_t low, int32_t high);
  // Three decimals; `high` itself can come up.
  static double randNum(double low, double high);
  static double roundTo(double value, double step);
  static double floorTo(double value, double step);
  static double roundToDec(double value, int32_t decimals);
  static double rangeToPercent(double value, double low, double high, bool clampLow = false,
                               bool clampHigh = false);
  static double percentToRange(double fraction, double low, double high);
};

}  // namespace utils
