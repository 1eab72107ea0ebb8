/*
 * Pools cairo image surfaces: acquire lends an idle match or makes one, release idles or drops it,
 * and trim frees the long idle by render count.
 */
#include "scratchsurfaces.h"

#include "pixels.h"

namespace rt::compose {

ScratchSurfaces::~ScratchSurfaces() {
  for (auto& e : entries_) cairo_surface_destroy(e.surface);
}

cairo_surface_t* ScratchSurfaces::acquire(cairo_format_t format, int w, int h) {
  for (auto& e : entries_) {
    // Only an exact match in format and size is reused, and inUse keeps nested layers from sharing
    // one surface.
    if (!e.inUse && e.format == format && e.w == w && e.h == h) {
      e.inUse = true;
      e.lastUsed = frame_;
      clearSurface(e.surface);
      return e.surface;
    }
  }
  cairo_surface_t* made = cairo_image_surface_create(format, w, h);
  // Cairo hands back an error surface rather than null, so the status is what tells.
  if (!faults_.ok(made, "making a layer")) {
    cairo_surface_destroy(made);
    return nullptr;
  }
  entries_.push_back({made, format, w, h, true, frame_});
  return made;
}

// Entries are found again by surface: the vector may have grown meanwhile.
void ScratchSurfaces::release(cairo_surface_t* s, bool sound) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->surface != s) continue;
    if (sound && cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
      it->inUse = false;
    } else {
      cairo_surface_destroy(s);
      entries_.erase(it);
    }
    // Leaving here matters: erase has invalidated the iterator.
    return;
  }
}

void ScratchSurfaces::trim(uint64_t keep) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    // With keep 2 at frame 10, one last lent at 7 goes and one at 8 stays. Adding keep avoids
    // unsigned wrap in early frames.
    if (!it->inUse && it->lastUsed + keep < frame_) {
      cairo_surface_destroy(it->surface);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

size_t ScratchSurfaces::bytes() const {
  size_t n = 0;
  for (const auto& e : entries_)
    n += size_t(cairo_image_surface_get_stride(e.surface)) *
         cairo_image_surface_get_height(e.surface);
  return n;
}

}  // namespace rt::compose
