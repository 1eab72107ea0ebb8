#include "ui/TRANS.h"

#include "G.h"
#include "rt/display.h"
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
  if (gfx->currentFrame() == 11) UI::_getInstance()->killTopScreen();
}

}  // namespace ui
