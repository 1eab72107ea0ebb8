// The screens around a round: title, the wipe between screens, the collection, the end of
// round review, the exit dialog, and the studio logo and loading screen nothing shows.
#include "clipart/Vector.h"
#include "clips/Defs.h"

namespace clips::defs {

namespace {

enum Label { kStart, kMore, kCollection, kContinue, kYes, kNo, kNext, kSubmit, kPlay };

std::shared_ptr<rt::DisplayObject> dimStage(double alpha) {
  return std::make_shared<rt::Shape>(
      [alpha](cairo_t* cr) { clipart::fillRect(cr, 0, 0, 700, 600, 0x000000, alpha); },
      rt::Rectangle(0, 0, 700, 600));
}

std::shared_ptr<rt::TextField> field(double x, double y, double w, double h, double size,
                                     uint32_t colour, rt::TextAlign align, bool bold, bool wrap) {
  auto t = Art::text(w, h, size, colour, align, bold, wrap);
  t->timelineSetTransform(x, y, 1, 1, 0, 1);
  return t;
}

}  // namespace

void screens(rt::Library& lib, const Art& art) {
  {
    ClipBuilder b("_TITLE", 1);
    b.add("bg", [art] { return art.piece("title_bg"); });
    b.add("btn_start", textButtonClip(art, kStart), {at(1, 134, 506)});
    b.add("btn_more", textButtonClip(art, kMore), {at(1, 362, 506)});
    lib.define(b.build());
  }
  {
    // The iris closes over the old screen in ten frames and then stays open on its empty frame
    // 11. The wipe's own timeline plays on and wraps while a pause keeps the screen from
    // removing it; the iris must not close again then, or the old screen would come back over
    // the round and its snapshot would take the pointer.
    ClipBuilder iris("(iris)", 11);
    iris.add(
        "disc",
        [] {
          return std::make_shared<rt::Shape>([](cairo_t* cr) { clipart::disc(cr, 0, 0, 470); },
                                             rt::Rectangle(-470, -470, 940, 940));
        },
        {tweenFrom(1, 0, 0, 1), at(10, 0, 0, 0.03)}, 1, 10);
    rt::ClipDef irisDef = iris.build();
    irisDef.scripts[11] = [](rt::MovieClip& c) { c.stop(); };
    ClipBuilder b("_WIPE", 450);
    b.add("maskAnim", anonymous(std::make_shared<const rt::ClipDef>(std::move(irisDef))),
          {at(1, 350, 300)});
    lib.define(b.build());
  }
  {
    ClipBuilder b("collectionMSG_5", 2);
    b.add(
        "text", [art] { return art.piece("collection_msg", 1); }, {}, 1, 1);
    b.add(
        "text", [art] { return art.piece("collection_msg", 2); }, {}, 2, 2);
    lib.define(b.build());
  }
  {
    ClipBuilder b("_COLLECTION", 1);
    b.add("bg", [art] { return art.piece("collection_bg"); });
    b.addClass("msg", "collectionMSG_5", {at(1, 540, 40)});
    lib.define(b.build());
  }
  {
    // The holder gets a whole six-frame strip at 0.66 (594 by 99); its window shows the second
    // frame, the dish as it looks lightly cooked, down to its plate. Below it the name keeps
    // inside the frame's border (its inner edge is 1.75 px in); a name too long for the field at
    // 8 pt is written smaller by the collection.
    ClipBuilder b("_CollectionItem", 1);
    b.add("cell", [art] { return art.piece("cell"); });
    b.add("holder", [] {
      auto h = std::make_shared<rt::MovieClip>();
      h->setScrollRect(rt::Rectangle(99 + 9.5, 6, 80, 66));
      h->timelineSetTransform(4, 2, 1, 1, 0, 1);
      return h;
    });
    b.add("foodName",
          [] { return field(2, 67, 84, 28, 8, 0x3A2A1A, rt::TextAlign::Center, true, true); });
    lib.define(b.build());
  }

  // --- the end of a round ---
  const char* starClasses[] = {"stars0_226", "stars1_228", "stars2_229",
                               "stars3_230", "stars4_231", "stars5_232"};
  for (int n = 0; n <= 5; ++n) {
    ClipBuilder b(starClasses[n], 136);
    for (int i = 0; i < 5; ++i) {
      double x = -64 + i * 32;
      b.add("slot", [art] { return art.piece("star", 1); }, {at(1, x, 0)});
      if (i < n) {
        int f = 20 + i * 14;
        b.add(
            "star", [art] { return art.piece("star", 2); },
            {tweenFrom(f, x, 0, 0.1, -90, 0), tweenFrom(f + 6, x, 0, 1.35, 0), at(f + 10, x, 0, 1)},
            f);
      }
    }
    lib.define(b.build());
  }
  {
    ClipBuilder b("inspectorText_233", 3);
    b.add(
        "stamp", [art] { return art.piece("stamp", 1); },
        {tweenFrom(2, 0, 0, 1.6, 0, 0), at(2, 0, 0, 1)}, 2, 2);
    b.add(
        "stamp", [art] { return art.piece("stamp", 2); }, {}, 3, 3);
    lib.define(b.build());
  }
  {
    ClipBuilder b("iPadMSG_234", 3);
    b.add(
        "text", [art] { return art.piece("end_msg", 1); }, {}, 2, 2);
    b.add(
        "text", [art] { return art.piece("end_msg", 2); }, {}, 3, 3);
    lib.define(b.build());
  }
  {
    ClipBuilder rating("(rating)", 6);
    for (int n = 0; n <= 5; ++n) rating.addClass("stars", starClasses[n], {}, n + 1, n + 1);
    auto ratingDef = share(rating);

    ClipBuilder dev("(device)", 1);
    dev.add("criticName",
            [] { return field(30, 38, 640, 44, 15, 0x1A1A1A, rt::TextAlign::Center, true, true); });
    dev.add("face", anonymous(endOfRoundFace(art)), {at(1, 111, 162)});
    dev.add("rating", anonymous(ratingDef, true), {at(1, 111, 258)});
    dev.add("desc", [] {
      return field(24, 282, 172, 156, 11, 0x3A2A1A, rt::TextAlign::Left, false, true);
    });
    dev.add("rev0",
            [] { return field(216, 94, 462, 54, 12, 0x1A1A1A, rt::TextAlign::Left, false, true); });
    for (int i = 1; i <= 3; ++i) {
      double y = 152 + (i - 1) * 96;
      dev.add("holder" + std::to_string(i), emptyClip(), {at(1, 209.5, y - 4.5)});
      dev.add("rev" + std::to_string(i), [y] {
        return field(316, y, 362, 90, 12, 0x1A1A1A, rt::TextAlign::Left, false, true);
      });
    }
    dev.add("verdict", [] {
      return field(30, 448, 640, 34, 13, 0x5A1A0A, rt::TextAlign::Center, true, true);
    });
    dev.add("tipText", [art] { return art.piece("endround_label", 1); }, {at(1, 146, 487)});
    dev.add("tip", [] {
      return field(206, 485, 110, 28, 17, 0xFFE14A, rt::TextAlign::Left, true, false);
    });
    dev.add("scoreText", [art] { return art.piece("endround_label", 2); }, {at(1, 420, 487)});
    dev.add("score", [] {
      return field(480, 485, 110, 28, 17, 0x8AF07A, rt::TextAlign::Left, true, false);
    });
    dev.addClass("msg", "iPadMSG_234", {at(1, 350, 563)});
    dev.addClass("inspectorResult", "inspectorText_233", {at(1, 440, 250)});
    dev.add("bt_submit",
            [art] {
              return art.textButton(kSubmit, {0, 0, 204, 62});
            },
            {at(1, 16, 532)});
    auto deviceDef = share(dev);

    ClipBuilder b("_ENDROUND", 1);
    b.add("bg", [art] { return art.piece("endround_bg"); });
    b.add("device", anonymous(deviceDef));
    b.add("end_btn", [art] { return art.textButton(kNext, {0, 0, 204, 62}); }, {at(1, 480, 532)});
    lib.define(b.build());
  }
  {
    ClipBuilder b("mc_end", 1);
    b.add("dim", [] { return dimStage(0.6); });
    b.add("panel", [art] { return art.piece("exit_panel"); }, {at(1, 350, 300)});
    b.add("btn_y", textButtonClip(art, kYes), {at(1, 140, 250)});
    b.add("btn_n", textButtonClip(art, kNo), {at(1, 356, 250)});
    b.add("btn_m", textButtonClip(art, kMore), {at(1, 248, 340)});
    lib.define(b.build());
  }

  // --- never shown by the game ---
  {
    ClipBuilder b("TQL_Logo_12", 95);
    b.add("logo", [art] { return art.piece("logo"); },
          {tweenFrom(1, 0, 0, 0.2, -20, 0), tweenFrom(14, 0, 0, 1.1), at(20, 0, 0, 1)});
    lib.define(b.build());
  }
  {
    ClipBuilder b("_BUMP", 163);
    b.add("black", [] { return dimStage(1); });
    b.addClass("logo", "TQL_Logo_12", {at(1, 350, 300)});
    lib.define(b.build());
  }
  {
    ClipBuilder b("bar_247", 100);
    rt::Keyframe k1 = at(1, 0, 0), k100 = at(100, 0, 0);
    k1.scaleX = 0.01;
    k1.tween = true;
    b.add("fill",
          [] {
            return std::make_shared<rt::Shape>(
                [](cairo_t* cr) { clipart::meterBar(cr, 396, 20, 0xFFB02A); },
                rt::Rectangle(0, 0, 396, 20));
          },
          {k1, k100});
    lib.define(b.build());
  }
  {
    ClipBuilder b("_LoadScreen", 1);
    b.add("bg", [art] { return art.piece("load_bg"); });
    b.addClass("bar", "bar_247", {at(1, 152, 400)});
    b.add("bt_start", [art] { return art.textButton(kPlay, {0, 0, 204, 62}); }, {at(1, 248, 470)});
    lib.define(b.build());
  }
  {
    ClipBuilder b("mc_ee_1", 1);
    b.add("star", [art] { return art.piece("star", 2); });
    lib.define(b.build());
  }
}

}  // namespace clips::defs
