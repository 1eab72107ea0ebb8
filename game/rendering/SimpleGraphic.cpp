/*
 * Sets up a graphic's picture, the rectangle shown and the centring offset, and gives the cache
 * reference back on dispose.
 */
#include "rendering/SimpleGraphic.h"

#include "G.h"
#include "data/ImageAssetClass.h"
#include "rt/numbers.h"
#include "utils/ImageRepository.h"

namespace rendering {

SimpleGraphic::SimpleGraphic(const data::ImageAssetClass* imgClass_,
                             std::shared_ptr<rt::BitmapData> picture) {
  setPicture(imgClass_, std::move(picture));
}

// A catalogue class wins over a given picture. With no picture at all, the size, rect and offset
// are all zero.
void SimpleGraphic::setPicture(const data::ImageAssetClass* imgClass_,
                               std::shared_ptr<rt::BitmapData> picture) {
  imgClass = imgClass_;
  rotationLOD = 8;
  if (imgClass) {
    if (auto* repo = G::imgRepo())
      pixels = repo->acquire(imgClass, false, false);
    else
      pixels = imgClass->create();  // no round has made a cache yet: an uncounted picture
  } else {
    pixels = std::move(picture);
  }
  _frameW = pixels ? pixels->width() : 0;
  _frameH = pixels ? pixels->height() : 0;
  rect = rt::Rectangle(0, 0, _frameW, _frameH);
  // An arithmetic shift of the negated size: -75 for 150, -76 for 151.
  offset = rt::Point(rt::toInt32(-static_cast<double>(_frameW)) >> 1,
                     rt::toInt32(-static_cast<double>(_frameH)) >> 1);
}

// imgClass is kept, so every call releases one more reference: call it once per acquired picture,
// as the destructor does not.
void SimpleGraphic::dispose() {
  if (!imgClass) return;
  if (auto* repo = G::imgRepo()) repo->release(imgClass);
}

}  // namespace rendering
