#include "ui/TRANS.h"

#include "G.h"
#include "rt/display.h"
#include "rt/timeline.h"
#include "ui/UI.h"

namespace ui {

TRANS::TRANS() : UIEntity(rt::createClip("_WIPE")) {
  auto picture = std::make_shared<rt::Bitmap>(G::screenGrab);
  auto holder = std::make_shared<rt::MovieClip>();
  holder->addChild(picture);
  gfx->addChildAt(holder, 0);
  holder->setMask(gfx->child<rt::DisplayObject>("maskAnim"));
}

void TRANS::update() {
  // Done on frame 11; a pause can hold the wipe past that frame while its timeline plays on
  // (even round to frame 1), so it leaves on the first frame after the pause once its iris
  // has opened.
  auto iris = gfx->find<rt::MovieClip>("maskAnim");
  bool opened = iris && iris->currentFrame() == iris->totalFrames();
  if (gfx->currentFrame() >= 11 || opened) UI::_getInstance()->killTopScreen();
}

}  // namespace ui
