// What a repaint of what changed repaints: the leaf records of two frames compared, the changed
// boxes folded into a few rectangles, and those made disjoint. Pure functions over rectangles;
// the vectors they are handed are reused frame after frame, so a steady frame allocates nothing.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace rt::repaint {

// Axis-aligned integer device rectangle.
struct IRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  IRect intersect(const IRect& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
  bool operator==(const IRect&) const = default;
};

// A leaf that paints, as one frame saw it: its place in the tree, a digest of everything that
// decides its pixels, and the device pixels it can touch.
struct Leaf {
  uint64_t key;
  uint64_t state;
  IRect box;
  bool exact;  // painted by pixman, not under a fractional clip of cairo's
};

// What joining two boxes (never empty) wastes: the pixels of their bounding rectangle that
// neither covers. Up to kSlack they are worth one rectangle.
inline constexpr int64_t kSlack = 32 * 32;
// More rectangles than this are joined, least waste first.
inline constexpr size_t kMaxRects = 16;

int64_t area(const IRect& r);
IRect join(const IRect& a, const IRect& b);
int64_t waste(const IRect& a, const IRect& b);

// The last frame's leaves, found by key.
struct LastFrame {
  std::vector<Leaf> leaves;
  std::vector<std::pair<uint64_t, uint32_t>> byKey;  // (key, index in leaves), sorted
  // Takes this frame's leaves (leaving `now` with the old ones' storage) as the last frame.
  void keep(std::vector<Leaf>& now);
};

struct Scratch {
  std::vector<uint8_t> matched;
  std::vector<IRect> merged;
  std::vector<int64_t> pairCost;
  std::vector<uint8_t> pairGone;
  std::vector<int> edges;
  std::vector<std::pair<int, int>> runs;
};

// The boxes, within `bounds`, where `now` differs from `last`: a leaf that came, went, changed
// or moved down past another one gives its old and its new pixels (one box when it moved a
// little).
void changedBoxes(const std::vector<Leaf>& now, const LastFrame& last, const IRect& bounds,
                  std::vector<IRect>& boxes, Scratch& scratch);
// Folds boxes into a few rectangles covering them: two join when joining them wastes little
// (overlap alone is no reason), and past kMaxRects the pair that wastes least joins.
void mergeBoxes(std::vector<IRect>& boxes, Scratch& scratch);
// The union of `boxes` as disjoint rectangles, band by band from the top.
void disjointBoxes(const std::vector<IRect>& boxes, std::vector<IRect>& region, Scratch& scratch);

}  // namespace rt::repaint
