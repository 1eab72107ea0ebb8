// Vector shapes and text fields rasterised once per content version and scale step, so a steady
// frame only blits them; a colour-transformed copy is kept beside a raster while it is shown so.
#pragma once

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "composegeom.h"
#include "renderfaults.h"

namespace rt::compose {

// Raster scales come in steps of 2^(1/8), so a slowly scaling shape re-rasterises rarely: the
// step for `m`, and its scale; INT32_MIN for a scale too small to draw.
int scaleBucket(const Matrix& m, double& scale);

class RasterCache {
 public:
  // A rasterised shape or text field at one scale, plus an optional colour-transformed copy.
  struct Raster {
    std::weak_ptr<const DisplayObject> owner;
    uint64_t version = 0;
    cairo_surface_t* surface = nullptr;
    double originX = 0, originY = 0;  // local point at the surface's (0,0)
    bool blank = false;               // nothing drawn at all
    cairo_surface_t* tinted = nullptr;
    ColorTransform tint;
    uint64_t lastUsed = 0;
    // Set when the raster is one colour (`solidColour`, premultiplied) over `solidBox` (its
    // pixels) and clear elsewhere, as a wash or a panel is: painted as a fill of that colour,
    // which reads no pixels.
    bool solid = false;
    uint32_t solidColour = 0;
    IRect solidBox;
    bool shared = false;  // a look's, kept while any shape with the look is shown
  };

  RasterCache(const uint64_t& frame, Faults& faults);
  ~RasterCache();
  RasterCache(const RasterCache&) = delete;
  RasterCache& operator=(const RasterCache&) = delete;

  // The entry for `o` at scale step `bucket`, marked used; a new one is stale, so it is drawn.
  // A shape with a look shares the entry of its look, held by no object. Null for an object no
  // one holds: the caller rasterises into one of its own.
  Raster* entry(const DisplayObject& o, int bucket);
  // The content version an entry of `o` is drawn at: a look's picture never changes.
  static uint64_t versionOf(const DisplayObject& o);
  // Marks what `o` shows at `bucket` used, when there is one: it stays while `o` is on show.
  void touch(const DisplayObject& o, int bucket);
  // Draws `paint` (over local bounds `lb`, content `version`) into `r` at `scale`, keeping only
  // its inked part. False when no surface can be made (reported; `r` is left empty).
  template <class Paint>
  bool rasterise(Raster& r, const Rectangle& lb, double scale, bool text, const Paint& paint,
                 uint64_t version);
  // `r`'s pixels with `tint` applied, kept with it; null when no surface can be made.
  cairo_surface_t* tinted(Raster& r, const ColorTransform& tint);
  static void release(Raster& r);

  // Drops rasters whose owner is gone or that were not used in the last `keep` renders.
  void trim(uint64_t keep);
  size_t bytes() const;

 private:
  // An object's rasters by the object, a look's by its family and variant.
  struct Key {
    const void* obj;
    int bucket;
    int variant = 0;
    bool look = false;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return std::hash<const void*>()(k.obj) ^
             (static_cast<size_t>(k.bucket) * 0x9E3779B97F4A7C15u) ^
             (static_cast<size_t>(k.variant) * 0xC2B2AE3D27D4EB4Fu);
    }
  };
  static const Shape::Look* lookOf(const DisplayObject& o);
  static Key keyOf(const DisplayObject& o, int bucket);
  using Map = std::unordered_map<Key, Raster, KeyHash>;
  static void trimToInk(Raster& r, double scale);

  const uint64_t& frame_;
  Faults& faults_;
  Map rasters_;
  std::vector<Map::node_type> spares_;
};

template <class Paint>
bool RasterCache::rasterise(Raster& r, const Rectangle& lb, double scale, bool text,
                            const Paint& paint, uint64_t version) {
  release(r);
  // One pixel of margin keeps antialiased edges whole.
  const double pad = text ? 0 : 1 / scale;
  const double ox = lb.x - pad, oy = lb.y - pad;
  const int w = static_cast<int>(std::ceil(std::min((lb.width + 2 * pad) * scale, 4096.0)));
  const int h = static_cast<int>(std::ceil(std::min((lb.height + 2 * pad) * scale, 4096.0)));
  r.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(w, 1), std::max(h, 1));
  if (!faults_.ok(r.surface, "rasterising")) {
    release(r);
    return false;
  }
  cairo_t* c = cairo_create(r.surface);
  cairo_scale(c, scale, scale);
  cairo_translate(c, -ox, -oy);
  paint(c);
  faults_.ok(c, "rasterising");
  cairo_destroy(c);
  r.originX = ox;
  r.originY = oy;
  trimToInk(r, scale);
  r.version = version;
  return true;
}

}  // namespace rt::compose
