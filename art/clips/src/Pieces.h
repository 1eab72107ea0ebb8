// The drawing functions behind the sheets, grouped by where they show.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace clipart {

// scene
void dinerBg(cairo_t* cr, int f);
// prop has a case for 1 to 11 and draws its default for anything else, so 12 is the last kind. A
// new kind needs its own case as well as a higher count.
constexpr int kPropKinds = 12;
void prop(cairo_t* cr, int f);
void belt(cairo_t* cr, int f);
void grill(cairo_t* cr, int f);
// spring divides by this less one, so it must be above 1; frame 1 is at rest and frame 14 ends the
// motion at t 1.
constexpr int kSpringFrames = 14;
void spring(cairo_t* cr, int f);
void targetMark(cairo_t* cr, int f);
void hotGlow(cairo_t* cr, int f);
void chuteTube(cairo_t* cr, int f);
// The doors follow a half sine over these frames, shut on 1 and 8 and widest on 4 and 5. Another
// count changes the pace, not the shape.
constexpr int kFlapFrames = 8;
void chuteFlap(cairo_t* cr, int f);
void namePlate(cairo_t* cr, int f);

// cook and imp
void arm(cairo_t* cr, int f);
constexpr int kFlameFrames = 8;
void flameSheet(cairo_t* cr, int f);
void fistAura(cairo_t* cr, int f);
constexpr int kBurstFrames = 20;
void burst(cairo_t* cr, int f);
constexpr int kImpPoses = 7;
void impBody(cairo_t* cr, int f);
constexpr int kImpMouths = 10;
void impMouth(cairo_t* cr, int f);
constexpr int kPoofFrames = 24;
void poof(cairo_t* cr, int f);
void bubble(cairo_t* cr, int f);

// heads-up display
void statsPanel(cairo_t* cr, int f);
void perfPanel(cairo_t* cr, int f);
void alertIcon(cairo_t* cr, int f);
void meterTrack(cairo_t* cr, int f);
void meterTarget(cairo_t* cr, int f);
void meterPointer(cairo_t* cr, int f);
constexpr int kGreatFrames = 16;
void great(cairo_t* cr, int f);
void banner(cairo_t* cr, int f);
void ribbon(cairo_t* cr, int f);
void pausePanel(cairo_t* cr, int f);
// textButton uses three frames for each label, so nine labels make 27.
const std::vector<std::string>& buttonLabels();
void textButton(cairo_t* cr, int f);
void punchButton(cairo_t* cr, int f);
void pauseButton(cairo_t* cr, int f);
// Frames 1 to 8 each have a case; any other number draws the last item.
void money(cairo_t* cr, int f);

// patron faces
void skin(cairo_t* cr, int f);
void eyes(cairo_t* cr, int f);
void hair(cairo_t* cr, int f);
void nose(cairo_t* cr, int f);
void accessory(cairo_t* cr, int f);
void mouth(cairo_t* cr, int f);
void speechBox(cairo_t* cr, int f);
void refundTag(cairo_t* cr, int f);

// screens
void titleBg(cairo_t* cr, int f);
void collectionBg(cairo_t* cr, int f);
void collectionMsg(cairo_t* cr, int f);
void cellBg(cairo_t* cr, int f);
void endRoundBg(cairo_t* cr, int f);
void endRoundLabel(cairo_t* cr, int f);
void star(cairo_t* cr, int f);
void stamp(cairo_t* cr, int f);
void endMsg(cairo_t* cr, int f);
void exitPanel(cairo_t* cr, int f);
void logo(cairo_t* cr, int f);
void loadBg(cairo_t* cr, int f);

}  // namespace clipart
