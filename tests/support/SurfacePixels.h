// An image surface's pixels, row after row without the stride's padding: what two frames are
// compared by.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace testsupport {

inline std::vector<uint32_t> surfacePixels(cairo_surface_t* s) {
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  std::vector<uint32_t> out(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y)
    std::memcpy(&out[static_cast<size_t>(y) * static_cast<size_t>(w)],
                cairo_image_surface_get_data(s) + y * stride, static_cast<size_t>(w) * 4);
  return out;
}

}  // namespace testsupport
