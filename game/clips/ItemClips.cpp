// What rides the belt: a dish (its picture holder, the bites taken out of it, its shadow in
// flight), a money item with its nine looks and none, and the floating amount text.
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

// The bites taken out of a dish, and which of the meal's looks it draws now.
struct BiteShape : rt::Shape {
  int look = -2;  // none yet
};

// Every dish shows the same shadow and the same bites: one raster of each serves them all,
// at each size a dish passes through as it comes down the belt.
const char kShadowLook = 0, kBiteLooks = 0;

}  // namespace

void items(rt::Library& lib, const Art& art) {
  {
    ClipBuilder b("BiteMask_8", clipart::kBiteFrames);
    // One shape over the whole meal, given a new drawing only when a bite changes the mask: a
    // mask whose drawing is left alone is not rasterised again, nor is the dish under it
    // re-composited, and no frame of the meal makes a new shape.
    b.add("bites", [] { return std::make_shared<BiteShape>(); });
    b.showing([](rt::DisplayObject& o, int frame) {
      auto* bites = dynamic_cast<BiteShape*>(&o);
      const int look = clipart::biteMaskLook(frame);
      if (!bites || bites->look == look) return;
      bites->look = look;
      bites->setDrawing([frame](cairo_t* cr) { clipart::biteMask(cr, frame); },
                        rt::Rectangle(-75, -100, 150, 150), {&kBiteLooks, look});
      // Before the first bite the mask is the whole square.
      bites->opaqueFill = look == 0;
    });
    lib.define(b.build());
  }
  {
    ClipBuilder shadow("(shadow)", 1);
    shadow.add("ellipse", [] {
      return std::make_shared<rt::Shape>([](cairo_t* cr) { clipart::shadowEllipse(cr, 138, 48); },
                                         rt::Rectangle(0, 0, 138, 48),
                                         rt::Shape::Look{&kShadowLook, 0});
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
    // One look serves every kind, turned to each frame's picture: a reused item takes its new
    // kind without a look being made. A cashed item shows no picture.
    ClipBuilder look("(money look)", 1);
    look.add("art", [art] { return art.piece("money", 1); });
    b.add("clip", anonymous(share(look)), {}, 1, 10);
    b.showing([sheet = &clipart::sheet("money")](rt::DisplayObject& clip, int frame) {
      auto* holder = dynamic_cast<rt::DisplayObjectContainer*>(&clip);
      if (!holder || holder->numChildren() == 0) return;
      rt::DisplayObject& picture = *holder->getChildAt(0);
      picture.setVisible(frame < 10);
      if (frame < 10) Art::showFrame(picture, *sheet, frame);
    });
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
