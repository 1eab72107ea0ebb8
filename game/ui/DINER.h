// The in-round display.
#pragma once

#include "ui/UIEntity.h"

namespace ui {

class DINER : public UIEntity {
 public:
  DINER();
  void showPause();
  void hidePause();
  void gameOver(bool) {}
  void updateScore() {}
  void updatePerformance() {}
};

}  // namespace ui
