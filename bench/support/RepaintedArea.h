// How much of a frame a compose repainted, and how much of that really changed: the rectangles
// a compose answers may overlap, so each pixel is counted once.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "rt/render.h"

class RepaintedArea {
 public:
  RepaintedArea(int width, int height)
      : width_(width), height_(height), covered_(size_t(width) * height) {}

  // The share of the frame the rectangles cover.
  double share(const std::vector<rt::PixelRect>& rects) {
    mark(rects);
    return double(count_) / double(covered_.size());
  }

  // The share of the frame the rectangles cover where `after` differs from `before` (frames of
  // this size; `before` is a tight copy of the previous frame's rows). Call after share().
  double changedShare(cairo_surface_t* after, const std::vector<uint32_t>& before) const {
    const unsigned char* data = cairo_image_surface_get_data(after);
    const int stride = cairo_image_surface_get_stride(after);
    long changed = 0;
    for (int y = 0; y < height_; ++y) {
      const auto* now = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
      const uint32_t* was = before.data() + size_t(y) * width_;
      const unsigned char* row = covered_.data() + size_t(y) * width_;
      for (int x = 0; x < width_; ++x) changed += row[x] && now[x] != was[x];
    }
    return double(changed) / double(covered_.size());
  }

  // The share of the frame in squares of `side` pixels (from the frame's corner) that hold a
  // changed pixel: what a repaint of such squares, found by comparing pixels, would repaint.
  // Repainting less than this takes boxes finer than the squares.
  double changedSquaresShare(cairo_surface_t* after, const std::vector<uint32_t>& before,
                             int side) const {
    const unsigned char* data = cairo_image_surface_get_data(after);
    const int stride = cairo_image_surface_get_stride(after);
    long covered = 0;
    for (int y0 = 0; y0 < height_; y0 += side) {
      const int y1 = std::min(height_, y0 + side);
      for (int x0 = 0; x0 < width_; x0 += side) {
        const int x1 = std::min(width_, x0 + side);
        bool changed = false;
        for (int y = y0; y < y1 && !changed; ++y) {
          const auto* now = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
          changed = std::memcmp(now + x0, before.data() + size_t(y) * width_ + x0,
                                size_t(x1 - x0) * 4) != 0;
        }
        if (changed) covered += long(y1 - y0) * (x1 - x0);
      }
    }
    return double(covered) / double(covered_.size());
  }

  // A tight copy of a frame's pixels, for changedShare on the next frame.
  void copy(cairo_surface_t* frame, std::vector<uint32_t>& into) const {
    cairo_surface_flush(frame);
    into.resize(size_t(width_) * height_);
    const unsigned char* data = cairo_image_surface_get_data(frame);
    const int stride = cairo_image_surface_get_stride(frame);
    for (int y = 0; y < height_; ++y)
      std::memcpy(into.data() + size_t(y) * width_, data + size_t(y) * stride, size_t(width_) * 4);
  }

 private:
  void mark(const std::vector<rt::PixelRect>& rects) {
    std::fill(covered_.begin(), covered_.end(), 0);
    for (const auto& r : rects) {
      const int x0 = std::max(r.x, 0), x1 = std::min(r.x + r.width, width_);
      for (int y = std::max(r.y, 0); y < std::min(r.y + r.height, height_); ++y)
        if (x1 > x0) std::fill_n(covered_.begin() + size_t(y) * width_ + x0, x1 - x0, 1);
    }
    count_ = std::count(covered_.begin(), covered_.end(), 1);
  }

  int width_, height_;
  std::vector<unsigned char> covered_;
  long count_ = 0;
};
