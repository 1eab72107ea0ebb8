#include "ui/DINER.h"

namespace ui {

DINER::DINER() : UIEntity(rt::createClip("_DINER")) {
  hidePause();
}

void DINER::update() {}
void DINER::gameOver(bool) {}

void DINER::showPause() {
  gfx->child<rt::DisplayObject>("paused")->setVisible(true);
}

void DINER::hidePause() {
  gfx->child<rt::DisplayObject>("paused")->setVisible(false);
}

void DINER::updateScore() {}
void DINER::updatePerformance() {}
void DINER::updateWage() {}
void DINER::shake(int32_t) {}
void DINER::updateAll() {}
std::string DINER::convertToClock(int32_t) {
  return "";
}
void DINER::showCharge(double) {}
void DINER::endCharge() {}
void DINER::adjustPointer(double, double) {}

}  // namespace ui
