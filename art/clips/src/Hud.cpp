// The round's heads-up display: readouts, meters, alerts, banners, buttons, the pause panel
// and the money items on the belt.
#include <cmath>

#include "Paint.h"
#include "Pieces.h"

namespace clipart {

namespace {

// Only lays the path, so the caller chooses fill and stroke. The tip sits r above cy and the base
// 0.7 r below it: with cy 1 and r 15, as the warning icons use it, the tip is at y -14 and the
// base at 11.5.
void triangle(cairo_t* cr, double cx, double cy, double r) {
  cairo_move_to(cr, cx, cy - r);
  cairo_line_to(cr, cx + r * 0.95, cy + r * 0.7);
  cairo_line_to(cr, cx - r * 0.95, cy + r * 0.7);
  cairo_close_path(cr);
}

// Walks ten points 36 degrees apart, taking the outer radius on even steps and r * inner on odd
// ones. Starting at -90 degrees puts the first point straight up, since y grows downward.
void starPath(cairo_t* cr, double cx, double cy, double r, double inner = 0.45) {
  for (int i = 0; i < 10; ++i) {
    double a = -M_PI / 2 + i * M_PI / 5, rr = i % 2 ? r * inner : r;
    if (i == 0)
      cairo_move_to(cr, cx + std::cos(a) * rr, cy + std::sin(a) * rr);
    else
      cairo_line_to(cr, cx + std::cos(a) * rr, cy + std::sin(a) * rr);
  }
  cairo_close_path(cr);
}

void coinPile(cairo_t* cr, uint32_t face, uint32_t rim, int n) {
  // The seed depends only on the count and the face colour, so redrawing the same pile starts from
  // the same seed.
  art::Rng rng(n * 31 + face);
  for (int i = 0; i < n; ++i) {
    // The spread narrows as the pile rises. With n 9 the first coin lands within 34 of the centre
    // at y -6, the last within about 16 at y -50. Drawing from the bottom lets upper coins overlap
    // lower ones.
    double x = rng.range(-34, 34) * (1 - i / double(n) * 0.6), y = -6 - i * 5.5;
    ellipse(cr, x, y, 15, 6);
    linear(cr, 0, y - 6, 0, y + 6, mixRgb(face, 0xFFFFFF, 0.5), face);
    cairo_fill_preserve(cr);
    stroke(cr, rim, 1.5);
  }
}

void bars(cairo_t* cr, uint32_t face, uint32_t rim) {
  for (int row = 0; row < 3; ++row)
    for (int i = 0; i < 3 - row; ++i) {
      // Each row holds one bar fewer and shifts 15, half the 30 pitch, so a bar sits over the
      // joint of the two below. The 16 step equals a bar's height, so rows touch: their bottoms
      // are at y -4, -20 and -36.
      double x = -42 + i * 30 + row * 15, y = -20 - row * 16;
      cairo_move_to(cr, x, y + 16);
      cairo_line_to(cr, x + 28, y + 16);
      cairo_line_to(cr, x + 23, y);
      cairo_line_to(cr, x + 5, y);
      cairo_close_path(cr);
      linear(cr, 0, y, 0, y + 16, mixRgb(face, 0xFFFFFF, 0.55), face);
      cairo_fill_preserve(cr);
      stroke(cr, rim, 1.5);
    }
}

}  // namespace

void statsPanel(cairo_t* cr, int) {
  panel(cr, 2, 2, 168, 54, 0x23302A, 0xC9A14A, 10);
  text(cr, "CASH", 12, 20, 10, 0xFFD35A, Align::Left);
  text(cr, "WAGE", 12, 42, 10, 0xFFD35A, Align::Left);
}

void perfPanel(cairo_t* cr, int) {
  panel(cr, 2, 2, 182, 44, 0x23302A, 0xC9A14A, 10);
  text(cr, "CASH", 10, 15, 8.5, 0xFFD35A, Align::Left);
  text(cr, "BUZZ", 10, 32, 8.5, 0xFFD35A, Align::Left);
  for (double y : {9.0, 26.0}) {
    rrect(cr, 44, y, 114, 12, 3);
    source(cr, 0x0C100E);
    cairo_fill_preserve(cr);
    stroke(cr, 0x5A6A60, 1);
  }
  // the buzz bar's danger and glory ends
  cairo_rectangle(cr, 46, 28, 28, 8);
  source(cr, 0xFF3A2A, 0.25);
  cairo_fill(cr);
  cairo_rectangle(cr, 128, 28, 28, 8);
  source(cr, 0xFFD35A, 0.25);
  cairo_fill(cr);
}

void alertIcon(cairo_t* cr, int f) {
  switch (f) {
    case 1:  // calm
      cairo_arc(cr, 0, 0, 8, 0, 2 * M_PI);
      radial(cr, -2, -2, 9, 0x9AF08A, 0x2E8A2A);
      cairo_fill(cr);
      break;
    case 2:
    case 3: {  // warnings
      triangle(cr, 0, 1, 15);
      source(cr, f == 2 ? 0xFFD02A : 0xFF3A2A);
      cairo_fill_preserve(cr);
      stroke(cr, 0x2A1A0A, 2);
      text(cr, "!", 0, 3, 14, 0x1A0A00);
      break;
    }
    default:  // praise stars
      starPath(cr, 0, 0, f == 4 ? 13 : 16);
      radial(cr, -3, -3, 16, 0xFFFBD0, f == 4 ? 0xD0A020 : 0xFF9A00);
      cairo_fill_preserve(cr);
      stroke(cr, 0x6A4A00, 1.5);
      break;
  }
}

void meterTrack(cairo_t* cr, int) {
  rrect(cr, -14, -8, 298, 50, 10);
  source(cr, 0x1A1410, 0.72);
  cairo_fill(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 270, 0);
  const uint32_t stops[] = {0xF4A6B0, 0xE8C27A, 0xD99A3A, 0x8A4A1E, 0x1A1210};
  for (int i = 0; i < 5; ++i)
    cairo_pattern_add_color_stop_rgb(p, i / 4.0, ((stops[i] >> 16) & 255) / 255.0,
                                     ((stops[i] >> 8) & 255) / 255.0, (stops[i] & 255) / 255.0);
  rrect(cr, 0, 0, 270, 16, 4);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  stroke(cr, 0xFFFFFF, 1.5, 0.8);
  for (int i = 1; i < 10; ++i) {
    cairo_move_to(cr, i * 27, 11);
    cairo_line_to(cr, i * 27, 16);
    stroke(cr, 0xFFFFFF, 1, 0.6);
  }
  text(cr, "RAW", 0, -1, 7, 0xFFFFFF, Align::Left);
  text(cr, "BURNT", 270, -1, 7, 0xFFFFFF, Align::Right);
  // the power bar's slot below
  rrect(cr, 0, 22, 270, 10, 3);
  source(cr, 0x0C0A08);
  cairo_fill(cr);
  text(cr, "POWER", 135, 38, 6.5, 0xFFB04A);
}

void meterTarget(cairo_t* cr, int) {
  triangle(cr, 0, -9, 13);
  cairo_save(cr);
  cairo_new_path(cr);
  // Flipping y turns the triangle tip-down: the tip at -4 lands at y 4 and the base at about 18
  // lands at -18. Cairo transforms points as they are added and does not save the path, so the
  // shape survives the restore and the gradient below is set in unflipped coordinates.
  cairo_scale(cr, 1, -1);
  triangle(cr, 0, 9, 13);
  cairo_restore(cr);
  linear(cr, 0, -22, 0, 0, 0x9AF08A, 0x1E8A2A);
  cairo_fill_preserve(cr);
  stroke(cr, 0x0A3A0A, 2);
}

void meterPointer(cairo_t* cr, int) {
  triangle(cr, 0, 9, 12);
  cairo_new_path(cr);
  cairo_move_to(cr, 0, 0);
  cairo_line_to(cr, 11, 20);
  cairo_line_to(cr, -11, 20);
  cairo_close_path(cr);
  linear(cr, 0, 0, 0, 20, 0xFFFFFF, 0xB8C0C8);
  cairo_fill_preserve(cr);
  stroke(cr, 0x1A1A1A, 2);
}

// Frame f counts from 1, giving t 0 on the first frame and 1 on the last, kGreatFrames. A zero f
// would put a negative number under the square root below.
void great(cairo_t* cr, int f) {
  double t = (f - 1.0) / (kGreatFrames - 1);
  // Full strength up to t 0.4, then a straight fall to 0 at the end. The square root makes the
  // burst fast at first: a quarter of the way through, r is already 50, half its travel from 20 to
  // 80.
  double fade = t < 0.4 ? 1 : 1 - (t - 0.4) / 0.6;
  double r = 20 + 60 * std::sqrt(t);
  for (int i = 0; i < 12; ++i) {
    cairo_save(cr);
    cairo_rotate(cr, i * M_PI / 6 + t * 0.6);
    cairo_move_to(cr, -4, -r * 0.4);
    cairo_line_to(cr, 0, -r);
    cairo_line_to(cr, 4, -r * 0.4);
    cairo_close_path(cr);
    source(cr, i % 2 ? 0xFFE14A : 0x9AF08A, fade);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  for (int i = 0; i < 5; ++i) {
    double a = i * 2 * M_PI / 5 + t * 2;
    art::sparkle(cr, std::cos(a) * r * 0.8, std::sin(a) * r * 0.8, 9 * fade, {1, 1, 0.7}, fade);
  }
}

void banner(cairo_t* cr, int f) {
  // Frames 1, 2 and 3 have a fill of their own; other numbers share the green and differ only in
  // their text.
  uint32_t fill = f == 3 ? 0x2A5A8A : (f == 2 ? 0x6A2A7A : (f == 1 ? 0xB8322A : 0x2E6A3A));
  panel(cr, -250, -50, 500, 100, fill, 0xFFD35A, 22);
  switch (f) {
    case 1:
      break;  // the shift number is written into the banner's text fields
    case 2:
      glyph(cr, U'\U0001F9D0', -200, 0, 60);
      outlinedText(cr, "FOOD CRITIC", 30, -14, 34, 0xFFE14A, 0x2A0A30, 3);
      outlinedText(cr, "INCOMING!", 30, 24, 28, 0xFFFFFF, 0x2A0A30, 3);
      break;
    case 3:
      glyph(cr, U'\U0001F575', -205, 0, 58);
      glyph(cr, U'\U0001F4CB', 205, 4, 50);
      outlinedText(cr, "HEALTH", 0, -16, 32, 0xFFFFFF, 0x0A1A30, 3);
      outlinedText(cr, "INSPECTOR!", 0, 22, 32, 0xFF5A4A, 0x0A1A30, 3);
      break;
    case 4:
      outlinedText(cr, "HOLD to charge", 0, -16, 30, 0xFFE14A, 0x0A200A, 3);
      outlinedText(cr, "RELEASE to punch!", 0, 22, 30, 0xFFFFFF, 0x0A200A, 3);
      break;
    default:
      outlinedText(cr, "DONENESS METER", 0, -16, 30, 0xFFE14A, 0x0A200A, 3);
      outlinedText(cr, "stop on the green mark!", 0, 22, 24, 0xFFFFFF, 0x0A200A, 3);
      break;
  }
}

void ribbon(cairo_t* cr, int) {
  // The tails are drawn first and the band, which reaches 226, covers their inner part, leaving
  // 226 to 246 in view on each side. Multiplying x by s mirrors the notch.
  for (double s : {-1.0, 1.0}) {
    cairo_move_to(cr, s * 200, -14);
    cairo_line_to(cr, s * 246, -14);
    cairo_line_to(cr, s * 232, 4);
    cairo_line_to(cr, s * 246, 22);
    cairo_line_to(cr, s * 200, 22);
    cairo_close_path(cr);
    source(cr, 0x7A1410);
    cairo_fill(cr);
  }
  rrect(cr, -226, -24, 452, 44, 6);
  linear(cr, 0, -24, 0, 20, 0xE8483A, 0x9A1E16);
  cairo_fill_preserve(cr);
  stroke(cr, 0x4A0806, 2.5);
  cairo_rectangle(cr, -220, -20, 440, 3);
  source(cr, 0xFFFFFF, 0.35);
  cairo_fill(cr);
}

void pausePanel(cairo_t* cr, int) {
  panel(cr, 4, 4, 320, 338, 0x23302A, 0xC9A14A, 22);
  outlinedText(cr, "PAUSED", 164, 44, 38, 0xFFE14A, 0x1A0A00, 3);
}

// The order is part of the frame numbering in textButton and matches its colour table by index.
// Inserting a label shifts the frames after it, and adding one needs a colour at the same place.
const std::vector<std::string>& buttonLabels() {
  static const std::vector<std::string> labels = {
      "START", "MORE GAMES", "COLLECTION", "CONTINUE", "YES", "NO", "NEXT", "SUBMIT SCORE", "PLAY"};
  return labels;
}

namespace {

// The over look: the face lifted towards white with a warm rim, the picture itself unmoved.
void overRim(cairo_t* cr, double x, double y, double w, double h, double radius) {
  rrect(cr, x, y, w, h, radius);
  stroke(cr, 0xFFE47A, 3, 0.95);
}

}  // namespace

// Frames come in two runs: 1 to 2n alternate up and down for each label, then 2n + 1 to 3n are the
// over look. With nine labels, 6 is COLLECTION pressed and 19 is START in the over look.
void textButton(cairo_t* cr, int f) {
  const int n = static_cast<int>(buttonLabels().size());
  const bool over = f > 2 * n;
  // f must not exceed 3n, since i indexes both the labels and the colours unchecked.
  const int i = over ? f - 2 * n - 1 : (f - 1) / 2;
  const bool down = !over && (f - 1) % 2 == 1;
  const std::string& label = buttonLabels()[i];
  static const uint32_t colours[] = {0x2E9A3A, 0x2A6AB8, 0xC88A1A, 0x2E9A3A, 0x2E9A3A,
                                     0xC8322A, 0x2E9A3A, 0x2A6AB8, 0x2E9A3A};
  const uint32_t colour = over ? mixRgb(colours[i], 0xFFFFFF, 0.22) : colours[i];
  buttonFace(cr, 2, 2, 200, 58, colour, down, 16);
  // The rim is 52 high, not 58: buttonFace leaves 6 for the lip, and the rim has to follow the
  // body alone.
  if (over) overRim(cr, 2, 2, 200, 52, 16);
  // Only SUBMIT SCORE, at 12 characters, is over the limit; MORE GAMES and COLLECTION have exactly
  // 10 and keep the large size.
  double size = label.size() > 10 ? 19 : 24;
  outlinedText(cr, label, 102, down ? 28 : 24, size, 0xFFFFFF, 0x1A1A1A, 2.2);
}

void punchButton(cairo_t* cr, int f) {
  bool down = f == 2;
  bool over = f == 3;
  // The dark disc at y 8 stays put while the face and everything on it drops by 4, so the edge
  // showing below shrinks from 10 to 6 when pressed.
  double dy = down ? 4 : 0;
  cairo_arc(cr, 0, 8, 66, 0, 2 * M_PI);
  source(cr, 0x4A0806);
  cairo_fill(cr);
  cairo_arc(cr, 0, dy, 64, 0, 2 * M_PI);
  radial(cr, -18, -22 + dy, 90,
         down   ? 0xD8483A
         : over ? 0xFF9A7A
                : 0xFF7A5A,
         down   ? 0x7A1008
         : over ? 0xD02A18
                : 0xB8140A);
  cairo_fill_preserve(cr);
  stroke(cr, 0x2A0402, 3);
  cairo_arc(cr, 0, dy, 56, 0, 2 * M_PI);
  stroke(cr, over ? 0xFFF0A0 : 0xFFD35A, over ? 4.5 : 3, 0.9);
  glyph(cr, U'\U0001F44A', 0, -12 + dy, 54);
  outlinedText(cr, "PUNCH!", 0, 34 + dy, 17, 0xFFFFFF, 0x2A0402, 2.2);
}

void pauseButton(cairo_t* cr, int f) {
  bool down = f == 2;
  bool over = f == 3;
  buttonFace(cr, 2, 2, 44, 46, over ? mixRgb(0x2A6AB8, 0xFFFFFF, 0.22) : 0x2A6AB8, down, 10);
  if (over) overRim(cr, 2, 2, 44, 40, 10);
  for (double x : {16.0, 28.0}) {
    // The bars drop 4 when pressed, the same distance buttonFace moves the body.
    rrect(cr, x, 13 + (down ? 4 : 0), 6, 20, 2);
    source(cr, 0xFFFFFF);
    cairo_fill(cr);
  }
}

void money(cairo_t* cr, int f) {
  // drawn on the belt line: (0, 0) is where the item touches the belt
  ellipse(cr, 0, -2, 44, 8);
  source(cr, 0x000000, 0.3);
  cairo_fill(cr);
  switch (f) {
    case 1:  // TIP1
      glyph(cr, U'\U0001F4B5', 0, -30, 56);
      break;
    case 2:  // TIP2
      // The tilted side notes go first so the upright one covers the place where they meet.
      glyph(cr, U'\U0001F4B5', -18, -34, 52, -20);
      glyph(cr, U'\U0001F4B5', 18, -34, 52, 20);
      glyph(cr, U'\U0001F4B5', 0, -30, 56);
      break;
    case 3:  // TIP3
      glyph(cr, U'\U0001F4B5', -20, -26, 54, -10);
      glyph(cr, U'\U0001F4B5', 20, -26, 54, 10);
      glyph(cr, U'\U0001F4B8', 0, -50, 62);
      break;
    case 4:  // BAG
      glyph(cr, U'\U0001F4B0', 0, -38, 76);
      break;
    case 5:  // SILVER1
      coinPile(cr, 0xC8CED4, 0x4A5058, 9);
      break;
    case 6:  // SILVER2
      bars(cr, 0xC8CED4, 0x4A5058);
      break;
    case 7:  // GOLD1
      coinPile(cr, 0xF0C02A, 0x6A4A00, 11);
      glyph(cr, U'\U0001FA99', 10, -52, 36);
      break;
    case 8:  // GOLD2
      bars(cr, 0xF0C02A, 0x6A4A00);
      art::sparkle(cr, 20, -56, 10, {1, 1, 0.8});
      break;
    default:  // PINATA
      glyph(cr, U'\U0001FA85', 0, -44, 84);
      break;
  }
}

}  // namespace clipart
