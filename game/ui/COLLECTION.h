// The collection screen.
#pragma once

#include "ui/UIEntity.h"

namespace ui {

class COLLECTION : public UIEntity {
 public:
  COLLECTION() : UIEntity(rt::createClip("_COLLECTION")) {}
  void showNextPage() {}
};

}  // namespace ui
