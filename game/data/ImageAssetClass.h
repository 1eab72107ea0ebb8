// A picture class of the catalogue: a name bound to one picture of the art pack. Constructing
// it (create) gives that picture decoded, at its own size.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "mx/core/BitmapAsset.h"

namespace rt {
class Assets;
}

namespace data {

class ImageAssetClass {
 public:
  constexpr explicit ImageAssetClass(std::string_view key) : key_(key) {}
  ImageAssetClass(const ImageAssetClass&) = delete;
  ImageAssetClass& operator=(const ImageAssetClass&) = delete;

  // The picture key, e.g. "SMOKE" or "RIBEYE_STEAK".
  constexpr std::string_view key() const { return key_; }
  // The class name, "ImageAssets_" + key.
  std::string name() const;
  // The printed form "[class ImageAssets_<key>]" the image cache builds its keys from.
  std::string toString() const;
  // The picture's file inside the art pack.
  std::string file() const;

  // A new decoded copy of the picture from the installed runtime's pack (or the given pack);
  // raises rt::Error naming the file when the picture cannot be read.
  std::shared_ptr<mx::core::BitmapAsset> create() const;
  std::shared_ptr<mx::core::BitmapAsset> create(const rt::Assets& pack) const;

 private:
  std::string_view key_;
};

}  // namespace data
