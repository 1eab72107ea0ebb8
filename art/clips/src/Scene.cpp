// The diner behind the round: wall, hood, slide, belt, grill, springboard, chute and the props
// that hang and stand on the shelves.
#include <cmath>

#include "Paint.h"
#include "Pieces.h"
#include "clipart/Sheets.h"

namespace clipart {

namespace {

// The backdrop's top and bottom edges: past the stage by the reach of a shake.
constexpr double kTop = -kShakeReach, kBottom = 600 + kShakeReach;

void wall(cairo_t* cr) {
  // warm tiles with grout, darker toward the top where the hood smokes them
  linear(cr, 0, 0, 0, 470, 0xE9C893, 0xF4DDB0);
  cairo_rectangle(cr, 0, kTop, 700, 470 - kTop);
  cairo_fill(cr);
  for (int row = -1; row * 28 < 470; ++row)
    for (int col = 0; col * 28 < 700; ++col) {
      bool alt = (row + col) % 2 == 0;
      cairo_rectangle(cr, col * 28 + 1, row * 28 + 1, 26, 26);
      source(cr, alt ? 0xF7E4BE : 0xEBCB98, 0.55);
      cairo_fill(cr);
    }
  // soot toward the hood and a warm light pool around the grill
  radial(cr, 350, 0, 330, 0x5A3A20, 0x5A3A20, 0.35, 0);
  cairo_paint(cr);
  radial(cr, 400, 380, 260, 0xFFB050, 0xFFB050, 0.25, 0);
  cairo_paint(cr);
  // a red stripe at shoulder height
  cairo_rectangle(cr, 0, 338, 700, 12);
  source(cr, 0xB8322A);
  cairo_fill(cr);
  cairo_rectangle(cr, 0, 350, 700, 3);
  source(cr, 0x7A1E18);
  cairo_fill(cr);
}

void hood(cairo_t* cr) {
  // its flue goes on up past the top of the stage
  cairo_move_to(cr, 230, kTop - 2);
  cairo_line_to(cr, 230, 0);
  cairo_line_to(cr, 470, 0);
  cairo_line_to(cr, 470, kTop - 2);
  cairo_close_path(cr);
  linear(cr, 230, 0, 470, 0, 0x8D949C, 0xC9CFD6);
  cairo_fill_preserve(cr);
  stroke(cr, 0x4B5158, 3);
  cairo_move_to(cr, 230, 0);
  cairo_line_to(cr, 470, 0);
  cairo_line_to(cr, 500, 58);
  cairo_line_to(cr, 200, 58);
  cairo_close_path(cr);
  linear(cr, 200, 0, 500, 0, 0x8D949C, 0xC9CFD6);
  cairo_fill_preserve(cr);
  stroke(cr, 0x4B5158, 3);
  cairo_rectangle(cr, 196, 56, 308, 12);
  linear(cr, 0, 56, 0, 68, 0xDDE2E8, 0x70777F);
  cairo_fill_preserve(cr);
  stroke(cr, 0x4B5158, 2);
  for (int i = 0; i < 7; ++i) {
    rrect(cr, 262 + i * 26, 18, 14, 28, 5);
    source(cr, 0x50565D, 0.8);
    cairo_fill(cr);
  }
  // rivets
  for (int i = 0; i < 12; ++i) {
    cairo_arc(cr, 205 + i * 26.5, 62, 2, 0, 2 * M_PI);
    source(cr, 0x3C4147);
    cairo_fill(cr);
  }
}

void shelf(cairo_t* cr, double x, double y, double w) {
  cairo_rectangle(cr, x, y, w, 9);
  linear(cr, 0, y, 0, y + 9, 0xA8683A, 0x6E3F1F);
  cairo_fill_preserve(cr);
  stroke(cr, 0x4A2810, 1.5);
  for (double bx : {x + 14, x + w - 20}) {
    cairo_move_to(cr, bx, y + 9);
    cairo_line_to(cr, bx + 6, y + 9);
    cairo_line_to(cr, bx + 3, y + 26);
    cairo_close_path(cr);
    source(cr, 0x3C3C40);
    cairo_fill(cr);
  }
}

void rail(cairo_t* cr, double x, double y, double w) {
  cairo_rectangle(cr, x, y - 3, w, 6);
  linear(cr, 0, y - 3, 0, y + 3, 0xE0E4E8, 0x6A7078);
  cairo_fill(cr);
  for (double bx : {x, x + w}) {
    cairo_arc(cr, bx, y, 6, 0, 2 * M_PI);
    source(cr, 0x55595F);
    cairo_fill(cr);
  }
}

void slide(cairo_t* cr) {
  // the chute's catch tray and the slide down to the belt
  cairo_move_to(cr, 102, 250);
  cairo_line_to(cr, 150, 250);
  cairo_line_to(cr, 58, 396);
  cairo_line_to(cr, -30, 396);
  cairo_close_path(cr);
  linear(cr, 150, 250, 0, 396, 0xC8CED4, 0x7C838B);
  cairo_fill_preserve(cr);
  stroke(cr, 0x3E4349, 2.5);
  for (int i = 1; i < 6; ++i) {
    double t = i / 6.0;
    cairo_move_to(cr, 102 + (-30 - 102) * t, 250 + 146 * t);
    cairo_line_to(cr, 150 + (58 - 150) * t, 250 + 146 * t);
    stroke(cr, 0x8F969E, 1, 0.7);
  }
  // rails
  cairo_move_to(cr, 98, 244);
  cairo_line_to(cr, -36, 392);
  cairo_move_to(cr, 154, 244);
  cairo_line_to(cr, 64, 392);
  stroke(cr, 0x50555C, 5);
  cairo_rectangle(cr, 92, 236, 68, 12);
  linear(cr, 0, 236, 0, 248, 0xE6EAEE, 0x6E757D);
  cairo_fill_preserve(cr);
  stroke(cr, 0x3E4349, 2);
}

void beltBase(cairo_t* cr) {
  // the machine under the belt: a steel body with legs into the counter
  cairo_rectangle(cr, 0, 430, 700, 26);
  linear(cr, 0, 430, 0, 456, 0x6C737B, 0x33373C);
  cairo_fill(cr);
  for (int i = 0; i < 15; ++i) {
    cairo_arc(cr, 24 + i * 48, 443, 3, 0, 2 * M_PI);
    source(cr, 0x22252A);
    cairo_fill(cr);
  }
}

void booth(cairo_t* cr) {
  // back wall of the dining room, booth backs behind each seat and the counter ledge
  linear(cr, 0, 456, 0, 600, 0x6B2B22, 0x3E1612);
  cairo_rectangle(cr, 0, 456, 700, kBottom - 456);
  cairo_fill(cr);
  for (int i = 0; i < 14; ++i) {
    cairo_rectangle(cr, i * 50, 456, 2, kBottom - 456);
    source(cr, 0x000000, 0.15);
    cairo_fill(cr);
  }
  const double seats[] = {69, 209, 349, 489, 629};
  for (double cx : seats) {
    rrect(cr, cx - 58, 470, 116, 120, 40);
    linear(cr, cx - 58, 0, cx + 58, 0, 0xB32A24, 0xE0483C);
    cairo_fill_preserve(cr);
    stroke(cr, 0x5A0E0A, 3);
    for (int k = -1; k <= 1; ++k) {
      cairo_move_to(cr, cx + k * 30, 480);
      cairo_line_to(cr, cx + k * 30, 580);
      stroke(cr, 0x7A1A14, 2, 0.6);
    }
  }
  // counter ledge where the plates land, its front running on below the stage
  cairo_rectangle(cr, 0, 566, 700, kBottom - 566);
  linear(cr, 0, 566, 0, 600, 0xF1EEE6, 0xBDB6A8);
  cairo_fill(cr);
  cairo_rectangle(cr, 0, 563, 700, 6);
  linear(cr, 0, 563, 0, 569, 0xFFFFFF, 0x8B939B);
  cairo_fill(cr);
  for (int i = 0; i < 36; ++i) {
    cairo_rectangle(cr, i * 20, 584, 10, kBottom - 584);
    source(cr, 0xC33B30, 0.85);
    cairo_fill(cr);
  }
}

void pan(cairo_t* cr, double r, uint32_t body) {
  // hanging pan: handle up to the hook, round body below
  cairo_rectangle(cr, -4, 0, 8, 40);
  linear(cr, -4, 0, 4, 0, 0x2A2A2A, 0x5A5A5A);
  cairo_fill(cr);
  cairo_arc(cr, 0, 0, 5, 0, 2 * M_PI);
  stroke(cr, 0x222222, 2.5);
  cairo_arc(cr, 0, 40 + r, r, 0, 2 * M_PI);
  radial(cr, -r * 0.3, 40 + r * 0.7, r * 1.2, mixRgb(body, 0xFFFFFF, 0.35), body);
  cairo_fill_preserve(cr);
  stroke(cr, 0x1C1C1C, 3);
  cairo_arc(cr, 0, 40 + r, r * 0.72, 0, 2 * M_PI);
  stroke(cr, 0x000000, 1.5, 0.35);
}

void spatula(cairo_t* cr, int kind) {
  uint32_t blade = kind == 0 ? 0xBFC5CC : (kind == 1 ? 0xD04A2A : 0x3B3B3B);
  cairo_arc(cr, 0, 0, 4.5, 0, 2 * M_PI);
  stroke(cr, 0x222222, 2.5);
  rrect(cr, -4, 4, 8, 46, 3);
  source(cr, kind == 1 ? 0x6B3A1A : 0x2A2A2A);
  cairo_fill(cr);
  if (kind == 2) {
    // a ladle
    cairo_arc(cr, 0, 66, 16, 0, M_PI);
    cairo_close_path(cr);
  } else {
    rrect(cr, -14, 48, 28, 40, 5);
  }
  linear(cr, -14, 0, 14, 0, mixRgb(blade, 0xFFFFFF, 0.4), blade);
  cairo_fill_preserve(cr);
  stroke(cr, 0x222222, 2);
  if (kind == 0)
    for (int i = 0; i < 3; ++i) {
      rrect(cr, -8 + i * 6, 56, 3, 24, 1.5);
      source(cr, 0x444444);
      cairo_fill(cr);
    }
}

void pot(cairo_t* cr, int kind) {
  // standing pot, base at y 100
  const uint32_t bodies[] = {0xA9B0B8, 0xC2562E, 0x2F6E8E};
  uint32_t b = bodies[kind];
  double w = kind == 1 ? 36 : 30, h = kind == 2 ? 50 : 42;
  rrect(cr, -w, 100 - h, 2 * w, h, 8);
  linear(cr, -w, 0, w, 0, mixRgb(b, 0xFFFFFF, 0.35), mixRgb(b, 0x000000, 0.3));
  cairo_fill_preserve(cr);
  stroke(cr, 0x222222, 2.5);
  for (double s : {-1.0, 1.0}) {
    rrect(cr, s * w - (s > 0 ? 0 : 10), 100 - h + 8, 10, 6, 3);
    source(cr, 0x2A2A2A);
    cairo_fill(cr);
  }
  ellipse(cr, 0, 100 - h, w + 2, 6);
  source(cr, mixRgb(b, 0x000000, 0.25));
  cairo_fill_preserve(cr);
  stroke(cr, 0x222222, 2);
  cairo_arc(cr, 0, 100 - h - 8, 5, 0, 2 * M_PI);
  source(cr, 0x222222);
  cairo_fill(cr);
  // steam from the hot pot
  if (kind != 0) art::steamWisp(cr, -8, 100 - h - 12, 28, 0.45, kind * 1.3);
}

void plates(cairo_t* cr, int n, uint32_t rim) {
  for (int i = 0; i < n; ++i) {
    double y = 98 - i * 7;
    ellipse(cr, 0, y, 34, 7);
    linear(cr, 0, y - 7, 0, y + 7, 0xFFFFFF, 0xC9CCD0);
    cairo_fill_preserve(cr);
    stroke(cr, 0x6E737A, 1.5);
    ellipse(cr, 0, y - 1, 30, 5);
    stroke(cr, rim, 1.5);
  }
}

}  // namespace

void dinerBg(cairo_t* cr, int) {
  wall(cr);
  rail(cr, 170, 84, 120);
  rail(cr, 496, 200, 70);
  shelf(cr, 150, 286, 290);
  shelf(cr, 478, 330, 222);
  hood(cr);
  // a menu board under the imp's perch and a neon sign
  panel(cr, 6, 214, 62, 56, 0x2E3A30, 0x6B4A2A, 6);
  text(cr, "EAT", 37, 231, 13, 0xFFE9A8);
  text(cr, "HOT", 37, 252, 13, 0xFF8A5A);
  // the imp's perch
  shelf(cr, 418, 150, 76);
  beltBase(cr);
  booth(cr);
  slide(cr);
}

void prop(cairo_t* cr, int f) {
  switch (f) {
    case 1:
      pan(cr, 30, 0x2B2B2E);
      break;  // PanBig
    case 2:
      pan(cr, 20, 0x7A4A2A);
      break;  // PanSmall
    case 3:
      pot(cr, 0);
      break;  // Pot1
    case 4:
      pot(cr, 1);
      break;  // Pot2
    case 5:
      pot(cr, 2);
      break;  // Pot3
    case 6:
      spatula(cr, 0);
      break;  // Spat1
    case 7:
      spatula(cr, 1);
      break;  // Spat2
    case 8:
      spatula(cr, 2);
      break;  // Spat3
    case 9:
      plates(cr, 3, 0x3A7BC8);
      break;  // Plates1
    case 10:
      plates(cr, 5, 0xC8463A);
      break;  // Plates2
    case 11:
      plates(cr, 2, 0x3AA860);
      break;  // Plates3
    default:  // FarDishes: a waiting order
      glyph(cr, U'\U0001F35D', -14, 80, 34);
      glyph(cr, U'\U0001F354', 18, 84, 30);
      break;
  }
}

void belt(cairo_t* cr, int) {
  // surface band (34 px) with slats every 43.4 px: 6 slats in 260.4 px, the belt's travel over
  // its 149 frames, so the loop is seamless
  const double period = 260.4 / 6;
  cairo_rectangle(cr, 0, 0, 1000, 34);
  linear(cr, 0, 0, 0, 34, 0x3A3D42, 0x24262A);
  cairo_fill(cr);
  for (double x = 0; x < 1000; x += period) {
    cairo_rectangle(cr, x, 1, 5, 33);
    source(cr, 0x55595F);
    cairo_fill(cr);
    cairo_rectangle(cr, x + 5, 1, 2, 33);
    source(cr, 0x15171A);
    cairo_fill(cr);
  }
  cairo_rectangle(cr, 0, 0, 1000, 3);
  source(cr, 0x9AA0A8);
  cairo_fill(cr);
  // front face with rollers
  cairo_rectangle(cr, 0, 34, 1000, 22);
  linear(cr, 0, 34, 0, 56, 0x8A9098, 0x4A4F55);
  cairo_fill(cr);
  for (double x = period / 2; x < 1000; x += period / 2) {
    cairo_arc(cr, x, 45, 6, 0, 2 * M_PI);
    radial(cr, x - 2, 43, 7, 0xD0D5DA, 0x5A6067);
    cairo_fill_preserve(cr);
    stroke(cr, 0x2A2D31, 1.2);
    cairo_move_to(cr, x - 4, 45);
    cairo_line_to(cr, x + 4, 45);
    stroke(cr, 0x2A2D31, 1.2);
  }
  cairo_rectangle(cr, 0, 56, 1000, 16);
  linear(cr, 0, 56, 0, 72, 0x000000, 0x000000, 0.4, 0);
  cairo_fill(cr);
}

void grill(cairo_t* cr, int) {
  // the iron grate of the punch zone (x -100..100 around the sweet spot)
  rrect(cr, -112, -6, 224, 44, 6);
  linear(cr, 0, -6, 0, 38, 0x4A3A32, 0x1C1410);
  cairo_fill_preserve(cr);
  stroke(cr, 0x0E0A08, 2.5);
  for (int i = 0; i < 11; ++i) {
    double x = -96 + i * 19.2;
    rrect(cr, x, -2, 8, 34, 3);
    linear(cr, x, 0, x + 8, 0, 0x6A5A50, 0x2A201A);
    cairo_fill(cr);
  }
  // hot edges and the sweet-spot notch
  rrect(cr, -112, -6, 224, 6, 3);
  source(cr, 0xFF7A2A, 0.75);
  cairo_fill(cr);
  cairo_move_to(cr, -7, -6);
  cairo_line_to(cr, 7, -6);
  cairo_line_to(cr, 0, 4);
  cairo_close_path(cr);
  source(cr, 0xFFD24A);
  cairo_fill(cr);
  for (double s : {-1.0, 1.0}) {
    cairo_rectangle(cr, s * 110 - 3, -14, 6, 58);
    linear(cr, 0, -14, 0, 44, 0xE0E4E8, 0x5A6067);
    cairo_fill(cr);
  }
}

void spring(cairo_t* cr, int f) {
  // hinge at (0,0); the plate lies along +x at rest and flips up when played
  double t = f <= 1 ? 0 : (f - 1.0) / (kSpringFrames - 1);
  double lift = f <= 1 ? 0 : std::sin(std::min(1.0, t * 2.2) * M_PI) * (t < 0.45 ? 1 : 0.25);
  double ang = -lift * 0.9;
  // coil under the plate
  int coils = 5;
  double topY = -4 + std::sin(ang) * 40;
  cairo_move_to(cr, 30, 10);
  for (int i = 0; i <= coils * 2; ++i) {
    double y = 10 + (topY - 10) * i / (coils * 2.0);
    cairo_line_to(cr, 30 + (i % 2 ? 8 : -8), y);
  }
  stroke(cr, 0x9AA0A8, 3);
  cairo_save(cr);
  cairo_rotate(cr, ang);
  rrect(cr, -4, -8, 70, 10, 3);
  linear(cr, 0, -8, 0, 2, 0xFFD04A, 0xC88A10);
  cairo_fill_preserve(cr);
  stroke(cr, 0x5A3A08, 2);
  for (int i = 0; i < 4; ++i) {
    cairo_move_to(cr, 8 + i * 14, -7);
    cairo_line_to(cr, 14 + i * 14, 1);
    stroke(cr, 0x1A1A1A, 3, 0.8);
  }
  cairo_restore(cr);
  cairo_arc(cr, 0, -3, 6, 0, 2 * M_PI);
  source(cr, 0x3A3D42);
  cairo_fill(cr);
  if (lift > 0.3) {
    for (int i = 0; i < 3; ++i) {
      cairo_move_to(cr, 70 + i * 8, -50 - i * 6);
      cairo_line_to(cr, 82 + i * 8, -62 - i * 6);
      stroke(cr, 0xFFFFFF, 2.5, 0.8);
    }
  }
}

void targetMark(cairo_t* cr, int) {
  // brackets at the edges of the punch zone and a ring on the sweet spot
  for (double s : {-1.0, 1.0}) {
    cairo_move_to(cr, s * 100 - s * 18, -50);
    cairo_line_to(cr, s * 100, -50);
    cairo_line_to(cr, s * 100, 40);
    cairo_line_to(cr, s * 100 - s * 18, 40);
    source(cr, 0x000000, 0.4);
    cairo_set_line_width(cr, 9);
    cairo_stroke_preserve(cr);
    stroke(cr, 0xFFE14A, 5);
  }
  ellipse(cr, 0, 14, 42, 14);
  stroke(cr, 0x000000, 7, 0.35);
  ellipse(cr, 0, 14, 42, 14);
  stroke(cr, 0xFF5A2A, 4);
  ellipse(cr, 0, 14, 14, 5);
  source(cr, 0xFFE14A);
  cairo_fill(cr);
}

void hotGlow(cairo_t* cr, int) {
  cairo_save(cr);
  cairo_scale(cr, 1, 0.42);
  radial(cr, 0, 0, 135, 0xFFF0A0, 0xFF3A00, 0.95, 0);
  cairo_arc(cr, 0, 0, 135, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_restore(cr);
}

void chuteTube(cairo_t* cr, int) {
  // a steel tube from the ceiling, mouth at y 123
  cairo_rectangle(cr, -36, 0, 72, 112);
  linear(cr, -36, 0, 36, 0, 0x6A7179, 0xDDE2E7);
  cairo_fill(cr);
  cairo_rectangle(cr, -36, 0, 72, 112);
  linear(cr, -36, 0, 36, 0, 0x000000, 0x000000, 0, 0.25);
  cairo_fill(cr);
  for (double y : {24.0, 70.0}) {
    cairo_rectangle(cr, -40, y, 80, 10);
    linear(cr, 0, y, 0, y + 10, 0xE8ECEF, 0x5A6067);
    cairo_fill(cr);
  }
  // bell mouth
  cairo_move_to(cr, -36, 108);
  cairo_line_to(cr, 36, 108);
  cairo_line_to(cr, 46, 126);
  cairo_line_to(cr, -46, 126);
  cairo_close_path(cr);
  linear(cr, -46, 0, 46, 0, 0x5A6067, 0xC8CED4);
  cairo_fill_preserve(cr);
  stroke(cr, 0x2E3236, 2);
  cairo_move_to(cr, -36, 0);
  cairo_line_to(cr, -36, 108);
  cairo_move_to(cr, 36, 0);
  cairo_line_to(cr, 36, 108);
  stroke(cr, 0x2E3236, 2);
  text(cr, "ORDERS", 0, 50, 10, 0x3A2A1A);
}

void chuteFlap(cairo_t* cr, int f) {
  // two doors at the mouth swing open when a dish comes through
  double open = f <= 1 ? 0 : std::sin((f - 1.0) / (kFlapFrames - 1) * M_PI);
  for (double s : {-1.0, 1.0}) {
    cairo_save(cr);
    cairo_translate(cr, s * 44, 0);
    cairo_scale(cr, 1, 1);
    double w = 44 * (1 - open * 0.85);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, -s * w, 0);
    cairo_line_to(cr, -s * w, 6 + open * 16);
    cairo_line_to(cr, 0, 6);
    cairo_close_path(cr);
    linear(cr, 0, 0, 0, 22, 0xB8322A, 0x6E1812);
    cairo_fill_preserve(cr);
    stroke(cr, 0x3A0A06, 1.5);
    cairo_restore(cr);
  }
}

void namePlate(cairo_t* cr, int) {
  panel(cr, 3, 3, 124, 56, 0x1F2B24, 0xC9A14A, 8);
  text(cr, "NOW SERVING", 65, 14, 8, 0xFFD35A);
}

}  // namespace clipart
