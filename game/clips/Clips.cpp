/*
 * Holds helpers the area definitions share and runs those areas in order. anonymous() and
 * emptyClip() return factories, so each call of one makes a new clip, while share() freezes a
 * builder's result into one definition those clips have in common.
 */
#include "clips/Clips.h"

#include "clipart/Vector.h"
#include "clips/Defs.h"

namespace clips {

namespace defs {

std::function<std::shared_ptr<rt::DisplayObject>()> anonymous(
    std::shared_ptr<const rt::ClipDef> def, bool startStopped) {
  return [def, startStopped] {
    auto clip = instance(def);
    // A holder the code drives frame by frame waits on its first frame instead of running.
    if (startStopped) clip->stop();
    return clip;
  };
}

std::shared_ptr<const rt::ClipDef> share(const ClipBuilder& b) {
  return std::make_shared<const rt::ClipDef>(b.build());
}

std::function<std::shared_ptr<rt::DisplayObject>()> emptyClip() {
  return [] { return std::make_shared<rt::MovieClip>(); };
}

ClipBuilder percentBar(const std::string& className, double width, double height, uint32_t colour) {
  ClipBuilder b(className, 100);
  rt::Keyframe k1 = at(1, 0, 0), k100 = at(100, 0, 0);
  // Frame n then shows about n percent of the width: with an even tween, frame 50 is at 0.01 +
  // 0.99 * 49 / 99 = 0.5.
  k1.scaleX = 0.01;
  k1.tween = true;
  b.add(
      "fill",
      [width, height, colour] {
        return std::make_shared<rt::Shape>(
            [width, height, colour](cairo_t* cr) { clipart::meterBar(cr, width, height, colour); },
            rt::Rectangle(0, 0, width, height));
      },
      {k1, k100});
  return b;
}

}  // namespace defs

void registerAll(rt::Library& library, rt::Assets& assets) {
  // Holds only the address of assets, so copies of it kept by the makers still work after this
  // local is gone.
  Art art(assets);
  defs::scene(library, art);
  defs::cook(library, art);
  defs::hud(library, art);
  defs::items(library, art);
  defs::patron(library, art);
  defs::screens(library, art);
}

}  // namespace clips
