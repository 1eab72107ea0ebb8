/*
 * Builds a picture's names and pack path from its key on demand, and loads the bitmap through that
 * path.
 */
#include "data/ImageAssetClass.h"

#include "rt/core.h"
#include "rt/runtime.h"

namespace data {

std::string ImageAssetClass::name() const {
  // key_ is only a view, so the characters behind it must outlive this object.
  return "ImageAssets_" + std::string(key_);
}

std::string ImageAssetClass::toString() const {
  return "[class " + name() + "]";
}

std::string ImageAssetClass::file() const {
  return "pictures/" + std::string(key_) + ".png";
}

std::shared_ptr<mx::core::BitmapAsset> ImageAssetClass::create() const {
  rt::Runtime* runtime = rt::Runtime::current();
  // Checked before the dereference below; the overload taking a pack does not look up a runtime
  // here.
  if (!runtime) throw rt::Error("no runtime installed to read picture " + file());
  return create(runtime->assets());
}

std::shared_ptr<mx::core::BitmapAsset> ImageAssetClass::create(const rt::Assets& pack) const {
  return std::make_shared<mx::core::BitmapAsset>(pack, file());
}

}  // namespace data
