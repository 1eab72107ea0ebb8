// Plain geometry values: assigning one copies it, so changing the copy changes nothing else.
#pragma once

namespace rt {

struct Point {
  double x = 0, y = 0;
  Point() = default;
  Point(double x_, double y_) : x(x_), y(y_) {}
  bool operator==(const Point&) const = default;
};

struct Rectangle {
  double x = 0, y = 0, width = 0, height = 0;
  Rectangle() = default;
  Rectangle(double x_, double y_, double w, double h) : x(x_), y(y_), width(w), height(h) {}
  double left() const { return x; }
  double top() const { return y; }
  double right() const { return x + width; }
  double bottom() const { return y + height; }
  bool isEmpty() const { return width <= 0 || height <= 0; }
  bool contains(double px, double py) const {
    return px >= x && px < x + width && py >= y && py < y + height;
  }
  bool intersects(const Rectangle& o) const {
    return !isEmpty() && !o.isEmpty() && o.x < right() && x < o.right() && o.y < bottom() &&
           y < o.bottom();
  }
  Rectangle unionWith(const Rectangle& o) const;
  bool operator==(const Rectangle&) const = default;
};

// 2-D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Matrix() = default;
  Matrix(double a_, double b_, double c_, double d_, double tx_, double ty_)
      : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}
  void identity() { *this = Matrix(); }
  // Applies this matrix first, then m.
  void concat(const Matrix& m);
  void translate(double dx, double dy) { tx += dx, ty += dy; }
  void scale(double sx, double sy);
  void rotate(double radians);
  Matrix inverted() const;
  Point transformPoint(const Point& p) const {
    return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
  }
  bool isTranslationOnly() const { return a == 1 && b == 0 && c == 0 && d == 1; }
  bool operator==(const Matrix&) const = default;
};

// Per-pixel colour change on unpremultiplied colour: c' = clamp(c * mult + offset).
struct ColorTransform {
  double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
  double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;
  ColorTransform() = default;
  ColorTransform(double rm, double gm, double bm, double am, double ro = 0, double go = 0,
                 double bo = 0, double ao = 0)
      : redMultiplier(rm),
        greenMultiplier(gm),
        blueMultiplier(bm),
        alphaMultiplier(am),
        redOffset(ro),
        greenOffset(go),
        blueOffset(bo),
        alphaOffset(ao) {}
  // Only the alpha multiplier differs from neutral: painting needs no per-pixel pass.
  bool isAlphaOnly() const {
    return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 && redOffset == 0 &&
           greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
  }
  // Applies this transform first, then `outer` (a parent's).
  void concat(const ColorTransform& outer);
  bool operator==(const ColorTransform&) const = default;
};

}  // namespace rt
