// Pixel helpers of the compositor: colour transforms worked on whole surfaces, clearing, and
// the pixman image over a cairo image surface's pixels.
#pragma once

#include <cairo.h>
#include <pixman.h>

#include "rt/geom.h"

namespace rt {

// Applies `ct` to every pixel of an ARGB32 surface, in place.
void applyColorTransform(cairo_surface_t* s, const ColorTransform& ct);
// Every pixel transparent.
void clearSurface(cairo_surface_t* s);
// The pixman image over an image surface's pixels, made once and kept with the surface; null for
// a surface in error or of a format pixman is not handed.
pixman_image_t* pixmanImage(cairo_surface_t* s);

}  // namespace rt
