/*
 * Owns a cairo image surface and gives access to its pixels, along with the colour arithmetic used
 * for recolouring. Pixels are 32-bit words with alpha in the top byte and colours already
 * multiplied by it, so mapColour divides the alpha out, calls the given function, and multiplies
 * it back in. Direct pixel access needs a flush before and, after writing, a mark_dirty so that
 * cairo notices. recolour ties these together by running Recolour::apply through mapColour and
 * handling alpha separately.
 */
#include "art/Surface.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace art {

Surface::Surface(int width, int height)
    : s_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {}

// Takes over the caller's reference, which the destructor later drops.
Surface::Surface(cairo_surface_t* adopted) : s_(adopted) {}

Surface::~Surface() {
  if (s_) cairo_surface_destroy(s_);
}

Surface::Surface(Surface&& o) noexcept : s_(std::exchange(o.s_, nullptr)) {}

Surface& Surface::operator=(Surface&& o) noexcept {
  // Without this check, a self-move would destroy the surface and then keep using it.
  if (this != &o) {
    if (s_) cairo_surface_destroy(s_);
    s_ = std::exchange(o.s_, nullptr);
  }
  return *this;
}

int Surface::width() const {
  return cairo_image_surface_get_width(s_);
}
int Surface::height() const {
  return cairo_image_surface_get_height(s_);
}
int Surface::stride() const {
  return cairo_image_surface_get_stride(s_);
}

uint32_t* Surface::row(int y) {
  // The stride is in bytes and may exceed four times the width, so it is applied before the cast.
  return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s_) + y * stride());
}

const uint32_t* Surface::row(int y) const {
  return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s_) + y * stride());
}

Surface Surface::clone() const {
  Surface c(width(), height());
  Context cr(c);
  cairo_set_source_surface(cr, s_, 0, 0);
  // SOURCE replaces pixels, alpha included, so the copy does not depend on what the new surface
  // held.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_surface_flush(c.get());
  return c;
}

namespace {
uint8_t toByte(double v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}
}  // namespace

// Calls f with plain, unmultiplied colour and leaves alpha as it was. Fully transparent pixels are
// skipped: they hold no colour and would divide by zero.
void Surface::mapColour(const std::function<Rgb(Rgb c, int x, int y)>& f) {
  cairo_surface_flush(s_);
  for (int y = 0; y < height(); ++y) {
    uint32_t* p = row(y);
    for (int x = 0; x < width(); ++x) {
      const uint32_t px = p[x];
      const uint32_t a = px >> 24;
      if (a == 0) continue;
      const double af = a / 255.0;
      Rgb c{((px >> 16) & 0xFF) / 255.0 / af, ((px >> 8) & 0xFF) / 255.0 / af,
            (px & 0xFF) / 255.0 / af};
      Rgb o = f(c, x, y);
      // Clamping before the multiplication keeps colour bytes from exceeding alpha. With alpha
      // 128, a result of 1.2 is stored as 128; unclamped it would be 154, which is not a valid
      // premultiplied value.
      p[x] = (a << 24) | (uint32_t(toByte(std::clamp(o.r, 0.0, 1.0) * af)) << 16) |
             (uint32_t(toByte(std::clamp(o.g, 0.0, 1.0) * af)) << 8) |
             uint32_t(toByte(std::clamp(o.b, 0.0, 1.0) * af));
    }
  }
  cairo_surface_mark_dirty(s_);
}

void Surface::multiplyAlpha(double a) {
  cairo_surface_flush(s_);
  for (int y = 0; y < height(); ++y) {
    uint8_t* p = reinterpret_cast<uint8_t*>(row(y));
    // All four bytes are scaled, because the colours already contain the alpha.
    for (int i = 0; i < width() * 4; ++i) p[i] = toByte(p[i] / 255.0 * a);
  }
  cairo_surface_mark_dirty(s_);
}

bool Surface::empty() const {
  cairo_surface_flush(s_);
  for (int y = 0; y < height(); ++y) {
    const uint32_t* p = row(y);
    for (int x = 0; x < width(); ++x)
      if (p[x] >> 24) return false;
  }
  return true;
}

void Surface::writePng(const std::string& path) const {
  cairo_surface_flush(s_);
  if (cairo_surface_write_to_png(s_, path.c_str()) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot write " + path);
}

double luminance(Rgb c) {
  // The weights add up to 1, so a grey keeps its own value.
  return 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
}

Rgb mix(Rgb a, Rgb b, double t) {
  // t is not limited to 0..1; saturation above 1 relies on going past b.
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb rgbHex(uint32_t hex) {
  return {((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0};
}

void setSource(cairo_t* cr, Rgb c, double alpha) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

bool Recolour::isIdentity() const {
  return hue == 0 && saturation == 1 && brightness == 1 && tintAmount == 0 && alpha == 1;
}

// The steps run in a fixed order: hue, saturation, tint, brightness. A tint is therefore not
// rotated by hue, and results may leave 0..1 until mapColour clamps them.
Rgb Recolour::apply(Rgb c) const {
  if (hue != 0) {
    // Rotation about the grey axis (the usual hue-rotate matrix).
    const double a = hue * M_PI / 180, cs = std::cos(a), sn = std::sin(a);
    // In each row the constant weights add up to 1 and the sine and cosine parts cancel, so greys
    // come through unchanged.
    const Rgb o{c.r * (0.213 + 0.787 * cs - 0.213 * sn) + c.g * (0.715 - 0.715 * cs - 0.715 * sn) +
                    c.b * (0.072 - 0.072 * cs + 0.928 * sn),
                c.r * (0.213 - 0.213 * cs + 0.143 * sn) + c.g * (0.715 + 0.285 * cs + 0.140 * sn) +
                    c.b * (0.072 - 0.072 * cs - 0.283 * sn),
                c.r * (0.213 - 0.213 * cs - 0.787 * sn) + c.g * (0.715 - 0.715 * cs + 0.715 * sn) +
                    c.b * (0.072 + 0.928 * cs + 0.072 * sn)};
    c = o;
  }
  if (saturation != 1) {
    const double l = luminance(c);
    c = mix(Rgb{l, l, l}, c, saturation);
  }
  if (tintAmount != 0) {
    const double l = luminance(c);
    // Keeps the picture's light and shade while swapping its colour; a luminance of 0.625 gives
    // exactly the tint, since 0.625 * 1.6 = 1.
    const Rgb shaded{tint.r * l * 1.6, tint.g * l * 1.6, tint.b * l * 1.6};
    c = mix(c, shaded, tintAmount);
  }
  return {c.r * brightness, c.g * brightness, c.b * brightness};
}

void recolour(Surface& s, const Recolour& fx) {
  // Alpha is left out of this test, so a pure fade skips the colour pass and its rounding.
  if (!(fx.hue == 0 && fx.saturation == 1 && fx.brightness == 1 && fx.tintAmount == 0))
    s.mapColour([&](Rgb c, int, int) { return fx.apply(c); });
  if (fx.alpha != 1) s.multiplyAlpha(fx.alpha);
}

}  // namespace art
