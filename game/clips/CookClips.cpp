// The cook clip (the flaming fist over the grill, with the belt's dish container and the imp)
// and the imp's clips.
#include <cmath>

#include "clipart/Sheets.h"
#include "clips/Defs.h"

namespace clips::defs {

namespace {

constexpr double kFistX = 330, kFistY = 110;  // the fist at rest
constexpr double kImpX = 452, kImpY = 150;    // the imp's feet on its perch

// The fist's path while charging: wind-up 109..139, trembling loop 140..171, and frame 172 a
// copy of 140 (its script sends the playhead back there).
std::vector<rt::Keyframe> chargePath() {
  std::vector<rt::Keyframe> k = {tweenFrom(109, kFistX, kFistY), tweenFrom(124, 322, 100, 1, -6),
                                 at(139, 318, 96, 1.02, -8)};
  for (int f = 140; f <= 172; ++f) {
    int i = f == 172 ? 0 : f - 140;
    double dx = std::sin(i * 2.3) * 3, dy = std::cos(i * 1.7) * 2.5;
    k.push_back(at(f, 318 + dx, 96 + dy, 1.02 + 0.02 * std::sin(i * 0.8), -8 + dx));
  }
  return k;
}

std::shared_ptr<const rt::ClipDef> flicker(const Art& art, const std::string& cls,
                                           const std::string& sheet, int frames) {
  ClipBuilder b(cls, frames);
  b.sheetFrames(
      "flame", art, sheet, [](int f) { return f; }, 1, frames);
  return share(b);
}

// A 100-frame flame whose size is the charge in percent.
std::shared_ptr<const rt::ClipDef> chargeFlame(const std::string& cls,
                                               std::shared_ptr<const rt::ClipDef> flame,
                                               double smallest, double largest) {
  ClipBuilder b(cls, 100);
  b.add("flame", anonymous(flame), {tweenFrom(1, 0, 0, smallest), at(100, 0, 0, largest)});
  return share(b);
}

}  // namespace

void cook(rt::Library& lib, const Art& art) {
  auto flame = flicker(art, "(flame)", "flame", clipart::sheet("flame").frames);
  auto aura = flicker(art, "(fist flames)", "fist_aura", clipart::sheet("flame").frames);
  auto range = chargeFlame("(range)", flame, 0.05, 1.0);
  auto fistFlames = chargeFlame("(flameBlur)", aura, 0.15, 1.15);

  {
    ClipBuilder b("PunchFlameBurst_79", 21);
    b.sheetFrames(
        "burst", art, "burst", [](int f) { return f; }, 1, 20);
    b.add("range1", anonymous(flame), {tweenFrom(1, 0, 0, 0.4), at(12, 0, 0, 0.9, 0, 0)}, 1, 12);
    lib.define(b.build());
  }

  // --- the imp ---
  {
    ClipBuilder b("Imp_Poof_Anim_113", 24);
    b.sheetFrames(
        "puff", art, "poof", [](int f) { return f; }, 1, 23);
    lib.define(b.build());
  }
  {
    // The jump: crouch, spring up, land, settle. Exactly 29 frames, its last one its stop.
    ClipBuilder b("Imp_Excitement_Anim_93", 29);
    b.pieceRuns(
        "body", art, "imp_body",
        {{1, 4, 4, {at(1, 0, 0)}},
         {5,
          20,
          5,
          {tweenFrom(5, 0, -6), tweenFrom(11, 0, -44), tweenFrom(14, 0, -46), at(20, 0, -4)}},
         {21, 24, 4, {at(21, 0, 0)}},
         {25, 29, 2, {at(25, 0, 0)}}});
    lib.define(b.build());
  }
  ClipBuilder idle("(imp idle)", 60);
  // it blinks on frames 40-43; the loop used to make a new body three times a round of it
  idle.pieceRuns("body", art, "imp_body",
                 {{1, 39, 2, {tweenFrom(1, 0, 0), tweenFrom(30, 0, -2), at(60, 0, 0)}},
                  {40, 43, 3, {at(40, 0, 0)}},
                  {44, 60, 2, {at(44, 0, 0)}}});
  auto idleDef = share(idle);

  ClipBuilder laugh("(imp laugh)", 20);
  laugh.add("body", [art] { return art.piece("imp_body", 7); },
            {tweenFrom(1, 0, 0), tweenFrom(5, 0, -5), tweenFrom(10, 0, 0), tweenFrom(15, 0, -5),
             at(20, 0, 0)});
  auto laughDef = share(laugh);

  ClipBuilder suck("(imp suck)", 16);
  suck.add("body", [art] { return art.piece("imp_body", 6); },
           {tweenFrom(1, 0, 0, 1), tweenFrom(8, 0, 0, 1.05), at(16, 0, 0, 1)});
  auto suckDef = share(suck);

  // Talking and screaming: the code stops the inner clip on a mouth frame, 1 (closed) to 10.
  auto mouthClip = [&](const std::string& cls, double mouthScale) {
    ClipBuilder b(cls, 10);
    b.add("body", [art] { return art.piece("imp_body", 1); });
    b.sheetFrames("mouth", art, "imp_mouth", [](int f) { return f; }, 1, 10,
                  {at(1, 0, -50, mouthScale)});
    return share(b);
  };
  auto talkDef = mouthClip("(imp talk)", 1);
  auto screamDef = mouthClip("(imp scream)", 1.35);

  // The imp pops out of its puff of smoke. It is the inner clip of the "appear" frames, as every
  // animation has one: a punch can land while it runs, and the jump waits for its last frame.
  ClipBuilder appear("(imp appear)", 50);
  appear.add("body", [art] { return art.piece("imp_body", 2); },
             {at(1, 0, 0, 0.01, 0, 0), tweenFrom(7, 0, 0, 0.2), tweenFrom(13, 0, 0, 1.18),
              at(17, 0, 0, 1)});
  auto appearDef = share(appear);

  {
    ClipBuilder b("imp_92", 57);
    b.label(2, "appear").label(52, "idle").label(53, "jump").label(54, "laugh");
    b.label(55, "scream").label(56, "suck").label(57, "talk");
    b.addClass("smoke", "Imp_Poof_Anim_113", {}, 2, 51);
    // The entrance is driven by its parent's frame rather than running on its own: started by
    // a timer between frames, it would lag its parent and never show its last frame before the
    // parent moves on to "idle", and a jump waiting for that frame would wait through the idle.
    b.add("clip", anonymous(appearDef, true), {}, 2, 51)
        .showing([](rt::DisplayObject& clip, int frame) {
          static_cast<rt::MovieClip&>(clip).gotoAndStop(frame - 1);
        });
    b.add("clip", anonymous(idleDef), {}, 52, 52);
    b.addClass("clip", "Imp_Excitement_Anim_93", {}, 53, 53);
    b.add("clip", anonymous(laughDef), {}, 54, 54);
    b.add("clip", anonymous(screamDef, true), {}, 55, 55);
    b.add("clip", anonymous(suckDef), {}, 56, 56);
    b.add("clip", anonymous(talkDef, true), {}, 57, 57);
    lib.define(b.build());
  }

  // --- the cook ---
  {
    ClipBuilder b("Player_62", 195);
    b.label(1, "IDLE").label(109, "CHARGE").label(140, "CHARGE_LOOP").label(173, "PUNCH");
    b.addClass("hotConv", "hotConveyor_65", {at(1, 400, 392)});
    // dish clips move in the container's coordinates, which are the stage's
    b.add("conveyor", emptyClip());
    b.add("range1", anonymous(range, true), {at(109, 300, 394)}, 109, 172);
    b.add("range2", anonymous(range, true), {at(109, 500, 394)}, 109, 172);
    // the fist's flames burn behind it
    b.add("flameBlur", anonymous(fistFlames, true), chargePath(), 109, 172);
    // idle: a slow bob
    b.pieceRuns(
        "arm", art, "arm",
        {// idle: a slow bob
         {1,
          108,
          1,
          {tweenFrom(1, kFistX, kFistY), tweenFrom(27, kFistX, kFistY + 7),
           tweenFrom(54, kFistX, kFistY), tweenFrom(81, kFistX, kFistY + 7),
           at(108, kFistX, kFistY)}},
         {109, 172, 2, chargePath()},
         // the strike reaches the grill's sweet spot on the second frame, then the fist recoils
         {173,
          182,
          3,
          {tweenFrom(173, 360, 250, 1, -6), at(174, 400, 352, 1.04, -4),
           at(175, 400, 360, 1.08, -3), tweenFrom(179, 400, 360, 1.08, -3),
           at(182, 392, 320, 1, -2)}},
         {183, 195, 1, {tweenFrom(183, 388, 300), at(195, kFistX, kFistY)}}});
    b.addClass("punchBurst", "PunchFlameBurst_79", {at(173, 400, 390)}, 173, 195);
    b.addClass("imp", "imp_92", {at(1, kImpX, kImpY)});
    lib.define(b.build());
  }
}

}  // namespace clips::defs
