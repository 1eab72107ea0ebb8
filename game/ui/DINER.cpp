#include "ui/DINER.h"

namespace ui {

DINER::DINER() : UIEntity(rt::createClip("_DINER")) {
  hidePause();
}

void DINER::showPause() {
  gfx->child<rt::DisplayObject>("paused")->setVisible(true);
}

void DINER::hidePause() {
  gfx->child<rt::DisplayObject>("paused")->setVisible(false);
}

}  // namespace ui
