// One picture of the image cache: its reference count, acquisition statistics, the decoded
// picture and its mirrored copies (made on first request).
#pragma once

#include <memory>

#include "rt/display.h"

namespace utils {

struct ImageCacheEntry {
  double rc = 0;    // acquisitions not yet released
  double la = 0;    // time of the last acquisition, ms
  double avgp = 0;  // running average of the period between acquisitions, ms
  std::shared_ptr<rt::BitmapData> bd;
  std::shared_ptr<rt::BitmapData> bd_flip_x;
  std::shared_ptr<rt::BitmapData> bd_flip_y;
  std::shared_ptr<rt::BitmapData> bd_flip_xy;
};

}  // namespace utils
