// A cairo ARGB32 image surface with one owner, and the per-pixel helpers the art uses.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>

namespace art {

struct Rgb {
  double r = 0, g = 0, b = 0;
};

class Surface {
 public:
  Surface() = default;
  Surface(int width, int height);
  // Takes over one reference.
  explicit Surface(cairo_surface_t* adopted);
  ~Surface();
  Surface(Surface&& o) noexcept;
  Surface& operator=(Surface&& o) noexcept;
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  cairo_surface_t* get() const { return s_; }
  int width() const;
  int height() const;
  int stride() const;
  uint32_t* row(int y);
  const uint32_t* row(int y) const;
  Surface clone() const;

  // Calls f on every pixel with a coloured alpha: straight (not premultiplied) colour in 0..1,
  // so colour changes keep the alpha, and with it the silhouette, exactly.
  void mapColour(const std::function<Rgb(Rgb c, int x, int y)>& f);
  void multiplyAlpha(double a);
  bool empty() const;
  void writePng(const std::string& path) const;

 private:
  cairo_surface_t* s_ = nullptr;
};

// A cairo context that is destroyed with its owner.
class Context {
 public:
  explicit Context(const Surface& s) : cr_(cairo_create(s.get())) {}
  ~Context() { cairo_destroy(cr_); }
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  operator cairo_t*() const { return cr_; }

 private:
  cairo_t* cr_;
};

double luminance(Rgb c);
Rgb mix(Rgb a, Rgb b, double t);
Rgb rgbHex(uint32_t hex);
void setSource(cairo_t* cr, Rgb c, double alpha = 1.0);

// Colour changes applied to a drawn part before it joins the food layer.
struct Recolour {
  double hue = 0;         // degrees of hue rotation
  double saturation = 1;  // 0 grey, 1 unchanged
  double brightness = 1;  // multiplier
  Rgb tint{1, 1, 1};      // colour the part is pulled toward...
  double tintAmount = 0;  // ...this much (0..1), keeping its shading
  double alpha = 1;
  bool isIdentity() const;
  Rgb apply(Rgb c) const;
};

void recolour(Surface& s, const Recolour& fx);

}  // namespace art
