/*
 * Wraps Cairo for the sheet drawings. setFonts fills one static holder, and each text or emoji
 * call reaches it through an accessor that throws until then, so setFonts has to run first. rrect
 * and ellipse only build a path, while source, linear and radial only set what the next fill or
 * stroke uses; text, buttonFace, flame and panel combine such steps into finished shapes. Colours
 * travel as 0xRRGGBB with alpha apart. Just the text helpers save and restore the Cairo state, so
 * the other drawing helpers here leave their source and line width behind.
 */
#include "Paint.h"

#include <cmath>
#include <memory>
#include <stdexcept>

#include "clipart/Sheets.h"

namespace clipart {

namespace {

struct Fonts {
  std::unique_ptr<art::FontFile> regular, bold;
  std::unique_ptr<art::Emoji> emoji;
};

Fonts& fonts() {
  static Fonts f;
  return f;
}

void setFontFor(cairo_t* cr, double size, bool bold) {
  cairo_set_font_face(cr, bold ? sansBold().face() : sans().face());
  cairo_set_font_size(cr, size);
}

// Measures with whatever font is current, so setFontFor must come first. A string with an advance
// of 60 at x 100 starts at 70 when centred and at 40 when right-aligned.
double startX(cairo_t* cr, const std::string& s, double x, Align align) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, s.c_str(), &e);
  switch (align) {
    case Align::Left:
      return x;
    case Align::Centre:
      return x - e.x_advance / 2;
    case Align::Right:
      return x - e.x_advance;
  }
  return x;
}

// Half the height of the capitals, so text centres on y whatever it holds.
double capMid(cairo_t* cr) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, "H", &e);
  // Bearings are negative above the baseline: an H 20 tall gives -20 and so 10, which callers add
  // to y to place the baseline.
  return -e.y_bearing / 2;
}

}  // namespace

// A second call destroys the earlier fonts, so references taken from the accessors before it no
// longer hold.
void setFonts(const std::string& dejavuDir, const std::string& emojiFont) {
  fonts().regular = std::make_unique<art::FontFile>(dejavuDir + "/DejaVuSans.ttf");
  fonts().bold = std::make_unique<art::FontFile>(dejavuDir + "/DejaVuSans-Bold.ttf");
  fonts().emoji = std::make_unique<art::Emoji>(emojiFont);
}

const art::FontFile& sans() {
  if (!fonts().regular) throw std::logic_error("clip art fonts not set");
  return *fonts().regular;
}
const art::FontFile& sansBold() {
  if (!fonts().bold) throw std::logic_error("clip art fonts not set");
  return *fonts().bold;
}
art::Emoji& emoji() {
  if (!fonts().emoji) throw std::logic_error("clip art fonts not set");
  return *fonts().emoji;
}

art::Rgb hex(uint32_t rgb) {
  return art::rgbHex(rgb);
}

void source(cairo_t* cr, uint32_t rgb, double alpha) {
  cairo_set_source_rgba(cr, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0,
                        (rgb & 255) / 255.0, alpha);
}

// Blends each channel on its own, from a at t 0 to b at t 1. Red 0x2A mixed 0.22 towards white is
// 42 + 213 * 0.22, rounded to 89. With t outside 0 to 1 a channel could overflow into its
// neighbour.
uint32_t mixRgb(uint32_t a, uint32_t b, double t) {
  auto ch = [&](int sh) {
    double va = (a >> sh) & 255, vb = (b >> sh) & 255;
    return static_cast<uint32_t>(std::lround(va + (vb - va) * t)) << sh;
  };
  return ch(16) | ch(8) | ch(0);
}

void text(cairo_t* cr, const std::string& s, double x, double y, double size, uint32_t rgb,
          Align align, bool bold) {
  cairo_save(cr);
  setFontFor(cr, size, bold);
  cairo_move_to(cr, startX(cr, s, x, align), y + capMid(cr));
  source(cr, rgb);
  cairo_show_text(cr, s.c_str());
  cairo_restore(cr);
}

void outlinedText(cairo_t* cr, const std::string& s, double x, double y, double size, uint32_t fill,
                  uint32_t outline, double outlineWidth, Align align) {
  cairo_save(cr);
  setFontFor(cr, size, true);
  double sx = startX(cr, s, x, align), sy = y + capMid(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // drop shadow, outline, then the fill with a light top
  cairo_move_to(cr, sx + size * 0.06, sy + size * 0.08);
  cairo_text_path(cr, s.c_str());
  // A stroke straddles the path, so the width is doubled; the fill later covers the inner half and
  // outlineWidth is left outside the letters.
  cairo_set_line_width(cr, outlineWidth * 2);
  source(cr, 0x000000, 0.45);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
  cairo_move_to(cr, sx, sy);
  cairo_text_path(cr, s.c_str());
  source(cr, outline);
  cairo_stroke_preserve(cr);
  linear(cr, 0, sy - size * 0.75, 0, sy, mixRgb(fill, 0xFFFFFF, 0.45), fill);
  cairo_fill(cr);
  cairo_restore(cr);
}

double textWidth(cairo_t* cr, const std::string& s, double size, bool bold) {
  cairo_save(cr);
  setFontFor(cr, size, bold);
  cairo_text_extents_t e;
  cairo_text_extents(cr, s.c_str(), &e);
  cairo_restore(cr);
  return e.x_advance;
}

void glyph(cairo_t* cr, char32_t cp, double cx, double cy, double size, double degrees, bool flip) {
  emoji().draw(cr, cp, cx, cy, size, degrees, flip);
}

void linear(cairo_t* cr, double x0, double y0, double x1, double y1, uint32_t c0, uint32_t c1,
            double a0, double a1) {
  cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
  auto stop = [&](double o, uint32_t c, double a) {
    cairo_pattern_add_color_stop_rgba(p, o, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0,
                                      (c & 255) / 255.0, a);
  };
  stop(0, c0, a0);
  stop(1, c1, a1);
  cairo_set_source(cr, p);
  // The context holds its own reference after cairo_set_source, so this drops only the local one.
  cairo_pattern_destroy(p);
}

void radial(cairo_t* cr, double cx, double cy, double r, uint32_t inner, uint32_t outer, double a0,
            double a1) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  auto stop = [&](double o, uint32_t c, double a) {
    cairo_pattern_add_color_stop_rgba(p, o, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0,
                                      (c & 255) / 255.0, a);
  };
  stop(0, inner, a0);
  stop(1, outer, a1);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

void rrect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // The cap at half the shorter side keeps opposite corners from overlapping: a 6 by 20 box asked
  // for radius 5 gets 3.
  art::roundRectPath(cr, x, y, w, h, std::min(r, std::min(w, h) / 2));
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  art::ellipsePath(cr, cx, cy, rx, ry);
}

void stroke(cairo_t* cr, uint32_t rgb, double width, double alpha) {
  source(cr, rgb, alpha);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

void buttonFace(cairo_t* cr, double x, double y, double w, double h, uint32_t colour, bool down,
                double radius) {
  // With y 2 and h 58, the raised body spans 2 to 54 over a lip that ends at 60. Pressed, it spans
  // 6 to 62, hiding the lip and reaching 2 past y + h.
  double lip = down ? 2 : 6;
  double top = y + (down ? 4 : 0);
  uint32_t dark = mixRgb(colour, 0x000000, 0.45);
  // lip (the side of the button), body, inner shine
  rrect(cr, x, y + 6, w, h - 6, radius);
  source(cr, mixRgb(colour, 0x000000, 0.6));
  cairo_fill(cr);
  rrect(cr, x, top, w, h - lip, radius);
  linear(cr, 0, top, 0, top + h - lip, mixRgb(colour, 0xFFFFFF, down ? 0.05 : 0.3),
         down ? dark : colour);
  cairo_fill_preserve(cr);
  stroke(cr, mixRgb(colour, 0x000000, 0.55), 2);
  rrect(cr, x + 5, top + 3, w - 10, (h - lip) * 0.42, radius * 0.7);
  source(cr, 0xFFFFFF, down ? 0.08 : 0.25);
  cairo_fill(cr);
}

void flame(cairo_t* cr, double w, double h, double phase, double alpha) {
  if (h <= 0.5 || w <= 0.5) return;
  // All three tongues bend by this one sway, at most a quarter of w, while their bases stay on y
  // 0.
  double sway = std::sin(phase) * w * 0.25;
  auto tongue = [&](double sw, double sh, uint32_t inner, uint32_t outer, double a) {
    cairo_new_path(cr);
    cairo_move_to(cr, -sw / 2, 0);
    cairo_curve_to(cr, -sw * 0.7, -sh * 0.35, -sw * 0.1 + sway * 0.4, -sh * 0.6, sway, -sh);
    cairo_curve_to(cr, sw * 0.1 + sway * 0.6, -sh * 0.55, sw * 0.75, -sh * 0.35, sw / 2, 0);
    cairo_close_path(cr);
    linear(cr, 0, 0, 0, -sh, inner, outer, a, a * 0.2);
    cairo_fill(cr);
  };
  tongue(w, h, 0xFF5A00, 0xD81E05, alpha);
  tongue(w * 0.7, h * 0.72, 0xFFB000, 0xFF6A00, alpha);
  tongue(w * 0.4, h * 0.45, 0xFFF6B0, 0xFFD040, alpha);
}

void panel(cairo_t* cr, double x, double y, double w, double h, uint32_t fill, uint32_t border,
           double radius) {
  // The shadow reaches 4 right of and 6 below the given box, and the 4 wide border spills 2
  // outside it, so a frame needs that much room.
  rrect(cr, x + 4, y + 6, w, h, radius);
  source(cr, 0x000000, 0.3);
  cairo_fill(cr);
  rrect(cr, x, y, w, h, radius);
  linear(cr, 0, y, 0, y + h, mixRgb(fill, 0xFFFFFF, 0.15), mixRgb(fill, 0x000000, 0.12));
  cairo_fill_preserve(cr);
  stroke(cr, border, 4);
  rrect(cr, x + 6, y + 6, w - 12, h - 12, radius * 0.7);
  stroke(cr, mixRgb(fill, 0xFFFFFF, 0.35), 1.5, 0.7);
}

}  // namespace clipart
