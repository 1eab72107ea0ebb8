// One picture of the catalogue, taken from the round's image cache, with the part of it to show
// and the offset that centres it on an object's position.
#pragma once

#include <cstdint>
#include <memory>

#include "rt/display.h"
#include "rt/geom.h"

namespace data {
class ImageAssetClass;
}

namespace rendering {

class SimpleGraphic {
 public:
  // From a catalogue class (one more reference in the image cache), or from a given picture.
  explicit SimpleGraphic(const data::ImageAssetClass* imgClass,
                         std::shared_ptr<rt::BitmapData> picture = nullptr);
  virtual ~SimpleGraphic() = default;
  SimpleGraphic(const SimpleGraphic&) = delete;
  SimpleGraphic& operator=(const SimpleGraphic&) = delete;

  virtual int32_t width() const { return _frameW; }
  virtual int32_t height() const { return _frameH; }
  // Gives back the reference taken from the image cache.
  virtual void dispose();

  rt::Rectangle rect;
  std::shared_ptr<rt::BitmapData> pixels;  // shared with the image cache
  rt::Point offset;
  int32_t rotationLOD = 8;
  const data::ImageAssetClass* imgClass = nullptr;

 protected:
  // What the constructor does: the picture from the cache or the one given, shown whole.
  void setPicture(const data::ImageAssetClass* imgClass, std::shared_ptr<rt::BitmapData> picture);

  int32_t _frameW = 0;
  int32_t _frameH = 0;
};

}  // namespace rendering
