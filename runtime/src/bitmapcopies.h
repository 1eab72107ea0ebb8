// What a bitmap is painted from when not its own pixels: a crop of them by its window and/or a
// colour-transformed copy, and a pixman view onto a crop, each kept while the bitmap shows it.
#pragma once

#include <cairo.h>
#include <pixman.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "composegeom.h"
#include "renderfaults.h"

namespace rt::compose {

class BitmapCopies {
 public:
  BitmapCopies(const uint64_t& frame, Faults& faults);
  ~BitmapCopies();
  BitmapCopies(const BitmapCopies&) = delete;
  BitmapCopies& operator=(const BitmapCopies&) = delete;

  // A pixman image onto `crop` of `data`'s pixels, which resampling sees nothing beyond; null
  // for a bitmap no one holds or pixels of another format.
  pixman_image_t* cropView(const Bitmap& b, const std::shared_ptr<BitmapData>& data,
                           const IRect& crop);
  // `crop` of `data`'s pixels with `tint` applied. Kept with `b` unless `owned` is set on entry
  // (a copy is wanted, as for a bitmap drawn into its own pixels) or `b` is held by no one; then
  // `owned` is set and the caller destroys the surface. Null when none can be made.
  cairo_surface_t* copy(const Bitmap& b, const std::shared_ptr<BitmapData>& data, const IRect& crop,
                        const ColorTransform& tint, bool& owned);
  // Marks what `b` is painted from used: it stays while `b` is on show.
  void touch(const DisplayObject& b);

  // Drops copies whose bitmap or pixels are gone or that were not used in the last `keep`
  // renders.
  void trim(uint64_t keep);
  size_t bytes() const;

 private:
  struct Derived {
    std::weak_ptr<const DisplayObject> owner;
    std::weak_ptr<BitmapData> data;
    uint64_t dataVersion = 0;
    IRect crop;
    ColorTransform tint;
    cairo_surface_t* surface = nullptr;
    // A crop shown through a transform: a pixman image onto the crop's own pixels.
    pixman_image_t* view = nullptr;
    IRect viewCrop;
    const cairo_surface_t* viewOf = nullptr;
    uint64_t lastUsed = 0;
  };
  using Map = std::unordered_map<const void*, Derived>;
  static void release(Derived& d);

  const uint64_t& frame_;
  Faults& faults_;
  Map derived_;
  std::vector<Map::node_type> spares_;
};

}  // namespace rt::compose
