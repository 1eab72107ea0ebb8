// The cook's flaming fist, its flames and punch burst, and the imp with its mouths, poof and
// speech bubble.
#include <cmath>

#include "Paint.h"
#include "Pieces.h"

namespace clipart {

namespace {

// The wrist lies near (0, 0) and the arm runs up to y = -520, so tilt (in radians) swings the
// whole arm about the fist. Sleeve, cuff and forearm are painted in that order. hot changes the
// forearm's colours and adds its veins, nothing else. The save and restore keep the tilt from the
// caller, which draws the fist afterwards without it.
void sleeve(cairo_t* cr, double tilt, bool hot) {
  cairo_save(cr);
  cairo_rotate(cr, tilt);
  // the white chef's sleeve runs up off the stage; a rolled cuff; a thick forearm
  cairo_move_to(cr, -50, -520);
  cairo_line_to(cr, 50, -520);
  cairo_line_to(cr, 44, -120);
  cairo_line_to(cr, -44, -120);
  cairo_close_path(cr);
  linear(cr, -50, 0, 50, 0, 0xB9BEC4, 0xFFFFFF);
  cairo_fill_preserve(cr);
  stroke(cr, 0x5E646A, 3);
  // Six creases, from y = -150 up to -150 - 5 * 62 = -460, within the sleeve's -520 to -120.
  for (int i = 0; i < 6; ++i) {
    double y = -150 - i * 62;
    cairo_move_to(cr, -40, y);
    cairo_curve_to(cr, -14, y + 10, 12, y - 12, 40, y + 4);
    stroke(cr, 0x9AA0A6, 2.2);
  }
  // The cuff covers y = -132 to -102, hiding the sleeve's hem at -120. The forearm starts at -104,
  // two units inside the cuff, so no gap opens between them.
  rrect(cr, -54, -132, 108, 30, 12);
  linear(cr, 0, -132, 0, -102, 0xFFFFFF, 0xB0B5BA);
  cairo_fill_preserve(cr);
  stroke(cr, 0x5E646A, 2.5);
  cairo_rectangle(cr, -53, -122, 106, 6);
  source(cr, 0xC8322A);
  cairo_fill(cr);
  cairo_move_to(cr, -34, -104);
  cairo_curve_to(cr, -40, -70, -36, -40, -30, -22);
  cairo_line_to(cr, 30, -22);
  cairo_curve_to(cr, 38, -44, 40, -74, 34, -104);
  cairo_close_path(cr);
  linear(cr, -38, 0, 38, 0, hot ? 0xC8583A : 0xB97A50, hot ? 0xFF9A6A : 0xF2BE92);
  cairo_fill_preserve(cr);
  stroke(cr, 0x5A3318, 2.5);
  for (int i = 0; i < 5; ++i) {
    double x = -20 + i * 9, y = -92 + (i % 2) * 14;
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + 3, y + 6);
    stroke(cr, 0x6A4020, 1.2, 0.6);
  }
  if (hot) {
    // Two separate curves in one path, so a single stroke call draws both veins.
    cairo_move_to(cr, -12, -96);
    cairo_curve_to(cr, -18, -70, -6, -58, -12, -34);
    cairo_move_to(cr, 14, -90);
    cairo_curve_to(cr, 8, -66, 18, -56, 10, -36);
    stroke(cr, 0x9A2A1A, 2.5, 0.8);
  }
  cairo_restore(cr);
}

void fist(cairo_t* cr, double size, bool hot) {
  // the raised-fist glyph turned over, so the wrist meets the forearm, warmed to skin colour
  art::Recolour fx;
  fx.tint = hot ? art::Rgb{1.0, 0.45, 0.25} : art::Rgb{0.93, 0.66, 0.48};
  fx.tintAmount = hot ? 0.4 : 0.62;
  emoji().draw(cr, U'\u270A', 0, 0, size, 180, false, fx);
}

}  // namespace

// Frame 1 is the resting arm, frame 2 the heated one with a slight tilt, and any other number
// gives the strike. The sleeve goes down before the fist in each pose, so the fist lies over the
// forearm's end.
void arm(cairo_t* cr, int f) {
  if (f == 1) {
    sleeve(cr, 0, false);
    fist(cr, 124, false);
  } else if (f == 2) {
    sleeve(cr, 0.04, true);
    fist(cr, 130, true);
  } else {
    // speed lines above the striking fist
    for (int i = -3; i <= 3; ++i) {
      cairo_move_to(cr, i * 15, -90 - std::abs(i) * 14);
      cairo_line_to(cr, i * 17, -200 - (i % 2) * 40);
      stroke(cr, 0xFFFFFF, 5, 0.75);
    }
    sleeve(cr, 0, true);
    cairo_save(cr);
    // The striking fist is flattened, 12% wider and 6% shorter. The save and restore around it
    // leave the sleeve unscaled.
    cairo_scale(cr, 1.12, 0.94);
    fist(cr, 132, true);
    cairo_restore(cr);
  }
}

void flameSheet(cairo_t* cr, int f) {
  // The phase reaches a full turn on frame kFlameFrames, so the sine-driven heights run on into
  // frame 1 without a jump.
  double ph = f * 2 * M_PI / kFlameFrames;
  // The glow fades to nothing at radius 70, the same radius as the disc it fills, so the disc
  // shows no edge. Change both together.
  radial(cr, 0, -40, 70, 0xFF8A2A, 0xFF3A00, 0.45, 0);
  cairo_arc(cr, 0, -40, 70, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_save(cr);
  cairo_translate(cr, -16, 0);
  // The two side flames sway between 98 and 122 and between 108 and 132 high, on different phases
  // so that they do not rise together. The tall middle flame, 152 to 168, is drawn last and stands
  // in front.
  flame(cr, 44, 110 + 12 * std::sin(ph + 1), ph + 2, 0.9);
  cairo_restore(cr);
  cairo_save(cr);
  cairo_translate(cr, 16, 0);
  flame(cr, 44, 120 + 12 * std::sin(ph + 3), ph + 4, 0.9);
  cairo_restore(cr);
  flame(cr, 64, 160 + 8 * std::sin(ph), ph, 1);
}

void fistAura(cairo_t* cr, int f) {
  double ph = f * 2 * M_PI / kFlameFrames;
  radial(cr, 0, 0, 110, 0xFFC050, 0xFF3A00, 0.3, 0);
  cairo_arc(cr, 0, 0, 110, 0, 2 * M_PI);
  cairo_fill(cr);
  for (int i = 0; i < 9; ++i) {
    double a = -M_PI / 2 + (i - 4) * 0.38;
    // The rotation comes to (i - 4) * 0.38, so flame 4 stands upright and the outer ones lean
    // about 87 degrees to either side. The translate must follow the rotate: it then moves each
    // flame out along its own axis, which puts the roots on an arc of radius 58 around the fist.
    cairo_save(cr);
    cairo_rotate(cr, a + M_PI / 2);
    cairo_translate(cr, 0, -58);
    flame(cr, 30, 50 + 18 * std::sin(ph + i * 1.7), ph + i, 0.85);
    cairo_restore(cr);
  }
}

void burst(cairo_t* cr, int f) {
  // t runs from 0 on frame 1 to 1 on the last frame, so kBurstFrames must be greater than 1.
  // Halfway, at t = 0.5, grow is 0.75, r is 122.5 and fade is about 0.67; at the end r is 150 and
  // fade is 0.
  double t = (f - 1.0) / (kBurstFrames - 1);
  double grow = 1 - (1 - t) * (1 - t);  // fast out, slow to settle
  double fade = t < 0.25 ? 1 : 1 - (t - 0.25) / 0.75;
  double r = 40 + 110 * grow;
  // a shock ring flat on the grill
  cairo_save(cr);
  // The squeeze turns the circles into ellipses seen at a slant. The strokes are made before the
  // restore, so the lines are squeezed too and look thinner at the front and back.
  cairo_scale(cr, 1, 0.32);
  cairo_arc(cr, 0, 0, r * 1.25, 0, 2 * M_PI);
  stroke(cr, 0xFFF2B0, 10 * fade + 1, fade);
  cairo_arc(cr, 0, 0, r * 1.05, 0, 2 * M_PI);
  stroke(cr, 0xFF7A1A, 5 * fade + 1, fade * 0.8);
  cairo_restore(cr);
  // the jagged flash: a spiky star, hot in the middle
  if (t < 0.55) {
    // The flash has its own fade, reaching 0 just as t gets to 0.55, so it does not vanish with a
    // visible step when the branch stops being taken.
    double a = 1 - t / 0.55;
    cairo_new_path(cr);
    for (int i = 0; i < 28; ++i) {
      // 28 points in steps of pi / 14 make one full turn: even points are spikes, odd ones the
      // notches between. (i * 5) % 3 varies the reach by a factor of 0.85, 1 or 1.15, so point 0
      // lies at 0.85 r and point 1 at 0.45 * 1.15 = 0.52 r.
      double ang = i * M_PI / 14, rr = (i % 2 ? 0.45 : 1.0) * r * (0.85 + 0.15 * ((i * 5) % 3));
      double x = std::cos(ang) * rr, y = std::sin(ang) * rr * 0.7 - r * 0.15;
      if (i == 0)
        cairo_move_to(cr, x, y);
      else
        cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    radial(cr, 0, -r * 0.15, r, 0xFFFFF0, 0xFF5A00, a, a * 0.6);
    cairo_fill(cr);
  }
  // flames thrown up and out
  for (int i = 0; i < 9; ++i) {
    double ang = -M_PI / 2 + (i - 4) * 0.32;
    cairo_save(cr);
    cairo_rotate(cr, ang + M_PI / 2);
    // (i * 7) % 4 gives 0, 3, 2, 1 in turn, so neighbouring flames differ in height, from 0.8 r to
    // 1.15 r before the shrinking with t.
    flame(cr, 40 * (1 - t * 0.4), r * (0.8 + 0.35 * ((i * 7) % 4) / 3.0) * (1 - t * 0.3),
          i + f * 0.8, fade);
    cairo_restore(cr);
  }
  // The generator starts from the same seed on every frame, so spark i gets the same angle and
  // speed each time and flies along one path through the animation. Adding or reordering draws
  // inside the loop changes the path of the sparks after it.
  art::Rng rng(7);
  for (int i = 0; i < 22; ++i) {
    // y grows downwards, so angles between pi and 2 pi point up. The t * t * 80 below pulls the
    // sparks back down, by 20 units at half time and 80 at the end.
    double a = rng.range(M_PI * 1.02, M_PI * 1.98), sp = rng.range(0.7, 1.4);
    double d = r * 1.2 * sp;
    double x = std::cos(a) * d, y = std::sin(a) * d + t * t * 80;
    cairo_arc(cr, x, y, 3.5 * fade + 0.8, 0, 2 * M_PI);
    source(cr, i % 3 ? 0xFFD050 : 0xFFFFFF, fade);
    cairo_fill(cr);
  }
}

namespace {

// The imp: a red egg with horns, bat wings, a tail and big eyes; feet at (0, 0).
void impFigure(cairo_t* cr, double squash, bool blink, double armsUp, double lean) {
  cairo_save(cr);
  // What the figure loses in height it partly gains in width: squash 0.82 gives a width of 1.108,
  // and 1.12 gives 0.928. The feet are at the origin, so they stay on the ground. A positive lean
  // tips the head to the right. Parts are painted from back to front, tail and wings before the
  // body.
  cairo_scale(cr, 1 + (1 - squash) * 0.6, squash);
  cairo_rotate(cr, lean);
  // tail
  cairo_move_to(cr, 18, -14);
  cairo_curve_to(cr, 50, -8, 52, -40, 40, -52);
  stroke(cr, 0x8E1410, 5);
  cairo_move_to(cr, 34, -56);
  cairo_line_to(cr, 48, -60);
  cairo_line_to(cr, 42, -46);
  cairo_close_path(cr);
  source(cr, 0x8E1410);
  cairo_fill(cr);
  // wings
  for (double s : {-1.0, 1.0}) {
    cairo_move_to(cr, s * 18, -60);
    cairo_curve_to(cr, s * 46, -96, s * 64, -78, s * 62, -60);
    cairo_line_to(cr, s * 52, -66);
    cairo_line_to(cr, s * 48, -52);
    cairo_line_to(cr, s * 38, -58);
    cairo_line_to(cr, s * 22, -44);
    cairo_close_path(cr);
    source(cr, 0x5A0E1A);
    cairo_fill_preserve(cr);
    stroke(cr, 0x2A0408, 1.5);
  }
  // legs and feet
  for (double s : {-1.0, 1.0}) {
    rrect(cr, s * 10 - 5, -16, 10, 16, 4);
    source(cr, 0xB0201A);
    cairo_fill(cr);
    ellipse(cr, s * 12, -2, 9, 4);
    source(cr, 0x5A0A08);
    cairo_fill(cr);
  }
  // body and head in one
  cairo_move_to(cr, 0, -98);
  cairo_curve_to(cr, 34, -98, 36, -50, 28, -22);
  cairo_curve_to(cr, 20, -8, -20, -8, -28, -22);
  cairo_curve_to(cr, -36, -50, -34, -98, 0, -98);
  cairo_close_path(cr);
  radial(cr, -10, -76, 70, 0xFF6A4A, 0xB0180E);
  cairo_fill_preserve(cr);
  stroke(cr, 0x4A0604, 2.5);
  // belly
  ellipse(cr, 0, -30, 14, 12);
  source(cr, 0xFF9A7A, 0.6);
  cairo_fill(cr);
  // horns
  for (double s : {-1.0, 1.0}) {
    cairo_move_to(cr, s * 12, -94);
    cairo_curve_to(cr, s * 16, -112, s * 26, -118, s * 30, -120);
    cairo_curve_to(cr, s * 26, -108, s * 24, -98, s * 22, -90);
    cairo_close_path(cr);
    linear(cr, 0, -120, 0, -90, 0xFFF2D0, 0xC8A060);
    cairo_fill_preserve(cr);
    stroke(cr, 0x4A3010, 1.5);
  }
  // arms
  for (double s : {-1.0, 1.0}) {
    cairo_move_to(cr, s * 26, -44);
    // armsUp moves the hand from (38, -30) at 0 to (42, -74) at 1. The disc for the hand repeats
    // these expressions and must change with them.
    cairo_line_to(cr, s * (38 + armsUp * 4), -44 - armsUp * 30 + (1 - armsUp) * 14);
    stroke(cr, 0xB0201A, 6);
    cairo_arc(cr, s * (38 + armsUp * 4), -44 - armsUp * 30 + (1 - armsUp) * 14, 4.5, 0, 2 * M_PI);
    source(cr, 0xB0201A);
    cairo_fill(cr);
  }
  // eyes
  for (double s : {-1.0, 1.0}) {
    if (blink) {
      cairo_move_to(cr, s * 12 - 8, -70);
      cairo_curve_to(cr, s * 12 - 4, -66, s * 12 + 4, -66, s * 12 + 8, -70);
      stroke(cr, 0x2A0404, 2.5);
    } else {
      ellipse(cr, s * 12, -72, 9, 11);
      source(cr, 0xFFF8D8);
      cairo_fill_preserve(cr);
      stroke(cr, 0x2A0404, 1.8);
      // The pupil's shift of 2 is not mirrored by s, so both eyes look to the right.
      cairo_arc(cr, s * 12 + 2, -70, 4.5, 0, 2 * M_PI);
      source(cr, 0x1A0A00);
      cairo_fill(cr);
      cairo_arc(cr, s * 12 + 3.5, -72, 1.5, 0, 2 * M_PI);
      source(cr, 0xFFFFFF);
      cairo_fill(cr);
    }
    // mischievous brows
    cairo_move_to(cr, s * 4, -84);
    cairo_line_to(cr, s * 20, -88);
    stroke(cr, 0x3A0404, 3);
  }
  cairo_restore(cr);
}

void impMouthShape(cairo_t* cr, double open, double smile) {
  // a wide grin whose lower lip drops as the mouth opens
  double w = 14 + open * 2;
  cairo_move_to(cr, -w, -smile * 2);
  cairo_curve_to(cr, -w * 0.5, smile * 2, w * 0.5, smile * 2, w, -smile * 2);
  cairo_curve_to(cr, w * 0.6, open * 16 + smile, -w * 0.6, open * 16 + smile, -w, -smile * 2);
  cairo_close_path(cr);
  source(cr, 0x3A0206);
  cairo_fill_preserve(cr);
  stroke(cr, 0x2A0204, 1.5);
  // The tongue needs an open mouth: the idle grin at 0.1 has none, while in impMouth it appears
  // from frame 4, where open is 0.33.
  if (open > 0.25) {
    ellipse(cr, 0, open * 10, w * 0.45, open * 4);
    source(cr, 0xFF5A7A);
    cairo_fill(cr);
  }
  // two fangs
  for (double s : {-1.0, 1.0}) {
    cairo_move_to(cr, s * w * 0.55 - 3, -smile * 1.2);
    cairo_line_to(cr, s * w * 0.55 + 3, -smile * 1.2);
    cairo_line_to(cr, s * w * 0.55, 5);
    cairo_close_path(cr);
    source(cr, 0xFFFFFF);
    cairo_fill(cr);
  }
}

}  // namespace

void impBody(cairo_t* cr, int f) {
  switch (f) {
    case 1:  // stand, mouth drawn separately (talk, scream)
      impFigure(cr, 1, false, 0, 0);
      break;
    case 2:  // idle grin
    case 3:  // idle blink
      impFigure(cr, 1, f == 3, 0, 0);
      cairo_save(cr);
      cairo_translate(cr, 0, -50);
      impMouthShape(cr, 0.1, 1.5);
      cairo_restore(cr);
      break;
    case 4:  // crouch before the hop
      impFigure(cr, 0.82, false, 0.2, 0);
      cairo_save(cr);
      // The mouth follows the squash of the figure: its usual height of 50 becomes 50 * 0.82 = 41
      // here, and 50 * 1.12 = 56 in the stretched pose.
      cairo_translate(cr, 0, -41);
      cairo_scale(cr, 1.3, 0.82);
      impMouthShape(cr, 0.3, 1.8);
      cairo_restore(cr);
      break;
    case 5:  // stretched in the air, arms up
      impFigure(cr, 1.12, false, 1, 0);
      cairo_save(cr);
      cairo_translate(cr, 0, -56);
      impMouthShape(cr, 0.9, 2.2);
      cairo_restore(cr);
      break;
    case 6:  // sucking coins in: leaning forward, round mouth
      impFigure(cr, 1, false, 0.5, 0.08);
      // Leaning by 0.08 radians moves a point 50 above the feet about 4 units to the right, hence
      // the 4. The laugh, leaning by -0.1, shifts its mouth by -5 for the same reason.
      ellipse(cr, 4, -49, 8, 9);
      source(cr, 0x2A0204);
      cairo_fill(cr);
      for (int i = 0; i < 3; ++i) {
        cairo_arc(cr, 4, -49, 14 + i * 7, -0.8, 0.8);
        stroke(cr, 0xFFF0A0, 2, 0.7 - i * 0.2);
      }
      break;
    default:  // laugh: leaning back, eyes shut
      impFigure(cr, 1, true, 0.8, -0.1);
      cairo_save(cr);
      cairo_translate(cr, -5, -50);
      impMouthShape(cr, 0.8, 2.4);
      cairo_restore(cr);
      break;
  }
}

// Frames 1 to 10 open the mouth from 0 to 1 while the smile shrinks from 1.2 to 0.2. The mouth is
// drawn around its own origin, so whoever lays it over body frame 1 has to place it.
void impMouth(cairo_t* cr, int f) {
  impMouthShape(cr, (f - 1) / 9.0, 1.2 - (f - 1) / 9.0);
}

void poof(cairo_t* cr, int f) {
  // As in burst, t needs more than one frame. The fixed seed below keeps each puff on its own
  // course from frame to frame. The sparkles draw from the same generator after the puffs, so
  // changing the number of puffs moves the sparkles as well.
  double t = (f - 1.0) / (kPoofFrames - 1);
  double fade = t < 0.3 ? 1 : 1 - (t - 0.3) / 0.7;
  art::Rng rng(11);
  for (int i = 0; i < 9; ++i) {
    double a = rng.range(0, 2 * M_PI), d = rng.range(10, 45) * (0.4 + t);
    double r = rng.range(16, 28) * (0.5 + t * 0.8);
    art::smokePuff(cr, std::cos(a) * d, -50 + std::sin(a) * d * 0.7 - t * 20, r, 0.85 * fade, 0.75);
  }
  for (int i = 0; i < 6; ++i) {
    double a = rng.range(0, 2 * M_PI), d = 30 + t * 50;
    art::sparkle(cr, std::cos(a) * d, -50 + std::sin(a) * d, 7 * fade, {1, 0.9, 0.4}, fade);
  }
}

void bubble(cairo_t* cr, int f) {
  // Frame 1 is the low bubble, any other the one twice as high. The tail's tip stays at (-32, 44)
  // for both, and only its root moves with the height.
  double h = f == 1 ? 62 : 124;
  // tail to the imp's mouth at the left, then the rounded body
  cairo_move_to(cr, 10, h * 0.45);
  cairo_line_to(cr, -32, 44);
  cairo_line_to(cr, 12, h * 0.45 + 16);
  cairo_close_path(cr);
  rrect(cr, 0, 0, 198, h, 18);
  source(cr, 0x000000, 0.25);
  cairo_save(cr);
  cairo_translate(cr, 3, 4);
  cairo_fill_preserve(cr);
  cairo_restore(cr);
  cairo_new_path(cr);
  cairo_move_to(cr, 10, h * 0.45);
  cairo_line_to(cr, -32, 44);
  cairo_line_to(cr, 12, h * 0.45 + 16);
  cairo_close_path(cr);
  rrect(cr, 0, 0, 198, h, 18);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  source(cr, 0xFFFDF2);
  cairo_fill_preserve(cr);
  stroke(cr, 0x3A2A1A, 2.5);
  // The outline also ran along the tail's root inside the body. This smaller box, two units in,
  // paints over that and leaves the outer border.
  rrect(cr, 2, 2, 194, h - 4, 16);
  source(cr, 0xFFFDF2);
  cairo_fill(cr);
}

}  // namespace clipart
