// The window's frame: the surface the stage is composed into and copied from. A surface cairo
// could not make, or one that fell into an error state, is never composed into nor copied from
// (its pixels would be NULL): it is made again at the next frame, and until that works frames
// are skipped. The first failure is logged; later ones are not.
#pragma once

#include <cairo.h>

#include "rt/core.h"

namespace rt {

class FrameSurface {
 public:
  explicit FrameSurface(Log& log) : log_(log) {}
  ~FrameSurface();
  FrameSurface(const FrameSurface&) = delete;
  FrameSurface& operator=(const FrameSurface&) = delete;

  // The surface for this frame, or null to skip it. `fresh` is set when the surface is new:
  // the whole of it must be shown, not just what the next compose repaints.
  cairo_surface_t* get(int width, int height, bool& fresh);

 private:
  Log& log_;
  cairo_surface_t* surface_ = nullptr;
  bool reported_ = false;
};

}  // namespace rt
