// A seated patron: a face put together from drawn parts, the order's speech box and the refund
// label.
#include <cmath>

#include "clipart/Sheets.h"
#include "clips/Defs.h"

namespace clips::defs {

void patron(rt::Library& lib, const Art& art) {
  // One frame per variant; the female choices follow the male ones (eyes from 25, hair from 73,
  // skin from 13), the accessory's frame 1 is none.
  const struct {
    const char* cls;
    const char* sheet;
  } parts[] = {{"PatronSkin_208", "skin"},
               {"PatronEyes_211", "eyes"},
               {"PatronHair_212", "hair"},
               {"PatronNose_210", "nose"},
               {"accessories_213", "acc"}};
  for (const auto& p : parts) {
    int n = clipart::sheet(p.sheet).frames;
    ClipBuilder b(p.cls, n);
    b.sheetFrames(
        "part", art, p.sheet, [](int f) { return f; },
        p.cls == std::string("accessories_213") ? 2 : 1, n);
    lib.define(b.build());
  }
  {
    ClipBuilder b("PatronMouth_209", clipart::sheet("mouth").frames);
    b.label(2, "talk_male").label(10, "eat_male").label(51, "smile_male").label(91, "barf_male");
    b.label(111, "talk_female").label(119, "eat_female").label(160, "smile_female");
    b.label(197, "barf_female");
    b.sheetFrames(
        "lips", art, "mouth", [](int f) { return f; }, 1, clipart::sheet("mouth").frames);
    lib.define(b.build());
  }
  {
    // The parts are drawn at the seat's size. Their offsets are whole pixels, so the parts of a
    // hovering face land on pixels alike and never shift against each other.
    auto y = [](double head) { return std::round(head * clipart::kFaceScale); };
    ClipBuilder b("PatronFace_207", 1);
    b.addClass("skin", "PatronSkin_208", {at(1, 0, 0)});
    b.addClass("mouth", "PatronMouth_209", {at(1, 0, y(22))});
    b.addClass("nose", "PatronNose_210", {at(1, 0, y(6))});
    b.addClass("eyes", "PatronEyes_211", {at(1, 0, y(-8))});
    b.addClass("hair", "PatronHair_212", {at(1, 0, 0)});
    b.addClass("acc", "accessories_213", {at(1, 0, 0)});
    lib.define(b.build());
  }
  {
    ClipBuilder box("(box)", 1);
    box.add("art", [art] { return art.piece("speech_box"); });
    ClipBuilder result("(result)", 1);
    result.add("tag", [art] { return art.piece("refund_tag"); });
    result.add("txt", [] {
      auto t = Art::text(134, 24, 13, 0xFFFFFF, rt::TextAlign::Center, true, false);
      t->timelineSetTransform(3, 5, 1, 1, 0, 1);
      return t;
    });

    ClipBuilder b("_Patron", 1);
    b.addClass("face", "PatronFace_207", {at(1, 30, 50)});
    b.add("box", anonymous(share(box)), {at(1, -15, 76)});
    b.add("order", [] {
      auto t = Art::text(88, 48, 10, 0x1A1A1A, rt::TextAlign::Center, true, true);
      t->timelineSetTransform(-14, 91, 1, 1, 0, 1);
      return t;
    });
    b.add("result", anonymous(share(result)), {at(1, -40, -45)});
    lib.define(b.build());
  }
}

}  // namespace clips::defs
