// The wipe between two screens: the snapshot of the old stage, shown through an animated mask
// over the new screen, removed when the wipe reaches its frame 11 (or, held there by a pause,
// on the first frame after it).
#pragma once

#include "ui/UIEntity.h"

namespace ui {

class TRANS : public UIEntity {
 public:
  TRANS();
  void update() override;
};

}  // namespace ui
