/*
 * Turns a picture of food into its cooked look and adds the soot and smoke that go with it, all
 * driven by a stage number from 0 to 5. donenessStage makes that number; cookFood passes the
 * visible pixels through cookColour, then paints marks inside the box found by opaqueBounds.
 * sootVessel and fumes read the same stage, so a change to what a stage means has to be made in
 * all of these together. Random choices come from the caller's Rng, whose state moves on with the
 * draws, so adding or reordering draws changes every later mark.
 */
#include "art/Cook.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "art/Shapes.h"

namespace art {

namespace {

// Smooth value noise on a grid of `cell` pixels, in 0..1.
class Noise {
 public:
  // The two extra nodes per axis give at() a right and lower neighbour for the last pixel: a width
  // of 150 with cell 7 gives 21 + 2 = 23 columns, and the largest ix is 21, so ix + 1 = 22 still
  // exists.
  Noise(int w, int h, double cell, Rng& rng)
      : cell_(cell), gw_(int(w / cell) + 2), gh_(int(h / cell) + 2), v_(gw_ * gh_) {
    for (double& v : v_) v = rng.uniform();
  }
  // Blends the four surrounding nodes. x and y must not be negative and should stay within the
  // size given to the constructor; the min() calls guard only the far edges.
  double at(double x, double y) const {
    const double gx = x / cell_, gy = y / cell_;
    const int ix = std::min(int(gx), gw_ - 2), iy = std::min(int(gy), gh_ - 2);
    double fx = gx - ix, fy = gy - iy;
    // This curve is flat at 0 and 1, so neighbouring cells meet without a visible crease.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    const double a = v_[iy * gw_ + ix], b = v_[iy * gw_ + ix + 1];
    const double c = v_[(iy + 1) * gw_ + ix], d = v_[(iy + 1) * gw_ + ix + 1];
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
  }

 private:
  // Declaration order matters: v_ is sized from gw_ and gh_, so they have to be initialised first.
  double cell_;
  int gw_, gh_;
  std::vector<double> v_;
};

Rgb mul(Rgb a, Rgb b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b};
}

// Below 1 this fades towards grey of the same luminance. Above 1 it pushes away from grey and can
// leave 0..1, which mapColour clamps afterwards.
Rgb saturate(Rgb c, double s) {
  const double l = luminance(c);
  return mix(Rgb{l, l, l}, c, s);
}

// Maps one unpremultiplied colour to its look at a stage; n is the noise value and matters only
// from stage 4 up. Stage 1 is the food's own colour, so the source art shows the dish at that
// stage.
Rgb cookColour(Rgb c, int stage, Style style, double n) {
  const double l = luminance(c);
  switch (stage) {
    case 0:
      switch (style) {
        // Raw food keeps enough of its own colour to stand out against the diner's cream wall.
        case Style::Meat:
          return mix(saturate(c, 0.6), Rgb{1.0, 0.6, 0.68}, 0.5);
        case Style::Liquid:
        case Style::Cold:
          return mix(saturate(c, 0.55), Rgb{0.6, 0.76, 1.0}, 0.42);
        case Style::Veg:
          return mix(saturate(c, 0.7), Rgb{0.62, 0.9, 0.42}, 0.4);
        case Style::Bread:
          return mix(saturate(c, 0.6), Rgb{0.96, 0.9, 0.66}, 0.42);
        case Style::Weird:
          return mix(saturate(c, 0.65), Rgb{0.66, 0.94, 0.62}, 0.42);
      }
      return c;
    case 1:
      return c;
    case 2:
      // White becomes about (1.03, 0.87, 0.64) after the mix and (1.06, 0.87, 0.59) after the
      // saturation boost, so red relies on the later clamp.
      return saturate(mix(c, mul(c, Rgb{1.05, 0.8, 0.45}), 0.65), 1.2);
    case 3: {
      const Rgb brown = mul(c, Rgb{0.78, 0.5, 0.27});
      const Rgb o = mix(c, brown, 0.72);
      return {o.r * 0.9, o.g * 0.9, o.b * 0.9};
    }
    case 4: {
      // Built from luminance alone, so foods of different hue char to the same brown; the 0.85 mix
      // below leaves a trace of the original.
      const Rgb charred{l * 0.5 + 0.08, l * 0.3 + 0.04, l * 0.16 + 0.02};
      Rgb o = mix(c, charred, 0.85);
      // soft scorched patches rather than spots
      const double k = 1.0 - 0.45 * std::clamp((n - 0.45) / 0.3, 0.0, 1.0);
      return {o.r * k, o.g * k, o.b * k};
    }
    default: {
      // Runs from 0.06 to 0.27, so the food is nearly black but its light and dark parts can still
      // be told apart.
      const double v = 0.06 + l * 0.16 + n * 0.05;
      return {v * 1.05, v * 0.98, v * 0.95};
    }
  }
}

// Paints with ATOP so only food pixels take the mark.
void grillLines(cairo_t* cr, const Box& b, int count, double alpha) {
  const double cx = (b.x0 + b.x1) / 2.0, cy = (b.y0 + b.y1) / 2.0;
  const double span = std::max(b.width(), b.height());
  // The clamp keeps lines apart on small food and together on wide food: width 120 with 3 lines
  // would give 30, is held to 22, and puts them at -22, 0 and 22 from the centre.
  const double gap = std::clamp(b.width() / (count + 1.0), 9.0, 22.0);
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < count; ++i) {
    const double off = (i - (count - 1) / 2.0) * gap;
    cairo_move_to(cr, cx + off - span * 0.3, cy + span * 0.3);
    cairo_line_to(cr, cx + off + span * 0.3, cy - span * 0.3);
    cairo_set_source_rgba(cr, 0.22, 0.1, 0.03, alpha);
    cairo_set_line_width(cr, 4.5);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

void specks(cairo_t* cr, const Box& b, int count, Rgb colour, double rMin, double rMax,
            double alpha, Rng& rng) {
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
  for (int i = 0; i < count; ++i) {
    const double x = rng.range(b.x0, b.x1), y = rng.range(b.y0, b.y1);
    const double r = rng.range(rMin, rMax);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    setSource(cr, colour, alpha);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void cracks(cairo_t* cr, const Box& b, Rng& rng) {
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // Wider food gets more cracks: a width of 95 gives 6.
  const int n = 3 + b.width() / 30;
  for (int i = 0; i < n; ++i) {
    double x = rng.range(b.x0 + b.width() * 0.15, b.x1 - b.width() * 0.15);
    double y = rng.range(b.y0 + b.height() * 0.2, b.y1 - b.height() * 0.2);
    cairo_move_to(cr, x, y);
    double a = rng.range(0, 2 * M_PI);
    for (int s = 0; s < 4; ++s) {
      // Bending the previous heading, rather than picking a new one, makes the four 7-unit steps
      // read as one wandering crack.
      a += rng.range(-0.9, 0.9);
      x += std::cos(a) * 7;
      y += std::sin(a) * 7;
      cairo_line_to(cr, x, y);
    }
    cairo_set_source_rgba(cr, 1.0, 0.35, 0.05, 0.55);
    cairo_set_line_width(cr, 3.2);
    // The path is kept so that the thin bright core runs exactly along the wide orange glow.
    cairo_stroke_preserve(cr);
    cairo_set_source_rgba(cr, 1.0, 0.8, 0.25, 0.95);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

}  // namespace

// Finds the smallest box holding every pixel with at least alphaMin alpha. The right and bottom
// edges are exclusive: a single pixel at (10, 20) gives 10, 20, 11, 21.
Box opaqueBounds(const Surface& s, int alphaMin) {
  // Starts inside out, so the first matching pixel sets all four edges; if none matches, x1 stays
  // at 0 and the check at the end returns a default Box.
  Box b{s.width(), s.height(), 0, 0};
  cairo_surface_flush(s.get());
  for (int y = 0; y < s.height(); ++y) {
    const uint32_t* p = s.row(y);
    for (int x = 0; x < s.width(); ++x) {
      if (int(p[x] >> 24) >= alphaMin) {
        b.x0 = std::min(b.x0, x);
        b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x + 1);
        b.y1 = std::max(b.y1, y + 1);
      }
    }
  }
  if (b.x1 <= b.x0) return Box{};
  return b;
}

int donenessStage(int doneness) {
  // Each stage spans 20 points, except that stage 5 is reached only at 100: 19 gives 0, 20 gives
  // 1, 99 gives 4.
  return std::clamp(doneness, 0, 100) / 20;
}

// Works on a clone, so the caller's food picture can be cooked again at another stage. Recolouring
// comes before the marks, which therefore keep the colours given here.
Surface cookFood(const Surface& food, int stage, Style style, Rng& rng) {
  Surface s = food.clone();
  // Stage 4 uses larger cells for broad scorched patches. The grid is filled at every stage, even
  // where cookColour ignores it, so the cell size also decides how far rng has moved before the
  // marks are drawn.
  Noise noise(s.width(), s.height(), stage == 4 ? 13 : 7, rng);
  s.mapColour([&](Rgb c, int x, int y) { return cookColour(c, stage, style, noise.at(x, y)); });
  const Box b = opaqueBounds(s);
  if (b.empty()) return s;
  Context cr(s);
  const bool seared =
      style == Style::Meat || style == Style::Bread || style == Style::Weird || style == Style::Veg;
  switch (stage) {
    case 0:
      if (style == Style::Cold || style == Style::Liquid)
        specks(cr, b, 40, {0.92, 0.97, 1.0}, 0.6, 1.6, 0.85, rng);
      else if (style == Style::Meat)
        specks(cr, b, 14, {1, 1, 1}, 1.0, 2.2, 0.35, rng);
      break;
    case 2:
      if (seared) grillLines(cr, b, 2, 0.4);
      break;
    case 3:
      if (seared) grillLines(cr, b, 3, 0.8);
      if (style == Style::Liquid || style == Style::Cold)
        specks(cr, b, 12, {0.98, 0.92, 0.8}, 1.2, 2.6, 0.6, rng);
      break;
    case 4:
      specks(cr, b, 30, {0.05, 0.03, 0.02}, 1.0, 3.0, 0.7, rng);
      break;
    case 5:
      cracks(cr, b, rng);
      specks(cr, b, 22, {1.0, 0.55, 0.1}, 0.7, 1.6, 0.95, rng);
      break;
    default:
      break;
  }
  cairo_surface_flush(s.get());
  return s;
}

void sootVessel(Surface& vessel, int stage) {
  if (stage < 4) return;
  // White drops to about 0.82 at stage 4 and 0.52 at stage 5; the small offsets, largest in red,
  // keep black parts from staying pure black.
  const double k = stage == 4 ? 0.8 : 0.5;
  vessel.mapColour([&](Rgb c, int, int) {
    return Rgb{c.r * k + 0.03, c.g * k + 0.02, c.b * k + 0.01};
  });
}

void fumes(cairo_t* cr, int stage, Style style, const Box& b, Rng& rng, Emoji& emoji) {
  if (b.empty()) return;
  const double cx = (b.x0 + b.x1) / 2.0;
  const double top = b.y0;
  switch (stage) {
    case 2:
    case 3: {
      const int n = stage == 2 ? 2 : 3;
      const double alpha = stage == 2 ? 0.55 : 0.8;
      // Height and base are chosen together so the tip, base minus height, never goes above y = 2:
      // top 0 gives height 16 and base 18, top 50 gives height 30 and base 60.
      const double h = std::clamp(top + 4, 16.0, 30.0);
      for (int i = 0; i < n; ++i) {
        const double x = cx + (i - (n - 1) / 2.0) * 16;
        steamWisp(cr, x, std::max(top + 10, h + 2), h, alpha, rng.range(0, 6));
      }
      break;
    }
    case 4:
      for (int i = 0; i < 4; ++i)
        smokePuff(cr, cx + rng.range(-22, 22), std::max(top, 22.0) - rng.range(0, 14),
                  rng.range(8, 12), 0.55, 0.42);
      break;
    case 5: {
      // A thick column of smoke and a few licks of flame: the dish is a write-off.
      for (int i = 0; i < 7; ++i) {
        // t runs from 0 at the lowest puff to 1 at the highest. On the way up puffs drift right,
        // grow from 10 to 18, thin out and turn lighter.
        const double t = i / 6.0;
        smokePuff(cr, cx + rng.range(-16, 16) + t * 10, std::max(top, 34.0) - t * 30 + 6,
                  10 + t * 8, 0.75 - t * 0.2, 0.16 + t * 0.12);
      }
      // Flames are drawn after the smoke so they show in front of it.
      const double fy = std::max(top + 8, 18.0);
      emoji.draw(cr, 0x1F525, cx - 20, fy, 24, -12);
      emoji.draw(cr, 0x1F525, cx + 18, fy + 4, 20, 10);
      break;
    }
    default:
      break;
  }
  (void)style;
}

}  // namespace art
