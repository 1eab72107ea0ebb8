/*
 * Checks the runtime's number conversions, number formatting and UTF-16 helpers against fixed
 * expected results. The number tests mostly walk a table of inputs and results, and a failing row
 * prints its input or expected text. Comparisons are exact, with no tolerance, because the last
 * bit and the precise text matter here. Results that equality cannot judge, NaN and negative zero,
 * are checked apart from the tables with isnan and signbit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "rt/numbers.h"

namespace {

// NaN is unequal even to itself, so the tables use it only as an input.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The fraction is dropped toward zero, then the value wraps modulo 2^32 into the signed range:
// 4294967297.5 becomes 4294967297, less 4294967296 gives 1. NaN and the infinities give 0.
TEST(Numbers, ToInt32TruncatesAndWraps) {
  struct Case {
    double in;
    int32_t out;
  } cases[] = {
      {0, 0},
      {3.9, 3},
      {-3.9, -3},
      {kNaN, 0},
      {kInf, 0},
      {-kInf, 0},
      {2147483647, 2147483647},
      {2147483648.0, -2147483648},
      {4294967296.0, 0},
      {4294967297.5, 1},
      {-2147483649.0, 2147483647},
      {1e20, 1661992960},
      {-0.5, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(rt::toInt32(c.in), c.out) << c.in;
  EXPECT_EQ(rt::toUint32(-1), 4294967295u);
}

// Halves go toward positive infinity, so -4.5 gives -4, unlike std::round. The row
// 0.49999999999999994 rules out a plain floor(x + 0.5), since that sum rounds to 1.0 in a double.
TEST(Numbers, RoundTakesHalvesUp) {
  struct Case {
    double in, out;
  } cases[] = {
      {4.5, 5},       {-4.5, -4},
      {2.4999, 2},    {-2.5, -2},
      {-2.51, -3},    {0.49999999999999994, 0},
      {1e300, 1e300}, {123456789012345.5, 123456789012346.0},
  };
  for (const auto& c : cases) EXPECT_EQ(rt::round(c.in), c.out) << c.in;
  // Equality treats -0 and 0 as the same, so the sign bit has to be tested directly. The text form
  // below drops the sign.
  EXPECT_TRUE(std::signbit(rt::round(-0.5)));
  EXPECT_TRUE(std::signbit(rt::round(-0.2)));
  EXPECT_EQ(rt::numberToString(rt::round(-0.5)), "0");
  EXPECT_TRUE(std::isnan(rt::round(kNaN)));
}

// The digits are the fewest that read back as the same double. Exponents start at 1e21 and below
// 1e-6, so 1e20 is written out in full.
TEST(Numbers, NumberToStringUsesShortestTextAndTheLanguagesLayout) {
  struct Case {
    double in;
    const char* out;
  } cases[] = {
      {8, "8"},
      {12.5, "12.5"},
      {-3.5, "-3.5"},
      {kNaN, "NaN"},
      {kInf, "Infinity"},
      {-kInf, "-Infinity"},
      {-0.0, "0"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1e21, "1e+21"},
      {1e20, "100000000000000000000"},
      {123456789012345680000.0, "123456789012345680000"},
      {1.5e-7, "1.5e-7"},
      {1e-7, "1e-7"},
      {1e-6, "0.000001"},
      {0.000123, "0.000123"},
      {2.5e25, "2.5e+25"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {100, "100"},
      {0.29 * 100, "28.999999999999996"},
  };
  for (const auto& c : cases) EXPECT_EQ(rt::numberToString(c.in), c.out) << c.out;
}

// Rounding looks at the stored binary value, not the decimal in the source, so only exact ties
// such as 0.125 move away from zero. A small negative keeps its sign as "-0.00", but -0.0 does
// not. From 1e21 the digit count is ignored.
TEST(Numbers, ToFixedRoundsTheExactValueWithTiesAway) {
  struct Case {
    double in;
    int digits;
    const char* out;
  } cases[] = {
      {0.125, 2, "0.13"},    // exact tie: up, where printf would give "0.12"
      {1.005, 2, "1.00"},    // stored just below 1.005
      {2.675, 2, "2.67"},    // stored just below
      {1.255, 2, "1.25"},    // stored just below
      {0.375, 2, "0.38"},    // exact tie
      {-0.125, 2, "-0.13"},  // away from zero
      {-0.001, 2, "-0.00"}, {-0.0, 2, "0.00"},          {9.995, 2, "9.99"},
      {9.996, 2, "10.00"},  {99.5, 0, "100"},           {2.5, 0, "3"},
      {12, 2, "12.00"},     {1234.5678, 1, "1234.6"},   {kNaN, 2, "NaN"},
      {1e21, 2, "1e+21"},   {0.000001, 7, "0.0000010"},
  };
  for (const auto& c : cases) EXPECT_EQ(rt::toFixed(c.in, c.digits), c.out) << c.out;
}

// Reading stops at the first character that is not a digit of the radix, so "0x1A" in radix 10
// gives 0. Radix 0 lets the prefix decide. The no-break space literal is split because the 5 would
// otherwise join the hex escape.
TEST(Numbers, ParseIntReadsTheLeadingInteger) {
  struct Case {
    const char* in;
    int radix;
    double out;
  } cases[] = {
      {"42", 10, 42},
      {"  -17px", 10, -17},
      {"+8", 10, 8},
      {"3.99", 10, 3},
      {"0x1A", 0, 26},
      {"0x1A", 16, 26},
      {"0x1A", 10, 0},
      {"ff", 16, 255},
      {"101", 2, 5},
      {"\t\n 7 ", 10, 7},
      {"1e3", 10, 1},
      {"\xC2\xA0"
       "5",
       10, 5},
      {"12345678901234567890", 10, 12345678901234567890.0},
  };
  for (const auto& c : cases) EXPECT_EQ(rt::parseInt(c.in, c.radix), c.out) << c.in;
  // With no digit to read the result is NaN, not 0.
  for (const char* bad : {"", "abc", "-", " x1"})
    EXPECT_TRUE(std::isnan(rt::parseInt(bad, 10))) << bad;
  EXPECT_TRUE(std::isnan(rt::parseInt("0x", 0)));
  // Radix 1 is out of range, even for a text that starts with a digit.
  EXPECT_TRUE(std::isnan(rt::parseInt("5", 1)));
  EXPECT_TRUE(std::signbit(rt::parseInt("-0", 10)));
}

// Unlike parseInt, trailing text spoils the whole result, while blank text counts as 0. An
// exponent too large gives infinity.
TEST(Numbers, ToNumberReadsTheWholeText) {
  struct Case {
    const char* in;
    double out;
  } cases[] = {
      {"", 0},       {"   ", 0},         {" 12 ", 12},         {"-3.5", -3.5},  {"+2", 2},
      {".5", 0.5},   {"5.", 5},          {"1e3", 1000},        {"1E-2", 0.01},  {"0x1f", 31},
      {"0XFF", 255}, {"Infinity", kInf}, {"-Infinity", -kInf}, {"1e400", kInf}, {"007", 7},
  };
  for (const auto& c : cases) EXPECT_EQ(rt::toNumber(c.in), c.out) << c.in;
  // A sign is refused before a hex prefix, and "Infinity" must be spelled exactly so.
  for (const char* bad : {"abc", "12px", ".", "1e", "1e+", "--1", "-0x10", "0x", "0xg", "inf",
                          "nan", "1 2", "infinity"})
    EXPECT_TRUE(std::isnan(rt::toNumber(bad))) << bad;
}

TEST(Numbers, Utf16CountsCodeUnits) {
  EXPECT_EQ(rt::utf16Length(""), 0u);
  EXPECT_EQ(rt::utf16Length("abc"), 3u);
  EXPECT_EQ(rt::utf16Length("caf\xC3\xA9"), 4u);        // é: one unit
  EXPECT_EQ(rt::utf16Length("don\xE2\x80\x99t"), 5u);   // U+2019: one unit
  EXPECT_EQ(rt::utf16Length("\xF0\x9F\x8D\x94!"), 3u);  // emoji: a surrogate pair
  EXPECT_EQ(rt::utf16Length("\xFF"
                            "a"),
            2u);  // a stray byte counts once
  // U+1F354 less 0x10000 is 0xF354: its upper ten bits, 0x3C, give 0xD83C and its lower ten,
  // 0x354, give 0xDF54.
  EXPECT_EQ(rt::toUtf16("\xF0\x9F\x8D\x94"
                        "A"),
            (std::u16string{0xD83C, 0xDF54, u'A'}));
  EXPECT_EQ(rt::toUtf16("\xE2\x80\x99"), std::u16string(1, char16_t(0x2019)));
}

}  // namespace
