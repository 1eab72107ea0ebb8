// The in-round display: the diner scene with the cook, the readouts and meters, banners, the
// imp's speech bubble, the pause overlay and the two buttons.
#include <cmath>

#include "clipart/Sheets.h"
#include "clipart/Vector.h"
#include "clips/Defs.h"

namespace clips::defs {

namespace {

// Blinks between full and faint: `period` frames on, `period` frames faint.
std::vector<rt::Keyframe> blink(int first, int last, int period, double faint, double scale) {
  std::vector<rt::Keyframe> k;
  for (int f = first; f <= last; ++f) {
    bool on = ((f - first) / period) % 2 == 0;
    k.push_back(at(f, 0, 0, on ? scale : scale * 0.92, 0, on ? 1 : faint));
  }
  return k;
}

// A banner popping in, holding, and shrinking away over frames first..last.
std::vector<rt::Keyframe> popIn(int first, int last) {
  return {tweenFrom(first, 0, 0, 0.2, 0, 0), tweenFrom(first + 8, 0, 0, 1.12),
          tweenFrom(first + 12, 0, 0, 1), tweenFrom(last - 14, 0, 0, 1),
          at(last, 0, -30, 0.85, 0, 0)};
}

// The washes over the whole display (the pause's dimming, an overcharge's red) reach as far past
// the stage as the backdrop: a pause or an overcharge can come in the middle of a shake.
constexpr double kReach = clipart::kShakeReach;

std::shared_ptr<rt::DisplayObject> wash(uint32_t colour, double alpha) {
  return std::make_shared<rt::Shape>(
      [colour, alpha](cairo_t* cr) {
        clipart::fillRect(cr, 0, -kReach, 700, 600 + 2 * kReach, colour, alpha);
      },
      rt::Rectangle(0, -kReach, 700, 600 + 2 * kReach));
}

// A clip that serves as a button: one drawn face; the clip takes the presses as a whole.
std::function<std::shared_ptr<rt::DisplayObject>()> clipButton(const Art& art, int label) {
  // A clip in button mode: the runtime shows its "_up", "_over" and "_down" frames as the pointer
  // moves over it and presses it.
  using clipart::ButtonLook;
  ClipBuilder b("(button)", 3);
  b.label(1, "_up").label(2, "_over").label(3, "_down");
  b.sheetFrames(
      "face", art, "button",
      [label](int frame) {
        const ButtonLook look = frame == 1   ? ButtonLook::Up
                                : frame == 2 ? ButtonLook::Over
                                             : ButtonLook::Down;
        return clipart::textButtonFrame(label, look);
      },
      1, 3);
  auto def = share(b);
  return [def] {
    auto c = instance(def);
    c->mouseChildren = false;
    c->buttonMode = true;
    c->stop();
    return c;
  };
}

}  // namespace

std::function<std::shared_ptr<rt::DisplayObject>()> textButtonClip(const Art& art, int label) {
  return clipButton(art, label);
}

void hud(rt::Library& lib, const Art& art) {
  lib.define(percentBar("overallPerfBar_188", 112, 8, 0x3ED44A).build());
  auto buzzBar = share(percentBar("(buzz bar)", 112, 8, 0xFF9A2A));
  auto chargeBar = share(percentBar("(charge bar)", 270, 10, 0xFF5A1A));

  {
    ClipBuilder b("warning_189", 72);
    b.label(1, "normal").label(3, "w1").label(30, "w2").label(46, "a1").label(65, "a2");
    // frames 29, 45, 64 and 72 show the same as the frame their script goes back to; one icon
    // serves every label, as the buzz moves between them through a round
    b.pieceRuns("icon", art, "alert",
                {{1, 2, 1, {}},
                 {3, 29, 2, blink(3, 29, 7, 0.25, 1)},
                 {30, 45, 3, blink(30, 45, 3, 0.2, 1.1)},
                 {46,
                  64,
                  4,
                  {tweenFrom(46, 0, 0, 0.9), tweenFrom(55, 0, 0, 1.1), at(63, 0, 0, 0.92),
                   at(64, 0, 0, 0.9)}},
                 {65, 72, 5, blink(65, 72, 2, 0.55, 1.15)}});
    lib.define(b.build());
  }
  {
    ClipBuilder b("PerformanceMeter_187", 1);
    b.add("panel", [art] { return art.piece("perf_panel"); });
    b.addClass("A", "overallPerfBar_188", {at(1, 45, 11)});
    b.add("B", anonymous(buzzBar, true), {at(1, 45, 28)});
    b.addClass("alert", "warning_189", {at(1, 174, 25)});
    lib.define(b.build());
  }
  {
    ClipBuilder shift("(shift banner)", 1);
    shift.add("plate", [art] { return art.piece("banner", 1); });
    const struct {
      const char* name;
      double dx;
      uint32_t colour;
    } layers[] = {{"t1", 4, 0x1A0A00}, {"t2", 2, 0x7A1A0A}, {"t3", 0, 0xFFE14A}};
    for (const auto& l : layers) {
      shift.add(l.name, [l] {
        auto t = Art::text(480, 64, 46, l.colour, rt::TextAlign::Center, true, false);
        t->timelineSetTransform(-240 + l.dx, -34 + l.dx, 1, 1, 0, 1);
        return t;
      });
    }
    auto shiftDef = share(shift);

    ClipBuilder b("msgCLip_192", 940);
    b.label(2, "start").label(124, "critic").label(243, "inspector").label(485, "tut1");
    b.label(721, "meter");
    b.add("clip", anonymous(shiftDef), popIn(2, 122), 2, 122);
    const struct {
      int frame, first, last;
    } banners[] = {{2, 124, 241}, {3, 243, 483}, {4, 485, 719}, {5, 721, 842}};
    for (const auto& s : banners)
      b.add(
          "banner", [art, f = s.frame] { return art.piece("banner", f); }, popIn(s.first, s.last),
          s.first, s.last);
    lib.define(b.build());
  }
  {
    // The banner's text is written before it plays, so the text clip lives on every frame.
    ClipBuilder inner("(streakClip)", 1);
    inner.add("ribbon", [art] { return art.piece("ribbon"); });
    inner.add("streakTxt", [] {
      auto t = Art::text(440, 30, 20, 0xFFFFFF, rt::TextAlign::Center, true, false);
      t->timelineSetTransform(-220, -17, 1, 1, 0, 1);
      return t;
    });
    ClipBuilder b("streak_179", 90);
    b.add("streakClip", anonymous(share(inner)),
          {at(1, 0, 0, 1, 0, 0), tweenFrom(2, 0, 0, 0.3, 0, 0), tweenFrom(8, 0, 0, 1.08),
           tweenFrom(11, 0, 0, 1), tweenFrom(72, 0, 0, 1), at(90, 0, -24, 1, 0, 0)});
    lib.define(b.build());
  }
  {
    ClipBuilder b("impSpeechBubble_199", 2);
    b.add(
        "bubble", [art] { return art.piece("bubble", 1); }, {}, 1, 1);
    b.add(
        "bubble", [art] { return art.piece("bubble", 2); }, {}, 2, 2);
    b.add("txt", [] {
      auto t = Art::text(186, 118, 12, 0x2A1A0A, rt::TextAlign::Left, true, true);
      t->timelineSetTransform(8, 4, 1, 1, 0, 1);
      return t;
    });
    lib.define(b.build());
  }
  {
    // Shown on frame 2, for each overcharge of a round: one wash serves them all.
    ClipBuilder b("screenRed_181", 2);
    b.add(
        "red", [] { return wash(0xE01A0A, 1); }, {}, 1, 2);
    b.showing([](rt::DisplayObject& red, int frame) { red.setVisible(frame == 2); });
    lib.define(b.build());
  }
  {
    ClipBuilder b("great_201", 18);
    b.sheetFrames(
        "burst", art, "great", [](int f) { return f - 1; }, 2, 17);
    lib.define(b.build());
  }
  {
    ClipBuilder b("target_203", 30);
    b.add("mark", [art] { return art.piece("meter_target"); },
          {tweenFrom(1, 0, -26, 1, 0, 0), tweenFrom(7, 0, 3, 1.1), at(10, 0, 0)});
    lib.define(b.build());
  }

  // --- the display itself ---
  ClipBuilder bg("(_DINER.bg)", 1);
  bg.add("base", [art] { return art.piece("diner_bg"); });
  struct Spot {
    const char* cls;
    double x, y;
  };
  // hanging props by their hooks, standing ones 100 px above their shelf
  const Spot spots[16] = {
      {"PanBig_41", 192, 84},     {"Spat1_33", 226, 84},    {"Spat2_35", 248, 84},
      {"PanSmall_39", 272, 84},   {"Spat3_37", 506, 200},   {"Spat1_33", 528, 200},
      {"PanSmall_39", 554, 200},  {"Pot1_47", 176, 186},    {"Plates1_51", 222, 186},
      {"Pot2_43", 318, 186},      {"Pot3_45", 506, 230},    {"Plates2_49", 556, 230},
      {"FarDishes_53", 606, 230}, {"Plates3_52", 660, 230}, {"FarDishes_53", 268, 186},
      {"Pot3_45", 408, 186}};
  for (int i = 0; i < 16; ++i)
    bg.addClass("a" + std::to_string(i + 1), spots[i].cls, {at(1, spots[i].x, spots[i].y)});
  bg.addClass("conveyor", "Conveyor_Anim_27", {at(1, 0, 376)});
  bg.addClass("target", "conveyorTarget_31", {at(1, 400, 382)});
  bg.addClass("spring", "Springboard_Anim_56", {at(1, 560, 382)});
  auto bgDef = share(bg);

  ClipBuilder statsBack("(stats2)", 1);
  ClipBuilder statsFront("(stats)", 1);
  statsBack.add("panel", [art] { return art.piece("stats_panel"); });
  for (int layer = 0; layer < 2; ++layer) {
    ClipBuilder& b = layer == 0 ? statsBack : statsFront;
    double d = layer == 0 ? 1.5 : 0;
    b.add("score", [d, layer] {
      auto t = Art::text(112, 28, 19, layer == 0 ? 0x000000 : 0x8AF07A, rt::TextAlign::Right, true,
                         false);
      t->timelineSetTransform(54 + d, 5 + d, 1, 1, 0, 1);
      return t;
    });
    b.add("wage", [d, layer] {
      auto t = Art::text(112, 22, 14, layer == 0 ? 0x000000 : 0xFFFFFF, rt::TextAlign::Right, true,
                         false);
      t->timelineSetTransform(54 + d, 31 + d, 1, 1, 0, 1);
      return t;
    });
  }
  auto statsBackDef = share(statsBack), statsFrontDef = share(statsFront);

  ClipBuilder feedback("(feedback)", 1);
  feedback.add("track", [art] { return art.piece("meter_track"); });
  feedback.add("charge", anonymous(chargeBar, true), {at(1, 0, 22)});
  feedback.addClass("target", "target_203", {at(1, 0, 0)});
  ClipBuilder pointer("(pointer)", 1);
  pointer.add("mark", [art] { return art.piece("meter_pointer"); });
  feedback.add("pointer", anonymous(share(pointer)), {at(1, 0, 16)});
  feedback.addClass("great", "great_201", {at(1, 135, 8)});
  auto feedbackDef = share(feedback);

  ClipBuilder paused("(paused)", 1);
  paused.add("dim", [] { return wash(0x000000, 0.55); });
  paused.add("panel", [art] { return art.piece("pause_panel"); }, {at(1, 185, 84)});
  paused.add("btn_p1", clipButton(art, 2), {at(1, 248, 170)});
  paused.add("btn_p2", clipButton(art, 3), {at(1, 248, 250)});
  paused.add("btn_p3", clipButton(art, 1), {at(1, 248, 330)});
  auto pausedDef = share(paused);

  ClipBuilder d("_DINER", 1);
  d.add("bg", anonymous(bgDef));
  d.addClass("player", "Player_62");
  d.addClass("chute", "Chute_177", {at(1, 125, 0)});
  d.addClass("screenRed", "screenRed_181");
  d.add("stats2", anonymous(statsBackDef), {at(1, 176, 4)});
  d.add("stats", anonymous(statsFrontDef), {at(1, 176, 4)});
  d.addClass("perf", "PerformanceMeter_187", {at(1, 462, 4)});
  d.add("feedback", anonymous(feedbackDef), {at(1, 265, 262)});
  d.add("feedbackTxt", [] {
    auto t = Art::text(320, 34, 22, 0x3A1A0A, rt::TextAlign::Center, true, false);
    t->timelineSetTransform(190, 216, 1, 1, 0, 1);
    return t;
  });
  d.addClass("impSpeech", "impSpeechBubble_199", {at(1, 488, 58)});
  d.addClass("streak", "streak_179", {at(1, 350, 186)});
  d.addClass("msg", "msgCLip_192", {at(1, 350, 300)});
  d.add("make_btn",
        [art] {
          return art.roundButton("punch_button", {-70, -80, 140, 160});
        },
        {at(1, 630, 240)});
  d.add("paused", anonymous(pausedDef));
  d.add("btn_zt",
        [art] {
          return art.roundButton("pause_button", {-4, -4, 56, 58});
        },
        {at(1, 650, 4)});
  lib.define(d.build());
}

}  // namespace clips::defs
