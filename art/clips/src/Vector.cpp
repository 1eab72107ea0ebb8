/*
 * Draws small shapes directly on the caller's context: plain and shaded bars, a soft shadow, a
 * disc and the mask that eats a dish away. The shapes set their own colour and use up their path.
 * The mask gets its number of bites from biteMaskLook(), so frames with the same look give the
 * same mask.
 */
#include "clipart/Vector.h"

#include <cmath>

namespace clipart {

namespace {

// Splits 0xRRGGBB into parts from 0 to 1: 0xFF8000 becomes 1, 0.502 and 0.
void rgb(cairo_t* cr, uint32_t c, double a) {
  cairo_set_source_rgba(cr, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0,
                        a);
}

}  // namespace

void fillRect(cairo_t* cr, double x, double y, double w, double h, uint32_t c, double alpha) {
  cairo_rectangle(cr, x, y, w, h);
  rgb(cr, c, alpha);
  cairo_fill(cr);
}

void meterBar(cairo_t* cr, double w, double h, uint32_t c) {
  cairo_rectangle(cr, 0, 0, w, h);
  rgb(cr, c, 1);
  cairo_fill(cr);
  cairo_rectangle(cr, 0, 0, w, h * 0.4);
  rgb(cr, 0xFFFFFF, 0.35);
  cairo_fill(cr);
  cairo_rectangle(cr, 0, h * 0.75, w, h * 0.25);
  rgb(cr, 0x000000, 0.18);
  cairo_fill(cr);
}

// A unit circle and its gradient are stretched to the ellipse, so w and h must not be zero. The
// source is set after the scaling because cairo fixes a pattern to the coordinates in force at
// that moment.
void shadowEllipse(cairo_t* cr, double w, double h) {
  cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0.45);
  cairo_pattern_add_color_stop_rgba(p, 0.7, 0, 0, 0, 0.3);
  cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0);
  cairo_save(cr);
  cairo_translate(cr, w / 2, h / 2);
  cairo_scale(cr, w / 2, h / 2);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_pattern_destroy(p);
}

void disc(cairo_t* cr, double cx, double cy, double r) {
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  cairo_fill(cr);
}

int biteMaskLook(int frame) {
  // From kBiteFrames on there is no mask, marked by -1. Before that, frames up to 1 have no bites,
  // 2 to 7 have one, and 8 starts the second.
  if (frame >= kBiteFrames) return -1;
  // the number of bites taken
  return frame <= 1 ? 0 : (frame - 2) / 6 + 1;
}

void biteMask(cairo_t* cr, int frame) {
  if (frame >= kBiteFrames) return;
  // Bites come from the top and sides, bigger as the meal goes on; the last frames leave only
  // the plate's rim.
  int bites = biteMaskLook(frame);
  static const double spots[][3] = {{-20, -70, 22}, {25, -62, 24},  {-45, -40, 24}, {40, -30, 26},
                                    {0, -45, 30},   {-30, -10, 28}, {30, 0, 30},    {0, -10, 34},
                                    {-55, 10, 30},  {55, 15, 30},   {0, 25, 40}};
  cairo_save(cr);
  // The group confines the clearing to the mask itself; without it the bites would also erase what
  // the target already holds.
  cairo_push_group(cr);
  cairo_rectangle(cr, -75, -100, 150, 150);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  cairo_fill(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  for (int i = 0; i < bites && i < 11; ++i) {
    // a bite is a ring of small scallops: teeth marks
    for (int k = 0; k < 9; ++k) {
      double a = k * 2 * M_PI / 9;
      cairo_arc(cr, spots[i][0] + std::cos(a) * spots[i][2] * 0.8,
                spots[i][1] + std::sin(a) * spots[i][2] * 0.8, spots[i][2] * 0.32, 0, 2 * M_PI);
      cairo_fill(cr);
    }
    cairo_arc(cr, spots[i][0], spots[i][1], spots[i][2] * 0.85, 0, 2 * M_PI);
    cairo_fill(cr);
  }
  cairo_pop_group_to_source(cr);
  cairo_paint(cr);
  cairo_restore(cr);
}

}  // namespace clipart
