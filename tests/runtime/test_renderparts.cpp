// Parts of the compositor with logic of their own: how a clip's fractional edges are split into
// pixel spans, and how scratch surfaces are lent, taken back and let go.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "blit.h"
#include "scratchsurfaces.h"

namespace {

using namespace rt::compose;

TEST(ClipSpans, AClipSplitsIntoWholePixelsAndPartlyCoveredEdges) {
  struct Case {
    double lo, hi;
    std::vector<Span> want;
  };
  const std::vector<Case> cases = {
      {0, 10, {{0, 10, 1}}},
      {0.5, 10.25, {{0, 1, 0.5}, {1, 10, 1}, {10, 11, 0.25}}},
      {2.25, 2.75, {{2, 3, 0.5}}},             // inside one pixel
      {1.5, 2.5, {{1, 2, 0.5}, {2, 3, 0.5}}},  // two half pixels, no whole one
      {3, 3, {}},
      {5, 4, {}},
  };
  for (const Case& c : cases) {
    Span got[3];
    const int n = spans(c.lo, c.hi, got);
    ASSERT_EQ(n, int(c.want.size())) << c.lo << ".." << c.hi;
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(got[i].a, c.want[i].a) << c.lo << ".." << c.hi << " #" << i;
      EXPECT_EQ(got[i].b, c.want[i].b) << c.lo << ".." << c.hi << " #" << i;
      EXPECT_DOUBLE_EQ(got[i].cover, c.want[i].cover) << c.lo << ".." << c.hi << " #" << i;
    }
  }
}

uint32_t firstPixel(cairo_surface_t* s) {
  cairo_surface_flush(s);
  return *reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s));
}

TEST(ScratchSurfaces, ASurfaceIsLentOnceAtATimeComesBackClearAndGoesWhenIdleOrBroken) {
  uint64_t frame = 1;
  Faults faults;
  ScratchSurfaces scratch(frame, faults);

  cairo_surface_t* a = scratch.acquire(CAIRO_FORMAT_ARGB32, 8, 8);
  cairo_surface_t* b = scratch.acquire(CAIRO_FORMAT_ARGB32, 8, 8);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b) << "a surface in use is not lent twice";
  EXPECT_NE(scratch.acquire(CAIRO_FORMAT_A8, 8, 8), nullptr);

  cairo_t* cr = cairo_create(a);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  scratch.release(a);
  ASSERT_EQ(scratch.acquire(CAIRO_FORMAT_ARGB32, 8, 8), a) << "taken back, lent again";
  EXPECT_EQ(firstPixel(a), 0u) << "lent cleared";

  // One its borrower found unsound is never lent again.
  scratch.release(a, false);
  scratch.release(b);
  EXPECT_EQ(scratch.acquire(CAIRO_FORMAT_ARGB32, 8, 8), b);
  scratch.release(b);

  // Idle surfaces go once they have not been lent for longer than asked; lent ones stay.
  const size_t before = scratch.bytes();
  frame = 10;
  scratch.trim(20);
  EXPECT_EQ(scratch.bytes(), before);
  scratch.trim(2);
  EXPECT_EQ(scratch.bytes(), size_t(8 * 8)) << "only the A8 surface still lent is kept";
}

}  // namespace
