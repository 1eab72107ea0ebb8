/*
 * Keeps an image surface per display object across frames so that unchanged layers need no
 * repainting. record notes a frame's digests, find turns one into a cache entry, surface readies
 * that entry for painting, and trim drops stale entries. The frame counter is held by reference,
 * so it must outlive this object.
 */
#include "keptlayers.h"

#include <algorithm>

#include "cacheentry.h"
#include "pixels.h"

namespace rt::compose {

KeptLayers::KeptLayers(const uint64_t& frame) : frame_(frame) {
  stockSpares(layers_, spares_, nullptr);
  digests_.reserve(64);
}

KeptLayers::~KeptLayers() {
  for (auto& [k, l] : layers_)
    if (l.surface) cairo_surface_destroy(l.surface);
}

void KeptLayers::record(const DisplayObject& o, uint64_t digest) {
  digests_.emplace_back(&o, digest);
  if (auto kept = layers_.find(&o); kept != layers_.end()) kept->second.lastUsed = frame_;
}

KeptLayers::Layer* KeptLayers::find(const DisplayObject& o, uint64_t& digest) {
  auto it =
      std::find_if(digests_.begin(), digests_.end(), [&o](const auto& d) { return d.first == &o; });
  auto self = o.weak_from_this();
  if (it == digests_.end() || self.expired()) return nullptr;
  digest = it->second;
  Layer& k = cacheEntry(layers_, spares_, static_cast<const void*>(&o));
  // Entries are keyed by address, which a new object can reuse after the old one dies. The weak
  // owner tells them apart, and on a mismatch the old pixels are dropped.
  if (k.owner.expired() || k.owner.lock().get() != &o) {
    if (k.surface) cairo_surface_destroy(k.surface);
    k = Layer{};
    k.owner = self;
  }
  k.lastUsed = frame_;
  return &k;
}

cairo_surface_t* KeptLayers::surface(Layer& k, int w, int h) {
  // The old pixels are lost on each path below, so the entry stays invalid until it is marked
  // valid again after painting.
  k.valid = false;
  if (k.surface && cairo_image_surface_get_width(k.surface) == w &&
      cairo_image_surface_get_height(k.surface) == h) {
    clearSurface(k.surface);
    return k.surface;
  }
  if (k.surface) cairo_surface_destroy(k.surface);
  k.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(k.surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(k.surface);
    k.surface = nullptr;
  }
  return k.surface;
}

void KeptLayers::trim(uint64_t keep) {
  // With `keep` 2 at frame 10, a layer last used at 8 stays and one from 7 goes. Adding to
  // lastUsed avoids the unsigned wrap that frame_ - keep would have in early frames.
  sweepCache(
      layers_, spares_,
      [&](const Layer& l) { return l.owner.expired() || l.lastUsed + keep < frame_; },
      [](Layer& l) {
        if (l.surface) cairo_surface_destroy(l.surface);
        l.surface = nullptr;
        l.owner.reset();  // a kept node must not keep a gone object's storage
      });
}

size_t KeptLayers::bytes() const {
  size_t n = 0;
  for (const auto& [key, l] : layers_)
    if (l.surface)
      n += size_t(cairo_image_surface_get_stride(l.surface)) *
           cairo_image_surface_get_height(l.surface);
  return n;
}

}  // namespace rt::compose
