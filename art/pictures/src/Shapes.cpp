/*
 * Draws the serving vessels and the small effects around food, such as smoke, steam, drips and
 * sparkles, straight onto a cairo context. Functions ending in Path only add to the current path
 * and leave painting to the caller; the others finish with a fill or stroke, which clears it.
 * Painters expect an empty path on entry, since leftovers would be painted too, and many of them
 * leave their source colour and line width set. Vessels come in two layers at fixed coordinates
 * centred on x = 75: whatever is drawn between vesselBack and vesselFront appears inside the
 * vessel.
 */
#include "art/Shapes.h"

#include <cmath>
#include <vector>

namespace art {

namespace {

// Sets a vertical gradient as the source. y0 and y1 are in user space, so they should match the
// shape being filled; outside them the end colours continue.
void linearV(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double alpha = 1) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, alpha);
  cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, alpha);
  cairo_set_source(cr, p);
  // The context holds its own reference after cairo_set_source, so ours can be dropped here.
  cairo_pattern_destroy(p);
}

// Layers run from bottom to top, so their order matters. The shadow is smaller but sits 4 lower,
// which lets a sliver show: with ry 14 it ends at cy + 16.6 while the plate ends at cy + 14.
void plate(cairo_t* cr, double cx, double cy, double rx, double ry, Rgb body, Rgb rim) {
  // foot shadow, plate body, inner well, rim line
  ellipsePath(cr, cx, cy + 4, rx * 0.92, ry * 0.9);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
  cairo_fill(cr);
  ellipsePath(cr, cx, cy, rx, ry);
  linearV(cr, cy - ry, cy + ry, body, mix(body, Rgb{0.55, 0.55, 0.6}, 0.35));
  cairo_fill_preserve(cr);
  setSource(cr, mix(body, Rgb{0.3, 0.3, 0.35}, 0.5));
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  ellipsePath(cr, cx, cy - 1, rx * 0.72, ry * 0.62);
  setSource(cr, mix(body, Rgb{0.6, 0.6, 0.65}, 0.25));
  cairo_fill(cr);
  ellipsePath(cr, cx, cy, rx - 3.5, ry - 2.2);
  setSource(cr, rim, 0.9);
  cairo_set_line_width(cr, 1.6);
  cairo_stroke(cr);
}

}  // namespace

// Adds an ellipse by scaling a unit circle. Neither radius may be zero, because cairo rejects such
// a scale and puts the context into an error state.
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  // Without this, cairo would draw a line from any current point to the start of the arc.
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  // Restoring before the caller strokes keeps the line width even all round. The path survives, as
  // cairo does not make it part of the saved state.
  cairo_restore(cr);
}

// Four corner arcs; cairo joins each to the next with a straight side and the close adds the last
// one. r should be at most half the shorter side.
void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// Paints and uses up the current path. The line is centred on the edge, so its inner half covers
// the fill, and with alpha below 1 the fill shows through there.
void fillStroke(cairo_t* cr, Rgb fill, Rgb line, double width, double alpha) {
  setSource(cr, fill, alpha);
  cairo_fill_preserve(cr);
  setSource(cr, line, alpha);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// Heights in the coordinates used by vesselBack and vesselFront, so they have to move with those
// drawings: 84 is the top face of the pedestal, 96 lies within the board's 90 to 106, and 108 is
// just above the bottom of the glass.
double vesselFoodBase(Vessel v) {
  switch (v) {
    case Vessel::Bowl:
      return 78;
    case Vessel::Glass:
      return 108;
    case Vessel::Board:
      return 96;
    case Vessel::Pedestal:
      return 84;
    case Vessel::Bucket:
      return 70;
    default:
      return 98;
  }
}

// Ground shadows come first in each case, so the vessel covers most of its own shadow.
void vesselBack(cairo_t* cr, Vessel v) {
  switch (v) {
    case Vessel::None:
      // the food's own shadow, so it rests on the belt like the rest
      ellipsePath(cr, 75, 102, 40, 6);
      cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
      cairo_fill(cr);
      break;
    case Vessel::Plate:
      plate(cr, 75, 100, 64, 14, {0.98, 0.97, 0.94}, {0.35, 0.55, 0.8});
      break;
    case Vessel::Platter:
      plate(cr, 75, 100, 71, 16, {0.86, 0.88, 0.9}, {0.6, 0.62, 0.66});
      break;
    case Vessel::Boat:
      ellipsePath(cr, 75, 104, 66, 9);
      cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
      cairo_fill(cr);
      ellipsePath(cr, 75, 92, 66, 12);
      setSource(cr, {0.75, 0.9, 0.98}, 0.9);
      cairo_fill(cr);
      break;
    case Vessel::Board: {
      ellipsePath(cr, 75, 108, 64, 7);
      cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
      cairo_fill(cr);
      roundRectPath(cr, 9, 90, 132, 16, 7);
      linearV(cr, 90, 106, rgbHex(0xC98E4E), rgbHex(0x8A5A2B));
      cairo_fill_preserve(cr);
      setSource(cr, rgbHex(0x5E3A18));
      cairo_set_line_width(cr, 1.4);
      cairo_stroke(cr);
      cairo_set_line_width(cr, 0.8);
      setSource(cr, rgbHex(0x7A4C22), 0.6);
      // Three grain lines, each starting 3 lower and ending further in: the first runs from x 18
      // to 132, the last from 36 to 116, all within the board.
      for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, 18 + i * 9, 95 + i * 3);
        cairo_curve_to(cr, 60, 92 + i * 4, 90, 99 + i * 2, 132 - i * 8, 95 + i * 3);
        cairo_stroke(cr);
      }
      break;
    }
    case Vessel::Bowl:
      ellipsePath(cr, 75, 112, 40, 6);
      cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
      cairo_fill(cr);
      // Spans x 19 to 131 and reaches down to y 88, the same rim ends and lowest point as the
      // upper edge of the wall in vesselFront. Change both together.
      ellipsePath(cr, 75, 74, 56, 14);
      setSource(cr, rgbHex(0x8C4A2F));
      cairo_fill(cr);
      break;
    case Vessel::Glass:
      ellipsePath(cr, 75, 114, 30, 5);
      cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
      cairo_fill(cr);
      // The same outline is traced again in vesselFront, where it is left open so that no line is
      // stroked across the mouth.
      cairo_move_to(cr, 45, 18);
      cairo_line_to(cr, 52, 110);
      cairo_curve_to(cr, 60, 116, 90, 116, 98, 110);
      cairo_line_to(cr, 105, 18);
      cairo_close_path(cr);
      setSource(cr, {0.85, 0.93, 1.0}, 0.25);
      cairo_fill(cr);
      break;
    case Vessel::Pedestal:
      ellipsePath(cr, 75, 110, 46, 6);
      cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
      cairo_fill(cr);
      cairo_rectangle(cr, 42, 84, 66, 24);
      linearV(cr, 84, 108, rgbHex(0xEDE6DA), rgbHex(0xB8AE9F));
      cairo_fill(cr);
      ellipsePath(cr, 75, 84, 38, 6);
      setSource(cr, rgbHex(0xF7F2EA));
      cairo_fill(cr);
      cairo_rectangle(cr, 38, 104, 74, 6);
      setSource(cr, rgbHex(0xA39887));
      cairo_fill(cr);
      break;
    case Vessel::Bucket:
      ellipsePath(cr, 75, 112, 38, 6);
      cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
      cairo_fill(cr);
      ellipsePath(cr, 75, 66, 40, 9);
      setSource(cr, rgbHex(0x8A1B12));
      cairo_fill(cr);
      break;
  }
}

// Draws the near wall over the food. Only the bowl, glass, boat and bucket have one; for the rest
// nothing is drawn.
void vesselFront(cairo_t* cr, Vessel v) {
  switch (v) {
    case Vessel::Bowl: {
      cairo_move_to(cr, 19, 74);
      cairo_curve_to(cr, 22, 100, 45, 110, 75, 110);
      cairo_curve_to(cr, 105, 110, 128, 100, 131, 74);
      cairo_curve_to(cr, 120, 84, 100, 88, 75, 88);
      cairo_curve_to(cr, 50, 88, 30, 84, 19, 74);
      cairo_close_path(cr);
      linearV(cr, 74, 110, rgbHex(0xF3D9A4), rgbHex(0xC47A3C));
      cairo_fill_preserve(cr);
      setSource(cr, rgbHex(0x7A3E1C));
      cairo_set_line_width(cr, 1.3);
      cairo_stroke(cr);
      // a painted band so the bowl reads as a diner bowl
      cairo_move_to(cr, 26, 90);
      cairo_curve_to(cr, 45, 101, 105, 101, 124, 90);
      setSource(cr, rgbHex(0x2F6FB0), 0.85);
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
      break;
    }
    case Vessel::Glass: {
      cairo_move_to(cr, 45, 18);
      cairo_line_to(cr, 52, 110);
      cairo_curve_to(cr, 60, 116, 90, 116, 98, 110);
      cairo_line_to(cr, 105, 18);
      setSource(cr, {0.45, 0.55, 0.65}, 0.7);
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
      ellipsePath(cr, 75, 18, 30, 4.5);
      setSource(cr, {0.8, 0.9, 1.0}, 0.8);
      cairo_set_line_width(cr, 1.5);
      cairo_stroke(cr);
      cairo_move_to(cr, 52, 26);
      cairo_line_to(cr, 57, 104);
      cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
      cairo_set_line_width(cr, 4);
      cairo_stroke(cr);
      break;
    }
    case Vessel::Boat:
      // The ends at x 9 and 141 meet the sides of the ellipse that vesselBack draws at y 92.
      cairo_move_to(cr, 9, 92);
      cairo_curve_to(cr, 20, 112, 130, 112, 141, 92);
      cairo_curve_to(cr, 120, 100, 30, 100, 9, 92);
      cairo_close_path(cr);
      setSource(cr, {0.7, 0.86, 0.96}, 0.85);
      cairo_fill_preserve(cr);
      setSource(cr, {0.4, 0.6, 0.75});
      cairo_set_line_width(cr, 1.2);
      cairo_stroke(cr);
      break;
    case Vessel::Bucket: {
      cairo_move_to(cr, 35, 66);
      cairo_line_to(cr, 44, 112);
      cairo_curve_to(cr, 60, 117, 90, 117, 106, 112);
      cairo_line_to(cr, 115, 66);
      cairo_curve_to(cr, 100, 76, 50, 76, 35, 66);
      cairo_close_path(cr);
      setSource(cr, {0.97, 0.95, 0.9});
      cairo_fill_preserve(cr);
      setSource(cr, rgbHex(0x8A1B12));
      cairo_set_line_width(cr, 1.4);
      cairo_stroke(cr);
      cairo_save(cr);
      // The outline is traced a second time because the stroke above used up the first copy, and
      // cairo_clip needs a path of its own.
      cairo_move_to(cr, 35, 66);
      cairo_line_to(cr, 44, 112);
      cairo_curve_to(cr, 60, 117, 90, 117, 106, 112);
      cairo_line_to(cr, 115, 66);
      cairo_curve_to(cr, 100, 76, 50, 76, 35, 66);
      cairo_clip(cr);
      for (int i = 0; i < 4; ++i) {
        // Stripes start at x 42, 61, 80 and 99 and overshoot the bucket above and below; the clip
        // cuts them to its curved edges.
        cairo_rectangle(cr, 42 + i * 19, 60, 9, 60);
        setSource(cr, rgbHex(0xC8261B));
        cairo_fill(cr);
      }
      // Clips can only shrink, so restoring the saved state is the way to get the full drawing
      // area back.
      cairo_restore(cr);
      break;
    }
    default:
      break;
  }
}

void smokePuff(cairo_t* cr, double cx, double cy, double r, double alpha, double shade) {
  if (r <= 0 || alpha <= 0) return;
  // The inner circle is shifted up and left, so the puff looks lit from there. The last stop has
  // zero alpha, which hides the edge and lets overlapping puffs merge.
  cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.25, cy - r * 0.3, r * 0.1, cx, cy, r);
  cairo_pattern_add_color_stop_rgba(p, 0, shade + 0.12, shade + 0.12, shade + 0.12, alpha);
  cairo_pattern_add_color_stop_rgba(p, 0.6, shade, shade, shade, alpha * 0.8);
  cairo_pattern_add_color_stop_rgba(p, 1, shade * 0.9, shade * 0.9, shade * 0.9, 0);
  cairo_set_source(cr, p);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// x, y is the foot of the wisp and the tip is at y - h. phase shifts the wave so that neighbouring
// wisps differ.
void steamWisp(cairo_t* cr, double x, double y, double h, double alpha, double phase) {
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  const int n = 12;
  // The first pass is a wide, faint halo and the second the thin core, both along the same curve.
  for (int pass = 0; pass < 2; ++pass) {
    cairo_move_to(cr, x, y);
    for (int i = 1; i <= n; ++i) {
      const double t = double(i) / n;
      // The sway is scaled by t, so the foot stays at x while the tip can swing up to 5 to either
      // side.
      cairo_line_to(cr, x + std::sin(phase + t * 5.5) * 5 * t, y - h * t);
    }
    cairo_set_source_rgba(cr, 1, 1, 1, pass == 0 ? alpha * 0.35 : alpha);
    cairo_set_line_width(cr, pass == 0 ? 6 : 2.6);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

void blobPath(cairo_t* cr, double cx, double cy, double rx, double ry, double wobble, Rng& rng,
              int points) {
  std::vector<double> rs(points);
  for (double& r : rs) r = 1 + rng.range(-wobble, wobble);
  auto pt = [&](int i, double& x, double& y) {
    const double a = 2 * M_PI * i / points;
    x = cx + std::cos(a) * rx * rs[i % points];
    y = cy + std::sin(a) * ry * rs[i % points];
  };
  // Catmull-Rom through the points, as Bezier curves.
  double px[64], py[64];
  for (int i = 0; i < points; ++i) pt(i, px[i], py[i]);
  cairo_new_sub_path(cr);
  cairo_move_to(cr, px[0], py[0]);
  for (int i = 0; i < points; ++i) {
    // Adding points before the remainder keeps the index from going negative: with 8 points, i = 0
    // gets neighbour 7.
    const int i0 = (i + points - 1) % points, i1 = i, i2 = (i + 1) % points, i3 = (i + 2) % points;
    // The handles at each point are a sixth of the distance between its two neighbours, on both
    // sides of the point, so the curve passes through without a corner.
    cairo_curve_to(cr, px[i1] + (px[i2] - px[i0]) / 6, py[i1] + (py[i2] - py[i0]) / 6,
                   px[i2] - (px[i3] - px[i1]) / 6, py[i2] - (py[i3] - py[i1]) / 6, px[i2], py[i2]);
  }
  cairo_close_path(cr);
}

// Unlike smokePuff, the gradient keeps its alpha up to the rim and darkens there, which gives a
// solid round edge. r must be positive.
void glossyBall(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.4, r * 0.1, cx, cy, r);
  const Rgb lit = mix(c, {1, 1, 1}, 0.35), dark = mix(c, {0, 0, 0}, 0.45);
  cairo_pattern_add_color_stop_rgba(p, 0, lit.r, lit.g, lit.b, alpha);
  cairo_pattern_add_color_stop_rgba(p, 0.7, c.r, c.g, c.b, alpha);
  cairo_pattern_add_color_stop_rgba(p, 1, dark.r, dark.g, dark.b, alpha);
  cairo_set_source(cr, p);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  ellipsePath(cr, cx - r * 0.38, cy - r * 0.45, r * 0.28, r * 0.16);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.6 * alpha);
  cairo_fill(cr);
}

void drip(cairo_t* cr, double x, double y, double w, double len, Rgb c) {
  cairo_move_to(cr, x - w / 2, y);
  cairo_curve_to(cr, x - w / 2, y + len * 0.5, x - w * 0.3, y + len - w * 0.6, x - w * 0.45,
                 y + len - w * 0.3);
  // With y pointing down, going from M_PI back to 0 passes through the lowest point, making the
  // rounded tip. It reaches 0.15 w below y + len: for w 10 and len 30 the drip ends at y + 31.5.
  cairo_arc_negative(cr, x, y + len - w * 0.3, w * 0.45, M_PI, 0);
  cairo_curve_to(cr, x + w * 0.3, y + len - w * 0.6, x + w / 2, y + len * 0.5, x + w / 2, y);
  cairo_close_path(cr);
  setSource(cr, c);
  cairo_fill(cr);
  ellipsePath(cr, x - w * 0.15, y + len - w * 0.45, w * 0.12, w * 0.2);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
  cairo_fill(cr);
}

void sparkle(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha) {
  cairo_move_to(cr, cx, cy - r);
  // Both handles sit at the same place close to the centre, which pulls the side inwards and
  // leaves four sharp points.
  cairo_curve_to(cr, cx + r * 0.12, cy - r * 0.12, cx + r * 0.12, cy - r * 0.12, cx + r, cy);
  cairo_curve_to(cr, cx + r * 0.12, cy + r * 0.12, cx + r * 0.12, cy + r * 0.12, cx, cy + r);
  cairo_curve_to(cr, cx - r * 0.12, cy + r * 0.12, cx - r * 0.12, cy + r * 0.12, cx - r, cy);
  cairo_curve_to(cr, cx - r * 0.12, cy - r * 0.12, cx - r * 0.12, cy - r * 0.12, cx, cy - r);
  cairo_close_path(cr);
  setSource(cr, c, alpha);
  cairo_fill(cr);
}

void puddle(cairo_t* cr, double cx, double cy, double rx, double ry, Rgb c, Rng& rng) {
  blobPath(cr, cx, cy, rx, ry, 0.18, rng, 8);
  setSource(cr, c);
  cairo_fill(cr);
  // The shine reaches about 0.67 of the way out, while the blob's points lie at 0.82 or more, so
  // it stays on the puddle.
  ellipsePath(cr, cx - rx * 0.3, cy - ry * 0.3, rx * 0.25, ry * 0.22);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
  cairo_fill(cr);
}

}  // namespace art
