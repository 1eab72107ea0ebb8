// The base of every picture class: bitmap data whose size and pixels come from the picture the
// art pack binds to the class.
#pragma once

#include <string>

#include "rt/display.h"

namespace rt {
class Assets;
}  // namespace rt

namespace mx::core {

class BitmapAsset : public rt::BitmapData {
 public:
  // A picture with nothing bound: 700 by 600, transparent, filled white.
  BitmapAsset();
  // The picture stored as PNG at `file` in the art pack, decoded at its own size. A picture that
  // cannot be decoded raises rt::ContentFault: the game cannot go on without it.
  BitmapAsset(const rt::Assets& pack, const std::string& file);
};

}  // namespace mx::core
