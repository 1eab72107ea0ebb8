#include "mx/core/BitmapAsset.h"

#include <cairo.h>

#include "rt/core.h"

namespace mx::core {

namespace {

// The PNG as a cairo surface; the bitmap base converts it to premultiplied ARGB32.
cairo_surface_t* decodePng(const std::filesystem::path& png) {
  cairo_surface_t* read = cairo_image_surface_create_from_png(png.c_str());
  if (cairo_surface_status(read) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(read);
    throw rt::Error("cannot read picture " + png.string());
  }
  return read;
}

}  // namespace

BitmapAsset::BitmapAsset() : rt::BitmapData(700, 600, true, 0xFFFFFFFF) {}

BitmapAsset::BitmapAsset(const std::filesystem::path& png) : rt::BitmapData(decodePng(png)) {}

}  // namespace mx::core
