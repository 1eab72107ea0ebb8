// The bitmap renderer: one sprite on top of the stage's children.
#pragma once

#include <memory>

#include "rendering/Screen.h"

namespace rendering {

class ScreenBitmap : public Screen {
 public:
  explicit ScreenBitmap(rt::Stage& stage) : _sprite(std::make_shared<rt::Sprite>()) {
    stage.addChild(_sprite);
  }
  void clear() override { _sprite->removeChildren(); }
  const std::shared_ptr<rt::Sprite>& sprite() const { return _sprite; }

 private:
  std::shared_ptr<rt::Sprite> _sprite;
};

}  // namespace rendering
