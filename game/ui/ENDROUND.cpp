#include "ui/ENDROUND.h"

#include "G.h"
#include "dataAccessors/daRoundReview.h"
#include "rt/events.h"

namespace ui {

ENDROUND::ENDROUND(std::shared_ptr<dataAccessors::daRoundReview>, bool)
    : UIEntity(rt::createClip("_ENDROUND")) {
  G::canPause = false;
  G::save();
}

ENDROUND::~ENDROUND() = default;

void ENDROUND::destroy() {
  UIEntity::destroy();
}
void ENDROUND::update() {}
void ENDROUND::submit(rt::Event&) {
  submit();
}
void ENDROUND::submit() {}
void ENDROUND::startMoneyTrans() {}
void ENDROUND::startGame() {}
void ENDROUND::backToTitle() {}
void ENDROUND::onee4(rt::Event&) {}

}  // namespace ui
