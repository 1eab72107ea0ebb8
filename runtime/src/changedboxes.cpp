#include "changedboxes.h"

#include <algorithm>
#include <climits>

namespace rt::repaint {

int64_t area(const IRect& r) {
  return int64_t(r.x1 - r.x0) * (r.y1 - r.y0);
}

IRect join(const IRect& a, const IRect& b) {
  return IRect{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1),
               std::max(a.y1, b.y1)};
}

int64_t waste(const IRect& a, const IRect& b) {
  const int64_t overlapW = std::max(0, std::min(a.x1, b.x1) - std::max(a.x0, b.x0));
  const int64_t overlapH = std::max(0, std::min(a.y1, b.y1) - std::max(a.y0, b.y0));
  return area(join(a, b)) - area(a) - area(b) + overlapW * overlapH;
}

// Room in a work list for what a frame may put in it. A list that must grow takes half as much
// again, so the lists stop growing within the first frames instead of at each new most.
template <class T>
void makeRoom(std::vector<T>& list, size_t wanted) {
  constexpr size_t kLeast = 256;
  if (list.capacity() < wanted) list.reserve(std::max(kLeast, wanted + wanted / 2));
}

void LastFrame::keep(std::vector<Leaf>& now) {
  leaves.swap(now);
  // The next frame records its leaves into `now`, and the two alternate.
  makeRoom(now, leaves.size());
  makeRoom(byKey, leaves.size());
  byKey.clear();
  for (uint32_t i = 0; i < leaves.size(); ++i) byKey.emplace_back(leaves[i].key, i);
  std::sort(byKey.begin(), byKey.end());
}

void changedBoxes(const std::vector<Leaf>& now, const LastFrame& last, const IRect& bounds,
                  std::vector<IRect>& boxes, Scratch& scratch) {
  boxes.clear();
  // At most two boxes a leaf of this frame, and one a leaf gone since the last.
  makeRoom(boxes, 2 * now.size() + last.leaves.size());
  auto dirty = [&](const IRect& b) {
    const IRect c = b.intersect(bounds);
    if (!c.empty()) boxes.push_back(c);
  };
  std::vector<uint8_t>& matched = scratch.matched;
  makeRoom(matched, last.leaves.size());
  matched.assign(last.leaves.size(), 0);
  uint32_t highest = 0;
  for (const Leaf& leaf : now) {
    auto it = std::lower_bound(last.byKey.begin(), last.byKey.end(),
                               std::make_pair(leaf.key, uint32_t{0}));
    if (it == last.byKey.end() || it->first != leaf.key || matched[it->second]) {
      dirty(leaf.box);  // new here
      continue;
    }
    const uint32_t j = it->second;
    const Leaf& was = last.leaves[j];
    matched[j] = 1;
    if (was.state != leaf.state || was.box != leaf.box || j < highest) {
      // Changed, or now painted over something it was under. A leaf that moved a little is one
      // box.
      const IRect a = was.box.intersect(bounds), b = leaf.box.intersect(bounds);
      if (!a.empty() && !b.empty() && waste(a, b) <= kSlack) {
        boxes.push_back(join(a, b));
      } else {
        dirty(a);
        dirty(b);
      }
    }
    highest = std::max(highest, j);
  }
  for (size_t j = 0; j < last.leaves.size(); ++j)
    if (!matched[j]) dirty(last.leaves[j].box);  // gone
}

void mergeBoxes(std::vector<IRect>& boxes, Scratch& scratch) {
  std::vector<IRect>& out = scratch.merged;
  out.clear();
  // The two lists trade places below: each needs the room the changed boxes took.
  if (out.capacity() < boxes.capacity()) out.reserve(boxes.capacity());
  // No two rectangles in `out` would join.
  auto contains = [](const IRect& a, const IRect& b) {
    return a.x0 <= b.x0 && a.y0 <= b.y0 && a.x1 >= b.x1 && a.y1 >= b.y1;
  };
  for (IRect box : boxes) {
    bool within = false;
    for (size_t k = 0; k < out.size();) {
      if (contains(out[k], box)) {
        within = true;  // changes nothing
        break;
      }
      if (waste(out[k], box) <= kSlack) {
        const bool grows = !contains(box, out[k]);
        box = join(out[k], box);
        out[k] = out.back();
        out.pop_back();
        if (grows) k = 0;  // the grown box may now take in others
      } else {
        ++k;
      }
    }
    if (!within) out.push_back(box);
  }
  if (out.size() > kMaxRects) {
    // What each pair would waste, worked out once; a join only changes its own row.
    const size_t n = out.size();
    std::vector<int64_t>& cost = scratch.pairCost;
    makeRoom(cost, n * n);
    cost.assign(n * n, INT64_MAX);
    for (size_t i = 0; i < n; ++i)
      for (size_t j = i + 1; j < n; ++j) cost[i * n + j] = waste(out[i], out[j]);
    std::vector<uint8_t>& gone = scratch.pairGone;
    makeRoom(gone, n);
    gone.assign(n, 0);
    for (size_t left = n; left > kMaxRects; --left) {
      size_t bi = 0, bj = 1;
      int64_t best = INT64_MAX;
      for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n && !gone[i]; ++j)
          if (!gone[j] && cost[i * n + j] < best) best = cost[i * n + j], bi = i, bj = j;
      out[bi] = join(out[bi], out[bj]);
      gone[bj] = 1;
      for (size_t k = 0; k < n; ++k) {
        if (gone[k] || k == bi) continue;
        cost[std::min(k, bi) * n + std::max(k, bi)] = waste(out[k], out[bi]);
      }
    }
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i)
      if (!gone[i]) out[kept++] = out[i];
    out.resize(kept);
  }
  boxes.swap(out);
}

// Each band lies between two consecutive rectangle edges and holds the merged runs of the
// rectangles across it; a band with the same runs as the one above only makes that one's boxes
// taller.
void disjointBoxes(const std::vector<IRect>& boxes, std::vector<IRect>& region, Scratch& scratch) {
  std::vector<int>& edges = scratch.edges;
  std::vector<std::pair<int, int>>& runs = scratch.runs;
  edges.clear();
  // Two edges a box; a band holds at most a run a box.
  makeRoom(edges, 2 * boxes.size());
  makeRoom(runs, boxes.size());
  makeRoom(region, 2 * boxes.size() * boxes.size());
  for (const IRect& b : boxes) edges.push_back(b.y0), edges.push_back(b.y1);
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  region.clear();
  size_t above = 0;  // where the band above starts in `region`
  for (size_t e = 0; e + 1 < edges.size(); ++e) {
    const int y0 = edges[e], y1 = edges[e + 1];
    runs.clear();
    for (const IRect& b : boxes)
      if (b.y0 <= y0 && b.y1 >= y1) runs.push_back({b.x0, b.x1});
    std::sort(runs.begin(), runs.end());
    size_t merged = 0;
    for (const auto& run : runs) {
      if (merged > 0 && run.first <= runs[merged - 1].second)
        runs[merged - 1].second = std::max(runs[merged - 1].second, run.second);
      else
        runs[merged++] = run;
    }
    runs.resize(merged);
    const size_t here = region.size();
    bool same = here - above == merged && merged > 0 && region[above].y1 == y0;
    for (size_t i = 0; same && i < merged; ++i)
      same = region[above + i].x0 == runs[i].first && region[above + i].x1 == runs[i].second;
    if (same) {
      for (size_t i = above; i < here; ++i) region[i].y1 = y1;
      continue;
    }
    above = here;
    for (const auto& run : runs) region.push_back({run.first, y0, run.second, y1});
  }
}

}  // namespace rt::repaint
