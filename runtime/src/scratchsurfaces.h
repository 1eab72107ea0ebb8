// Offscreen surfaces lent to a render for a layer, a mask's cover or a picture painted whole, and
// taken back for the next one of the same size: a frame makes none once the sizes have been seen.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "renderfaults.h"

namespace rt::compose {

class ScratchSurfaces {
 public:
  // `frame` is the compositor's render count, read when a surface is lent.
  ScratchSurfaces(const uint64_t& frame, Faults& faults) : frame_(frame), faults_(faults) {
    entries_.reserve(16);  // a frame's layers lend a few; the list is not grown mid-frame then
  }
  ~ScratchSurfaces();
  ScratchSurfaces(const ScratchSurfaces&) = delete;
  ScratchSurfaces& operator=(const ScratchSurfaces&) = delete;

  // A cleared surface, or null when none can be made (reported).
  cairo_surface_t* acquire(cairo_format_t format, int w, int h);
  // Takes `s` back. One that met an error (or that the caller says is unsound) is dropped, never
  // lent again.
  void release(cairo_surface_t* s, bool sound = true);
  // Drops idle surfaces not lent during the last `keep` renders.
  void trim(uint64_t keep);
  size_t bytes() const;

 private:
  struct Entry {
    cairo_surface_t* surface;
    cairo_format_t format;
    int w, h;
    bool inUse;
    uint64_t lastUsed;
  };
  const uint64_t& frame_;
  Faults& faults_;
  std::vector<Entry> entries_;
};

}  // namespace rt::compose
