// Drawing helpers shared by the sheets: fonts, text, glyphs, gradients and common shapes.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

#include "art/Emoji.h"
#include "art/FontFile.h"
#include "art/Rng.h"
#include "art/Shapes.h"
#include "art/Surface.h"

namespace clipart {

enum class Align { Left, Centre, Right };

art::Rgb hex(uint32_t rgb);
void source(cairo_t* cr, uint32_t rgb, double alpha = 1);

const art::FontFile& sans();
const art::FontFile& sansBold();
art::Emoji& emoji();

// Text on a baseline-independent box: y is the vertical centre of the capitals.
void text(cairo_t* cr, const std::string& s, double x, double y, double size, uint32_t rgb,
          Align align = Align::Centre, bool bold = true);
// Text with a dark outline and a drop shadow, for titles and banners.
void outlinedText(cairo_t* cr, const std::string& s, double x, double y, double size, uint32_t fill,
                  uint32_t outline, double outlineWidth, Align align = Align::Centre);
double textWidth(cairo_t* cr, const std::string& s, double size, bool bold = true);
void glyph(cairo_t* cr, char32_t cp, double cx, double cy, double size, double degrees = 0,
           bool flip = false);

void linear(cairo_t* cr, double x0, double y0, double x1, double y1, uint32_t c0, uint32_t c1,
            double a0 = 1, double a1 = 1);
void radial(cairo_t* cr, double cx, double cy, double r, uint32_t inner, uint32_t outer,
            double a0 = 1, double a1 = 1);
void rrect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void stroke(cairo_t* cr, uint32_t rgb, double width, double alpha = 1);
// A pressable button face: rounded body with a gradient, a lip underneath and a shine. `down`
// draws it pushed in.
void buttonFace(cairo_t* cr, double x, double y, double w, double h, uint32_t colour, bool down,
                double radius = 12);
// A flame tongue from (0, 0) upward, h tall, w wide at the base; `phase` sways it.
void flame(cairo_t* cr, double w, double h, double phase, double alpha = 1);
// A wood or card panel with a border.
void panel(cairo_t* cr, double x, double y, double w, double h, uint32_t fill, uint32_t border,
           double radius = 14);
uint32_t mixRgb(uint32_t a, uint32_t b, double t);

}  // namespace clipart
