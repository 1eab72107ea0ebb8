#include "blit.h"

#include <cmath>
#include <cstdint>

#include "pixels.h"

namespace rt::compose {

Canvas canvasOn(cairo_t* cr, const IRect& clip, bool exact, const std::vector<IRect>* only) {
  cairo_surface_t* s = cairo_get_target(cr);
  // Pixman will write behind cairo's back: cairo must not take the surface for a clear one
  // (it would then paint over as if there were nothing under).
  cairo_surface_mark_dirty(s);
  return {cr,
          s,
          pixmanImage(s),
          Box{double(clip.x0), double(clip.y0), double(clip.x1), double(clip.y1)},
          exact,
          only,
          Matrix()};
}

int spans(double lo, double hi, Span out[3]) {
  const IRect px = outerPixels(lo, 0, hi, 0);
  const int a = px.x0, b = px.x1;
  if (b <= a) return 0;
  if (b - a == 1) {
    out[0] = {a, b, hi - lo};
    return 1;
  }
  const int ia = static_cast<int>(std::ceil(lo)), ib = static_cast<int>(std::floor(hi));
  int n = 0;
  if (ia > a) out[n++] = {a, ia, ia - lo};
  if (ib > ia) out[n++] = {ia, ib, 1};
  if (b > ib) out[n++] = {ib, b, hi - ib};
  return n;
}

Blitter::~Blitter() {
  for (pixman_image_t* m : alphaMasks_)
    if (m) pixman_image_unref(m);
  for (const SolidColour& c : solids_)
    if (c.image) pixman_image_unref(c.image);
}

namespace {

// As cairo takes an alpha: to 16 bits, then their top 8.
uint8_t alphaByte(double alpha) {
  return static_cast<uint8_t>(static_cast<uint32_t>(clamp01(alpha) * 65535 + 0.5) >> 8);
}

// A channel times an alpha, both of 0..255, rounded as pixman rounds a blend through a mask.
uint32_t times(uint32_t c, uint32_t a) {
  const uint32_t t = c * a + 0x80;
  return (t + (t >> 8)) >> 8;
}

}  // namespace

// The solid mask for `alpha`, none for full alpha; false when the alpha shows nothing.
bool Blitter::alphaMask(double alpha, pixman_image_t*& mask) {
  const uint8_t a = alphaByte(alpha);
  mask = nullptr;
  if (a == 0) return false;
  if (a == 255) return true;
  if (!alphaMasks_[a]) {
    const pixman_color_t c{0, 0, 0, static_cast<uint16_t>(a * 257)};
    alphaMasks_[a] = pixman_image_create_solid_fill(&c);
  }
  mask = alphaMasks_[a];
  return mask != nullptr;
}

void Blitter::blit(const Canvas& cv, cairo_surface_t* s, const Matrix& m, bool smooth, double alpha,
                   bool copy, const IRect* ink) {
  if (sliver(m)) return;
  const int sw = cairo_image_surface_get_width(s), sh = cairo_image_surface_get_height(s);
  pixman_image_t* image = cv.exact && cv.image ? pixmanImage(s) : nullptr;
  if (image) {
    cairo_surface_flush(s);
    if (pixmanBlit(cv, image, 0, 0, sw, sh, m, smooth, alpha, copy, ink)) return;
  }
  cairoBlit(cv, s, m, smooth, alpha, copy);
}

pixman_image_t* Blitter::solid(uint32_t colour) {
  // Open addressing by colour; when full, the table starts over.
  size_t i = (colour * 0x9E3779B1u) % kSolidColours;
  for (size_t n = 0; n < kSolidColours; ++n, i = (i + 1) % kSolidColours) {
    SolidColour& c = solids_[i];
    if (c.image && c.colour == colour) return c.image;
    if (c.image) continue;
    if (solidCount_ * 4 >= kSolidColours * 3) break;
    const auto wide = [colour](int shift) { return uint16_t(((colour >> shift) & 0xFF) * 257); };
    const pixman_color_t pc{wide(16), wide(8), wide(0), wide(24)};
    c.image = pixman_image_create_solid_fill(&pc);
    if (!c.image) return nullptr;
    c.colour = colour;
    ++solidCount_;
    return c.image;
  }
  for (SolidColour& c : solids_)
    if (c.image) pixman_image_unref(c.image), c = {};
  solidCount_ = 0;
  return solid(colour);
}

bool Blitter::fill(const Canvas& cv, uint32_t colour, const IRect& box, double alpha) {
  if (!cv.exact || !cv.image) return false;
  const Box& c = cv.clip;
  for (double v : {c.x0, c.y0, c.x1, c.y1})
    if (v != std::floor(v) && std::abs(v) < 1e9) return false;
  const uint32_t a = alphaByte(alpha);
  if (a == 0) return true;
  // The colour through the alpha as a mask would take it, then blended alone.
  uint32_t through = 0;
  for (int shift = 0; shift < 32; shift += 8)
    through |= times((colour >> shift) & 0xFF, a) << shift;
  if (through == 0) return true;
  pixman_image_t* src = solid(through);
  if (!src) return false;
  eachPart(cv, box.intersect(cv.clipPixels()), [&](const IRect& r) {
    pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, cv.image, 0, 0, 0, 0, r.x0, r.y0,
                             r.x1 - r.x0, r.y1 - r.y0);
  });
  return true;
}

bool Blitter::pixmanBlit(const Canvas& cv, pixman_image_t* src, int sx, int sy, int sw, int sh,
                         const Matrix& m, bool smooth, double alpha, bool copy, const IRect* ink) {
  // Pixel (X, Y) of the canvas shows the picture at T(X - ox + 1/2, Y - oy + 1/2): the origin
  // (ox, oy) is where the picture's box starts, so T stays small however far off it sits.
  IRect box;
  int ox = 0, oy = 0;
  pixman_transform_t t;
  bool moved = false;
  if (wholeTranslation(m)) {
    ox = static_cast<int>(m.tx), oy = static_cast<int>(m.ty);
    box = {ox, oy, ox + sw, oy + sh};
  } else {
    Box b;
    // A smoothed picture fades out over half a texel beyond its edge.
    const double fade = smooth ? 0.5 : 0;
    b.addRect({-fade, -fade, sw + 2 * fade, sh + 2 * fade}, m);
    box = b.pixels();
    ox = box.x0, oy = box.y0;
    const double det = m.a * m.d - m.b * m.c;
    const double ia = m.d / det, ib = -m.b / det, ic = -m.c / det, id = m.a / det;
    const double px = ox - m.tx, py = oy - m.ty;
    pixman_f_transform f{};
    f.m[0][0] = ia, f.m[0][1] = ic, f.m[0][2] = ia * px + ic * py;
    f.m[1][0] = ib, f.m[1][1] = id, f.m[1][2] = ib * px + id * py;
    f.m[2][2] = 1;
    moved = true;
    // Beyond what 16.16 fixed point holds (a picture shrunk almost to nothing) cairo paints.
    if (!pixman_transform_from_pixman_f_transform(&t, &f)) return false;
  }
  IRect area = box.intersect(cv.clipPixels());
  if (ink && !copy) {
    // A blend of fully transparent pixels leaves the canvas as it is; a filtered one reaches a
    // texel further.
    if (moved) {
      Box b;
      b.addRect({ink->x0 - 1.0, ink->y0 - 1.0, ink->x1 - ink->x0 + 2.0, ink->y1 - ink->y0 + 2.0},
                m);
      area = area.intersect(b.pixels());
    } else {
      area = area.intersect({ox + ink->x0, oy + ink->y0, ox + ink->x1, oy + ink->y1});
    }
  }
  if (area.empty()) return true;
  pixman_image_set_transform(src, moved ? &t : nullptr);
  pixman_image_set_filter(src, moved && smooth ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST,
                          nullptr, 0);
  pixman_image_set_repeat(src, PIXMAN_REPEAT_NONE);
  ox -= sx, oy -= sy;
  // The clip's columns and rows: whole pixels inside it, and a partly covered one at an edge
  // that falls inside a pixel. Each part is painted with its coverage as alpha.
  Span cols[3], rows[3];
  const int nc = spans(cv.clip.x0, cv.clip.x1, cols), nr = spans(cv.clip.y0, cv.clip.y1, rows);
  for (int j = 0; j < nr; ++j) {
    for (int i = 0; i < nc; ++i) {
      const IRect part = area.intersect({cols[i].a, rows[j].a, cols[i].b, rows[j].b});
      if (part.empty()) continue;
      const double cover = cols[i].cover * rows[j].cover;
      const bool replace = copy && cover >= 1;
      pixman_image_t* mask = nullptr;
      if (!replace && !alphaMask(alpha * cover, mask)) continue;
      const pixman_op_t op = replace ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
      eachPart(cv, part, [&](const IRect& c) {
        pixman_image_composite32(op, src, mask, cv.image, c.x0 - ox, c.y0 - oy, 0, 0, c.x0, c.y0,
                                 c.x1 - c.x0, c.y1 - c.y0);
      });
    }
  }
  return true;
}

// The same through cairo. On an exact canvas cairo paints the picture whole into a surface of
// its own, which pixman then blits like any other: a repaint of a few boxes then shows exactly
// what a whole one does, where cairo under those boxes as a clip would sample otherwise.
void Blitter::cairoBlit(const Canvas& cv, cairo_surface_t* s, const Matrix& m, bool smooth,
                        double alpha, bool copy) {
  const int sw = cairo_image_surface_get_width(s), sh = cairo_image_surface_get_height(s);
  if (cv.exact && cv.image) {
    Box b;
    b.addRect({-0.5, -0.5, sw + 1.0, sh + 1.0}, m);
    const IRect area = b.pixels().intersect(cv.clipPixels());
    if (area.empty()) return;
    const int w = area.x1 - area.x0, h = area.y1 - area.y0;
    cairo_surface_t* picture = scratch_.acquire(CAIRO_FORMAT_ARGB32, w, h);
    if (!picture) return;
    cairo_t* cr = cairo_create(picture);
    setMatrix(cr, mul(m, translation(-area.x0, -area.y0)));
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr),
                             smooth ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    const bool drawn = faults_.ok(cr, "painting a picture");
    cairo_destroy(cr);
    pixman_image_t* image = drawn ? pixmanImage(picture) : nullptr;
    if (image) {
      cairo_surface_flush(picture);
      // Blended, not copied: the surface holds the fading margin round the picture too.
      pixmanBlit(cv, image, 0, 0, w, h, translation(area.x0, area.y0), false, alpha, false);
    }
    scratch_.release(picture, drawn);
    return;
  }
  {
    cairo_t* cr = cv.cr;
    cairo_save(cr);
    if (cv.exact) {
      // Here the canvas's clip is not on cairo's context yet.
      cairo_identity_matrix(cr);
      cairo_rectangle(cr, cv.clip.x0, cv.clip.y0, cv.clip.x1 - cv.clip.x0, cv.clip.y1 - cv.clip.y0);
      cairo_clip(cr);
      if (cv.only) {
        for (const IRect& o : *cv.only) cairo_rectangle(cr, o.x0, o.y0, o.x1 - o.x0, o.y1 - o.y0);
        cairo_clip(cr);
      }
    }
    setMatrix(cr, m);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr),
                             smooth ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
    if (copy) {
      cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
      cairo_rectangle(cr, 0, 0, sw, sh);
      cairo_fill(cr);
    } else if (alpha >= 1) {
      cairo_paint(cr);
    } else {
      cairo_paint_with_alpha(cr, alpha);
    }
    cairo_restore(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
  }
}

}  // namespace rt::compose
