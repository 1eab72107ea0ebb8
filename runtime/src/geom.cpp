/*
 * Joins rectangles, composes and inverts affine matrices, and composes colour transforms. Both
 * concat methods work in place and apply the receiver first, the argument second, so scale and
 * rotate also act on the translation already there.
 */
#include "rt/geom.h"

#include <algorithm>
#include <cmath>

namespace rt {

Rectangle Rectangle::unionWith(const Rectangle& o) const {
  // An empty rectangle contributes nothing, not even its position.
  if (isEmpty()) return o;
  if (o.isEmpty()) return *this;
  double l = std::min(x, o.x), t = std::min(y, o.y);
  double r = std::max(right(), o.right()), b = std::max(bottom(), o.bottom());
  return {l, t, r - l, b - t};
}

void Matrix::concat(const Matrix& m) {
  // Built apart because the terms read the old fields more than once.
  Matrix r(m.a * a + m.c * b, m.b * a + m.d * b, m.a * c + m.c * d, m.b * c + m.d * d,
           m.a * tx + m.c * ty + m.tx, m.b * tx + m.d * ty + m.ty);
  *this = r;
}

void Matrix::scale(double sx, double sy) {
  concat(Matrix(sx, 0, 0, sy, 0, 0));
}

void Matrix::rotate(double radians) {
  double cs = std::cos(radians), sn = std::sin(radians);
  concat(Matrix(cs, sn, -sn, cs, 0, 0));
}

Matrix Matrix::inverted() const {
  if (isTranslationOnly()) return Matrix(1, 0, 0, 1, -tx, -ty);
  double det = a * d - b * c;
  // With no usable inverse, the all-zero matrix is returned, which collapses points to the origin.
  if (det == 0 || !std::isfinite(det)) return Matrix(0, 0, 0, 0, 0, 0);
  double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  return Matrix(ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty));
}

void ColorTransform::concat(const ColorTransform& outer) {
  // The outer multiplier scales the inner offset: 10 under a multiplier of 0.5 and an offset of 20
  // becomes 25.
  redOffset = redOffset * outer.redMultiplier + outer.redOffset;
  greenOffset = greenOffset * outer.greenMultiplier + outer.greenOffset;
  blueOffset = blueOffset * outer.blueMultiplier + outer.blueOffset;
  alphaOffset = alphaOffset * outer.alphaMultiplier + outer.alphaOffset;
  redMultiplier *= outer.redMultiplier;
  greenMultiplier *= outer.greenMultiplier;
  blueMultiplier *= outer.blueMultiplier;
  alphaMultiplier *= outer.alphaMultiplier;
}

}  // namespace rt
