// Plain geometry the clips draw at run time (bars, masks, overlays, shadows): cheap to draw at
// any scale, so it is not baked into the sheets.
#pragma once

#include <cairo.h>

#include <cstdint>

namespace clipart {

// A rectangle of one colour.
void fillRect(cairo_t* cr, double x, double y, double w, double h, uint32_t rgb, double alpha = 1);
// A glossy meter fill of w by h from (0, 0).
void meterBar(cairo_t* cr, double w, double h, uint32_t rgb);
// The soft shadow under a flying dish, filling (0, 0, w, h).
void shadowEllipse(cairo_t* cr, double w, double h);
// An opaque disc (mask art).
void disc(cairo_t* cr, double cx, double cy, double r);
// The eaten part of a dish: frame 1 covers the whole picture window (-75..75, -100..50), each
// later frame takes more bites, frame 67 leaves nothing.
void biteMask(cairo_t* cr, int frame);
constexpr int kBiteFrames = 67;
// What biteMask draws on a frame, as a number: frames with the same number draw the same mask
// (a bite takes several frames), so one shape can serve them all.
int biteMaskLook(int frame);

}  // namespace clipart
