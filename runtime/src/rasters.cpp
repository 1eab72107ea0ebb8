/*
 * Keeps drawn shapes and text in a map keyed by object or shared look plus a scale step. A caller
 * gets the step from scaleBucket and the slot from entry, calls rasterise when the slot has no
 * surface or another version, and may then ask for a tinted copy. Rasterising ends in trimToInk,
 * which shrinks the surface and notes blank or single-colour results. Slots are stamped with the
 * caller's frame counter, held by reference, and trim compares those stamps to drop old ones.
 */
#include "rasters.h"

#include "cacheentry.h"
#include "pixels.h"

namespace rt::compose {

int scaleBucket(const Matrix& m, double& scale) {
  const double s = std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
  // Negated so that a NaN is refused too; `scale` is then left as it was.
  if (!(s > 1e-6)) return INT32_MIN;
  // A stretch of 1.5 gives log2 * 8 = 4.68, so step 5 and a scale of about 1.54. The clamp below
  // limits scales to 1/64..8.
  int k = std::abs(s - 1) < 1e-9 ? 0 : static_cast<int>(std::lround(std::log2(s) * 8));
  k = std::clamp(k, -48, 24);
  scale = std::exp2(k / 8.0);
  return k;
}

RasterCache::RasterCache(const uint64_t& frame, Faults& faults) : frame_(frame), faults_(faults) {
  stockSpares(rasters_, spares_, Key{nullptr, 0});
}

RasterCache::~RasterCache() {
  for (auto& [k, r] : rasters_) release(r);
}

// Can be called again on an emptied raster. The null surface is what makes a painter draw it anew.
void RasterCache::release(Raster& r) {
  if (r.surface) cairo_surface_destroy(r.surface);
  if (r.tinted) cairo_surface_destroy(r.tinted);
  r.surface = r.tinted = nullptr;
  r.solid = false;
}

const Shape::Look* RasterCache::lookOf(const DisplayObject& o) {
  if (o.kind() != DisplayObject::Kind::Shape) return nullptr;
  const Shape::Look& look = static_cast<const Shape&>(o).look();
  return look.family ? &look : nullptr;
}

RasterCache::Key RasterCache::keyOf(const DisplayObject& o, int bucket) {
  if (const Shape::Look* look = lookOf(o)) return Key{look->family, bucket, look->variant, true};
  return Key{&o, bucket};
}

uint64_t RasterCache::versionOf(const DisplayObject& o) {
  return lookOf(o) ? 0 : o.contentVersion();
}

RasterCache::Raster* RasterCache::entry(const DisplayObject& o, int bucket) {
  if (lookOf(o)) {
    Raster& r = cacheEntry(rasters_, spares_, keyOf(o, bucket));
    // Version 1 differs from the 0 that versionOf gives for a look; rasterise then stores 0, and
    // the slot stays current.
    if (!r.shared) {
      r.shared = true;
      r.version = 1;  // forces the first raster
    }
    r.lastUsed = frame_;
    return &r;
  }
  auto self = o.weak_from_this();
  if (self.expired()) return nullptr;
  Raster& r = cacheEntry(rasters_, spares_, Key{&o, bucket});
  // Keys hold a bare address, which a new object may reuse. An expired owner reveals that, and the
  // old surfaces must be freed before the reset loses their pointers.
  if (r.owner.expired()) {
    release(r);
    r = Raster{};
    r.owner = self;
    r.version = o.contentVersion() + 1;  // forces the first raster
  }
  r.lastUsed = frame_;
  return &r;
}

void RasterCache::touch(const DisplayObject& o, int bucket) {
  if (auto it = rasters_.find(keyOf(o, bucket)); it != rasters_.end()) it->second.lastUsed = frame_;
}

// Rasters keep only their inked part: text fields are mostly empty space.
void RasterCache::trimToInk(Raster& r, double scale) {
  cairo_surface_t* s = r.surface;
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  // Starts inside out, so the first inked pixel sets all four edges, and without ink x1 stays at
  // 0, which reads as blank.
  int x0 = w, y0 = h, x1 = 0, y1 = 0;
  // Whether every inked pixel has one colour, and how many there are.
  uint32_t colour = 0;
  bool oneColour = true;
  int64_t inked = 0;
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      if (row[x] == 0) continue;
      if (inked++ == 0) colour = row[x];
      oneColour = oneColour && row[x] == colour;
      x0 = std::min(x0, x), x1 = std::max(x1, x + 1);
      y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
    }
  }
  r.blank = x1 <= x0;
  // The surface is kept even when blank, as a null one would be drawn again at every paint.
  if (r.blank) return;
  r.solid = oneColour && inked == int64_t(x1 - x0) * (y1 - y0);
  r.solidColour = colour;
  r.solidBox = {x0, y0, x1, y1};
  // Trims only when the ink's box is at most three quarters of the surface: of 100x100, a box of
  // 80x90 is cut out, one of 80x95 is not.
  if ((x1 - x0) * (y1 - y0) * 4 > w * h * 3) return;
  cairo_surface_t* t = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, x1 - x0, y1 - y0);
  if (cairo_surface_status(t) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(t);  // the untrimmed raster does as well
    return;
  }
  cairo_t* c = cairo_create(t);
  cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(c, s, -x0, -y0);
  cairo_paint(c);
  cairo_destroy(c);
  cairo_surface_destroy(s);
  r.surface = t;
  // The origin is in local units: cutting 30 pixels at scale 2 moves it by 15.
  r.originX += x0 / scale;
  r.originY += y0 / scale;
  r.solidBox = {0, 0, x1 - x0, y1 - y0};
}

cairo_surface_t* RasterCache::tinted(Raster& r, const ColorTransform& tint) {
  // Matching the tint is enough, since rasterise releases the tinted copy whenever the pixels are
  // redrawn.
  if (r.tinted && r.tint == tint) return r.tinted;
  cairo_surface_t* src = r.surface;
  if (r.tinted) cairo_surface_destroy(r.tinted);
  r.tinted = cairo_surface_create_similar_image(src, CAIRO_FORMAT_ARGB32,
                                                cairo_image_surface_get_width(src),
                                                cairo_image_surface_get_height(src));
  if (!faults_.ok(r.tinted, "tinting")) {
    cairo_surface_destroy(r.tinted);
    r.tinted = nullptr;
    return nullptr;
  }
  cairo_t* c = cairo_create(r.tinted);
  cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(c, src, 0, 0);
  cairo_paint(c);
  cairo_destroy(c);
  applyColorTransform(r.tinted, tint);
  r.tint = tint;
  return r.tinted;
}

void RasterCache::trim(uint64_t keep) {
  sweepCache(
      rasters_, spares_,
      [&](const Raster& r) {
        // Shared slots never have an owner, so only age drops them. With `keep` 60, a raster last
        // used in frame 100 goes from frame 161 on; adding rather than subtracting avoids unsigned
        // wrap-around in early frames.
        return (!r.shared && r.owner.expired()) || r.lastUsed + keep < frame_;
      },
      [](Raster& r) { release(r); });
}

size_t RasterCache::bytes() const {
  size_t n = 0;
  for (const auto& [key, r] : rasters_)
    for (cairo_surface_t* s : {r.surface, r.tinted})
      if (s) n += size_t(cairo_image_surface_get_stride(s)) * cairo_image_surface_get_height(s);
  return n;
}

}  // namespace rt::compose
