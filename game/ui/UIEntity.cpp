/*
 * Attaches and detaches click listeners on a screen's clip by name, skipping a name unless the
 * clip has the child and clickHandler answers a listener; removal goes by that listener's id.
 */
#include "ui/UIEntity.h"

#include "rt/events.h"

namespace ui {

void UIEntity::initButtons(const std::vector<std::string>& names) {
  for (const auto& n : names) {
    auto button = gfx->find<rt::DisplayObject>("bt_" + n);
    rt::Listener* handler = clickHandler("click_" + n);
    if (button && handler)
      button->addEventListener(rt::MouseEvent::CLICK, *handler, false, 0, true);
  }
}

void UIEntity::removeButtons(const std::vector<std::string>& names) {
  for (const auto& n : names) {
    auto button = gfx->find<rt::DisplayObject>("bt_" + n);
    rt::Listener* handler = clickHandler("click_" + n);
    if (button && handler) button->removeEventListener(rt::MouseEvent::CLICK, handler->id);
  }
}

}  // namespace ui
