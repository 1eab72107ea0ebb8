// Full screens and their pieces: title, collection, end of round, exit dialog, logo and loading.
#include <cmath>

#include "Paint.h"
#include "Pieces.h"

namespace clipart {

namespace {

// Half the disc stays colour a: the 24 wedges start 15 degrees apart and are 7.5 degrees wide.
// Their 1000 px edges pass the farthest corner of the 700 by 600 sheet, about 509 px from (350,
// 230), so no arc is needed to close them.
void sunburst(cairo_t* cr, double cx, double cy, uint32_t a, uint32_t b) {
  cairo_rectangle(cr, 0, 0, 700, 600);
  source(cr, a);
  cairo_fill(cr);
  for (int i = 0; i < 24; ++i) {
    double a0 = i * M_PI / 12, a1 = a0 + M_PI / 24;
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + std::cos(a0) * 1000, cy + std::sin(a0) * 1000);
    cairo_line_to(cr, cx + std::cos(a1) * 1000, cy + std::sin(a1) * 1000);
    cairo_close_path(cr);
    source(cr, b);
    cairo_fill(cr);
  }
  radial(cr, cx, cy, 520, 0xFFF0C0, 0x000000, 0.35, 0.45);
  cairo_paint(cr);
}

// Rows run until one starts at or below y 600, so the last may hang over the bottom edge: y0 = 470
// gives rows at 470, 500, 530, 560 and 590. The 24 columns span 720 px, enough for the 700 px
// width.
void checkerFloor(cairo_t* cr, double y0) {
  for (int r = 0; r * 30 + y0 < 600; ++r)
    for (int c = 0; c < 24; ++c) {
      cairo_rectangle(cr, c * 30, y0 + r * 30, 30, 30);
      source(cr, (r + c) % 2 ? 0x1A1A1A : 0xF2EEE4);
      cairo_fill(cr);
    }
}

// Leaves a closed path around the origin for the caller to fill or stroke. The ten points
// alternate between radius r and 0.45 r, so r = 17 puts the notches at 7.65; the start angle of
// -90 degrees points the star up, as y grows downwards.
void starShape(cairo_t* cr, double r) {
  for (int i = 0; i < 10; ++i) {
    double a = -M_PI / 2 + i * M_PI / 5, rr = i % 2 ? r * 0.45 : r;
    if (i == 0)
      cairo_move_to(cr, std::cos(a) * rr, std::sin(a) * rr);
    else
      cairo_line_to(cr, std::cos(a) * rr, std::sin(a) * rr);
  }
  cairo_close_path(cr);
}

}  // namespace

// Painted from back to front: burst, floor, counter, flames, then the burger and fist, so the
// flames rise behind the food.
void titleBg(cairo_t* cr, int) {
  sunburst(cr, 350, 230, 0xC8322A, 0xE04A36);
  checkerFloor(cr, 470);
  // counter with a flaming fist smashing a burger
  cairo_rectangle(cr, 0, 440, 700, 34);
  linear(cr, 0, 440, 0, 474, 0xE8ECEF, 0x8A9098);
  cairo_fill(cr);
  for (int i = 0; i < 5; ++i) {
    cairo_save(cr);
    // The flames stand at x 270, 310, 350, 390 and 430, with the third argument alternating
    // between 120 and 160. Without the save and restore the shifts would add up.
    cairo_translate(cr, 350 + (i - 2) * 40, 400);
    flame(cr, 60, 120 + (i % 2) * 40, i * 1.3, 0.9);
    cairo_restore(cr);
  }
  glyph(cr, U'\U0001F354', 350, 410, 90);
  glyph(cr, U'\U0001F44A', 350, 300, 130);
  outlinedText(cr, "QUELMARROW", 350, 92, 70, 0xFFD84A, 0x3A0A04, 6);
  outlinedText(cr, "the punch-cook diner", 350, 150, 24, 0xFFFFFF, 0x3A0A04, 3);
  glyph(cr, U'\U0001F525', 70, 200, 56, -15);
  glyph(cr, U'\U0001F525', 630, 200, 56, 15);
}

void collectionBg(cairo_t* cr, int) {
  linear(cr, 0, 0, 0, 600, 0x3A2A22, 0x1E1612);
  cairo_paint(cr);
  for (int i = 0; i < 35; ++i) {
    cairo_rectangle(cr, 0, i * 18, 700, 1);
    source(cr, 0x000000, 0.2);
    cairo_fill(cr);
  }
  outlinedText(cr, "COLLECTION", 230, 38, 38, 0xFFD84A, 0x1A0A00, 3);
  text(cr, "Every dish you serve lands here.", 230, 66, 11, 0xE8D8B8, Align::Centre, false);
}

// The box reaches 150 px to each side of the origin and 16 px up and down, inside the 320 by 40
// cell registered at (160, 20).
void collectionMsg(cairo_t* cr, int f) {
  rrect(cr, -150, -16, 300, 32, 14);
  source(cr, 0x000000, 0.5);
  cairo_fill(cr);
  text(cr, f == 1 ? "Tap for the next page" : "Tap to close", 0, 0, 15, 0xFFE9A8);
}

void cellBg(cairo_t* cr, int) {
  rrect(cr, 1, 1, 86, 96, 8);
  linear(cr, 0, 0, 0, 98, 0xFBF4E4, 0xE2D2B2);
  // The path is kept so that the outline follows the same rounded rectangle; a plain fill would
  // clear it.
  cairo_fill_preserve(cr);
  stroke(cr, 0x8A6A3A, 1.5);
  rrect(cr, 4, 2, 80, 66, 6);
  source(cr, 0xFFFFFF, 0.7);
  cairo_fill(cr);
}

void endRoundBg(cairo_t* cr, int) {
  sunburst(cr, 350, 300, 0x2A4A6A, 0x335A7E);
  // the review card: a newspaper page
  cairo_save(cr);
  // The shadow is the page's own rectangle moved 8 px right and down. The restore takes the shift
  // away before the page is drawn over it.
  cairo_translate(cr, 8, 8);
  rrect(cr, 10, 6, 680, 520, 6);
  source(cr, 0x000000, 0.35);
  cairo_fill(cr);
  cairo_restore(cr);
  rrect(cr, 10, 6, 680, 520, 6);
  linear(cr, 0, 6, 0, 526, 0xFBF6E8, 0xEDE2C8);
  cairo_fill_preserve(cr);
  stroke(cr, 0x5A4A2A, 2);
  text(cr, "THE DAILY GRILL", 350, 22, 13, 0x3A2A1A);
  cairo_move_to(cr, 24, 32);
  cairo_line_to(cr, 676, 32);
  stroke(cr, 0x3A2A1A, 1.5);
  cairo_move_to(cr, 24, 84);
  cairo_line_to(cr, 676, 84);
  stroke(cr, 0x3A2A1A, 1);
  // the visitor's photo frame and the dish columns
  rrect(cr, 36, 96, 150, 140, 4);
  source(cr, 0xDCCFB0);
  cairo_fill_preserve(cr);
  stroke(cr, 0x5A4A2A, 1.5);
  cairo_move_to(cr, 206, 96);
  cairo_line_to(cr, 206, 440);
  stroke(cr, 0x3A2A1A, 1, 0.4);
  for (int i = 0; i < 3; ++i) {
    // The slots are 90 px high at a pitch of 96, so they start at y 152, 248 and 344 and the last
    // ends at 434, clear of the rule at 444.
    rrect(cr, 214, 152 + i * 96, 90, 90, 6);
    source(cr, 0xFFFFFF, 0.8);
    cairo_fill_preserve(cr);
    stroke(cr, 0xA08A5A, 1);
  }
  cairo_move_to(cr, 24, 444);
  cairo_line_to(cr, 676, 444);
  stroke(cr, 0x3A2A1A, 1, 0.6);
  // the money strip
  rrect(cr, 110, 482, 480, 36, 10);
  source(cr, 0x23302A);
  cairo_fill(cr);
}

void endRoundLabel(cairo_t* cr, int f) {
  text(cr, f == 1 ? "TIPS:" : "TOTAL:", 56, 13, 13, 0xFFD35A, Align::Right);
}

// Frame 1 is the faint, empty star and the other frame the gold one, lit from the upper left.
void star(cairo_t* cr, int f) {
  starShape(cr, 17);
  if (f == 1) {
    source(cr, 0x000000, 0.15);
    cairo_fill_preserve(cr);
    stroke(cr, 0x8A7A5A, 1.5);
  } else {
    radial(cr, -4, -5, 20, 0xFFF8C0, 0xF0A000);
    cairo_fill_preserve(cr);
    stroke(cr, 0x7A4A00, 2);
  }
}

void stamp(cairo_t* cr, int f) {
  uint32_t c = f == 1 ? 0x1E8A2A : 0xD01E1A;
  // The tilted 360 by 88 box spans about 368 by 130, which with its stroke still fits the 400 by
  // 140 cell. The rotation is left on the context; render() undoes it after the frame.
  cairo_rotate(cr, -0.12);
  rrect(cr, -180, -44, 360, 88, 10);
  source(cr, 0xFFFFFF, 0.55);
  cairo_fill_preserve(cr);
  stroke(cr, c, 6);
  rrect(cr, -170, -35, 340, 70, 6);
  stroke(cr, c, 2);
  if (f == 1) {
    text(cr, "INSPECTION", 0, -12, 28, c);
    text(cr, "PASSED", 0, 20, 28, c);
  } else {
    text(cr, "FAILED -", 0, -12, 28, c);
    text(cr, "SHUT DOWN!", 0, 20, 28, c);
  }
}

void endMsg(cairo_t* cr, int f) {
  if (f == 1)
    text(cr, "Tap NEXT for your next shift", 0, 0, 16, 0xFFFFFF);
  else
    outlinedText(cr, "GAME OVER", 0, 0, 34, 0xFF5A4A, 0x1A0000, 3);
}

void exitPanel(cairo_t* cr, int) {
  panel(cr, -218, -140, 436, 280, 0x23302A, 0xC9A14A, 22);
  outlinedText(cr, "Quit the game?", 0, -96, 30, 0xFFE14A, 0x1A0A00, 3);
}

void logo(cairo_t* cr, int) {
  cairo_arc(cr, 0, -10, 90, 0, 2 * M_PI);
  radial(cr, -20, -30, 110, 0xFF9A4A, 0xB8140A);
  cairo_fill(cr);
  glyph(cr, U'\U0001F373', 0, -16, 100);
  outlinedText(cr, "HOT GRILL GAMES", 0, 96, 26, 0xFFFFFF, 0x3A0A04, 3);
}

void loadBg(cairo_t* cr, int) {
  sunburst(cr, 350, 260, 0xC8322A, 0xE04A36);
  outlinedText(cr, "QUELMARROW", 350, 180, 60, 0xFFD84A, 0x3A0A04, 5);
  // The trough is drawn empty and centred on x 350, as 148 + 404 / 2 = 350.
  rrect(cr, 148, 396, 404, 28, 12);
  source(cr, 0x1A0A04, 0.8);
  cairo_fill(cr);
}

}  // namespace clipart
