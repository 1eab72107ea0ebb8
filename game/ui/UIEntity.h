// Base of the screens: an entity wrapping one library clip that the screen stack shows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "entities/Entity.h"
#include "rt/timeline.h"

namespace ui {

class UIEntity : public entities::Entity {
 public:
  explicit UIEntity(std::shared_ptr<rt::MovieClip> clip) : gfx(std::move(clip)) {}
  void destroy() override { Entity::destroy(); }

  // Binds each child "bt_<name>" to the screen's handler "click_<name>". No screen of this game
  // names its buttons or handlers that way, so the lookup finds none.
  void initButtons(const std::vector<std::string>& names);
  void removeButtons(const std::vector<std::string>& names);

  std::shared_ptr<rt::MovieClip> gfx;

 protected:
  // Handler lookup by name for initButtons; screens with such handlers override it.
  virtual rt::Listener* clickHandler(const std::string&) { return nullptr; }
};

}  // namespace ui
