// The renderer: draws the round's particles in a sprite above every screen.
#pragma once

#include <memory>

#include "rt/display.h"

namespace rendering {

class ImageRepository;

class Screen {
 public:
  virtual ~Screen() = default;
  virtual void clear() {}
  virtual void draw() {}
  ImageRepository* imgRepo() const { return nullptr; }
};

}  // namespace rendering
