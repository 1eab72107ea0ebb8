// Bitmaps: premultiplied ARGB32 cairo image surfaces, shared by every Bitmap that shows them.
#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "rt/core.h"
#include "rt/display.h"
#include "rt/pngcheck.h"
#include "rt/render.h"
#include "rt/runtime.h"

namespace rt {

namespace {

void setSourceArgb(cairo_t* cr, uint32_t argb) {
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                        (argb & 0xFF) / 255.0, ((argb >> 24) & 0xFF) / 255.0);
}

// Every bitmap holds ARGB32 pixels, whatever the surface handed in had.
cairo_surface_t* toArgb32(cairo_surface_t* s) {
  if (cairo_surface_get_type(s) == CAIRO_SURFACE_TYPE_IMAGE &&
      cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32)
    return s;
  double x0, y0, x1, y1;
  cairo_t* probe = cairo_create(s);
  cairo_clip_extents(probe, &x0, &y0, &x1, &y1);
  cairo_destroy(probe);
  const int w = static_cast<int>(std::lround(x1 - x0));
  const int h = static_cast<int>(std::lround(y1 - y0));
  cairo_surface_t* argb =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(w, 0), std::max(h, 0));
  cairo_t* cr = cairo_create(argb);
  cairo_set_source_surface(cr, s, -x0, -y0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  return argb;
}

}  // namespace

BitmapData::Span2D BitmapData::inkWithin(Span2D within) const {
  within = {std::max(within.x0, 0), std::max(within.y0, 0), std::min(within.x1, width_),
            std::min(within.y1, height_)};
  if (within.empty()) return {};
  // Opaque pixels are all ink (and an RGB surface's spare byte says nothing).
  if (!transparent_ || !surface_ || cairo_image_surface_get_format(surface_) != CAIRO_FORMAT_ARGB32)
    return within;
  if (inkVersion_ != version_) {
    inks_.clear();
    wholeInkKnown_ = false;
    inkVersion_ = version_;
  }
  // A whole picture has a place of its own: pictures made in play (a dish's) add no list.
  const bool whole = within == Span2D{0, 0, width_, height_};
  if (whole && wholeInkKnown_) return wholeInk_;
  if (!whole)
    for (const auto& [asked, ink] : inks_)
      if (asked == within) return ink;
  cairo_surface_flush(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  Span2D ink{within.x1, within.y1, within.x0, within.y0};
  for (int y = within.y0; y < within.y1; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
    int x = within.x0;
    while (x < within.x1 && row[x] == 0) ++x;
    if (x == within.x1) continue;
    int last = within.x1 - 1;
    while (row[last] == 0) --last;
    ink.x0 = std::min(ink.x0, x), ink.x1 = std::max(ink.x1, last + 1);
    ink.y0 = std::min(ink.y0, y), ink.y1 = y + 1;
  }
  if (ink.empty()) ink = {};
  if (whole) {
    wholeInk_ = ink;
    wholeInkKnown_ = true;
    return ink;
  }
  // Room for a sheet's cells from the first, and for all that are kept once those are not
  // enough: the list grows at most twice, then no more in the middle of play.
  constexpr size_t kKept = 256;
  if (inks_.size() >= kKept) inks_.clear();
  if (inks_.size() == inks_.capacity()) inks_.reserve(inks_.empty() ? kInkCells : kKept);
  inks_.emplace_back(within, ink);
  return ink;
}

uint64_t BitmapData::nextVersion() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

BitmapData::BitmapData(int width, int height, bool transparent, uint32_t fillARGB)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), transparent_(transparent) {
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
  if (!transparent_) fillARGB |= 0xFF000000u;
  if ((fillARGB >> 24) != 0) fillRect({0, 0, double(width_), double(height_)}, fillARGB);
}

BitmapData::BitmapData(cairo_surface_t* surface) {
  if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    if (surface) cairo_surface_destroy(surface);
    throw Error("bitmap from an unusable surface");
  }
  const bool hadAlpha = cairo_surface_get_content(surface) != CAIRO_CONTENT_COLOR;
  surface_ = toArgb32(surface);
  width_ = cairo_image_surface_get_width(surface_);
  height_ = cairo_image_surface_get_height(surface_);
  transparent_ = hadAlpha;
  // A decoded picture is mostly a sheet of cells: room for their inks now, while it is loaded,
  // rather than the first time it is shown in play.
  if (transparent_) inks_.reserve(kInkCells);
}

BitmapData::~BitmapData() {
  dispose();
}

std::shared_ptr<BitmapData> BitmapData::fromPng(const std::string& path) {
  cairo_surface_t* s = nullptr;
  try {
    s = decodePng(path);
  } catch (const Error& e) {
    throw Error("picture " + path + ": " + e.what());
  }
  return std::make_shared<BitmapData>(s);
}

void BitmapData::draw(const DisplayObject& source, const Matrix* matrix, bool) {
  if (!surface_) return;
  cairo_t* cr = cairo_create(surface_);
  const Matrix view = matrix ? *matrix : Matrix();
  // The installed runtime's compositor already holds the rasters of the stage's shapes and texts.
  if (Runtime* rt = Runtime::current()) {
    rt->compositor().render(source, cr, view);
  } else {
    Compositor local;
    local.render(source, cr, view);
  }
  cairo_destroy(cr);
  markDirty();
}

void BitmapData::draw(const BitmapData& source, const Matrix* matrix, bool smoothing) {
  if (!surface_ || !source.surface_ || &source == this) return;
  cairo_t* cr = cairo_create(surface_);
  if (matrix) {
    cairo_matrix_t m{matrix->a, matrix->b, matrix->c, matrix->d, matrix->tx, matrix->ty};
    cairo_set_matrix(cr, &m);
  }
  cairo_set_source_surface(cr, source.surface_, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr),
                           smoothing ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_destroy(cr);
  markDirty();
}

void BitmapData::fillRect(const Rectangle& r, uint32_t argb) {
  if (!surface_ || r.isEmpty()) return;
  if (!transparent_) argb |= 0xFF000000u;
  cairo_t* cr = cairo_create(surface_);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  setSourceArgb(cr, argb);
  // Whole pixels, as pixel operations are.
  cairo_rectangle(cr, std::floor(r.x), std::floor(r.y), std::floor(r.x + r.width) - std::floor(r.x),
                  std::floor(r.y + r.height) - std::floor(r.y));
  cairo_fill(cr);
  cairo_destroy(cr);
  markDirty();
}

uint32_t BitmapData::getPixel32(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  cairo_surface_flush(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  const uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
  const uint32_t a = p >> 24;
  if (a == 0) return 0;
  auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
  return (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
}

void BitmapData::dispose() {
  if (surface_) cairo_surface_destroy(surface_);
  surface_ = nullptr;
  width_ = height_ = 0;
  markDirty();
}

Rectangle Bitmap::localBounds() const {
  if (!data_) return {};
  return {0, 0, double(data_->width()), double(data_->height())};
}

// Bitmaps are hit on their whole rectangle, transparent pixels included.
bool Bitmap::hitsLocal(double x, double y) const {
  return localBounds().contains(x, y);
}

}  // namespace rt
