/*
 * Builds the table of clip sheets and turns a sheet into one image with its frames laid out in a
 * grid. The table is made on the first call of sheets() and is then shared by the lookups and the
 * renderer. The column count is the base of the layout: image size and cell position both follow
 * from it, so a reader that uses cell() finds a frame where render() put it. Frames count from 1,
 * and a draw function works around its sheet's origin, not the cell's corner.
 */
#include "clipart/Sheets.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "Pieces.h"

namespace clipart {

namespace {

// A face part drawn for a head 68 px wide, at `scale` of that: drawn at the size a seat or the end
// of a round shows it, it stays sharp, and the screen blits it unscaled instead of resampling it
// every frame. The registration point stays on whole pixels.
Sheet drawnAt(Sheet s, double scale) {
  // The parts left and right of the origin are rounded up separately, which keeps the origin on a
  // whole pixel and cuts nothing off. At a scale of 0.6, a 96 px wide part with its origin at 48
  // gets ox = 29 and a width of 29 + 29 = 58.
  const double ox = std::ceil(s.originX * scale), oy = std::ceil(s.originY * scale);
  // Width and height need the unscaled origin, so they are worked out before it is overwritten.
  s.width = static_cast<int>(ox + std::ceil((s.width - s.originX) * scale));
  s.height = static_cast<int>(oy + std::ceil((s.height - s.originY) * scale));
  s.originX = ox;
  s.originY = oy;
  // The old draw function moves into the new one, which scales first. As render() has already
  // shifted to the origin, the part grows or shrinks around that point and its drawing code keeps
  // its full-size coordinates.
  s.draw = [scale, draw = std::move(s.draw)](cairo_t* cr, int frame) {
    cairo_scale(cr, scale, scale);
    draw(cr, frame);
  };
  return s;
}

Sheet seated(Sheet s) {
  return drawnAt(std::move(s), kFaceScale);
}

// The critic's face at the end of a round: every look of each part, but only the still mouth
// (frame 1), which is all that screen shows of it.
Sheet atEndOfRound(Sheet s) {
  // The prefix keeps these names apart from the seated sheets of the same parts. The test for the
  // mouth comes after it and so must compare with the prefixed name.
  s.name = kEndFacePrefix + s.name;
  if (s.name == kEndFacePrefix + std::string("mouth")) s.frames = 1;
  return drawnAt(std::move(s), kFaceScale * kEndFaceScale);
}

// An entry holds name, frame count, cell width and height, origin x and y, and the draw function.
// The name also becomes the image's file name, so two equal names would overwrite each other and
// sheet() would find just the first.
std::vector<Sheet> makeSheets() {
  const int buttons = static_cast<int>(buttonLabels().size()) * 3;
  return {
      // scene
      {"diner_bg", 1, 700, 600 + 2 * kShakeReach, 0, kShakeReach, dinerBg},
      {"props", kPropKinds, 90, 120, 45, 10, prop},
      {"belt", 1, 1000, 72, 0, 0, belt},
      {"grill", 1, 240, 80, 120, 8, grill},
      {"spring", kSpringFrames, 110, 100, 40, 86, spring},
      {"target_mark", 1, 250, 120, 125, 64, targetMark},
      {"hot_glow", 1, 280, 130, 140, 70, hotGlow},
      {"chute_tube", 1, 96, 140, 48, 0, chuteTube},
      {"chute_flap", kFlapFrames, 90, 36, 45, 4, chuteFlap},
      {"name_plate", 1, 134, 66, 0, 0, namePlate},
      // cook and imp
      {"arm", 3, 170, 580, 85, 500, arm},
      {"flame", kFlameFrames, 100, 180, 50, 170, flameSheet},
      {"fist_aura", kFlameFrames, 230, 230, 115, 115, fistAura},
      {"burst", kBurstFrames, 340, 260, 170, 170, burst},
      {"imp_body", kImpPoses, 140, 150, 70, 140, impBody},
      {"imp_mouth", kImpMouths, 44, 34, 22, 17, impMouth},
      {"poof", kPoofFrames, 160, 160, 80, 110, poof},
      {"bubble", 2, 240, 132, 36, 2, bubble},
      // heads-up display
      {"stats_panel", 1, 176, 62, 0, 0, statsPanel},
      {"perf_panel", 1, 190, 50, 0, 0, perfPanel},
      {"alert", 5, 36, 36, 18, 18, alertIcon},
      {"meter_track", 1, 320, 70, 25, 26, meterTrack},
      {"meter_target", 1, 34, 34, 17, 30, meterTarget},
      {"meter_pointer", 1, 34, 34, 17, 4, meterPointer},
      {"great", kGreatFrames, 170, 170, 85, 85, great},
      {"banner", 5, 540, 130, 270, 65, banner},
      {"ribbon", 1, 500, 60, 250, 30, ribbon},
      {"pause_panel", 1, 330, 350, 0, 0, pausePanel},
      {"button", buttons, 204, 62, 0, 0, textButton},
      {"punch_button", 3, 150, 150, 75, 75, punchButton},
      {"pause_button", 3, 48, 50, 0, 0, pauseButton},
      {"money", 9, 124, 104, 62, 96, money},
      // patron faces
      seated({"skin", 18, 116, 128, 58, 64, skin}),
      seated({"eyes", 36, 96, 44, 48, 22, eyes}),
      seated({"hair", 96, 136, 128, 68, 76, hair}),
      seated({"nose", 12, 40, 40, 20, 20, nose}),
      seated({"acc", 12, 150, 140, 75, 80, accessory}),
      seated({"mouth", 202, 64, 48, 32, 24, mouth}),
      atEndOfRound({"skin", 18, 116, 128, 58, 64, skin}),
      atEndOfRound({"eyes", 36, 96, 44, 48, 22, eyes}),
      atEndOfRound({"hair", 96, 136, 128, 68, 76, hair}),
      atEndOfRound({"nose", 12, 40, 40, 20, 20, nose}),
      atEndOfRound({"acc", 12, 150, 140, 75, 80, accessory}),
      atEndOfRound({"mouth", 202, 64, 48, 32, 24, mouth}),
      {"speech_box", 1, 98, 68, 4, 10, speechBox},
      {"refund_tag", 1, 140, 34, 0, 0, refundTag},
      // screens
      {"title_bg", 1, 700, 600, 0, 0, titleBg},
      {"collection_bg", 1, 700, 600, 0, 0, collectionBg},
      {"collection_msg", 2, 320, 40, 160, 20, collectionMsg},
      {"cell", 1, 88, 98, 0, 0, cellBg},
      {"endround_bg", 1, 700, 600, 0, 0, endRoundBg},
      {"endround_label", 2, 60, 26, 0, 0, endRoundLabel},
      {"star", 2, 40, 40, 20, 20, star},
      {"stamp", 2, 400, 140, 200, 70, stamp},
      {"end_msg", 2, 440, 44, 220, 22, endMsg},
      {"exit_panel", 1, 440, 300, 220, 150, exitPanel},
      {"logo", 1, 440, 240, 220, 120, logo},
      {"load_bg", 1, 700, 600, 0, 0, loadBg},
  };
}

}  // namespace

// Up and Down frames come in pairs by label, followed by one block of Over frames. Labels count
// from 0: with 10 labels, label 3 has Up at 7, Down at 8 and Over at 20 + 3 + 1 = 24.
int textButtonFrame(int label, ButtonLook look) {
  if (look == ButtonLook::Over) return static_cast<int>(buttonLabels().size()) * 2 + label + 1;
  return label * 2 + (look == ButtonLook::Down ? 2 : 1);
}

int roundButtonFrame(ButtonLook look) {
  return look == ButtonLook::Up ? 1 : look == ButtonLook::Down ? 2 : 3;
}

// The vector is built once and never changes afterwards, so references into it stay valid until
// the program ends.
const std::vector<Sheet>& sheets() {
  static const std::vector<Sheet> all = makeSheets();
  return all;
}

const Sheet& sheet(std::string_view name) {
  for (const auto& s : sheets())
    if (s.name == name) return s;
  throw std::out_of_range("no clip sheet " + std::string(name));
}

// As many frames per row as fit in 4096 px, but at least one, even for a wider frame. The width
// must not be zero. For example, 96 frames of 136 px give 30 columns.
int columns(const Sheet& s) {
  return std::max(1, std::min(s.frames, 4096 / s.width));
}
int imageWidth(const Sheet& s) {
  return columns(s) * s.width;
}
int imageHeight(const Sheet& s) {
  int c = columns(s);
  // Division rounded up, so a partly filled last row counts: 96 frames in 30 columns take (96 +
  // 29) / 30 = 4 rows.
  return ((s.frames + c - 1) / c) * s.height;
}

// A frame number outside the sheet is pulled to the first or last frame. With 30 columns, frame 35
// has index 34 and lands in column 4 of row 1, both counted from 0.
Cell cell(const Sheet& s, int frame) {
  int i = std::clamp(frame, 1, s.frames) - 1;
  int c = columns(s);
  return {(i % c) * s.width, (i / c) * s.height, s.width, s.height};
}

std::string packPath(const Sheet& s) {
  return "clips/" + s.name + ".png";
}

// The caller owns the returned surface and must destroy it.
cairo_surface_t* render(const Sheet& s) {
  cairo_surface_t* img =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, imageWidth(s), imageHeight(s));
  cairo_t* cr = cairo_create(img);
  for (int f = 1; f <= s.frames; ++f) {
    Cell c = cell(s, f);
    cairo_save(cr);
    // The clip is set in image coordinates, before the shift to the origin, and stops a frame from
    // painting into its neighbours.
    cairo_rectangle(cr, c.x, c.y, c.w, c.h);
    cairo_clip(cr);
    cairo_translate(cr, c.x + s.originX, c.y + s.originY);
    s.draw(cr, f);
    cairo_restore(cr);
  }
  // A cairo context keeps its first error and ignores later drawing, so one check after the loop
  // covers all frames. It has to be read before the context is destroyed.
  cairo_status_t st = cairo_status(cr);
  cairo_destroy(cr);
  if (st != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(img);
    throw std::runtime_error("drawing sheet " + s.name + ": " + cairo_status_to_string(st));
  }
  return img;
}

}  // namespace clipart
