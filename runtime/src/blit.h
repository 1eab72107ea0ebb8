// Pictures painted onto a canvas: straight through pixman, cairo's pixel engine, where the clip is
// an upright rectangle, and through cairo otherwise. A cairo paint costs a few microseconds of
// setting up whatever its size, and a pixman composite samples a transformed picture the same way
// for any part of the target, so a repaint of a few rectangles gives exactly the pixels of a whole
// one.
#pragma once

#include <cairo.h>
#include <pixman.h>

#include <vector>

#include "composegeom.h"
#include "renderfaults.h"
#include "scratchsurfaces.h"

namespace rt::compose {

// Where a render paints. While the clip in effect is an upright rectangle (`exact`), the blits go
// to pixman, which clips by itself and leaves cairo's context unclipped; a turned clip is cairo's,
// and so is every blit under it. `clip` is the rectangle, or the turned clip's bounds. `only`
// limits a repaint of what changed to those disjoint boxes.
struct Canvas {
  cairo_t* cr = nullptr;
  cairo_surface_t* surface = nullptr;
  pixman_image_t* image = nullptr;
  Box clip;
  bool exact = true;
  const std::vector<IRect>* only = nullptr;
  // From the render's device space to this surface's pixels: a layer's surface starts at the
  // layer's corner.
  Matrix place;
  IRect clipPixels() const {
    return clip.empty() ? IRect{} : outerPixels(clip.x0, clip.y0, clip.x1, clip.y1);
  }
};

// Calls `paint` with each part of `area` the canvas repaints: all of it, or where it meets each
// of the canvas's changed boxes.
template <class Paint>
void eachPart(const Canvas& cv, const IRect& area, const Paint& paint) {
  if (area.empty()) return;
  if (!cv.only) {
    paint(area);
    return;
  }
  for (const IRect& o : *cv.only)
    if (const IRect part = area.intersect(o); !part.empty()) paint(part);
}

// A canvas on `cr`'s target clipped to `clip`.
Canvas canvasOn(cairo_t* cr, const IRect& clip, bool exact, const std::vector<IRect>* only);

// Pixels [a, b) of a clip's extent, each covered `cover`.
struct Span {
  int a, b;
  double cover;
};
// A clip's extent from `lo` to `hi` as whole pixels inside it and a partly covered one at an edge
// that falls inside a pixel; answers how many spans (up to 3).
int spans(double lo, double hi, Span out[3]);

class Blitter {
 public:
  Blitter(ScratchSurfaces& scratch, Faults& faults) : scratch_(scratch), faults_(faults) {}
  ~Blitter();
  Blitter(const Blitter&) = delete;
  Blitter& operator=(const Blitter&) = delete;

  // Paints the picture `s` through `m` at `alpha` (or copies it, for an opaque picture on whole
  // pixels) onto the canvas, within its clip and, when given, its changed boxes. `ink`, when
  // given, holds every pixel of the picture that is not fully transparent: a blend paints only
  // where it can land.
  void blit(const Canvas& cv, cairo_surface_t* s, const Matrix& m, bool smooth, double alpha,
            bool copy = false, const IRect* ink = nullptr);
  // Paints the `sw` x `sh` pixels of `src` from (sx, sy) through `m` onto an exact canvas; (sx,
  // sy) must be (0, 0) unless `m` moves by whole pixels only. `ink` is in the picture's own
  // pixels, from (sx, sy). False when the transform is beyond what pixman takes.
  bool pixmanBlit(const Canvas& cv, pixman_image_t* src, int sx, int sy, int sw, int sh,
                  const Matrix& m, bool smooth, double alpha, bool copy,
                  const IRect* ink = nullptr);

  // Paints `box` of an exact canvas with `colour` (premultiplied ARGB) at `alpha`, as a blit of
  // a picture of that one colour paints it; false, painting nothing, when the canvas's clip
  // has an edge inside a pixel (a blit paints that edge part-covered).
  bool fill(const Canvas& cv, uint32_t colour, const IRect& box, double alpha);

 private:
  void cairoBlit(const Canvas& cv, cairo_surface_t* s, const Matrix& m, bool smooth, double alpha,
                 bool copy);
  bool alphaMask(double alpha, pixman_image_t*& mask);

  ScratchSurfaces& scratch_;
  Faults& faults_;
  // Solid masks of each alpha, made when first needed; none for full alpha.
  pixman_image_t* alphaMasks_[256] = {};
  // Solid colours as fills paint them, by colour: a fading wash takes each of its steps once.
  struct SolidColour {
    uint32_t colour = 0;
    pixman_image_t* image = nullptr;
  };
  static constexpr size_t kSolidColours = 512;
  SolidColour solids_[kSolidColours] = {};
  size_t solidCount_ = 0;
  pixman_image_t* solid(uint32_t colour);
};

}  // namespace rt::compose
