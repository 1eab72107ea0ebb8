#include "mx/core/BitmapAsset.h"

#include <cairo.h>

#include "rt/core.h"

namespace mx::core {

namespace {

// Decodes a PNG into a premultiplied ARGB32 surface (what every bitmap of the game holds).
cairo_surface_t* decodePng(const std::filesystem::path& png) {
  cairo_surface_t* read = cairo_image_surface_create_from_png(png.c_str());
  if (cairo_surface_status(read) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(read);
    throw rt::Error("cannot read picture " + png.string());
  }
  if (cairo_image_surface_get_format(read) == CAIRO_FORMAT_ARGB32) return read;
  const int w = cairo_image_surface_get_width(read);
  const int h = cairo_image_surface_get_height(read);
  cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(argb);
  cairo_set_source_surface(cr, read, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(read);
  return argb;
}

}  // namespace

BitmapAsset::BitmapAsset() : rt::BitmapData(700, 600, true, 0xFFFFFFFF) {}

BitmapAsset::BitmapAsset(const std::filesystem::path& png) : rt::BitmapData(decodePng(png)) {}

}  // namespace mx::core
