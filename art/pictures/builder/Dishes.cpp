// The 98 dish pictures: each a food layer of emoji and drawn shapes on a vessel. The six
// doneness stages come from this one layer (see art/Cook.h). Frame geometry: 150 by 150, the
// dish rests on the belt at (75, 100), food stays above y 130.
#include <cmath>

#include "Kit.h"

namespace artbuild {

namespace {

using art::Style;
using art::Vessel;

// --- drawn pieces used by several dishes ---

// Soup filling the bowl's opening.
void soup(Kit& k, Rgb c) {
  // The gradient starts at (62, 70), up and left of the ellipse's centre at (75, 75), so the light
  // seems to fall from that side. Dishes served in a bowl call this to close the bowl's opening.
  cairo_t* cr = k.cr;
  art::ellipsePath(cr, 75, 75, 52, 12.5);
  cairo_pattern_t* p = cairo_pattern_create_radial(62, 70, 4, 75, 75, 52);
  const Rgb lit = art::mix(c, {1, 1, 1}, 0.3);
  cairo_pattern_add_color_stop_rgb(p, 0, lit.r, lit.g, lit.b);
  cairo_pattern_add_color_stop_rgb(p, 1, c.r, c.g, c.b);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  // The specks of light take their places from the kit's generator. Adding or dropping a draw here
  // shifts the random values of whatever the same generator places afterwards.
  for (int i = 0; i < 5; ++i) {
    art::ellipsePath(cr, k.rng.range(40, 110), k.rng.range(70, 80), k.rng.range(2, 4), 1.3);
    art::setSource(cr, art::mix(c, {1, 1, 1}, 0.5), 0.7);
    cairo_fill(cr);
  }
}

// Liquid in the glass, from `top` down.
void glassLiquid(Kit& k, Rgb c, double top) {
  cairo_t* cr = k.cr;
  // The left wall runs from x 45 at y 18 to x 52 at y 110, and the right wall is its mirror image,
  // 150 - x. At top = 34 the wall is at 46.2, so with the 1.5 px inset the liquid reaches from
  // about 47.7 to 102.3.
  const auto xAt = [](double y) { return 45 + (y - 18) * 7.0 / 92; };
  cairo_move_to(cr, xAt(top) + 1.5, top);
  cairo_line_to(cr, xAt(108) + 1.5, 108);
  // The bottom sags between the walls. Its control points lie at y 113, but the curve gets no
  // lower than 111.75.
  cairo_curve_to(cr, 61, 113, 89, 113, 150 - xAt(108) - 1.5, 108);
  cairo_line_to(cr, 150 - xAt(top) - 1.5, top);
  cairo_close_path(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(45, 0, 105, 0);
  const Rgb dark = art::mix(c, {0, 0, 0}, 0.25);
  cairo_pattern_add_color_stop_rgb(p, 0, dark.r, dark.g, dark.b);
  cairo_pattern_add_color_stop_rgb(p, 0.4, c.r, c.g, c.b);
  cairo_pattern_add_color_stop_rgb(p, 1, dark.r, dark.g, dark.b);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  // The surface's half-width is measured from the centre line at x 75 to the inset wall, so the
  // ellipse meets the liquid's sides for any value of top.
  art::ellipsePath(cr, 75, top, 75 - xAt(top) - 1.5, 4);
  art::setSource(cr, art::mix(c, {1, 1, 1}, 0.25));
  cairo_fill(cr);
}

// The edge colour is the fill mixed with black, so a caller chooses just one colour. A larger
// wobble gives a rougher outline.
void blob(Kit& k, double cx, double cy, double rx, double ry, Rgb c, double wobble = 0.15) {
  art::blobPath(k.cr, cx, cy, rx, ry, wobble, k.rng, 9);
  art::fillStroke(k.cr, c, art::mix(c, {0, 0, 0}, 0.35), 1.2);
}

// The highlight is placed and sized in proportion to the radii. A pool at (75, 88) with radii 50
// and 12 gets its highlight at (60, 83.8) with radii 15 and 2.4.
void sauce(Kit& k, double cx, double cy, double rx, double ry, Rgb c) {
  art::blobPath(k.cr, cx, cy, rx, ry, 0.2, k.rng, 10);
  k.fill(c);
  art::ellipsePath(k.cr, cx - rx * 0.3, cy - ry * 0.35, rx * 0.3, ry * 0.2);
  cairo_set_source_rgba(k.cr, 1, 1, 1, 0.35);
  cairo_fill(k.cr);
}

// Melted cheese draped at y with drips.
void cheeseDrape(Kit& k, double x0, double x1, double y) {
  // The band is 6 px high, centred on y, and the drips start inside it so that no seam shows.
  cairo_t* cr = k.cr;
  cairo_move_to(cr, x0, y - 3);
  cairo_line_to(cr, x1, y - 3);
  cairo_line_to(cr, x1, y + 3);
  cairo_line_to(cr, x0, y + 3);
  cairo_close_path(cr);
  k.fill(hex(0xFFC52E));
  // Drips start 6 px in from the left and stop short of the last 3 px. From 40 to 104 they hang at
  // 46, 57, 68, 79 and 90; 101 is no longer below the limit.
  for (double x = x0 + 6; x < x1 - 3; x += 11)
    art::drip(cr, x, y + 1, 6, k.rng.range(6, 14), hex(0xFFC52E));
}

// A mound (mashed potatoes, cream): a dome with swirl lines.
void mound(Kit& k, double cx, double base, double rx, double h, Rgb c) {
  // cx and base give the middle of the foot, h the height of the peak above it. The underside
  // bulges up to 4.5 px below base, which makes the mound look round where it rests.
  cairo_t* cr = k.cr;
  cairo_move_to(cr, cx - rx, base);
  cairo_curve_to(cr, cx - rx, base - h * 0.9, cx - rx * 0.4, base - h, cx, base - h);
  cairo_curve_to(cr, cx + rx * 0.4, base - h, cx + rx, base - h * 0.9, cx + rx, base);
  cairo_curve_to(cr, cx + rx * 0.5, base + 6, cx - rx * 0.5, base + 6, cx - rx, base);
  cairo_close_path(cr);
  cairo_pattern_t* p =
      cairo_pattern_create_radial(cx - rx * 0.3, base - h * 0.8, 3, cx, base - h * 0.4, rx);
  const Rgb lit = art::mix(c, {1, 1, 1}, 0.4), dark = art::mix(c, {0, 0, 0}, 0.25);
  cairo_pattern_add_color_stop_rgb(p, 0, lit.r, lit.g, lit.b);
  cairo_pattern_add_color_stop_rgb(p, 1, dark.r, dark.g, dark.b);
  cairo_set_source(cr, p);
  // Destroying the pattern before the fill is fine, because the context holds its own reference to
  // its source.
  cairo_pattern_destroy(p);
  cairo_fill(cr);
  // The three arcs climb from left to right at 0.35, 0.5 and 0.65 of the height. For the mashed
  // potatoes, with base 94 and h 58, that is y 73.7, 65 and 56.3.
  for (int i = 0; i < 3; ++i) {
    cairo_arc(cr, cx + (i - 1) * rx * 0.35, base - h * (0.35 + 0.15 * i), rx * 0.35, M_PI * 1.1,
              M_PI * 1.9);
    art::setSource(cr, dark, 0.6);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
  }
}

void torusRing(Kit& k, double cx, double cy, double r, double rot) {
  cairo_t* cr = k.cr;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, rot);
  // Flattening to 0.7 shows the ring at a slant. The path survives the restore but the scaling
  // does not, so the outline is later stroked with an even width.
  cairo_scale(cr, 1, 0.7);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
  // Without a new sub-path, cairo would join the two circles with a straight line.
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, r * 0.5, 0, 2 * M_PI);
  cairo_restore(cr);
  // The fill rule belongs to the saved state and was dropped by the restore. Even-odd leaves the
  // hole open although both circles run the same way round.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  art::fillStroke(cr, hex(0xE8A94A), hex(0x8E5A1C), 1.5);
  // Back to cairo's default rule, so the fills that follow on this context are not affected.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  for (int i = 0; i < 6; ++i) {
    const double a = k.rng.range(0, 2 * M_PI);
    // The crumbs sit on the middle of the dough, at 0.75 r between the hole's edge at 0.5 r and
    // the rim at r. The vertical factor 0.52 is about 0.75 times the ring's flattening of 0.7.
    cairo_arc(cr, cx + std::cos(a) * r * 0.75, cy + std::sin(a) * r * 0.52, 1.6, 0, 2 * M_PI);
    k.fill(hex(0xC07A2A));
  }
}

// x and y are the middle of the stick and w its thickness. A positive deg turns it clockwise,
// since y grows downwards.
void stick(Kit& k, double x, double y, double len, double deg, Rgb c, Rgb edge, double w = 8) {
  cairo_t* cr = k.cr;
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, deg * M_PI / 180);
  art::roundRectPath(cr, -len / 2, -w / 2, len, w, w / 2.5);
  art::fillStroke(cr, c, edge, 1.2);
  cairo_restore(cr);
}

void penne(Kit& k, double x, double y, double deg) {
  cairo_t* cr = k.cr;
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, deg * M_PI / 180);
  // The four corners are symmetrical about the origin, so the piece turns around its own middle,
  // and the slanted short sides look like the diagonal cut of the pasta.
  cairo_move_to(cr, -13, -4);
  cairo_line_to(cr, 9, -7);
  cairo_line_to(cr, 13, 4);
  cairo_line_to(cr, -9, 7);
  cairo_close_path(cr);
  art::fillStroke(cr, hex(0xF2CF6B), hex(0xB98A2E), 1.2);
  // The three ridges are gathered into one path and stroked together, still inside the rotation so
  // that they follow the piece.
  for (int i = -1; i <= 1; ++i) {
    cairo_move_to(cr, -5 + i * 6, -5);
    cairo_line_to(cr, -1 + i * 6, 5);
  }
  art::setSource(cr, hex(0xB98A2E), 0.7);
  cairo_set_line_width(cr, 0.9);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void elbow(Kit& k, double x, double y, double deg) {
  cairo_t* cr = k.cr;
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, deg * M_PI / 180);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_arc(cr, 0, 5, 9, M_PI * 1.05, M_PI * 1.95);
  art::setSource(cr, hex(0xC9922A));
  // The same arc is stroked twice, dark at 9 px and then light at 6.5, which leaves a dark edge of
  // 1.25 px on both sides. The first stroke has to keep the path for the second.
  cairo_set_line_width(cr, 9);
  cairo_stroke_preserve(cr);
  art::setSource(cr, hex(0xFFD75A));
  cairo_set_line_width(cr, 6.5);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// The staple is seen from the front, with its back of length w on the given point and two 5 px
// legs pointing down before the turn. Two strokes of 4.2 and 2.4 px give it a dark edge of 0.9 px.
void staple(Kit& k, double x, double y, double w, double deg) {
  cairo_t* cr = k.cr;
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, deg * M_PI / 180);
  cairo_move_to(cr, -w / 2, 5);
  cairo_line_to(cr, -w / 2, 0);
  cairo_line_to(cr, w / 2, 0);
  cairo_line_to(cr, w / 2, 5);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_set_source_rgb(cr, 0.3, 0.32, 0.36);
  cairo_set_line_width(cr, 4.2);
  cairo_stroke_preserve(cr);
  cairo_set_source_rgb(cr, 0.86, 0.88, 0.92);
  cairo_set_line_width(cr, 2.4);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Colour a is the rim and b the inner glow, reached at 0.3 of the radius from a near-white pink
// core.
void spiral(Kit& k, double cx, double cy, double r, Rgb a, Rgb b) {
  cairo_t* cr = k.cr;
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 2, cx, cy, r);
  cairo_pattern_add_color_stop_rgb(p, 0, 1, 0.85, 0.95);
  cairo_pattern_add_color_stop_rgb(p, 0.3, b.r, b.g, b.b);
  cairo_pattern_add_color_stop_rgb(p, 1, a.r, a.g, a.b);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int arm = 0; arm < 3; ++arm) {
    cairo_move_to(cr, cx, cy);
    for (int i = 1; i <= 30; ++i) {
      // The arms start 120 degrees apart. Along an arm the radius grows from 0 to r while the
      // angle turns 4.2 radians, about 240 degrees; 30 short lines are enough to look like a
      // curve.
      const double t = i / 30.0, ang = arm * 2 * M_PI / 3 + t * 4.2;
      cairo_line_to(cr, cx + std::cos(ang) * r * t, cy + std::sin(ang) * r * t);
    }
    cairo_set_source_rgba(cr, 1, 0.8, 0.95, 0.7);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
  }
}

// The straw leans right, 16 px over a height of 70, and its wider dark stroke leaves a 1 px edge.
// There is no save here, so the round line cap stays set on the context for later strokes.
void strawIn(Kit& k, double x, double yTop, Rgb c) {
  cairo_t* cr = k.cr;
  cairo_move_to(cr, x, yTop);
  cairo_line_to(cr, x + 16, yTop + 70);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  art::setSource(cr, art::mix(c, {0, 0, 0}, 0.3));
  cairo_set_line_width(cr, 7);
  cairo_stroke_preserve(cr);
  art::setSource(cr, c);
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
}

void antler(Kit& k, double x, double y, bool flip) {
  cairo_t* cr = k.cr;
  // The sign mirrors the x offsets: a flipped antler grows to the left of its root and a plain one
  // to the right.
  const double s = flip ? -1 : 1;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, x, y);
  cairo_curve_to(cr, x + s * 4, y - 20, x + s * 18, y - 30, x + s * 28, y - 44);
  cairo_move_to(cr, x + s * 8, y - 22);
  cairo_line_to(cr, x + s * 2, y - 38);
  cairo_move_to(cr, x + s * 17, y - 31);
  cairo_line_to(cr, x + s * 14, y - 48);
  cairo_move_to(cr, x + s * 22, y - 37);
  cairo_line_to(cr, x + s * 34, y - 40);
  art::setSource(cr, hex(0x5E3B1E));
  cairo_set_line_width(cr, 7);
  // Beam and tines form one path, so the whole dark layer lies below the whole light one. Stroking
  // the branches one after another would draw dark edges across the joints.
  cairo_stroke_preserve(cr);
  art::setSource(cr, hex(0xC9A57A));
  cairo_set_line_width(cr, 4.5);
  cairo_stroke(cr);
}

void sawBlade(Kit& k, double cx, double cy, double r, double rot) {
  cairo_t* cr = k.cr;
  const int teeth = 14;
  cairo_new_sub_path(cr);
  for (int i = 0; i < teeth; ++i) {
    // A tooth takes 1/14 of the turn and its tip lies at 0.65 of that, not in the middle. The long
    // rise and short drop give the teeth their slant. The notches lie at 0.82 r.
    const double a0 = rot + i * 2 * M_PI / teeth, a1 = a0 + M_PI / teeth * 1.3;
    cairo_line_to(cr, cx + std::cos(a0) * r * 0.82, cy + std::sin(a0) * r * 0.82);
    cairo_line_to(cr, cx + std::cos(a1) * r, cy + std::sin(a1) * r);
  }
  cairo_close_path(cr);
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r * 0.18, 0, 2 * M_PI);
  // Even-odd cuts the centre hole out of the disc, so what lies behind the blade shows through.
  // The default rule is put back after the fill.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  art::fillStroke(cr, hex(0xC9D0D8), hex(0x5C6570), 1.2);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

// The origin lies close to the triangle's middle, so deg spins the chip almost in place and s sets
// its size.
void chip(Kit& k, double cx, double cy, double s, double deg) {
  cairo_t* cr = k.cr;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, deg * M_PI / 180);
  cairo_move_to(cr, 0, -s);
  cairo_line_to(cr, s * 0.9, s * 0.6);
  cairo_line_to(cr, -s * 0.9, s * 0.6);
  cairo_close_path(cr);
  art::fillStroke(cr, hex(0xF2C14E), hex(0xA8741C), 1.3);
  cairo_restore(cr);
}

void pinecone(Kit& k, double cx, double cy) {
  cairo_t* cr = k.cr;
  for (int row = 0; row < 8; ++row) {
    const double y = cy - 36 + row * 9;
    // The half sine makes the cone widest in the middle: w is 16.8 in the first and last rows and
    // 25.8 in rows 3 and 4. Rows are 9 px apart but the scales are 13 px high, so a lower row
    // overlaps the one above.
    const double w = 12 + 14 * std::sin((row + 1) / 9.0 * M_PI);
    for (int i = -1; i <= 1; ++i) {
      art::ellipsePath(cr, cx + i * w * 0.6, y, w * 0.42, 6.5);
      art::fillStroke(cr, hex(0x8A5A2E), hex(0x4A2C12), 1.2);
    }
  }
}

void fur(Kit& k, double cx, double cy, double rx, double ry, Rgb c) {
  cairo_t* cr = k.cr;
  for (int i = 0; i < 50; ++i) {
    // Angles from 180 to 360 degrees lie above the centre, as y grows downwards, so hair covers
    // just the upper half of the ellipse. The hairs start between 0.6 and 1.0 of the radius and
    // point 6 px outwards, past the edge.
    const double a = k.rng.range(M_PI, 2 * M_PI);
    const double d = k.rng.range(0.6, 1.0);
    const double x = cx + std::cos(a) * rx * d, y = cy + std::sin(a) * ry * d;
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + std::cos(a) * 6, y + std::sin(a) * 6);
  }
  art::setSource(cr, c);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

void hoof(Kit& k, double cx, double cy) {
  cairo_t* cr = k.cr;
  // a cow's lower leg lying on its side: patched hide, a hairy fetlock, a cloven hoof
  art::roundRectPath(cr, cx - 48, cy - 11, 78, 22, 10);
  art::fillStroke(cr, hex(0xF4F0E8), hex(0x6A5A4A), 1.3);
  cairo_save(cr);
  // The hide's outline is built again as a clip, so the dark patches cannot spill over its edge.
  // The restore lifts the clip before the hoof is added, which reaches beyond the hide.
  art::roundRectPath(cr, cx - 48, cy - 11, 78, 22, 10);
  cairo_clip(cr);
  art::blobPath(cr, cx - 22, cy - 4, 13, 9, 0.3, k.rng, 7);
  k.fill(hex(0x2A2220));
  art::blobPath(cr, cx + 10, cy + 6, 10, 7, 0.3, k.rng, 7);
  k.fill(hex(0x2A2220));
  cairo_restore(cr);
  for (int i = 0; i < 2; ++i) {
    // The two toes are 12 px high and meet at cy; their outlines form the cleft between them.
    const double y = cy - 12 + i * 12;
    cairo_move_to(cr, cx + 28, y);
    cairo_line_to(cr, cx + 46, y + 1);
    cairo_curve_to(cr, cx + 52, y + 3, cx + 52, y + 10, cx + 46, y + 12);
    cairo_line_to(cr, cx + 28, y + 12);
    cairo_close_path(cr);
    art::fillStroke(cr, hex(0x3A2E28), hex(0x15100C), 1.2);
  }
  // The hair comes last so that it covers the seam where the hoof joins the leg.
  fur(k, cx + 26, cy + 10, 6, 14, hex(0x8A7A6A));
}

void marshmallows(Kit& k, double cx, double cy) {
  for (int i = 0; i < 4; ++i) {
    // The pieces are 13 px wide at a pitch of 11, so they tend to overlap, and the odd ones sit 3
    // px lower. The random shift of up to 2 px keeps the row from looking even.
    art::roundRectPath(k.cr, cx - 22 + i * 11 + k.rng.range(-2, 2), cy - 6 + (i % 2) * 3, 13, 10,
                       3);
    art::fillStroke(k.cr, hex(0xFFF6F0), hex(0xC9B8AE), 1);
  }
}

// --- the dishes, in catalogue order ---

std::vector<DishArt> makeDishes() {
  // Short names for the vessels and styles, to keep the table readable. Platter, boat, board,
  // bucket and pedestal are written out where they occur.
  const Vessel P = Vessel::Plate, N = Vessel::None, B = Vessel::Bowl, G = Vessel::Glass;
  const Style M = Style::Meat, K = Style::Bread, V = Style::Veg, L = Style::Liquid, C = Style::Cold,
              X = Style::Weird;
  std::vector<DishArt> d;
  // Entries are appended in the order of the calls, so a new dish in the middle moves the index of
  // those after it. The over drawing is given by the three dishes in a glass; for the rest it is a
  // null function, which must be tested before it is called.
  auto add = [&](const char* key, Vessel v, Style s, std::function<void(Kit&)> food,
                 std::function<void(Kit&)> over = nullptr) {
    d.push_back({key, v, s, std::move(food), std::move(over)});
  };

  add("RIBEYE_STEAK", P, M, [](Kit& k) { k.e(0x1F969, 75, 64, 100, -8); });
  add("PUDDING", P, C, [](Kit& k) { k.e(0x1F36E, 75, 60, 100); });
  add("CHEESEBURGER", P, K, [](Kit& k) { k.e(0x1F354, 75, 58, 100); });
  add("HOT_DOG", P, K, [](Kit& k) { k.e(0x1F32D, 75, 62, 104, 12); });
  add("WHOLE_PIG", Vessel::Platter, M, [](Kit& k) {
    k.e(0x1F416, 75, 62, 118, 0, true);
    k.e(0x1F34E, 26, 74, 30);
  });
  add("FRENCH_FRIES", N, K, [](Kit& k) { k.e(0x1F35F, 75, 56, 104); });
  add("ONION_RINGS", P, K, [](Kit& k) {
    // The two lower rings come first so that the third lies on top of them.
    torusRing(k, 52, 82, 24, 0.1);
    torusRing(k, 97, 80, 23, -0.2);
    torusRing(k, 74, 58, 25, 0.05);
    k.e(0x1F9C5, 112, 46, 34, 15);
  });
  add("TUNA_MELT", P, K, [](Kit& k) {
    k.e(0x1F96A, 72, 60, 96);
    k.e(0x1F41F, 114, 48, 44, -25, true);
    cheeseDrape(k, 40, 104, 74);
  });
  add("PATTY_MELT", P, K, [](Kit& k) {
    k.e(0x1F96A, 75, 60, 96, 4);
    k.e(0x1F969, 112, 78, 36, 20);
    cheeseDrape(k, 36, 100, 70);
  });
  add("BLT", P, K, [](Kit& k) {
    k.e(0x1F96A, 75, 62, 96);
    k.e(0x1F953, 40, 50, 40, -30);
    k.e(0x1F96C, 110, 50, 38, 20);
    k.e(0x1F345, 108, 84, 30);
  });
  add("PORKCHOP", P, M, [](Kit& k) { k.e(0x1F356, 75, 62, 100, 20); });
  add("HOT_WINGS", P, M, [](Kit& k) {
    k.e(0x1F357, 48, 66, 62, -30);
    k.e(0x1F357, 102, 66, 62, 30, true);
    k.e(0x1F357, 75, 52, 66);
    k.e(0x1F336, 112, 86, 32, 40);
  });
  add("NACHOS", P, K, [](Kit& k) {
    // Nine chips in rows of four, four and one, at about y 82, 66 and 50. Starting at the bottom
    // lets the upper rows lie on the lower ones; the random shifts and turns hide the grid.
    for (int i = 0; i < 9; ++i)
      chip(k, 40 + (i % 4) * 23 + k.rng.range(-4, 4), 82 - (i / 4) * 16 + k.rng.range(-3, 3), 17,
           k.rng.range(-60, 60));
    cairo_t* cr = k.cr;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 34, 70);
    // The cheese zigzags over the heap: x grows by 10 from 40 to 110 while y switches between 60
    // and 78.
    for (int i = 0; i < 8; ++i) cairo_line_to(cr, 40 + i * 10, 60 + (i % 2) * 18);
    art::setSource(cr, hex(0xFFB300));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    k.e(0x1F336, 100, 44, 34, -30);
  });
  add("MEDIUM_POPCORN", N, K, [](Kit& k) { k.e(0x1F37F, 75, 56, 106); });
  add("BANANA_SPLIT", Vessel::Boat, C, [](Kit& k) {
    k.e(0x1F34C, 44, 76, 64, -60);
    k.e(0x1F34C, 106, 76, 64, 60, true);
    k.e(0x1F368, 75, 56, 74);
    k.e(0x1F352, 80, 20, 34);
  });
  add("CHERRY_PIE", P, K, [](Kit& k) {
    k.e(0x1F967, 75, 62, 104);
    k.e(0x1F352, 78, 30, 34);
  });
  add("GREEN_JELLO", P, C, [](Kit& k) {
    art::Recolour g = hue(105, 1.3);
    // With an alpha below 1, a little of what lies behind the jelly shows through it.
    g.alpha = 0.88;
    k.e(0x1F36E, 75, 58, 104, 0, false, g);
    art::ellipsePath(k.cr, 58, 40, 8, 4);
    cairo_set_source_rgba(k.cr, 1, 1, 1, 0.6);
    cairo_fill(k.cr);
  });
  add("GYROS", P, M, [](Kit& k) { k.e(0x1F959, 75, 60, 102, -10); });
  add("CHICKEN_SANDWICH", P, K, [](Kit& k) {
    k.e(0x1F96A, 70, 62, 96);
    k.e(0x1F357, 108, 48, 50, 25);
  });
  add("GRILLED_CHEESE", P, K, [](Kit& k) {
    k.e(0x1F35E, 68, 66, 84, -8);
    k.e(0x1F9C0, 84, 62, 56, 10);
    k.e(0x1F35E, 82, 52, 84, 10);
    cheeseDrape(k, 50, 112, 84);
  });
  add("WILTING_SALAD", B, V, [](Kit& k) {
    // The soup helper also serves for salads: it lays a coloured bed in the bowl, so no empty bowl
    // shows between the pieces put on top.
    soup(k, hex(0x8A9A3A));
    k.e(0x1F957, 75, 52, 90, 0, false, tint(hex(0xB8A040), 0.55, 0.95));
    k.e(0x1F940, 106, 28, 44, 30);
  });
  add("MEATBALL", P, M, [](Kit& k) {
    // This pool goes under the ball; the second, smaller one is drawn after the ball and the
    // specks and so lies on its top.
    sauce(k, 75, 88, 50, 12, hex(0xB82818));
    art::glossyBall(k.cr, 75, 58, 36, hex(0x7A4424));
    // The specks fall within 26 px of the middle each way, so nearly all of them stay on the ball
    // of radius 36.
    for (int i = 0; i < 25; ++i) {
      cairo_arc(k.cr, 75 + k.rng.range(-26, 26), 58 + k.rng.range(-26, 26), k.rng.range(1, 2.4), 0,
                2 * M_PI);
      k.fill(hex(0x4E2A14), 0.7);
    }
    sauce(k, 75, 30, 24, 8, hex(0xC8321E));
    k.e(0x1F33F, 88, 20, 28, 20);
  });
  add("CORN_COB", P, V, [](Kit& k) { k.e(0x1F33D, 75, 57, 104, -55); });
  add("MASHED_TATERS", P, V, [](Kit& k) {
    // The mound's foot is at y 94 and its peak at 36, since 94 - 58 = 36; the butter goes on after
    // it, near the top.
    mound(k, 75, 94, 46, 58, hex(0xF4E6C4));
    k.e(0x1F9C8, 78, 38, 34, -10);
    k.e(0x1F954, 118, 82, 34, 20);
  });
  add("FRUIT_SALAD", N, V, [](Kit& k) {
    k.e(0x1F963, 75, 62, 104);
    k.e(0x1F353, 55, 36, 34, -20);
    k.e(0x1F347, 80, 28, 34, 10);
    k.e(0x1F34A, 102, 40, 32);
    k.e(0x1F34C, 70, 46, 34, 60);
  });
  add("SPAGHETTI", N, K, [](Kit& k) { k.e(0x1F35D, 75, 56, 106); });
  add("STUFFED_TURKEY", Vessel::Platter, M, [](Kit& k) {
    // The stuffing is a row of lumps from x 30 to 120. They have a radius of about 9 at a pitch of
    // 15, so they run into one another, and they are drawn first to lie behind the bird.
    for (int i = 0; i < 7; ++i)
      blob(k, 30 + i * 15, 86 + k.rng.range(-3, 3), 9, 7, hex(0xB07A3A), 0.3);
    k.e(0x1F983, 75, 54, 104);
  });
  add("GARLIC_BREAD", P, K, [](Kit& k) {
    k.e(0x1F956, 75, 62, 104, 30);
    k.e(0x1F9C4, 110, 78, 36);
  });
  add("BAGUETTE", Vessel::Board, K, [](Kit& k) { k.e(0x1F956, 75, 56, 120, 40); });
  add("CHEESE_PIZZA", P, K, [](Kit& k) { k.e(0x1F355, 75, 60, 104, -20); });
  add("CHEESE_STIX", P, K, [](Kit& k) {
    // The sticks are stacked upwards at y 86, 73, 60 and 47. The pitch equals their thickness of
    // 13, and the angle goes from -15 to 3 degrees so that the pile looks loose.
    for (int i = 0; i < 4; ++i)
      stick(k, 62 + i * 4, 86 - i * 13, 72, -15 + i * 6, hex(0xE8A94A), hex(0x8E5A1C), 13);
    sauce(k, 112, 82, 16, 7, hex(0xC8321E));
    k.e(0x1F9C0, 106, 44, 36, 15);
  });
  add("CHICKEN_NOODLE_SOUP", N, L, [](Kit& k) {
    k.e(0x1F35C, 75, 58, 104);
    k.e(0x1F414, 110, 28, 40, 0, true);
  });
  add("FISH_TACOS", P, K, [](Kit& k) {
    k.e(0x1F32E, 52, 64, 76, -10);
    k.e(0x1F32E, 98, 64, 76, 10, true);
    k.e(0x1F41F, 75, 32, 40, -15);
  });
  add("GRILLED_SALMON", P, M, [](Kit& k) {
    k.e(0x1F41F, 72, 62, 104, 0, false, tint(hex(0xFF8A6A), 0.7, 1.1));
    k.e(0x1F34B, 118, 82, 32);
  });
  add("CHOCOLATE_MILK", N, L, [](Kit& k) {
    k.e(0x1F95B, 70, 56, 104, 0, false, tint(hex(0x8A5230), 0.75));
    k.e(0x1F36B, 112, 80, 40, 20);
  });
  add("HOT_TEA", N, L, [](Kit& k) { k.e(0x1F375, 75, 60, 104); });
  add(
      "ICED_TEA", G, L,
      [](Kit& k) {
        // The tea starts at y 34, below the rim, and is drawn before the ice so that the cubes are
        // seen in it.
        glassLiquid(k, hex(0xC7741E), 34);
        k.e(0x1F9CA, 66, 44, 30, 10);
        k.e(0x1F9CA, 84, 62, 28, -15);
      },
      [](Kit& k) {
        k.e(0x1F34B, 104, 22, 36, 30);
        // The straw runs from (58, 4) to (74, 74), so it crosses the tea's surface at y 34 and
        // ends inside the glass. It belongs to the over drawing, kept apart from the liquid.
        strawIn(k, 58, 4, hex(0xE8403A));
      });
  add("ENTIRE_SWORDFISH", Vessel::Platter, M, [](Kit& k) {
    k.e(0x1F41F, 86, 66, 104, 0, true);
    k.e(0x1F5E1, 22, 62, 54, -45);
  });
  add("HOT_COCOA", N, L, [](Kit& k) {
    k.e(0x2615, 75, 62, 104);
    marshmallows(k, 70, 32);
  });
  add("REUBEN", P, K, [](Kit& k) {
    k.e(0x1F96A, 75, 62, 98, -6);
    k.e(0x1F953, 72, 40, 46, -10, false, hue(-20, 0.9));
    k.e(0x1F96C, 40, 76, 32, -30, false, tint(hex(0xE0E8A0), 0.5));
  });
  add("FRIED_CHICKEN", Vessel::Bucket, M, [](Kit& k) {
    k.e(0x1F357, 50, 44, 62, -35);
    k.e(0x1F357, 100, 42, 62, 35, true);
    k.e(0x1F357, 75, 32, 66, 0);
  });
  add("PEPPERED_EGG_SANDWICH", P, K, [](Kit& k) {
    k.e(0x1F96A, 68, 62, 94);
    k.e(0x1F373, 84, 42, 52, 15);
    // The pepper is scattered last, over a field from x 39 to 111 and y 30 to 84, so the grains
    // lie on the egg and bread rather than beneath them.
    for (int i = 0; i < 40; ++i) {
      cairo_arc(k.cr, 75 + k.rng.range(-36, 36), 60 + k.rng.range(-30, 24), 1.1, 0, 2 * M_PI);
      k.fill(hex(0x1A1A1A));
    }
    k.e(0x1F9C2, 118, 70, 32);
  });
  add("BAKED_TATEMAW", P, V, [](Kit& k) {
    cairo_t* cr = k.cr;
    // This blob is the foil. Its gradient goes from light to dark and back to light, which reads
    // as a metal sheen, and the potato drawn afterwards leaves its edges showing.
    art::blobPath(cr, 75, 72, 52, 22, 0.12, k.rng, 12);
    cairo_pattern_t* p = cairo_pattern_create_linear(30, 50, 120, 95);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.92, 0.93, 0.95);
    cairo_pattern_add_color_stop_rgb(p, 0.5, 0.62, 0.64, 0.68);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.85, 0.86, 0.9);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    k.e(0x1F954, 75, 56, 76, -15);
    k.e(0x1F9C8, 74, 40, 32, 5);
  });
  add("CAESAR_SALAD", B, V, [](Kit& k) {
    soup(k, hex(0x5E9E3A));
    k.e(0x1F957, 75, 54, 90);
    k.e(0x1F9C0, 48, 52, 26, -15);
    // a laurel wreath, for Caesar
    for (int s : {-1, 1})
      for (int i = 0; i < 5; ++i) {
        // The five leaves start near the top middle and go outwards and down: for s = 1 from about
        // (79.7, 28.2) to (104.9, 45.5). The factor -30 turns the negative cosine into an outward
        // offset, and s mirrors it for the other side.
        const double a = M_PI * (0.55 + 0.12 * i);
        art::ellipsePath(k.cr, 75 + s * std::cos(a) * -30, 30 - std::sin(a) * 16 + 14, 5, 2.6);
        k.fill(hex(0x3E8E2A));
      }
  });
  add("COLE_SLAW", B, V, [](Kit& k) {
    soup(k, hex(0xEDEFD8));
    for (int i = 0; i < 30; ++i) {
      const double x = k.rng.range(34, 116), y = k.rng.range(56, 78);
      cairo_move_to(k.cr, x, y);
      // A shred may run 8 px sideways but just 3 up or down, so the cabbage looks as if it lies
      // flat. One in three is carrot orange.
      cairo_rel_line_to(k.cr, k.rng.range(-8, 8), k.rng.range(-3, 3));
      art::setSource(k.cr, i % 3 ? hex(0xD8E8B0) : hex(0xF08A2E));
      cairo_set_line_width(k.cr, 2.5);
      cairo_stroke(k.cr);
    }
    k.e(0x1F96C, 60, 52, 52, -10, false, tint(hex(0xE8F0C0), 0.5, 1.05));
    k.e(0x1F955, 98, 50, 40, 40);
  });
  add("MELON_BALLS", B, V, [](Kit& k) {
    soup(k, hex(0xB8E08A));
    const Rgb cs[] = {hex(0x9ED35A), hex(0xF5A04A), hex(0xF26D6D)};
    // Five balls lie at y 70 from x 42 to 106 and four at y 56 from x 50 to 98. The upper row is
    // shifted by 8, half the pitch, so it rests in the gaps of the lower one.
    for (int i = 0; i < 9; ++i)
      art::glossyBall(k.cr, 42 + (i % 5) * 16 + (i / 5) * 8, 70 - (i / 5) * 14, 10, cs[i % 3]);
    k.e(0x1F348, 104, 36, 40, 15);
  });
  add("MAC_N_CHEESE", B, K, [](Kit& k) {
    soup(k, hex(0xF7C531));
    // Two rows of seven elbows at about y 70 and 58. The small shifts and turns of up to 60
    // degrees either way break up the pattern.
    for (int i = 0; i < 14; ++i)
      elbow(k, 38 + (i % 7) * 12 + k.rng.range(-2, 2), 70 - (i / 7) * 12 + k.rng.range(-2, 2),
            k.rng.range(-60, 60));
    k.e(0x1F9C0, 100, 40, 36, 15);
  });
  add("FRENCH_TOAST", P, K, [](Kit& k) {
    k.e(0x1F35E, 70, 68, 84, -10, false, tint(hex(0xE8A040), 0.35));
    k.e(0x1F35E, 80, 52, 84, 8, false, tint(hex(0xE8A040), 0.35));
    k.e(0x1F9C8, 80, 30, 28, 10);
    cairo_set_line_cap(k.cr, CAIRO_LINE_CAP_ROUND);
    art::drip(k.cr, 60, 40, 7, 22, hex(0xA0521A));
    art::drip(k.cr, 100, 46, 7, 18, hex(0xA0521A));
  });
  add("CHILI", N, L, [](Kit& k) {
    k.e(0x1F372, 75, 60, 104, 0, false, tint(hex(0xC8401E), 0.4));
    k.e(0x1F336, 50, 26, 34, -30);
    k.e(0x1F336, 100, 26, 34, 30, true);
  });
  add("SLOPPY_JOE", P, M, [](Kit& k) {
    k.e(0x1F354, 75, 58, 98);
    // The runs of sauce start at y 62, at x 40, 57, 74, 91 and 108, and vary in length; the flat
    // pool drawn last gathers them at the foot of the bun.
    for (int i = 0; i < 5; ++i)
      art::drip(k.cr, 40 + i * 17, 62, 8, k.rng.range(10, 24), hex(0xA8321E));
    sauce(k, 75, 96, 44, 6, hex(0xA8321E));
  });
  add("GARDEN_SALAD", B, V, [](Kit& k) {
    soup(k, hex(0x4E9A32));
    k.e(0x1F957, 75, 52, 90);
    k.e(0x1F955, 44, 44, 36, -40);
    k.e(0x1F345, 106, 46, 32);
  });
  add("BANANA_FLAMBE", P, C, [](Kit& k) {
    k.e(0x1F34C, 75, 70, 96, -20);
    k.e(0x1F525, 62, 32, 48, -10);
    k.e(0x1F525, 92, 36, 40, 12);
  });
  add("BEACH_BALL_STUFFED_WITH_CLAMS", N, X, [](Kit& k) {
    cairo_t* cr = k.cr;
    const Rgb wedges[] = {hex(0xE8403A), {1, 1, 1},     hex(0x2F7FD8),
                          {1, 1, 1},     hex(0xF5C518), {1, 1, 1}};
    for (int i = 0; i < 6; ++i) {
      // Starting at the centre makes cairo draw the straight side to where the arc begins. The
      // quarter turn subtracted from the angles puts the first 60 degree wedge's edge at the top.
      cairo_move_to(cr, 75, 58);
      cairo_arc(cr, 75, 58, 46, i * M_PI / 3 - M_PI / 2, (i + 1) * M_PI / 3 - M_PI / 2);
      cairo_close_path(cr);
      k.fill(wedges[i]);
    }
    cairo_arc(cr, 75, 58, 46, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0.2, 0.2, 0.25, 0.8);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    art::ellipsePath(cr, 58, 38, 12, 6);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
    cairo_fill(cr);
    // a slit bursting with clams
    art::ellipsePath(cr, 78, 66, 26, 9);
    k.fill(hex(0x3A1E14));
    k.e(0x1F9AA, 66, 64, 34, -20);
    k.e(0x1F9AA, 92, 62, 34, 25);
    k.e(0x1F9AA, 80, 72, 28, 5);
  });
  add("BLACK_BEANS", N, V, [](Kit& k) {
    k.e(0x1F963, 75, 62, 104);
    // Seven beans 10 px apart, the odd ones 6 px lower, drawn after the bowl so that they lie on
    // top.
    for (int i = 0; i < 7; ++i)
      k.e(0x1FAD8, 46 + i * 10, 44 + (i % 2) * 6, 30, k.rng.range(-40, 40), false,
          tint(hex(0x2A1E2E), 0.8, 0.6));
  });
  add("EDIBLE_FRUIT_ARRANGEMENT", N, V, [](Kit& k) {
    cairo_t* cr = k.cr;
    const char32_t fr[] = {0x1F353, 0x1F34D, 0x1F348, 0x1F347, 0x1F353, 0x1F347};
    for (int i = 0; i < 6; ++i) {
      // The skewers fan out from 207 to 333 degrees, which is above the centre and even on both
      // sides: the first ends near x 32 and the last near x 118.
      const double a = M_PI * (1.15 + 0.14 * i);
      const double x = 75 + std::cos(a) * 48, y = 78 + std::sin(a) * 58;
      cairo_move_to(cr, 75, 84);
      cairo_line_to(cr, x, y);
      art::setSource(cr, hex(0xC9A46A));
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
      k.e(fr[i], x, y, 30, k.rng.range(-20, 20));
    }
    // The vase is drawn after the skewers because it has to hide the point (75, 84) where they
    // meet. The flat ellipse at y 80 then gives it an opening.
    cairo_move_to(cr, 52, 80);
    cairo_line_to(cr, 98, 80);
    cairo_line_to(cr, 90, 106);
    cairo_line_to(cr, 60, 106);
    cairo_close_path(cr);
    art::fillStroke(cr, hex(0x5AB0E0), hex(0x2A6A90), 1.5);
    art::ellipsePath(cr, 75, 80, 23, 4);
    k.fill(hex(0x8FD0F0));
  });
  add("MOSTACHOLI", P, K, [](Kit& k) {
    // Eleven tubes in rows of four, four and three, built from y 84 upwards, so the sauce that
    // follows covers mainly the upper rows.
    for (int i = 0; i < 11; ++i)
      penne(k, 42 + (i % 4) * 22 + k.rng.range(-3, 3), 84 - (i / 4) * 16 + k.rng.range(-2, 2),
            k.rng.range(-70, 70));
    sauce(k, 75, 56, 30, 12, hex(0xC8321E));
    // The cheese shreds are short, nearly level strokes placed within x 60 to 90 and y 48 to 62,
    // over the middle of the sauce.
    for (int i = 0; i < 12; ++i) {
      cairo_move_to(k.cr, 60 + k.rng.range(0, 30), 48 + k.rng.range(0, 14));
      cairo_rel_line_to(k.cr, k.rng.range(-5, 5), k.rng.range(-2, 2));
      art::setSource(k.cr, hex(0xFFF3C0));
      cairo_set_line_width(k.cr, 1.8);
      cairo_stroke(k.cr);
    }
  });
  add("RAVIOLI", P, K, [](Kit& k) {
    sauce(k, 75, 84, 54, 14, hex(0xC8321E));
    k.e(0x1F95F, 48, 74, 50, -15);
    k.e(0x1F95F, 100, 74, 50, 15, true);
    k.e(0x1F95F, 75, 54, 54);
  });
  add("LASAGNA", P, K, [](Kit& k) {
    cairo_t* cr = k.cr;
    const Rgb layers[] = {hex(0xF2D27A), hex(0xC8321E), hex(0xFFF3D8),
                          hex(0xF2D27A), hex(0x9E3A1E), hex(0xF2D27A)};
    // Layers are stacked from the bottom, 9 px each: the first starts at y 94 and the sixth ends
    // near y 40, which is why the frame drawn afterwards runs from 40 to 94.
    for (int i = 0; i < 6; ++i) {
      cairo_move_to(cr, 34, 94 - i * 9);
      for (int x = 34; x <= 116; x += 6)
        cairo_line_to(cr, x, 94 - i * 9 - 9 + std::sin(x * 0.3 + i) * 1.2);
      cairo_line_to(cr, 116, 94 - i * 9);
      cairo_close_path(cr);
      k.fill(layers[i]);
    }
    cairo_rectangle(cr, 34, 40, 82, 54);
    cairo_set_source_rgba(cr, 0.35, 0.15, 0.05, 0.8);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // The cheese reaches 2 px past the block on either side, so it seems to fold over the top
    // edge.
    cheeseDrape(k, 32, 118, 40);
    k.e(0x1F9C0, 112, 32, 28, 20);
  });
  add("RAMEN", N, L, [](Kit& k) { k.e(0x1F35C, 75, 58, 106); });
  add("FRIED_RICE", N, K, [](Kit& k) {
    k.e(0x1F35A, 75, 60, 104);
    for (int i = 0; i < 10; ++i) {
      // The vegetable cubes land within x 50 to 105 and y 40 to 63 and alternate between orange
      // and green.
      cairo_rectangle(k.cr, 50 + k.rng.range(0, 50), 40 + k.rng.range(0, 18), 5, 5);
      k.fill(i % 2 ? hex(0xF08A2E) : hex(0x6AB04A));
    }
    k.e(0x1F95A, 102, 36, 26, 20);
  });
  add("COW_HOOF_ON_WHEAT", P, X, [](Kit& k) {
    k.e(0x1F35E, 75, 66, 96);
    hoof(k, 70, 64);
    k.e(0x1F33E, 30, 40, 38, -20);
  });
  add("BAGEL", P, K, [](Kit& k) { k.e(0x1F96F, 75, 62, 100); });
  add("COTTAGE_CHEESE", N, C, [](Kit& k) {
    k.e(0x1F963, 75, 64, 100);
    for (int i = 0; i < 16; ++i)
      blob(k, 48 + k.rng.range(0, 54), 52 + k.rng.range(-8, 6), 5, 4, hex(0xFBF8EE), 0.3);
    k.e(0x1F3E1, 76, 30, 32);
  });
  add("SOCK_FILLED_WITH_GRAVY", P, X, [](Kit& k) {
    sauce(k, 70, 92, 50, 9, hex(0x7A4A22));
    k.e(0x1F9E6, 78, 52, 92, 20);
    // gravy welling out of the cuff and running down
    sauce(k, 92, 18, 18, 7, hex(0x8A5428));
    // These two runs start at y 20 inside the pool at the cuff, which spans about x 74 to 110, so
    // they seem to flow out of it. The third starts lower down, away from the cuff.
    art::drip(k.cr, 84, 20, 7, 30, hex(0x7A4A22));
    art::drip(k.cr, 100, 20, 6, 20, hex(0x7A4A22));
    art::drip(k.cr, 56, 70, 6, 18, hex(0x7A4A22));
  });
  add(
      "YOGURT_PARFAIT", G, C,
      [](Kit& k) {
        cairo_t* cr = k.cr;
        const Rgb layers[] = {hex(0xFFF6EC), hex(0xD8324A), hex(0xFFF6EC),
                              hex(0x5A4FB0), hex(0xFFF6EC), hex(0xD9A05B)};
        for (int i = 0; i < 6; ++i) {
          // A layer is filled from its top right down to the bottom of the glass, and the next
          // covers all but its upper 13 px. The tops at 30, 43, 56, 69, 82 and 95 must therefore
          // be drawn in this order; reversed, the last layer painted would hide the others.
          const double top = 30 + i * 13;
          glassLiquid(k, layers[i], top);
        }
        (void)cr;
      },
      [](Kit& k) {
        k.e(0x1F353, 70, 22, 34, -10);
        k.e(0x1FAD0, 94, 24, 24);
      });
  add("CLOUD_OF_WASABI_GAS", N, X, [](Kit& k) {
    // The smoke goes in first, as a ragged haze that shows around the cloud drawn over it.
    for (int i = 0; i < 6; ++i)
      art::smokePuff(k.cr, 75 + k.rng.range(-40, 40), 60 + k.rng.range(-20, 25), 26, 0.5, 0.6);
    k.e(0x2601, 75, 56, 104, 0, false, tint(hex(0x9EE04A), 0.9, 1.05));
    k.e(0x1F4A8, 34, 90, 40, 0, true, tint(hex(0x7AC83A), 0.9));
    k.e(0x1F4A8, 118, 88, 36, 0, false, tint(hex(0x7AC83A), 0.9));
  });
  add("SALAMI_SKINS", P, M, [](Kit& k) {
    for (int i = 0; i < 7; ++i) {
      const double x = 42 + (i % 4) * 22 + (i / 4) * 10, y = 84 - (i / 4) * 22;
      cairo_save(k.cr);
      cairo_translate(k.cr, x, y);
      // The circle is flattened while the path is built, and the stroke comes after the restore,
      // so the skin keeps an even 5 px width.
      cairo_scale(k.cr, 1, 0.6);
      cairo_arc(k.cr, 0, 0, 16, 0, 2 * M_PI);
      cairo_restore(k.cr);
      art::setSource(k.cr, hex(0x8E1E24));
      cairo_set_line_width(k.cr, 5);
      cairo_stroke(k.cr);
      for (int j = 0; j < 4; ++j) {
        const double a = k.rng.range(0, 2 * M_PI);
        // The flecks of fat sit on the middle of the skin: 9.6 is the radius 16 times the
        // flattening of 0.6.
        cairo_arc(k.cr, x + std::cos(a) * 16, y + std::sin(a) * 9.6, 1.3, 0, 2 * M_PI);
        k.fill(hex(0xF7E0D8));
      }
    }
  });
  add("CLAM_CHOWDER", B, L, [](Kit& k) {
    soup(k, hex(0xF2EAD8));
    k.e(0x1F9AA, 60, 60, 40, -15);
    k.e(0x1F9AA, 96, 62, 34, 20);
  });
  add("LOBSTER_BISQUE", B, L, [](Kit& k) {
    k.e(0x1F99E, 75, 42, 72, 0);
    // Here the soup is drawn last, unlike in the chowder, so it covers the lower part of what
    // stands in the bowl.
    soup(k, hex(0xE8743A));
  });
  add("CHOCOLATE_CHIP_COOKIES", P, K, [](Kit& k) {
    k.e(0x1F36A, 75, 82, 66);
    k.e(0x1F36A, 72, 62, 66, 15);
    k.e(0x1F36A, 78, 42, 66, -10);
  });
  add("BIRTHDAY_CAKE", P, K, [](Kit& k) { k.e(0x1F382, 75, 56, 104); });
  add("CHICKEN_HEAD", P, M, [](Kit& k) { k.e(0x1F414, 75, 58, 102); });
  add("MEAT_STATUE", Vessel::Pedestal, M, [](Kit& k) {
    k.e(0x1F5FF, 75, 46, 84, 0, false, tint(hex(0xE05058), 0.85, 1.1));
    cairo_set_line_cap(k.cr, CAIRO_LINE_CAP_ROUND);
    // With this operator the streaks appear just where the layer already has paint, so the
    // marbling ends at the statue's outline without a clip. It has to be switched back afterwards,
    // or later drawing on empty ground would vanish.
    cairo_set_operator(k.cr, CAIRO_OPERATOR_ATOP);
    for (int i = 0; i < 6; ++i) {
      cairo_move_to(k.cr, 52 + k.rng.range(0, 40), 20 + i * 10);
      cairo_rel_curve_to(k.cr, 6, -3, 12, 3, 18, 0);
      cairo_set_source_rgba(k.cr, 1, 0.93, 0.9, 0.85);
      cairo_set_line_width(k.cr, 2.2);
      cairo_stroke(k.cr);
    }
    cairo_set_operator(k.cr, CAIRO_OPERATOR_OVER);
  });
  add("SINGLE_PINECONE", P, X, [](Kit& k) {
    // The cone's rows have their centres from y 26 to 89, as pinecone() starts 36 px above the
    // given middle and adds 9 px per row.
    pinecone(k, 75, 62);
    k.e(0x1F332, 112, 76, 30, 20);
  });
  add("LONG_TONGUE_ON_HEADCHEESE", P, X, [](Kit& k) {
    cairo_t* cr = k.cr;
    art::roundRectPath(cr, 26, 56, 98, 40, 8);
    art::setSource(cr, hex(0xC98A7A), 0.85);
    cairo_fill_preserve(cr);
    art::setSource(cr, hex(0x7A4A3A));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // The lumps alternate between fat and meat colours. Their centres stay within x 34 to 114 and
    // y 64 to 90, inside the slab's 26 to 124 and 56 to 96.
    for (int i = 0; i < 14; ++i)
      blob(k, 34 + k.rng.range(0, 80), 64 + k.rng.range(0, 26), 3.5, 2.5,
           i % 2 ? hex(0xF0E0C8) : hex(0x8E4A3A), 0.3);
    cairo_save(cr);
    cairo_translate(cr, 75, 44);
    // The stretch is applied after moving to (75, 44) and the emoji is drawn at the origin, so it
    // grows evenly to both sides. A size of 40 becomes 88 across, while the height is unchanged.
    cairo_scale(cr, 2.2, 1);
    k.emoji.draw(cr, 0x1F445, 0, 0, 40);
    cairo_restore(cr);
  });
  add("COCKROACH_STAPLED_TO_A_GRAPE", P, X, [](Kit& k) {
    art::glossyBall(k.cr, 75, 62, 34, hex(0x7A3A9A));
    cairo_move_to(k.cr, 75, 28);
    cairo_curve_to(k.cr, 74, 20, 80, 16, 86, 14);
    art::setSource(k.cr, hex(0x5A7A2A));
    cairo_set_line_width(k.cr, 3.5);
    cairo_stroke(k.cr);
    k.e(0x1FAB3, 75, 58, 64, -25);
    // The staple comes last, so it lies across what it pins to the grape, turned 25 degrees
    // anticlockwise.
    staple(k, 75, 56, 26, -25);
  });
  add("CREAM_OF_WOLF_SOUP", B, L, [](Kit& k) {
    k.e(0x1F43A, 75, 42, 68);
    // As with the bisque, the soup goes on last and hides everything below its surface, so the
    // head seems to rise from the bowl.
    soup(k, hex(0xF4EEDC));
  });
  add("ANTLER_PIE", P, K, [](Kit& k) {
    // The antlers are rooted at 75 - 13 and 75 + 13 and mirror each other. They come before the
    // pie so that its crust covers their lower ends.
    antler(k, 62, 52, true);
    antler(k, 88, 52, false);
    k.e(0x1F967, 75, 68, 94);
  });
  add("UNICORN_STEAK", P, M, [](Kit& k) {
    k.e(0x1F969, 75, 66, 96, -8);
    cairo_t* cr = k.cr;
    cairo_move_to(cr, 66, 48);
    cairo_line_to(cr, 80, 6);
    cairo_line_to(cr, 84, 50);
    cairo_close_path(cr);
    art::fillStroke(cr, hex(0xFFF0A8), hex(0xC9A040), 1.3);
    for (int i = 0; i < 4; ++i) {
      // The grooves climb 9 px at a time and get shorter as the horn narrows: the first runs from
      // x 68 to 83, the last from 75.5 to 80.6. Their right ends lie 6 px higher, which suggests a
      // twist.
      cairo_move_to(cr, 68 + i * 2.5, 42 - i * 9);
      cairo_line_to(cr, 83 - i * 0.8, 40 - i * 9 - 4);
    }
    art::setSource(cr, hex(0xC9A040));
    cairo_set_line_width(cr, 1.3);
    cairo_stroke(cr);
    k.e(0x2728, 108, 28, 28);
    k.e(0x2728, 42, 40, 22);
  });
  add("SPIDER_MUFFIN", N, K, [](Kit& k) {
    k.e(0x1F578, 75, 30, 70, 0, false, fade(0.7));
    k.e(0x1F9C1, 75, 62, 100);
    k.e(0x1F577, 80, 36, 46, 15);
  });
  add("ONION_GOLEM", N, V, [](Kit& k) {
    cairo_t* cr = k.cr;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    art::setSource(cr, hex(0x6A4A2A));
    cairo_set_line_width(cr, 5);
    // Arms and legs are separate pieces of one path, stroked before the onion so that their inner
    // ends disappear behind it.
    cairo_move_to(cr, 40, 62);
    cairo_line_to(cr, 18, 44);
    cairo_line_to(cr, 14, 34);
    cairo_move_to(cr, 110, 62);
    cairo_line_to(cr, 132, 48);
    cairo_line_to(cr, 136, 36);
    cairo_move_to(cr, 62, 92);
    cairo_line_to(cr, 56, 106);
    cairo_move_to(cr, 88, 92);
    cairo_line_to(cr, 94, 106);
    cairo_stroke(cr);
    k.e(0x1F9C5, 75, 56, 96);
    k.e(0x1F440, 75, 62, 40);
  });
  add("TURTLE_SHELL_PANCAKES", P, K, [](Kit& k) {
    k.e(0x1F95E, 75, 68, 96);
    k.e(0x1F422, 76, 30, 52, 0, true);
  });
  add("GOOD_SIZED_ROCK", P, X, [](Kit& k) { k.e(0x1FAA8, 75, 60, 104); });
  add("YETTI_TOES", P, X, [](Kit& k) {
    // The fur goes behind the foot. Its hairs grow only from the upper half of the ellipse, so
    // none hang below y 88.
    fur(k, 75, 88, 44, 40, hex(0xE8EEF6));
    k.e(0x1F9B6, 75, 58, 94, -10, false, tint(hex(0xD8E8FF), 0.7, 1.15));
    k.e(0x2744, 112, 26, 30);
  });
  add("TP_CANOLI", P, C, [](Kit& k) {
    k.e(0x1F9FB, 75, 62, 88, 90);
    // The cream ends are ellipses 41 px to each side of x 75, taller than wide, so they look like
    // the open ends of a tube.
    art::ellipsePath(k.cr, 34, 62, 10, 18);
    k.fill(hex(0xFFF8EE));
    art::ellipsePath(k.cr, 116, 62, 10, 18);
    k.fill(hex(0xFFF8EE));
    for (int i = 0; i < 14; ++i) {
      cairo_arc(k.cr, 50 + k.rng.range(0, 50), 30 + k.rng.range(0, 8), 1.4, 0, 2 * M_PI);
      k.fill({1, 1, 1});
    }
  });
  add("JELLIED_SAW_BLADES", P, X, [](Kit& k) {
    sawBlade(k, 58, 68, 26, 0.1);
    sawBlade(k, 92, 60, 28, 0.4);
    cairo_t* cr = k.cr;
    // The blades are already in place and the jelly goes over them at an alpha of 0.55, so they
    // show through with a red tint.
    cairo_move_to(cr, 22, 96);
    // The control points lie at y 20, but the dome peaks at (96 + 3 * 20 + 3 * 20 + 96) / 8 = 39.
    // To make it higher, move them by 4/3 of the wanted change.
    cairo_curve_to(cr, 22, 20, 128, 20, 128, 96);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 0.85, 0.1, 0.15, 0.55);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0.55, 0.05, 0.08, 0.9);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    art::ellipsePath(cr, 50, 40, 10, 5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_fill(cr);
  });
  add("LARD_BUBBLE", P, X, [](Kit& k) {
    art::glossyBall(k.cr, 75, 56, 40, hex(0xF6EEDC), 0.92);
    k.e(0x1FAE7, 108, 26, 30);
  });
  add("SOLID_MAPLE_SYRUP", P, C, [](Kit& k) {
    cairo_t* cr = k.cr;
    // The block is drawn as its whole outline in the darker tone, then the lighter top face over
    // it, then the front edge. Face and edge share the corner (62, 70), so that point has to
    // change in all of them together.
    cairo_move_to(cr, 34, 60);
    cairo_line_to(cr, 90, 52);
    cairo_line_to(cr, 118, 62);
    cairo_line_to(cr, 118, 92);
    cairo_line_to(cr, 62, 100);
    cairo_line_to(cr, 34, 90);
    cairo_close_path(cr);
    art::fillStroke(cr, hex(0xB8661A), hex(0x6A3408), 1.5);
    cairo_move_to(cr, 34, 60);
    cairo_line_to(cr, 90, 52);
    cairo_line_to(cr, 118, 62);
    cairo_line_to(cr, 62, 70);
    cairo_close_path(cr);
    art::fillStroke(cr, hex(0xE0922E), hex(0x6A3408), 1.5);
    cairo_move_to(cr, 62, 70);
    cairo_line_to(cr, 62, 100);
    art::setSource(cr, hex(0x6A3408));
    cairo_stroke(cr);
    art::ellipsePath(cr, 60, 60, 12, 3);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
    cairo_fill(cr);
    k.e(0x1F341, 80, 36, 40, 10);
  });
  add("ORIGAMI_HOT_DOG", P, X, [](Kit& k) {
    cairo_t* cr = k.cr;
    // a folded-paper bun and sausage: flat facets in the hot dog's colours
    const double bun[][2] = {{26, 80}, {50, 58}, {100, 58}, {124, 80}, {100, 92}, {50, 92}};
    cairo_move_to(cr, bun[0][0], bun[0][1]);
    for (auto& p : bun) cairo_line_to(cr, p[0], p[1]);
    cairo_close_path(cr);
    art::fillStroke(cr, hex(0xE8B062), hex(0x8A5A22), 1.5);
    // The creases join four of the bun's corners to one point, (75, 80). The sausage is drawn next
    // and covers the parts between y 48 and 70.
    cairo_move_to(cr, 50, 58);
    cairo_line_to(cr, 75, 80);
    cairo_line_to(cr, 100, 58);
    cairo_move_to(cr, 75, 80);
    cairo_line_to(cr, 50, 92);
    cairo_move_to(cr, 75, 80);
    cairo_line_to(cr, 100, 92);
    art::setSource(cr, hex(0x8A5A22));
    cairo_stroke(cr);
    const double dog[][2] = {{18, 62}, {34, 48}, {116, 48}, {132, 62}, {116, 70}, {34, 70}};
    cairo_move_to(cr, dog[0][0], dog[0][1]);
    for (auto& p : dog) cairo_line_to(cr, p[0], p[1]);
    cairo_close_path(cr);
    art::fillStroke(cr, hex(0xC84A2A), hex(0x6A1E0E), 1.5);
    cairo_move_to(cr, 34, 48);
    cairo_line_to(cr, 50, 62);
    cairo_line_to(cr, 100, 62);
    cairo_line_to(cr, 116, 48);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_move_to(cr, 40, 56);
    // The mustard zigzags between y 58 and 52, from x 46 to 109, which keeps it on the sausage.
    for (int i = 0; i < 8; ++i) cairo_line_to(cr, 46 + i * 9, i % 2 ? 52 : 58);
    art::setSource(cr, hex(0xF5C518));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
  });
  add("SNAKES", P, M, [](Kit& k) {
    k.e(0x1F40D, 58, 62, 84, -10);
    k.e(0x1F40D, 94, 60, 84, 10, true, hue(-60));
  });
  add(
      "LIQUID_PIZZA", G, L,
      [](Kit& k) {
        glassLiquid(k, hex(0xE0602A), 30);
        for (int i = 0; i < 8; ++i) {
          // The pieces keep to x 58 to 92 and y 44 to 100. With a radius of 3 they stay below the
          // surface at y 30 and inside the walls, which are near x 51 and 99 at the lowest point.
          cairo_arc(k.cr, 58 + k.rng.range(0, 34), 44 + k.rng.range(0, 56), 3, 0, 2 * M_PI);
          k.fill(hex(0xA8201A));
        }
      },
      [](Kit& k) {
        k.e(0x1F355, 104, 24, 44, 30);
        strawIn(k, 56, 2, hex(0x4AA0E8));
      });
  add("TAR_AND_FEATHERS", P, X, [](Kit& k) {
    cairo_t* cr = k.cr;
    // The tar is an uneven black pool with a pale streak for its shine; the feathers come after it
    // so that they seem stuck to its surface.
    art::blobPath(cr, 75, 68, 46, 30, 0.2, k.rng, 10);
    k.fill(hex(0x1A1614));
    art::ellipsePath(cr, 60, 52, 14, 5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill(cr);
    k.e(0x1FAB6, 52, 40, 44, -30);
    k.e(0x1FAB6, 96, 36, 44, 25);
    k.e(0x1FAB6, 76, 66, 38, 80);
  });
  add("BEAR_EARS", P, M, [](Kit& k) {
    // two round furry ears, cut clean at the base
    for (int s : {-1, 1}) {
      const double cx = 75 + s * 27, cy = 56;
      cairo_save(k.cr);
      // The clip stops the ear at y 82, which is also the lowest point of a ball of radius 26
      // around y 56. It is lifted before the fur and the red base, because the base reaches down
      // to y 87.
      cairo_rectangle(k.cr, 0, 0, 150, 82);
      cairo_clip(k.cr);
      art::glossyBall(k.cr, cx, cy, 26, hex(0x8B5A2B));
      cairo_arc(k.cr, cx, cy + 2, 14, 0, 2 * M_PI);
      k.fill(hex(0xD9A07A));
      cairo_restore(k.cr);
      fur(k, cx, cy + 2, 26, 26, hex(0x6A3E1A));
      art::ellipsePath(k.cr, cx, 82, 19, 5);
      k.fill(hex(0xC8323A));
    }
    k.e(0x1F43B, 75, 24, 30);
  });
  add("JACK_O_LANTERN", N, V, [](Kit& k) { k.e(0x1F383, 75, 56, 106); });
  add("RAPTOR_TALON_SUNDAE", N, C, [](Kit& k) {
    k.e(0x1F368, 75, 60, 104);
    cairo_t* cr = k.cr;
    for (int i = 0; i < 3; ++i) {
      // The claws stand at x 56, 74 and 92. Each is 10 px wide at y 34 and both its sides curve to
      // a single tip, 12 px to the right at y 4.
      const double x = 56 + i * 18;
      cairo_move_to(cr, x - 5, 34);
      cairo_curve_to(cr, x - 4, 14, x + 8, 6, x + 12, 4);
      cairo_curve_to(cr, x + 6, 12, x + 4, 22, x + 5, 34);
      cairo_close_path(cr);
      art::fillStroke(cr, hex(0x2A2420), hex(0x000000), 1);
    }
    k.e(0x1F996, 116, 26, 28, 0, true);
  });
  add("BABY_CAMEL_HUMP", P, M, [](Kit& k) {
    cairo_t* cr = k.cr;
    cairo_move_to(cr, 24, 94);
    // Despite control points at y 30, the hump peaks at y 46. The fur's ellipse reaches up to y
    // 38, so hairs at the crown stand out above the outline.
    cairo_curve_to(cr, 34, 30, 116, 30, 126, 94);
    cairo_close_path(cr);
    art::fillStroke(cr, hex(0xD6A468), hex(0x8A5E2E), 1.5);
    fur(k, 75, 94, 50, 56, hex(0xB8844A));
    k.e(0x1F42A, 114, 30, 30, 0, true);
  });
  add("HIPSTER_CRAB", P, M, [](Kit& k) {
    k.e(0x1F980, 75, 66, 96);
    k.e(0x1F453, 75, 52, 40);
    cairo_t* cr = k.cr;
    // beanie
    cairo_move_to(cr, 56, 40);
    cairo_curve_to(cr, 56, 16, 94, 16, 94, 40);
    cairo_close_path(cr);
    art::fillStroke(cr, hex(0x3A6A5A), hex(0x1E3A30), 1.3);
    // The brim is 2 px wider than the cap on either side and is drawn over its lower edge at y 40,
    // hiding the straight line that closes the cap.
    art::roundRectPath(cr, 54, 36, 42, 7, 3);
    art::fillStroke(cr, hex(0x2E5A4A), hex(0x1E3A30), 1);
    // moustache
    cairo_move_to(cr, 75, 64);
    cairo_curve_to(cr, 66, 58, 58, 62, 56, 68);
    cairo_curve_to(cr, 64, 66, 70, 70, 75, 66);
    cairo_curve_to(cr, 80, 70, 86, 66, 94, 68);
    // This curve returns to the start at (75, 64), so the shape is closed without a separate call.
    // The tips lie 19 px to each side of x 75.
    cairo_curve_to(cr, 92, 62, 84, 58, 75, 64);
    k.fill(hex(0x3A2418));
  });
  add("PORTAL_TO_MEATWORLD", N, X, [](Kit& k) {
    // The dark colour is passed first and forms the rim, with the red glow further in. The pieces
    // of meat follow, so they float in front of the swirl.
    spiral(k, 75, 60, 46, hex(0x4A0E3A), hex(0xC8324A));
    k.e(0x1F969, 48, 40, 34, -30);
    k.e(0x1F356, 104, 48, 34, 40);
    k.e(0x1F357, 70, 86, 32, 120);
    k.e(0x1F969, 80, 56, 22, 60);
  });
  return d;
}

}  // namespace

// The table is built on the first call and then shared. Building it draws nothing: the entries
// hold functions that run later, when they are given a kit.
const std::vector<DishArt>& dishes() {
  static const std::vector<DishArt> kDishes = makeDishes();
  return kDishes;
}

}  // namespace artbuild
