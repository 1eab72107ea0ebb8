// The title screen: title music, no pausing, a start button and a more-games button.
#pragma once

#include "ui/UIEntity.h"

namespace rt {
class Event;
}

namespace ui {

class TITLE : public UIEntity {
 public:
  TITLE();
  void update() override;
  void startGame(rt::Event& event);
  void moreGame(rt::Event& event);
};

}  // namespace ui
