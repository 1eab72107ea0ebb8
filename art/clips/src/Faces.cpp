// Patron faces, assembled from parts: skin (head and shoulders), eyes, hair, nose, accessory and
// a mouth with talking, eating, smiling and retching animations. Every part is drawn around the
// head's centre, so any combination lines up.
#include <cmath>

#include "Paint.h"
#include "Pieces.h"

namespace clipart {

namespace {

// The lengths of these tables are built into the frame arithmetic below: six tones, hair colours
// and shirts by % 6, four irises by % 4. A new entry also shifts which frame shows which look.
const uint32_t kTones[] = {0xFFE0C4, 0xF2C29A, 0xD9A070, 0xB57A4A, 0x8A5530, 0x5E3A20};
const uint32_t kHair[] = {0x1E1A18, 0x4A2E1A, 0x8A5A2A, 0xE8C86A, 0xC24A1E, 0xB8B8B8};
const uint32_t kShirts[] = {0x2A6AB8, 0xC8322A, 0x2E9A3A, 0xE8A02A, 0x6A3A9A, 0x3A3A3A};
const uint32_t kIris[] = {0x3A6ABF, 0x5A3A1A, 0x3A8A4A, 0x6A6A6A};

// Half sizes: the head is 68 wide and 80 high around (0, 0).
constexpr double kHeadW = 34, kHeadH = 40;

// Leaves the outline as the current path without painting it, so that skin can fill it and then
// stroke the same edge.
void headPath(cairo_t* cr, int shape) {
  double w = kHeadW, h = kHeadH;
  switch (shape) {
    case 0:  // round
      ellipse(cr, 0, 0, w, h);
      break;
    case 1:  // square jaw
      cairo_move_to(cr, -w, -h * 0.3);
      // The control points lie beyond the skull because a curve does not reach them: the top comes
      // to a quarter of -0.3 h plus three quarters of -1.1 h, which is -0.9 h or -36.
      cairo_curve_to(cr, -w, -h * 1.1, w, -h * 1.1, w, -h * 0.3);
      cairo_line_to(cr, w * 0.95, h * 0.55);
      cairo_curve_to(cr, w * 0.8, h * 1.02, -w * 0.8, h * 1.02, -w * 0.95, h * 0.55);
      cairo_close_path(cr);
      break;
    default:  // soft oval for the ladies
      cairo_move_to(cr, 0, -h);
      cairo_curve_to(cr, w * 1.15, -h, w * 1.05, h * 0.5, 0, h);
      cairo_curve_to(cr, -w * 1.05, h * 0.5, -w * 1.15, -h, 0, -h);
      cairo_close_path(cr);
      break;
  }
}

// Draws around the mouth's own origin. open scales the drop of the lower lip, and a negative smile
// turns the corners down: -0.8 puts them at y = 2.4 and narrows the half width to 9.6. lipstick
// changes the colour and width of the lines. A spew or cheeks of 0 leaves that part out.
void mouthShape(cairo_t* cr, double open, double smile, bool lipstick, double spew, double cheeks) {
  double w = 12 + smile * 3;
  // The cheeks come before the test for a closed mouth, so they show on closed chewing frames too.
  if (cheeks > 0) {
    for (double s : {-1.0, 1.0}) {
      cairo_arc(cr, s * 20, -6, 8 * cheeks, 0, 2 * M_PI);
      source(cr, 0xFF8A7A, 0.35);
      cairo_fill(cr);
    }
  }
  // A nearly shut mouth is a single line, and teeth, tongue and spew are skipped. No pose loses
  // its spew by this, since the retching ones have open at 0.5 or more.
  if (open < 0.08) {
    cairo_move_to(cr, -w, -smile * 3);
    cairo_curve_to(cr, -w * 0.4, smile * 4, w * 0.4, smile * 4, w, -smile * 3);
    stroke(cr, lipstick ? 0xC81E3A : 0x5A2A1A, lipstick ? 4 : 2.5);
    return;
  }
  // Teeth, tongue and spew are all placed from this drop. The teeth take 0.3 of it up to 4 units,
  // a limit reached from an open of about 0.83.
  double h = open * 16;
  cairo_move_to(cr, -w, -smile * 3);
  cairo_curve_to(cr, -w * 0.4, -smile + 1, w * 0.4, -smile + 1, w, -smile * 3);
  cairo_curve_to(cr, w * 0.7, h + smile * 2, -w * 0.7, h + smile * 2, -w, -smile * 3);
  cairo_close_path(cr);
  source(cr, 0x3A0A0A);
  cairo_fill_preserve(cr);
  if (lipstick)
    stroke(cr, 0xC81E3A, 3.5);
  else
    stroke(cr, 0x5A2A1A, 1.8);
  // teeth along the top, a tongue at the bottom
  cairo_rectangle(cr, -w * 0.6, -smile * 1.5, w * 1.2, std::min(4.0, h * 0.3));
  source(cr, 0xFFFFFF);
  cairo_fill(cr);
  // Eating and smiling stop at an open of 0.35, so of the poses below just the wider talking ones
  // and the retching show a tongue.
  if (open > 0.4) {
    ellipse(cr, 0, h * 0.7, w * 0.45, h * 0.22);
    source(cr, 0xE85A6A);
    cairo_fill(cr);
  }
  if (spew > 0) {
    // green mess pouring out and down
    cairo_move_to(cr, -w * 0.6, h * 0.4);
    // The flow starts inside the mouth and lengthens with spew. At open 1 and spew 1, h is 16, so
    // it ends at y = 36 with drops at 38, 41 and 38; i % 2 * 3 lowers the middle drop.
    cairo_curve_to(cr, -w, h + 6 * spew, -w * 1.2, h + 14 * spew, -w * 0.6, h + 20 * spew);
    cairo_line_to(cr, w * 0.6, h + 20 * spew);
    cairo_curve_to(cr, w * 1.2, h + 14 * spew, w, h + 6 * spew, w * 0.6, h * 0.4);
    cairo_close_path(cr);
    linear(cr, 0, 0, 0, h + 20, 0xA8E04A, 0x5A9A1A, 0.95, 0.95);
    cairo_fill(cr);
    for (int i = 0; i < 3; ++i) {
      cairo_arc(cr, -6 + i * 6, h + 22 * spew + i % 2 * 3, 2.2, 0, 2 * M_PI);
      source(cr, 0x7AB82A);
      cairo_fill(cr);
    }
  }
}

// The poses below fill these by position, so the order of the fields matters. mouthShape takes its
// values in another order, with lipstick between smile and spew.
struct MouthPose {
  double open, smile, spew, cheeks;
};

// One gender's 100-frame block: talk, eat, smile and retch, each ending on a pose it can hold.
MouthPose pose(int local) {
  // The neutral closed mouth. Talking ends on the same pose at 9, so the face can rest there
  // without a jump.
  if (local <= 1) return {0, 0.3, 0, 0};
  if (local <= 9) {  // talk: 2..9
    if (local == 9) return {0, 0.3, 0, 0};
    // open stays between 0.2 and 0.7, so the lips are parted on all of 2 to 8. For local 2, |sin
    // 2.6| is 0.52 and open is 0.46.
    return {0.2 + 0.5 * std::fabs(std::sin(local * 1.3)), 0.2, 0, 0};
  }
  if (local <= 50) {  // eat: 10..50, chewing with full cheeks
    if (local == 50) return {0, 0.6, 0, 0};
    // One chew takes pi / 0.55, or about 5.7 frames. It starts closed at 10, where the sine is 0,
    // and is close to its widest, 0.35, at 13.
    double c = std::fabs(std::sin((local - 10) * 0.55));
    return {c * 0.35, 0.1, 0, 0.8};
  }
  if (local <= 90) {  // smile: 51..90, growing to a big grin
    // At 51 t is 0 and the pose equals the neutral one. The grin is complete at 63 and the min
    // holds it up to 90.
    double t = std::min(1.0, (local - 51) / 12.0);
    return {t * 0.35, 0.3 + t * 1.4, 0, t * 0.6};
  }
  // retch: 91..96 and the held gross face after it
  double t = std::min(1.0, (local - 91) / 5.0);
  // t goes from 0 at 91 to 1 at 96, and its min keeps larger numbers on the last pose. That
  // matters for the gentlemen's frames 97 to 110, which mouth passes in unchanged. At 94, t is
  // 0.6, giving an open of 0.8 and a spew of 0.6.
  return {0.5 + t * 0.5, -0.8, t, 0};
}

}  // namespace

// Frames 1 to 12 are two head shapes in six tones each, and from 13 on the oval head in the same
// tones. Frame 10 has tone 3 and shape 1. Both tone and shirt depend on f modulo 6, so each tone
// comes with one shirt colour: tone 0, for example, with shirt 5.
void skin(cairo_t* cr, int f) {
  bool female = f >= 13;
  int tone = female ? (f - 13) % 6 : (f - 1) % 6;
  int shape = female ? 2 : (f - 1) / 6;
  uint32_t c = kTones[tone], shirt = kShirts[(f * 5) % 6];
  // shoulders and collar
  cairo_move_to(cr, -48, 64);
  cairo_curve_to(cr, -46, 42, -26, 36, 0, 36);
  cairo_curve_to(cr, 26, 36, 46, 42, 48, 64);
  cairo_close_path(cr);
  linear(cr, 0, 36, 0, 64, mixRgb(shirt, 0xFFFFFF, 0.2), shirt);
  cairo_fill_preserve(cr);
  stroke(cr, mixRgb(shirt, 0x000000, 0.5), 2);
  // The neck is painted over the collar but before the head, whose chin then covers its upper end.
  cairo_rectangle(cr, -9, 26, 18, 14);
  source(cr, mixRgb(c, 0x000000, 0.15));
  cairo_fill(cr);
  // ears, head, a soft shine and, for the ladies, blush
  for (double s : {-1.0, 1.0}) {
    // The ears reach from 28 to 42 on each side and go down before the head, which hides their
    // inner part, so they seem to grow from behind it.
    ellipse(cr, s * (kHeadW + 1), 2, 7, 10);
    source(cr, mixRgb(c, 0x000000, 0.08));
    cairo_fill_preserve(cr);
    stroke(cr, mixRgb(c, 0x000000, 0.45), 1.5);
  }
  headPath(cr, shape);
  radial(cr, -10, -14, 60, mixRgb(c, 0xFFFFFF, 0.25), mixRgb(c, 0x000000, 0.12));
  cairo_fill_preserve(cr);
  stroke(cr, mixRgb(c, 0x000000, 0.5), 2);
  if (female)
    for (double s : {-1.0, 1.0}) {
      ellipse(cr, s * 20, 12, 7, 4.5);
      source(cr, 0xFF6A7A, 0.35);
      cairo_fill(cr);
    }
}

// Four irises for each eye shape, with the ladies' frames starting at 25. Frame 23 has i = 22, so
// shape 5 and iris 2, the sleepy gentleman. A lady with shape 5 gets ordinary open eyes, since the
// lids are for the gentlemen.
void eyes(cairo_t* cr, int f) {
  bool female = f >= 25;
  int i = female ? f - 25 : f - 1;
  int shape = female ? i / 4 : i / 4, colour = i % 4;
  uint32_t iris = kIris[colour];
  for (double s : {-1.0, 1.0}) {
    double cx = s * 14;
    // The shape number doubles as a size: the half width runs through 7, 8 and 9, and the half
    // height is 7 or 8 except for the narrow shape 2. Shape 3, for example, is 7 by 8.
    double w = 7 + (shape % 3), h = shape == 2 ? 4.5 : 7 + (shape % 2);
    if (!female && shape == 5) {
      // sleepy half-lids
      ellipse(cr, cx, 2, w, h * 0.7);
      source(cr, 0xFFFFFF);
      cairo_fill(cr);
      cairo_arc(cr, cx, 3, 3.2, 0, 2 * M_PI);
      source(cr, iris);
      cairo_fill(cr);
      cairo_move_to(cr, cx - w, 0);
      cairo_line_to(cr, cx + w, 0);
      stroke(cr, 0x2A1A10, 2.5);
    } else {
      ellipse(cr, cx, 2, w, h);
      source(cr, 0xFFFFFF);
      cairo_fill_preserve(cr);
      stroke(cr, 0x2A1A10, 1.5);
      // Multiplying by s mirrors the shift: shape 4 turns both irises 1.5 towards the nose, the
      // others 0.5 outwards. The pupil below uses the same expression and must move with it.
      cairo_arc(cr, cx + s * (shape == 4 ? -1.5 : 0.5), 3, 3.6, 0, 2 * M_PI);
      source(cr, iris);
      cairo_fill(cr);
      cairo_arc(cr, cx + s * (shape == 4 ? -1.5 : 0.5), 3, 1.8, 0, 2 * M_PI);
      source(cr, 0x000000);
      cairo_fill(cr);
      cairo_arc(cr, cx + 1.5, 1.2, 1, 0, 2 * M_PI);
      source(cr, 0xFFFFFF);
      cairo_fill(cr);
    }
    if (female) {
      for (int k = 0; k < 3; ++k) {
        // Negative angles lie above the eye's centre. The left eye's lashes stand at -2.4, -1.9
        // and -1.4 and the right eye's 0.8 further round, so each set leans outwards. Each lash
        // starts on the rim of the eye and runs four units out.
        double a = -2.4 + k * 0.5 + (s > 0 ? 0.8 : 0);
        cairo_move_to(cr, cx + std::cos(a) * w, 2 + std::sin(a) * h);
        cairo_line_to(cr, cx + std::cos(a) * (w + 4), 2 + std::sin(a) * (h + 4));
        stroke(cr, 0x1A1010, 1.6);
      }
    }
    // brows: angry, worried, raised or flat
    double tilt = (shape % 4 - 1.5) * 1.6 * s;
    // tilt is 2.4 or 0.8 either way, with s mirroring it. Shape 0 sets the inner ends 2.4 lower,
    // for an angry look, and shape 3 sets them 2.4 higher, for a worried one; shapes 4 and 5
    // repeat the brows of 0 and 1.
    cairo_move_to(cr, cx - 8, -10 - tilt);
    cairo_line_to(cr, cx + 8, -10 + tilt);
    stroke(cr, female ? 0x3A2A1A : 0x2A1A10, female ? 2 : 3.2);
  }
}

// Six colours for each style: twelve styles for the gentlemen on frames 1 to 72, then the ladies'
// from 73. Frame 58 has i = 57, so style 9, the curls, in colour 3; frame 80 has i = 7, the bob in
// colour 1.
void hair(cairo_t* cr, int f) {
  bool female = f >= 73;
  int i = female ? f - 73 : f - 1;
  int style = i / 6;
  uint32_t c = kHair[i % 6];
  // Paints whatever path is current. The gradient is fixed to the head, from y = -60 to 10, so
  // separate parts of one hairstyle are shaded alike. Styles in several parts call it for each
  // part and then clear the path, so that a finished part is not painted again with the next.
  auto fillHair = [&] {
    linear(cr, 0, -60, 0, 10, mixRgb(c, 0xFFFFFF, 0.25), c);
    cairo_fill_preserve(cr);
    stroke(cr, mixRgb(c, 0x000000, 0.55), 1.8);
  };
  if (female) {
    switch (style) {
      case 0:  // long, framing the face
        cairo_move_to(cr, -38, 40);
        cairo_curve_to(cr, -50, -20, -36, -52, 0, -50);
        cairo_curve_to(cr, 36, -52, 50, -20, 38, 40);
        cairo_curve_to(cr, 30, 10, 34, -18, 20, -30);
        cairo_curve_to(cr, 6, -20, -18, -22, -30, -18);
        cairo_curve_to(cr, -34, 0, -30, 14, -38, 40);
        cairo_close_path(cr);
        break;
      case 1:  // bob
        cairo_move_to(cr, -40, 18);
        cairo_curve_to(cr, -48, -36, -20, -52, 0, -50);
        cairo_curve_to(cr, 20, -52, 48, -36, 40, 18);
        cairo_line_to(cr, 30, 18);
        cairo_curve_to(cr, 32, -10, 24, -26, 0, -26);
        cairo_curve_to(cr, -24, -26, -32, -10, -30, 18);
        cairo_close_path(cr);
        break;
      case 2:  // bun
        cairo_arc(cr, 0, -56, 16, 0, 2 * M_PI);
        fillHair();
        cairo_new_path(cr);
        cairo_move_to(cr, -36, -4);
        cairo_curve_to(cr, -40, -44, 40, -44, 36, -4);
        cairo_curve_to(cr, 24, -28, -24, -28, -36, -4);
        cairo_close_path(cr);
        break;
      default:  // pigtails
        for (double s : {-1.0, 1.0}) {
          ellipse(cr, s * 44, 10, 10, 22);
          fillHair();
          cairo_new_path(cr);
        }
        cairo_move_to(cr, -36, -2);
        cairo_curve_to(cr, -40, -48, 40, -48, 36, -2);
        cairo_curve_to(cr, 20, -26, -20, -26, -36, -2);
        cairo_close_path(cr);
        break;
    }
    fillHair();
    return;
  }
  switch (style) {
    case 0:  // bald with a shine
      ellipse(cr, -12, -30, 8, 4);
      source(cr, 0xFFFFFF, 0.4);
      cairo_fill(cr);
      // Returns instead of breaking, because the shared ending would paint the hair colour and an
      // outline.
      return;
    case 1:  // short crop
      cairo_move_to(cr, -35, -8);
      cairo_curve_to(cr, -38, -50, 38, -50, 35, -8);
      cairo_curve_to(cr, 24, -26, -24, -26, -35, -8);
      break;
    case 2:  // side part
      cairo_move_to(cr, -36, -4);
      cairo_curve_to(cr, -40, -54, 40, -52, 36, -6);
      cairo_curve_to(cr, 30, -30, 0, -34, -12, -28);
      cairo_curve_to(cr, -22, -24, -30, -18, -36, -4);
      break;
    case 3:  // mohawk
      cairo_move_to(cr, -8, -30);
      // The crest zigzags from x = -10 to 10, with its points at y = -62 for even k and -54 for
      // odd.
      for (int k = 0; k < 5; ++k) {
        cairo_line_to(cr, -10 + k * 5, -62 + (k % 2) * 8);
      }
      cairo_line_to(cr, 10, -30);
      break;
    case 4:  // afro
      for (int k = 0; k < 12; ++k) {
        double a = M_PI + k * M_PI / 11;
        // Without a new sub-path cairo_arc would draw a line from the end of the previous circle
        // to the start of this one. The step of pi / 11 for twelve circles puts one at each end of
        // the half circle.
        cairo_new_sub_path(cr);
        cairo_arc(cr, std::cos(a) * 38, -8 + std::sin(a) * 40, 14, 0, 2 * M_PI);
      }
      cairo_new_sub_path(cr);
      cairo_arc(cr, 0, -26, 32, 0, 2 * M_PI);
      break;
    case 5:  // comb-over
      cairo_move_to(cr, -34, -14);
      cairo_curve_to(cr, -20, -44, 20, -46, 36, -22);
      cairo_curve_to(cr, 16, -34, -10, -30, -34, -14);
      break;
    case 6:  // spikes
      cairo_move_to(cr, -36, -8);
      for (int k = 0; k <= 8; ++k) {
        double x = -36 + k * 9;
        // Tips and notches alternate as x goes from -36 to 36. Odd tips are 14 higher and the sine
        // adds up to 4 either way, so the spikes look uneven: k = 1 reaches about y = -57.4.
        cairo_line_to(cr, x - 4, -40 - (k % 2) * 14 - std::sin(k) * 4);
        cairo_line_to(cr, x + 4, -34);
      }
      cairo_line_to(cr, 36, -8);
      cairo_curve_to(cr, 20, -26, -20, -26, -36, -8);
      break;
    case 7:  // buzz cut and a full beard
      cairo_move_to(cr, -34, -10);
      cairo_curve_to(cr, -36, -46, 36, -46, 34, -10);
      cairo_curve_to(cr, 22, -24, -22, -24, -34, -10);
      cairo_close_path(cr);
      // The crop is painted here on its own. The beard then becomes the current path and is left
      // for the shared ending, as is the moustache of the flat top.
      fillHair();
      cairo_new_path(cr);
      cairo_move_to(cr, -33, 4);
      cairo_curve_to(cr, -30, 50, 30, 50, 33, 4);
      cairo_curve_to(cr, 20, 20, 12, 14, 0, 14);
      cairo_curve_to(cr, -12, 14, -20, 20, -33, 4);
      break;
    case 8:  // pompadour
      cairo_move_to(cr, -34, -10);
      cairo_curve_to(cr, -44, -60, 30, -72, 40, -34);
      cairo_curve_to(cr, 30, -40, 22, -30, 34, -10);
      cairo_curve_to(cr, 20, -28, -20, -28, -34, -10);
      break;
    case 9:  // curls
      for (int k = 0; k < 9; ++k) {
        double a = M_PI * 1.05 + k * M_PI * 0.9 / 8;
        cairo_new_sub_path(cr);
        cairo_arc(cr, std::cos(a) * 30, -6 + std::sin(a) * 34, 10, 0, 2 * M_PI);
      }
      break;
    case 10:  // mullet
      cairo_move_to(cr, -36, 30);
      cairo_curve_to(cr, -44, -50, 44, -50, 36, 30);
      cairo_line_to(cr, 30, 30);
      cairo_curve_to(cr, 30, -6, 24, -24, 0, -26);
      cairo_curve_to(cr, -24, -24, -30, -6, -30, 30);
      break;
    default:  // flat top and a big moustache
      cairo_rectangle(cr, -32, -50, 64, 24);
      fillHair();
      cairo_new_path(cr);
      cairo_move_to(cr, -20, 22);
      cairo_curve_to(cr, -12, 12, -2, 14, 0, 18);
      cairo_curve_to(cr, 2, 14, 12, 12, 20, 22);
      cairo_curve_to(cr, 10, 20, 4, 22, 0, 24);
      cairo_curve_to(cr, -4, 22, -10, 20, -20, 22);
      break;
  }
  // The gentlemen's styles that break out of the switch end here, so their last part may be left
  // open and unpainted.
  cairo_close_path(cr);
  fillHair();
}

void nose(cairo_t* cr, int f) {
  // k % 4 chooses the kind of nose and k / 4, a whole number, enlarges the round and the pointed
  // ones. Frame 6 has k = 5, a round nose of half size 7 by 6; frame 7 has k = 6, a pointed one
  // reaching out to x = 9.
  int k = f - 1;
  uint32_t line = 0x7A4A2A;
  switch (k % 4) {
    case 0:
      cairo_move_to(cr, -2, -8);
      cairo_curve_to(cr, -6, 2, -6, 6, 0, 6);
      cairo_curve_to(cr, 4, 6, 6, 3, 4, 1);
      break;
    case 1:
      ellipse(cr, 0, 2, 6 + k / 4, 5 + k / 4);
      source(cr, 0xFF9A8A, 0.45);
      // The path is kept because the stroke after the switch outlines every kind of nose.
      cairo_fill_preserve(cr);
      break;
    case 2:
      cairo_move_to(cr, 0, -10);
      cairo_line_to(cr, 7 + k / 4 * 2, 5);
      cairo_line_to(cr, -1, 6);
      break;
    default:
      cairo_move_to(cr, -5, 4);
      cairo_curve_to(cr, -3, 8, 3, 8, 5, 4);
      break;
  }
  stroke(cr, line, 2);
  for (double s : {-1.0, 1.0}) {
    cairo_arc(cr, s * 3, 5, 1.2, 0, 2 * M_PI);
    source(cr, 0x5A2A1A, 0.7);
    cairo_fill(cr);
  }
}

void accessory(cairo_t* cr, int f) {
  switch (f) {
    case 1:
      // Having nothing on is a frame of its own, left empty, so a face without an accessory needs
      // no special case in the numbering.
      return;  // no accessory
    case 2:
      glyph(cr, U'\U0001F3A9', 0, -56, 58);
      break;
    case 3:
      glyph(cr, U'\U0001F453', 0, -4, 62);
      break;
    case 4:
      glyph(cr, U'\U0001F576', 0, -4, 64);
      break;
    case 5:
      glyph(cr, U'\U0001F9E2', 0, -44, 66);
      break;
    case 6:
      glyph(cr, U'\U0001F452', 0, -48, 72);
      break;
    case 7:
      glyph(cr, U'\U0001F380', 26, -38, 36);
      break;
    case 8:
      glyph(cr, U'\U0001F451', 0, -54, 50);
      break;
    case 9:  // monocle on a chain
      cairo_arc(cr, 14, -6, 10, 0, 2 * M_PI);
      source(cr, 0xDDEEFF, 0.35);
      cairo_fill_preserve(cr);
      stroke(cr, 0xC8A02A, 2.5);
      // The chain starts on the rim: (22, 0) is 8 across and 6 down from the centre of the glass,
      // exactly its radius of 10.
      cairo_move_to(cr, 22, 0);
      cairo_curve_to(cr, 30, 20, 24, 34, 30, 44);
      stroke(cr, 0xC8A02A, 1.2);
      break;
    case 10:  // beret
      ellipse(cr, -4, -38, 40, 14);
      source(cr, 0x1A1A2A);
      cairo_fill_preserve(cr);
      stroke(cr, 0x000000, 1.5);
      cairo_move_to(cr, -4, -52);
      cairo_line_to(cr, -2, -58);
      stroke(cr, 0x1A1A2A, 3);
      break;
    case 11:  // inspector's cap
      cairo_move_to(cr, -36, -30);
      cairo_curve_to(cr, -36, -62, 36, -62, 36, -30);
      cairo_close_path(cr);
      source(cr, 0x1E2A4A);
      cairo_fill_preserve(cr);
      stroke(cr, 0x000000, 1.5);
      ellipse(cr, 8, -28, 40, 7);
      source(cr, 0x0A0A14);
      cairo_fill(cr);
      rrect(cr, -8, -50, 16, 10, 2);
      source(cr, 0xE8C02A);
      cairo_fill(cr);
      break;
    default:  // bow tie
      for (double s : {-1.0, 1.0}) {
        cairo_move_to(cr, 0, 44);
        cairo_line_to(cr, s * 16, 36);
        cairo_line_to(cr, s * 16, 52);
        cairo_close_path(cr);
        source(cr, 0xC8142A);
        cairo_fill_preserve(cr);
        stroke(cr, 0x4A0410, 1.5);
      }
      // The knot is drawn last, over the point at (0, 44) where the two wings meet.
      cairo_arc(cr, 0, 44, 4, 0, 2 * M_PI);
      source(cr, 0x8A0A1A);
      cairo_fill(cr);
      break;
  }
}

void mouth(cairo_t* cr, int f) {
  // frames 1..110 the gentlemen's block, 111..202 the ladies' (same segments, shorter talk and
  // retch): map both onto one block of poses
  bool female = f > 110;
  int local;
  if (!female) {
    local = f;
  } else {
    int g = f - 110;  // 1..92
    // Each limit is the last ladies' frame of a segment. The smile spreads 36 steps over 39,
    // multiplying before the whole-number division: g = 50 gives 51 and g = 86 gives 90, with
    // three poses skipped on the way. One of them is 63, as g = 61 gives 62 and g = 62 gives 64,
    // where the full grin is already held.
    if (g <= 8)
      local = g + 1;  // talk 111..118 -> 2..9
    else if (g <= 49)
      local = g + 1;  // eat 119..159 -> 10..50
    else if (g <= 86)
      local = 51 + (g - 50) * 39 / 36;  // smile 160..196 -> 51..90
    else
      local = 91 + (g - 87);  // retch 197..202 -> 91..96
  }
  MouthPose p = pose(local);
  mouthShape(cr, p.open, p.smile, female, p.spew, p.cheeks);
}

void speechBox(cairo_t* cr, int) {
  // a caption box under the patron's mouth, its tail pointing up at it
  auto shape = [&] {
    // Starts a fresh path on each call, as the shape is needed twice. Cairo fixes points when they
    // are added, so the shadow's copy has to be built after the translate in order to be offset.
    // The tail's root lies two units inside the box, so the two join without a gap.
    cairo_new_path(cr);
    cairo_move_to(cr, 36, 2);
    cairo_line_to(cr, 45, -8);
    cairo_line_to(cr, 54, 2);
    cairo_close_path(cr);
    rrect(cr, 0, 0, 90, 54, 10);
  };
  cairo_save(cr);
  cairo_translate(cr, 2, 3);
  shape();
  source(cr, 0x000000, 0.3);
  cairo_fill(cr);
  cairo_restore(cr);
  shape();
  // The outline is stroked before the white fill, which then covers its inner half and leaves two
  // of its four units showing.
  cairo_set_line_width(cr, 4);
  source(cr, 0x2A2A2A);
  cairo_stroke_preserve(cr);
  source(cr, 0xFFFFFF);
  cairo_fill(cr);
}

// The same picture for any frame number. The gradient runs over y = 2 to 32, exactly the height of
// the box.
void refundTag(cairo_t* cr, int) {
  rrect(cr, 2, 2, 136, 30, 8);
  linear(cr, 0, 2, 0, 32, 0xFF5A4A, 0xB8140A);
  cairo_fill_preserve(cr);
  stroke(cr, 0x4A0402, 2);
}

}  // namespace clipart
