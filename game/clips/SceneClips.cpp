// The diner's moving scenery: shelf props that wobble when the screen shakes, the belt, the
// punch-zone marker, the springboard, the grill glow and the chute.
#include <cmath>

#include "clips/Defs.h"

namespace clips::defs {

namespace {

constexpr int kWobbleFrames = 26;

// A prop swinging on its hook (hanging) or rocking on its base (standing), dying away.
std::vector<rt::Keyframe> wobble(bool hanging) {
  std::vector<rt::Keyframe> keys;
  for (int f = 1; f <= kWobbleFrames; ++f) {
    double t = f - 1;
    double deg = f == 1 ? 0 : (hanging ? 14 : 7) * std::exp(-t / 9) * std::sin(t * 0.75);
    // standing props turn about their base, 100 px below the registration point
    double rad = deg * M_PI / 180, x = 0, y = 0;
    if (!hanging) {
      x = 100 * std::sin(rad);
      y = 100 - 100 * std::cos(rad);
    }
    keys.push_back(at(f, x, y, 1, deg));
  }
  return keys;
}

}  // namespace

void scene(rt::Library& lib, const Art& art) {
  struct Prop {
    const char* cls;
    int kind;
    bool hanging;
  };
  const Prop props[] = {
      {"PanBig_41", 1, true},    {"PanSmall_39", 2, true},  {"Pot1_47", 3, false},
      {"Pot2_43", 4, false},     {"Pot3_45", 5, false},     {"Spat1_33", 6, true},
      {"Spat2_35", 7, true},     {"Spat3_37", 8, true},     {"Plates1_51", 9, false},
      {"Plates2_49", 10, false}, {"Plates3_52", 11, false}, {"FarDishes_53", 12, false}};
  for (const Prop& p : props) {
    ClipBuilder b(p.cls, kWobbleFrames);
    b.add(
        "art", [art, k = p.kind] { return art.piece("props", k); }, wobble(p.hanging));
    lib.define(b.build());
  }

  {
    // The belt moves 1.7477 px a frame: 149 frames carry it one 260.4-px period of its slats.
    ClipBuilder b("Conveyor_Anim_27", 149);
    b.add("belt", [art] { return art.piece("belt"); },
          {tweenFrom(1, -260.4, 0), at(149, -260.4 + 148 * (260.4 / 149), 0)});
    b.add("grill", [art] { return art.piece("grill"); }, {at(1, 400, 0)});
    lib.define(b.build());
  }
  {
    ClipBuilder b("conveyorTarget_31", 63);
    // zooms in on the punch zone, then pulses from 41 to 63 until the punch stops it
    b.add(
        "mark", [art] { return art.piece("target_mark"); },
        {tweenFrom(2, 0, 0, 1.8, 0, 0), tweenFrom(12, 0, 0, 0.95), at(16, 0, 0, 1),
         tweenFrom(41, 0, 0, 1), tweenFrom(52, 0, 0, 1.07, 0, 0.75), at(63, 0, 0, 1)},
        2, 63);
    lib.define(b.build());
  }
  {
    ClipBuilder b("Springboard_Anim_56", 14);
    b.sheetFrames(
        "plate", art, "spring", [](int f) { return f; }, 1, 14);
    lib.define(b.build());
  }
  {
    ClipBuilder b("hotConveyor_65", 30);
    b.add(
        "glow", [art] { return art.piece("hot_glow"); },
        {tweenFrom(2, 0, 0, 1.05, 0, 1), at(30, 0, 0, 1, 0, 0)}, 2, 30);
    lib.define(b.build());
  }
  {
    // The name plate keeps one instance over every frame: the dish name is written into it
    // just before the chute plays.
    ClipBuilder plate("(chute.clip)", 1);
    plate.add("plate", [art] { return art.piece("name_plate"); });
    plate.add("foodName", [] {
      auto t = Art::text(120, 40, 11, 0xFFFFFF, rt::TextAlign::Center, true, true);
      t->timelineSetTransform(7, 22, 1, 1, 0, 1);
      return t;
    });
    auto plateDef = share(plate);

    ClipBuilder b("Chute_177", 45);
    b.add("tube", [art] { return art.piece("chute_tube"); });
    // the flap swings open over frames 2-9 and stays shut after
    b.sheetFrames("flap", art, "chute_flap", [](int f) { return f == 1 || f >= 10 ? 1 : f - 1; }, 1,
                  45, {at(1, 0, 123)});
    b.add("clip", anonymous(plateDef),
          {at(1, -125, 140, 1, 0, 0), tweenFrom(2, -125, 140, 1, 0, 0), at(6, -125, 140),
           tweenFrom(36, -125, 140), at(45, -125, 140, 1, 0, 0)});
    lib.define(b.build());
  }
}

}  // namespace clips::defs
