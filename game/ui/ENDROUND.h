// The end-of-round screen.
#pragma once

#include <memory>

#include "ui/UIEntity.h"

namespace dataAccessors {
class daRoundReview;
}

namespace ui {

class ENDROUND : public UIEntity {
 public:
  ENDROUND(std::shared_ptr<dataAccessors::daRoundReview> review, bool inspector);
};

}  // namespace ui
