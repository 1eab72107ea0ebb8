// What a picture recipe draws with: a cairo context on its layer, the emoji font and a seeded
// generator, plus short-hands for recolouring.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

#include "art/Cook.h"
#include "art/Emoji.h"
#include "art/Rng.h"
#include "art/Shapes.h"
#include "art/Surface.h"

namespace artbuild {

using art::Rgb;

struct Kit {
  cairo_t* cr;
  art::Emoji& emoji;
  art::Rng& rng;

  void e(char32_t cp, double cx, double cy, double size, double degrees = 0, bool flipX = false,
         const art::Recolour& fx = {}) {
    emoji.draw(cr, cp, cx, cy, size, degrees, flipX, fx);
  }
  void fill(Rgb c, double alpha = 1) {
    art::setSource(cr, c, alpha);
    cairo_fill(cr);
  }
  void fillStroke(Rgb c, Rgb line, double width = 1.5) { art::fillStroke(cr, c, line, width); }
};

inline art::Recolour hue(double degrees, double saturation = 1) {
  art::Recolour r;
  r.hue = degrees;
  r.saturation = saturation;
  return r;
}
inline art::Recolour tint(Rgb colour, double amount, double brightness = 1) {
  art::Recolour r;
  r.tint = colour;
  r.tintAmount = amount;
  r.brightness = brightness;
  return r;
}
inline art::Recolour fade(double alpha) {
  art::Recolour r;
  r.alpha = alpha;
  return r;
}
inline Rgb hex(uint32_t h) {
  return art::rgbHex(h);
}

// A dish picture: the vessel, how it cooks, and its food (`food` sits on the vessel, `over` is
// drawn in front of the vessel's front, e.g. a straw in a glass). Both food layers cook.
struct DishArt {
  std::string key;
  art::Vessel vessel;
  art::Style style;
  std::function<void(Kit&)> food;
  std::function<void(Kit&)> over;
};

const std::vector<DishArt>& dishes();

// Sheets: food bits, coins and smoke.
struct SheetArt {
  std::string key;
  int frameW, frameH, columns, rows, frames;
  std::function<void(Kit&, int frame)> draw;  // draws one frame in a frameW x frameH box at 0,0
};

std::vector<SheetArt> sheets(const std::string& dejavuBold);

}  // namespace artbuild
