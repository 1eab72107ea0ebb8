/*
 * Checks the array helpers against fixed inputs and results; the random pick alone needs a
 * runtime, whose scripted draws make its choices predictable.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScriptedRuntime.h"
#include "utils/ArrayTools.h"

using utils::ArrayTools;

namespace {

TEST(ArrayTools, FrameCodeNotation) {
  struct Row {
    const char* code;
    uint32_t offset;
    std::vector<int32_t> frames;
  };
  // Spaces vanish even inside a number and the offset shifts frames, not repeat counts: " 1 2 , 0
  // x 2 " with offset 1 gives 12 + 1, then 0 + 1 twice. A missing number counts as 0, while a
  // malformed part adds no frames.
  const Row rows[] = {
      {"0-3", 0, {0, 1, 2, 3}},
      {"3-1,5x2, 7", 0, {3, 2, 1, 5, 5, 7}},
      {"2-4", 10, {12, 13, 14}},
      {"", 0, {0}},
      {"1,,2", 0, {1, 0, 2}},
      {"x3", 0, {0, 0, 0}},
      {"3x", 0, {}},
      {"3x0", 0, {}},
      {"a", 0, {}},
      {"-2", 0, {0, 1, 2}},
      {"4-", 0, {4, 3, 2, 1, 0}},
      {"1x2x3,1-2-3,+1,\t1", 0, {}},
      {"0-15", 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {"32-39", 0, {32, 33, 34, 35, 36, 37, 38, 39}},
      {" 1 2 , 0 x 2 ", 1, {13, 1, 1}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ArrayTools::codedAnimation(row.code, row.offset), row.frames)
        << "\"" << row.code << "\" + " << row.offset;
  }
}

TEST(ArrayTools, ListHelpers) {
  std::vector<int32_t> list{1, 2, 1, 3, 2};
  std::vector<int32_t>& same = ArrayTools::prune(list);
  EXPECT_EQ(&same, &list);
  // The first of each value stays in place; keeping the last would give 1, 3, 2.
  EXPECT_EQ(list, (std::vector<int32_t>{1, 2, 3}));
  std::vector<std::string> words{"a", "a", "a"};
  EXPECT_EQ(ArrayTools::prune(words), std::vector<std::string>{"a"});

  std::vector<int32_t> frames{1, 2};
  EXPECT_EQ(ArrayTools::offsetArray(frames, -1), (std::vector<int32_t>{0, 1}));

  EXPECT_EQ(ArrayTools::total(std::vector<double>{}), 0);
  // NaN equals nothing, itself included, so an equality check could not pass here.
  EXPECT_TRUE(std::isnan(ArrayTools::average(std::vector<double>{})));
  EXPECT_DOUBLE_EQ(ArrayTools::average(std::vector<double>{1, 2, 6}), 3);
}

TEST(ArrayTools, RandomElementWeighsTheEndsHalf) {
  ScriptedRuntime runtime;
  const std::vector<int32_t> list{10, 20, 30};
  struct Row {
    double r;
    int32_t expected;
  };
  // The results fit rounding r * (size - 1): 0.25 * 2 = 0.5 goes up to index 1, so each end owns a
  // quarter of the range and the middle half.
  for (Row row : {Row{0, 10}, Row{0.2499, 10}, Row{0.25, 20}, Row{0.7499, 20}, Row{0.75, 30},
                  Row{0.9999, 30}}) {
    runtime.script({row.r});
    EXPECT_EQ(ArrayTools::randomElement(list), row.expected) << row.r;
  }
  runtime.script({0.9999});
  EXPECT_EQ(ArrayTools::randomElement(std::vector<int32_t>{7}), 7);
  // An empty list still takes its draw and yields nothing.
  runtime.script({0.9, 0.0});
  EXPECT_EQ(ArrayTools::randomElement(std::vector<int32_t>{}), std::nullopt);
  // Had the empty list left 0.9 unused, this pick would take it and return 30.
  EXPECT_EQ(ArrayTools::randomElement(list), 10);
}

}  // namespace
