// The base of every picture class: bitmap data whose size and pixels come from the picture the
// art pack binds to the class.
#pragma once

#include <filesystem>

#include "rt/display.h"

namespace mx::core {

class BitmapAsset : public rt::BitmapData {
 public:
  // A picture with nothing bound: 700 by 600, transparent, filled white.
  BitmapAsset();
  // The picture stored as PNG at `png`, decoded at its own size; raises rt::Error naming the
  // file when it is missing or not a picture.
  explicit BitmapAsset(const std::filesystem::path& png);
};

}  // namespace mx::core
