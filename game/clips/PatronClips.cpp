// A seated patron: a face put together from drawn parts, the order's speech box and the refund
// label; and the critic's face as the end of a round shows it, larger.
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "clipart/Sheets.h"
#include "clips/Defs.h"

namespace clips::defs {

namespace {

// The looks of the face parts, one frame per variant; the female choices follow the male ones
// (eyes from 25, hair from 73, skin from 13), the accessory's frame 1 is none.
const struct FacePart {
  const char* name;
  const char* cls;
  const char* sheet;
} kFaceParts[] = {{"skin", "PatronSkin_208", "skin"},
                  {"eyes", "PatronEyes_211", "eyes"},
                  {"hair", "PatronHair_212", "hair"},
                  {"nose", "PatronNose_210", "nose"},
                  {"acc", "accessories_213", "acc"}};

ClipBuilder facePart(const std::string& cls, const Art& art, const std::string& name,
                     const std::string& sheet) {
  const int n = clipart::sheet(sheet).frames;
  ClipBuilder b(cls, n);
  b.sheetFrames(
      "part", art, sheet, [](int f) { return f; }, name == "acc" ? 2 : 1, n);
  return b;
}

// A face's parts over each other, for parts drawn at `scale` of a head 68 px wide. Their offsets
// are whole pixels, so the parts of a hovering face land on pixels alike and never shift against
// each other.
ClipBuilder face(const std::string& cls, double scale,
                 const std::function<void(ClipBuilder&, const char* name, double y)>& add) {
  auto y = [scale](double head) { return std::round(head * scale); };
  ClipBuilder b(cls, 1);
  add(b, "skin", 0);
  add(b, "mouth", y(22));
  add(b, "nose", y(6));
  add(b, "eyes", y(-8));
  add(b, "hair", 0);
  add(b, "acc", 0);
  return b;
}

}  // namespace

std::shared_ptr<const rt::ClipDef> endOfRoundFace(const Art& art) {
  // Each part waits on its first frame: the end screen picks every look but the mouth's.
  std::map<std::string, std::function<std::shared_ptr<rt::DisplayObject>()>> parts;
  for (const FacePart& p : kFaceParts) {
    const std::string sheet = clipart::kEndFacePrefix + std::string(p.sheet);
    parts[p.name] =
        anonymous(share(facePart(std::string("(end ") + p.name + ")", art, p.name, sheet)), true);
  }
  const std::string mouth = clipart::kEndFacePrefix + std::string("mouth");
  parts["mouth"] = anonymous(share(facePart("(end mouth)", art, "mouth", mouth)), true);
  return share(face("(end face)", clipart::kFaceScale * clipart::kEndFaceScale,
                    [&](ClipBuilder& b, const char* name, double y) {
                      b.add(name, parts.at(name), {at(1, 0, y)});
                    }));
}

void patron(rt::Library& lib, const Art& art) {
  for (const FacePart& p : kFaceParts) lib.define(facePart(p.cls, art, p.name, p.sheet).build());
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
    // The parts are drawn at the seat's size.
    const std::map<std::string, std::string> classes = {
        {"skin", "PatronSkin_208"}, {"mouth", "PatronMouth_209"}, {"nose", "PatronNose_210"},
        {"eyes", "PatronEyes_211"}, {"hair", "PatronHair_212"},   {"acc", "accessories_213"}};
    lib.define(face("PatronFace_207", clipart::kFaceScale,
                    [&](ClipBuilder& b, const char* name, double y) {
                      b.addClass(name, classes.at(name), {at(1, 0, y)});
                    })
                   .build());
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
