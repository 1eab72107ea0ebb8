#include "ui/ENDROUND.h"

#include "G.h"

namespace ui {

ENDROUND::ENDROUND(std::shared_ptr<dataAccessors::daRoundReview>, bool)
    : UIEntity(rt::createClip("_ENDROUND")) {
  G::canPause = false;
  G::save();
}

}  // namespace ui
