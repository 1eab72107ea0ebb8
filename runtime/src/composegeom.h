// What the compositor's parts share: matrices and colour transforms composed, device boxes, and
// the tests that decide whether a transform can be painted at all.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "changedboxes.h"
#include "rt/display.h"

namespace rt::compose {

// `first` applied, then `second`.
inline Matrix mul(const Matrix& first, const Matrix& second) {
  return {first.a * second.a + first.b * second.c,
          first.a * second.b + first.b * second.d,
          first.c * second.a + first.d * second.c,
          first.c * second.b + first.d * second.d,
          first.tx * second.a + first.ty * second.c + second.tx,
          first.tx * second.b + first.ty * second.d + second.ty};
}

inline Matrix translation(double x, double y) {
  return {1, 0, 0, 1, x, y};
}

// `inner` applied, then `outer`.
inline ColorTransform concatCt(const ColorTransform& inner, const ColorTransform& outer) {
  return {inner.redMultiplier * outer.redMultiplier,
          inner.greenMultiplier * outer.greenMultiplier,
          inner.blueMultiplier * outer.blueMultiplier,
          inner.alphaMultiplier * outer.alphaMultiplier,
          inner.redOffset * outer.redMultiplier + outer.redOffset,
          inner.greenOffset * outer.greenMultiplier + outer.greenOffset,
          inner.blueOffset * outer.blueMultiplier + outer.blueOffset,
          inner.alphaOffset * outer.alphaMultiplier + outer.alphaOffset};
}

inline const ColorTransform kNoTint{};

inline void setMatrix(cairo_t* cr, const Matrix& m) {
  const cairo_matrix_t cm{m.a, m.b, m.c, m.d, m.tx, m.ty};
  cairo_set_matrix(cr, &cm);
}

inline double clamp01(double v) {
  return v < 0 ? 0 : v > 1 ? 1 : v;
}

inline bool isTranslation(const Matrix& m) {
  return m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1;
}

// The object as the kind it is, or null: a tag check, where the compositor's walks would otherwise
// ask the type system several times for every object of every frame.
template <class T>
inline const T* as(const DisplayObject& o) {
  using K = DisplayObject::Kind;
  K want;
  if constexpr (std::is_same_v<T, DisplayObjectContainer>)
    want = K::Container;
  else if constexpr (std::is_same_v<T, Bitmap>)
    want = K::Bitmap;
  else if constexpr (std::is_same_v<T, Shape>)
    want = K::Shape;
  else if constexpr (std::is_same_v<T, TextField>)
    want = K::Text;
  else
    want = K::Button;
  static_assert(std::is_same_v<T, DisplayObjectContainer> || std::is_same_v<T, Bitmap> ||
                std::is_same_v<T, Shape> || std::is_same_v<T, TextField> ||
                std::is_same_v<T, SimpleButton>);
  return o.kind() == want ? static_cast<const T*>(&o) : nullptr;
}

// A transform that squashes everything onto a line or a point (a scale of 0), or that is not
// finite, paints nothing. Handed to cairo it would put the context into an error state for good.
inline bool degenerate(const Matrix& m) {
  const double det = m.a * m.d - m.b * m.c;
  return !(std::isfinite(det) && std::isfinite(m.tx) && std::isfinite(m.ty) &&
           std::abs(det) > 1e-12);
}

// A picture squashed below what 16.16 fixed point can map back (a scale under about 3e-5 on one
// axis) covers a sliver of a pixel at most: it paints nothing, as a zero scale does. Handed to
// cairo it would fail and leave the target in an error state.
inline bool sliver(const Matrix& m) {
  const double det = m.a * m.d - m.b * m.c;
  const double limit = 32767 * std::abs(det);
  return !(std::abs(m.a) < limit && std::abs(m.b) < limit && std::abs(m.c) < limit &&
           std::abs(m.d) < limit);
}

// Matrices are painted at a fixed precision, so that the record of a leaf changes only when its
// pixels can: a position that halves towards 0 for a thousand frames is still after a few.
// Moves go to the nearest 1/256 of a pixel: cairo places shapes in 24.8 fixed point, and a
// filtered picture moved by at most 1/512 of a pixel changes no 8-bit channel by half a step
// (pixman's bilinear weights are coarser still, 1/128).
inline Matrix quantised(const Matrix& m) {
  constexpr double kLinear = 1 << 24, kMove = 1 << 8;
  auto q = [](double v, double unit) {
    return std::abs(v) < 1e15 ? std::nearbyint(v * unit) / unit : v;
  };
  // A move kept to a half pixel it was not on would round to the other whole pixel where a
  // picture is snapped: it stays on its own side of the half, by less than 16.16 fixed point
  // or cairo's 24.8 can tell apart, so nothing but the snap sees it.
  auto move = [&q](double v) {
    constexpr double kSide = 1.0 / (1 << 20);
    const double r = q(v, kMove);
    if (r != v && r - std::floor(r) == 0.5) return v < r ? r - kSide : r + kSide;
    return r;
  };
  return {q(m.a, kLinear), q(m.b, kLinear), q(m.c, kLinear),
          q(m.d, kLinear), move(m.tx),      move(m.ty)};
}

using repaint::IRect;
using repaint::Leaf;

struct Box {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  void add(double x, double y) {
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  }
  void add(const Box& b) {
    if (b.empty()) return;
    add(b.x0, b.y0), add(b.x1, b.y1);
  }
  void addRect(const Rectangle& r, const Matrix& m) {
    if (r.isEmpty()) return;
    const Point p[4] = {m.transformPoint({r.x, r.y}), m.transformPoint({r.right(), r.y}),
                        m.transformPoint({r.x, r.bottom()}),
                        m.transformPoint({r.right(), r.bottom()})};
    for (const Point& q : p) add(q.x, q.y);
  }
  Box intersect(const Box& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
  IRect pixels() const {
    if (empty()) return {};
    const double lim = 1 << 24;
    return {static_cast<int>(std::floor(std::max(x0, -lim))) - 1,
            static_cast<int>(std::floor(std::max(y0, -lim))) - 1,
            static_cast<int>(std::ceil(std::min(x1, lim))) + 1,
            static_cast<int>(std::ceil(std::min(y1, lim))) + 1};
  }
};

// Colour transforms whose alpha part a plain paint_with_alpha can do leave alpha out of the
// per-pixel pass, so a fading tinted object is not re-tinted every frame.
inline ColorTransform pixelPart(const ColorTransform& ct, double& paintAlpha) {
  ColorTransform p = ct;
  paintAlpha = 1;
  if (ct.alphaOffset == 0 && ct.alphaMultiplier >= 0 && ct.alphaMultiplier <= 1) {
    paintAlpha = ct.alphaMultiplier;
    p.alphaMultiplier = 1;
  }
  return p;
}

// The pixels a device rectangle covers at least partly.
inline IRect outerPixels(double x0, double y0, double x1, double y1) {
  const double lim = 1 << 24;
  return {static_cast<int>(std::floor(std::clamp(x0, -lim, lim))),
          static_cast<int>(std::floor(std::clamp(y0, -lim, lim))),
          static_cast<int>(std::ceil(std::clamp(x1, -lim, lim))),
          static_cast<int>(std::ceil(std::clamp(y1, -lim, lim)))};
}

inline bool wholeTranslation(const Matrix& m) {
  return isTranslation(m) && m.tx == std::floor(m.tx) && m.ty == std::floor(m.ty) &&
         std::abs(m.tx) < (1 << 24) && std::abs(m.ty) < (1 << 24);
}

inline bool integral(const Rectangle& r) {
  return r.x == std::floor(r.x) && r.y == std::floor(r.y) && r.width == std::floor(r.width) &&
         r.height == std::floor(r.height);
}

}  // namespace rt::compose
