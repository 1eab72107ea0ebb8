// What rides the belt: a dish (its picture holder, the bites taken out of it, its shadow in
// flight), a money item with its ten looks, and the floating amount text.
#include "clipart/Sheets.h"
#include "clipart/Vector.h"
#include "clips/Defs.h"

namespace clips::defs {

namespace {

// The timeline makes a clip's children in placement order, so a dish's bite mask is made
// right after its food holder and is paired with it as its mask.
struct MaskPairing {
  std::weak_ptr<rt::DisplayObject> holder;
};

}  // namespace

void items(rt::Library& lib, const Art& art) {
  {
    ClipBuilder b("BiteMask_8", clipart::kBiteFrames);
    // One shape per bite, kept over the frames the bite lasts: a mask that is the same object
    // with the same drawing is not rasterised again, nor is the dish under it re-composited.
    for (int first = 1, last = 1; first <= clipart::kBiteFrames; first = ++last) {
      while (last < clipart::kBiteFrames &&
             clipart::biteMaskLook(last + 1) == clipart::biteMaskLook(first))
        ++last;
      b.add(
          "bites",
          [first] {
            auto bites =
                std::make_shared<rt::Shape>([first](cairo_t* cr) { clipart::biteMask(cr, first); },
                                            rt::Rectangle(-75, -100, 150, 150));
            // Before the first bite the mask is the whole square.
            bites->opaqueFill = first <= 1;
            return bites;
          },
          {}, first, last);
    }
    lib.define(b.build());
  }
  {
    ClipBuilder shadow("(shadow)", 1);
    shadow.add("ellipse", [] {
      return std::make_shared<rt::Shape>([](cairo_t* cr) { clipart::shadowEllipse(cr, 138, 48); },
                                         rt::Rectangle(0, 0, 138, 48));
    });
    auto shadowDef = share(shadow);
    auto pairing = std::make_shared<MaskPairing>();

    ClipBuilder b("_Dish", 1);
    b.add("shadow", anonymous(shadowDef), {at(1, -69, -24)});
    b.add("food", [pairing] {
      auto holder = std::make_shared<rt::MovieClip>();
      pairing->holder = holder;
      return holder;
    });
    b.add("biteMask", [pairing, &lib] {
      auto mask = lib.create("BiteMask_8");
      if (auto holder = pairing->holder.lock()) holder->setMask(mask);
      pairing->holder.reset();
      return mask;
    });
    lib.define(b.build());
  }
  {
    ClipBuilder b("_Money", 10);
    const char* labels[] = {"TIP1",    "TIP2",  "TIP3",  "BAG",    "SILVER1",
                            "SILVER2", "GOLD1", "GOLD2", "PINATA", "BLANK"};
    for (int f = 1; f <= 10; ++f) b.label(f, labels[f - 1]);
    for (int f = 1; f <= 9; ++f) {
      ClipBuilder look("(money look)", 1);
      look.add("art", [art, f] { return art.piece("money", f); });
      b.add("clip", anonymous(share(look)), {}, f, f);
    }
    // a cashed item keeps an empty picture clip
    b.add("clip", emptyClip(), {}, 10, 10);
    lib.define(b.build());
  }
  {
    ClipBuilder b("_TextFeedback", 1);
    b.add("txt", [] {
      auto t = Art::text(200, 28, 17, 0x14641E, rt::TextAlign::Center, true, false);
      t->timelineSetTransform(-100, -14, 1, 1, 0, 1);
      return t;
    });
    lib.define(b.build());
  }
}

}  // namespace clips::defs
