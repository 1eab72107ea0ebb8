/*
 * Checks the numeric helpers of Math2 against worked values: range mapping, rounding, easing,
 * angles, points and random draws. The deterministic helpers are called directly. The random ones
 * run under a ScriptedRuntime, which is fed the draws beforehand, so each expected result follows
 * from a known draw.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "ScriptedRuntime.h"
#include "utils/Math2.h"

using utils::Math2;

namespace {

const double kInf = std::numeric_limits<double>::infinity();

TEST(Math2, Translate) {
  struct Row {
    double v, a, b, c, d;
    bool clamp;
    double expected;
  };
  // The input's share of a..b is applied to c..d, and either range may run backwards: 2 in 10..0
  // is 0.8, giving 80. Clamping respects a reversed output, so 50 becomes 100 in 200..100. An
  // empty input range divides by zero; the infinity survives unclamped and lands on an end when
  // clamped.
  const Row rows[] = {
      {5, 0, 10, 100, 200, false, 150}, {15, 0, 10, 100, 200, false, 250},
      {15, 0, 10, 100, 200, true, 200}, {-5, 0, 10, 100, 200, true, 100},
      {15, 0, 10, 200, 100, true, 100}, {15, 0, 10, 200, 100, false, 50},
      {2, 10, 0, 0, 100, false, 80},    {2, 1, 1, 0, 10, false, kInf},
      {2, 1, 1, 0, 10, true, 10},       {0, 1, 1, 0, 10, true, 0},
      {130, 0, 100, 10, 0, false, -3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.v << " " << r.a << ".." << r.b << " -> " << r.c << ".."
                                    << r.d << (r.clamp ? " clamped" : ""));
    EXPECT_DOUBLE_EQ(Math2::translate(r.v, r.a, r.b, r.c, r.d, r.clamp), r.expected);
  }
  // 0 / 0 stays not a number, clamped or not.
  EXPECT_TRUE(std::isnan(Math2::translate(1, 1, 1, 0, 10, true)));
}

TEST(Math2, RoundingAndShapes) {
  EXPECT_DOUBLE_EQ(Math2::roundToDec(2.125, 2), 2.13);
  // Halves round upwards, not away from zero: -212.5 becomes -212.
  EXPECT_DOUBLE_EQ(Math2::roundToDec(-2.125, 2), -2.12);
  EXPECT_TRUE(std::isnan(Math2::roundToDec(2.125, -1)));
  EXPECT_DOUBLE_EQ(Math2::roundTo(7, 5), 5);
  EXPECT_DOUBLE_EQ(Math2::roundTo(7.5, 5), 10);
  EXPECT_DOUBLE_EQ(Math2::floorTo(9.9, 5), 5);
  EXPECT_DOUBLE_EQ(Math2::dampen(-4, 0.5, 0.1), -3.8);
  EXPECT_DOUBLE_EQ(Math2::dampen(4, 0.5, 3), 0);
  EXPECT_DOUBLE_EQ(Math2::rangeToPercent(5, 0, 10), 0.5);
  // The two flags clamp separately, first the low end, then the high end.
  EXPECT_DOUBLE_EQ(Math2::rangeToPercent(-1, 0, 10, true), 0);
  EXPECT_DOUBLE_EQ(Math2::rangeToPercent(-1, 0, 10), -0.1);
  EXPECT_DOUBLE_EQ(Math2::rangeToPercent(11, 0, 10, false, true), 1);
  EXPECT_DOUBLE_EQ(Math2::percentToRange(0.25, 100, 200), 125);
  EXPECT_EQ(Math2::clampInt(-3, 0, 5), 0);
  EXPECT_EQ(Math2::clampInt(9, 0, 5), 5);
  EXPECT_DOUBLE_EQ(Math2::cosineCurve(0, 2), 0);
  EXPECT_DOUBLE_EQ(Math2::cosineCurve(2, 2), 1);
  // Arguments are time, start, change and duration. The curve is cubic: halfway gives 10 + 8 *
  // 0.125 = 11.
  EXPECT_DOUBLE_EQ(Math2::easeIn(1, 10, 8, 2), 11);
  EXPECT_DOUBLE_EQ(Math2::easeOut(1, 10, 8, 2), 17);
  EXPECT_DOUBLE_EQ(Math2::easeInOut(1, 10, 8, 4), 10.5);
  EXPECT_DOUBLE_EQ(Math2::easeInOut(3, 10, 8, 4), 17.5);
  EXPECT_DOUBLE_EQ(Math2::easeInX(0, 10, 8, 2), 10);
  EXPECT_DOUBLE_EQ(Math2::easeOutX(2, 10, 8, 2), 18);
  EXPECT_DOUBLE_EQ(Math2::easeInOutX(0, 10, 8, 2), 10);
  EXPECT_DOUBLE_EQ(Math2::easeInOutX(2, 10, 8, 2), 18);
  EXPECT_DOUBLE_EQ(Math2::easeInOutX(1, 10, 8, 2), 14);
}

TEST(Math2, Angles) {
  struct Row {
    double in, out;
  };
  // The angle is negated, then wrapped into 0 up to but excluding 360: 450 becomes -450, then 270.
  for (Row r : {Row{90, 270}, Row{-90, 90}, Row{0, 0}, Row{360, 0}, Row{450, 270}}) {
    EXPECT_DOUBLE_EQ(Math2::toStandardAngleDEG(r.in), r.out) << r.in;
  }
  EXPECT_DOUBLE_EQ(Math2::toStandardAngleRAD(Math2::ANGLE_D), Math2::ANGLE_U);
  EXPECT_DOUBLE_EQ(Math2::toStandardAngleRAD(0), 0);
  rt::Point a(10, 0);
  rt::Point b(0, 0);
  // The angle points from the second point to the first.
  EXPECT_DOUBLE_EQ(Math2::getAngleBetween(a, b), 0);
  EXPECT_DOUBLE_EQ(Math2::getAngleBetween(b, a), 180);
  EXPECT_DOUBLE_EQ(Math2::getAngleFromVector(rt::Point(0, 5)), 90);
  EXPECT_DOUBLE_EQ(Math2::getDistance(rt::Point(3, 4), b), 5);
  // The fast form skips the square root, so it gives the squared distance.
  EXPECT_DOUBLE_EQ(Math2::getDistanceFast(rt::Point(3, 4), b), 25);
  EXPECT_EQ(Math2::interpolate(a, b, 0), a);
  EXPECT_EQ(Math2::interpolate(a, b, 1), b);
  EXPECT_EQ(Math2::interpolate(a, b, 0.25), rt::Point(7.5, 0));
}

TEST(Math2, RandomDrawsWeighTheEndsHalf) {
  ScriptedRuntime runtime;
  struct Row {
    int32_t low, high;
    double r;
    int32_t expected;
  };
  // The draw is scaled over the range and then rounded, so each end gets half the share of an
  // inner value. For 1..3, a draw of 0.25 gives 1.5, which rounds to 2.
  const Row rows[] = {
      {1, 3, 0, 1},    {1, 3, 0.2499, 1}, {1, 3, 0.25, 2}, {1, 3, 0.7499, 2},
      {1, 3, 0.75, 3}, {1, 3, 0.9999, 3}, {5, 5, 0.7, 5},  {3, 1, 0.75, 2},
      {3, 1, 0.76, 1}, {-25, 25, 0, -25}, {0, 8, 0.5, 4},
  };
  for (const Row& row : rows) {
    runtime.script({row.r});
    EXPECT_EQ(Math2::randInt(row.low, row.high), row.expected)
        << row.low << ".." << row.high << " r=" << row.r;
  }
  runtime.script({0, 0.9999, 0.12345});
  EXPECT_DOUBLE_EQ(Math2::randNum(0, 1), 0);
  EXPECT_DOUBLE_EQ(Math2::randNum(0, 1), 1);
  // 1.5 + 0.12345 * 1.5 = 1.685175, kept to three decimals.
  EXPECT_DOUBLE_EQ(Math2::randNum(1.5, 3), 1.685);
}

}  // namespace
