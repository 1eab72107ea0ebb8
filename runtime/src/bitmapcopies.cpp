/*
 * Keeps one entry per bitmap, looked up by the bitmap's address, that holds a painted copy and a
 * borrowed view side by side. The view and copy paths check what an entry was made from, reuse it
 * if that still matches and rebuild it otherwise, stamping it with the current frame. The sweep
 * goes by those stamps and by weak pointers, so an entry keeps neither its bitmap nor its pixels
 * alive.
 */
#include "bitmapcopies.h"

#include "cacheentry.h"
#include "pixels.h"

namespace rt::compose {

// The counter is held by reference, so stamps follow it as it advances; it must outlive this
// object. Null works as the stocking key because entries are keyed by real object addresses.
BitmapCopies::BitmapCopies(const uint64_t& frame, Faults& faults) : frame_(frame), faults_(faults) {
  stockSpares(derived_, spares_, nullptr);
}

// Derived holds raw handles with no destructor of its own. Nodes among the spares were released
// before they were put there.
BitmapCopies::~BitmapCopies() {
  for (auto& [k, d] : derived_) release(d);
}

void BitmapCopies::release(Derived& d) {
  if (d.surface) cairo_surface_destroy(d.surface);
  if (d.view) pixman_image_unref(d.view);
  d.surface = nullptr;
  d.view = nullptr;
}

pixman_image_t* BitmapCopies::cropView(const Bitmap& b, const std::shared_ptr<BitmapData>& data,
                                       const IRect& crop) {
  auto self = b.weak_from_this();
  if (self.expired()) return nullptr;
  Derived& d = cacheEntry(derived_, spares_, static_cast<const void*>(&b));
  // An address can be reused by a new bitmap once the old one dies; the expired owner gives that
  // away.
  if (d.owner.expired() || d.owner.lock().get() != &b) {
    release(d);
    d = Derived{};
    d.owner = self;
  }
  d.lastUsed = frame_;
  cairo_surface_t* s = data->surface();
  // No version check here, unlike for a copy: the view reads the live pixels, so edits show
  // through it.
  if (d.view && d.viewOf == s && d.data.lock() == data && d.viewCrop.x0 == crop.x0 &&
      d.viewCrop.y0 == crop.y0 && d.viewCrop.x1 == crop.x1 && d.viewCrop.y1 == crop.y1)
    return d.view;
  if (d.view) pixman_image_unref(d.view);
  d.view = nullptr;
  if (cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32) return nullptr;
  const int stride = cairo_image_surface_get_stride(s);
  // Rows are stepped in bytes, columns in pixels: with a stride of 400, a crop at (3, 2) starts
  // 800 + 12 bytes in.
  auto* bits = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) +
                                           static_cast<size_t>(crop.y0) * stride) +
               crop.x0;
  d.view = pixman_image_create_bits_no_clear(PIXMAN_a8r8g8b8, crop.x1 - crop.x0, crop.y1 - crop.y0,
                                             bits, stride);
  d.viewOf = s;
  d.viewCrop = crop;
  // Both halves of the entry share `data`, so an old copy left here could pass for one of the new
  // pixels if the versions happened to agree.
  if (d.data.lock() != data) {
    // The copy, if any, was of other pixels.
    if (d.surface) cairo_surface_destroy(d.surface);
    d.surface = nullptr;
    d.data = data;
  }
  return d.view;
}

cairo_surface_t* BitmapCopies::copy(const Bitmap& b, const std::shared_ptr<BitmapData>& data,
                                    const IRect& crop, const ColorTransform& tint, bool& owned) {
  auto self = b.weak_from_this();
  Derived temp;
  Derived* d = &temp;
  if (!owned && !self.expired()) {
    d = &cacheEntry(derived_, spares_, static_cast<const void*>(&b));
    if (d->owner.expired()) {
      release(*d);
      *d = Derived{};
      d->owner = self;
    }
    d->lastUsed = frame_;
    if (d->surface && d->data.lock() == data && d->dataVersion == data->version() &&
        d->crop.x0 == crop.x0 && d->crop.y0 == crop.y0 && d->crop.x1 == crop.x1 &&
        d->crop.y1 == crop.y1 && d->tint == tint)
      return d->surface;
  } else {
    owned = true;
  }
  const int w = crop.x1 - crop.x0, h = crop.y1 - crop.y0;
  if (!d->surface || cairo_image_surface_get_width(d->surface) != w ||
      cairo_image_surface_get_height(d->surface) != h) {
    release(*d);
    d->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (!faults_.ok(d->surface, "cropping a bitmap")) {
      release(*d);
      return nullptr;
    }
  }
  cairo_t* c = cairo_create(d->surface);
  // A kept surface of the right size is painted again with its old pixels still in it; SOURCE
  // replaces them, transparent parts included, where a blend would let them show.
  cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(c, data->surface(), -crop.x0, -crop.y0);
  cairo_paint(c);
  faults_.ok(c, "cropping a bitmap");
  cairo_destroy(c);
  if (tint != kNoTint) applyColorTransform(d->surface, tint);
  d->data = data;
  d->dataVersion = data->version();
  d->crop = crop;
  d->tint = tint;
  return d->surface;
}

void BitmapCopies::touch(const DisplayObject& b) {
  if (auto it = derived_.find(&b); it != derived_.end()) it->second.lastUsed = frame_;
}

void BitmapCopies::trim(uint64_t keep) {
  sweepCache(
      derived_, spares_,
      [&](const Derived& d) {
        // With `keep` 2, an entry last used in frame 10 survives frame 12 and goes in frame 13.
        return d.owner.expired() || d.data.expired() || d.lastUsed + keep < frame_;
      },
      [](Derived& d) { release(d); });
}

size_t BitmapCopies::bytes() const {
  size_t n = 0;
  for (const auto& [key, d] : derived_)
    if (d.surface)
      n += size_t(cairo_image_surface_get_stride(d.surface)) *
           cairo_image_surface_get_height(d.surface);
  return n;
}

}  // namespace rt::compose
