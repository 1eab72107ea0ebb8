#include "mx/core/BitmapAsset.h"

#include "rt/runtime.h"

namespace mx::core {

BitmapAsset::BitmapAsset() : rt::BitmapData(700, 600, true, 0xFFFFFFFF) {}

// The bitmap base takes the decoded surface and converts it to premultiplied ARGB32.
BitmapAsset::BitmapAsset(const rt::Assets& pack, const std::string& file)
    : rt::BitmapData(pack.decodePicture(file)) {}

}  // namespace mx::core
