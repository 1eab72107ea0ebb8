// The changed-box logic of a repaint: which boxes two frames' leaf records give, how they are
// folded into a few rectangles (at most 16), and made disjoint, always covering every changed
// pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "changedboxes.h"

namespace {

using namespace rt::repaint;

constexpr int kSide = 200;

// Which pixels of a kSide square the boxes cover, and how many times.
std::vector<int> coverage(const std::vector<IRect>& boxes) {
  std::vector<int> n(kSide * kSide);
  for (const IRect& b : boxes)
    for (int y = std::max(b.y0, 0); y < std::min(b.y1, kSide); ++y)
      for (int x = std::max(b.x0, 0); x < std::min(b.x1, kSide); ++x) ++n[size_t(y) * kSide + x];
  return n;
}

TEST(ChangedBoxes, ComparingTwoFramesGivesTheOldAndNewPixelsOfWhatChanged) {
  const IRect bounds{0, 0, kSide, kSide};
  struct Case {
    const char* name;
    std::vector<Leaf> last, now;
    std::vector<IRect> want;
  };
  const IRect a{10, 10, 20, 20}, b{150, 150, 160, 160};
  const std::vector<Case> cases = {
      {"nothing changed",
       {{1, 7, a, true}, {2, 7, b, true}},
       {{1, 7, a, true}, {2, 7, b, true}},
       {}},
      {"a new leaf", {{1, 7, a, true}}, {{1, 7, a, true}, {2, 7, b, true}}, {b}},
      {"a leaf gone", {{1, 7, a, true}, {2, 7, b, true}}, {{1, 7, a, true}}, {b}},
      {"changed in place", {{1, 7, a, true}}, {{1, 8, a, true}}, {a}},
      {"a small move is one box",
       {{1, 7, a, true}},
       {{1, 7, {12, 10, 22, 20}, true}},
       {{10, 10, 22, 20}}},
      {"a far move is two", {{1, 7, a, true}}, {{1, 7, b, true}}, {a, b}},
      {"moved down past another",
       {{1, 7, a, true}, {2, 7, b, true}},
       {{2, 7, b, true}, {1, 7, a, true}},
       {a}},
      {"off the target",
       {},
       {{1, 7, {-30, -30, -10, -10}, true}, {2, 7, {190, 5, 230, 15}, true}},
       {{190, 5, 200, 15}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LastFrame last;
    std::vector<Leaf> first = c.last, now = c.now;
    last.keep(first);
    std::vector<IRect> boxes;
    Scratch scratch;
    changedBoxes(now, last, bounds, boxes, scratch);
    const auto got = coverage(boxes), want = coverage(c.want);
    for (size_t i = 0; i < got.size(); ++i)
      ASSERT_EQ(got[i] > 0, want[i] > 0) << "pixel " << i % kSide << ", " << i / kSide;
  }
}

TEST(ChangedBoxes, MergingJoinsWhatWastesLittleAndStopsAtSixteen) {
  struct Case {
    const char* name;
    std::vector<IRect> in;
    size_t count;  // rectangles after merging
  };
  std::vector<IRect> grid;  // 36 boxes far apart: only the limit joins them
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) grid.push_back({x * 300, y * 300, x * 300 + 4, y * 300 + 4});
  const std::vector<Case> cases = {
      {"none", {}, 0},
      {"near ones join", {{0, 0, 10, 10}, {12, 0, 20, 10}}, 1},
      {"far ones stay", {{0, 0, 10, 10}, {100, 100, 110, 110}}, 2},
      {"one inside another", {{0, 0, 100, 100}, {40, 40, 50, 50}}, 1},
      {"a join that takes in a third", {{0, 0, 40, 40}, {60, 0, 100, 40}, {30, 0, 70, 40}}, 1},
      {"past the limit", grid, kMaxRects},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<IRect> boxes = c.in;
    Scratch scratch;
    mergeBoxes(boxes, scratch);
    EXPECT_EQ(boxes.size(), c.count);
    // Each box ends up inside one rectangle.
    for (const IRect& in : c.in)
      EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(),
                              [&](const IRect& out) {
                                return out.x0 <= in.x0 && out.y0 <= in.y0 && out.x1 >= in.x1 &&
                                       out.y1 >= in.y1;
                              }))
          << in.x0 << ", " << in.y0;
  }
}

TEST(ChangedBoxes, WorkListsGrowByHalfAgainNotAtEachNewMost) {
  // A scene that gains a leaf a frame, all of them moving: each frame needs a little more room
  // than the last. The lists are reused, so what counts is how often they grow.
  const IRect bounds{0, 0, kSide, kSide};
  LastFrame last;
  std::vector<Leaf> now;
  std::vector<IRect> boxes;
  Scratch scratch;
  int grew = 0;
  for (uint64_t n = 300; n < 500; ++n) {
    now.clear();
    for (uint64_t k = 0; k < n; ++k) {
      const int at = int((k * 7 + n) % (kSide - 4));
      now.push_back({k, 1, {at, at, at + 4, at + 4}, true});
    }
    const size_t boxRoom = boxes.capacity(), keyRoom = last.byKey.capacity();
    changedBoxes(now, last, bounds, boxes, scratch);
    last.keep(now);
    grew += (boxes.capacity() != boxRoom) + (last.byKey.capacity() != keyRoom);
  }
  EXPECT_LE(grew, 6);
}

// Random boxes: the disjoint ones cover exactly their union, each pixel once.
TEST(ChangedBoxes, DisjointBoxesCoverTheUnionOnce) {
  std::mt19937 rng(7);
  auto coord = [&](int hi) { return std::uniform_int_distribution<int>(0, hi)(rng); };
  Scratch scratch;
  std::vector<IRect> region;
  for (int round = 0; round < 200; ++round) {
    std::vector<IRect> boxes;
    const int n = coord(20);
    for (int i = 0; i < n; ++i) {
      const int x = coord(kSide - 1), y = coord(kSide - 1);
      boxes.push_back(
          {x, y, std::min(kSide, x + 1 + coord(60)), std::min(kSide, y + 1 + coord(60))});
    }
    disjointBoxes(boxes, region, scratch);
    const auto want = coverage(boxes), got = coverage(region);
    for (size_t i = 0; i < want.size(); ++i)
      ASSERT_EQ(got[i], want[i] > 0 ? 1 : 0)
          << "round " << round << ", pixel " << i % kSide << ", " << i / kSide;
  }
}

}  // namespace
