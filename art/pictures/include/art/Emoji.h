// Colour emoji glyphs from the Noto Color Emoji font file, drawn through cairo at any size,
// angle and mirroring. The font is a bitmap font (one 109 px strike of BGRA glyphs); glyphs are
// rendered once per code point and scaled when drawn.
#pragma once

#include <cairo.h>

#include <map>
#include <memory>
#include <string>

#include "art/Surface.h"

namespace art {

class Emoji {
 public:
  // Loads the font file; raises std::runtime_error when it cannot.
  explicit Emoji(const std::string& fontFile);
  ~Emoji();
  Emoji(const Emoji&) = delete;
  Emoji& operator=(const Emoji&) = delete;

  bool has(char32_t cp) const;
  // The glyph as premultiplied ARGB32 (square canvas, glyph centred); raises std::runtime_error
  // for a code point the font lacks. Owned by this object.
  const Surface& glyph(char32_t cp);

  // Draws the glyph centred on (cx, cy) with its em box `size` pixels tall, rotated by `degrees`
  // (clockwise), mirrored left-right when flipX, with the given recolouring.
  void draw(cairo_t* cr, char32_t cp, double cx, double cy, double size, double degrees = 0,
            bool flipX = false, const Recolour& fx = {});

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Paints a surface centred on (cx, cy) scaled so its height is `size`, rotated and mirrored:
// the one place that moves glyph pixels onto a canvas.
void paintCentred(cairo_t* cr, cairo_surface_t* src, double cx, double cy, double size,
                  double degrees, bool flipX, double alpha = 1);

}  // namespace art
