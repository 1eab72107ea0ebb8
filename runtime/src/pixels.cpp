/*
 * Works directly on the pixel memory of cairo image surfaces. A colour transform is first reduced
 * to float coefficients, then one of two compiled row loops is picked by whether alpha changes,
 * and each hands tintPixels four pixels at a time. Code here that writes the bytes flushes cairo
 * beforehand and marks the surface dirty afterwards, so that cairo's pending drawing lands first
 * and its later reads see the new pixels.
 */
#include "pixels.h"

#include <cstdint>
#include <cstring>

namespace rt {

namespace {

// Four pixels at a time with the compiler's portable vector types (plain SSE2 on x86-64).
using V4f = float __attribute__((vector_size(16)));
using V4i = int32_t __attribute__((vector_size(16)));
using V4u = uint32_t __attribute__((vector_size(16)));

struct TintCoefficients {
  float mult[3], offset[3];  // offsets in 0..1 of full scale, for r, g, b
  bool touches[3];           // the channel changes at all
  // Unlike the colour offsets, alphaOffset stays in 0..255 units, because it is added to an alpha
  // of that range.
  float alphaMult, alphaOffset;
  bool keepsAlpha;
};

[[gnu::always_inline]] inline V4f clampV(V4f v, V4f lo, V4f hi) {
  v = v < lo ? lo : v;
  return v > hi ? hi : v;
}

// c' = clamp(c * mult + offset) on unpremultiplied colour, worked on premultiplied values:
// c * mult * a'/a + offset * a'/255, clamped to 0..a'. Empty pixels stay empty.
template <bool keepsAlpha>
[[gnu::always_inline]] inline V4u tintPixels(V4u p, const TintCoefficients& k) {
  const V4f zero = {}, half = zero + 0.5f;
  const V4i alphaBits = (V4i)(p >> 24);
  const V4f a = __builtin_convertvector(alphaBits, V4f);
  V4f na = a, ratio = zero + 1.0f;
  V4u out = p;
  if constexpr (!keepsAlpha) {
    na = clampV(a * k.alphaMult + k.alphaOffset, zero, zero + 255.0f);
    // Rounds to the alpha that will be stored before anything uses it, so the ratio and the colour
    // limit agree with it: 101 * 0.5 = 50.5 becomes 51, and the ratio 51/101.
    na = __builtin_convertvector(__builtin_convertvector(na + half, V4i), V4f);
    // Dividing by at least 1 keeps empty lanes from dividing by zero; their result is dropped at
    // the end.
    ratio = na / (a < 1.0f ? zero + 1.0f : a);
    out = __builtin_convertvector(__builtin_convertvector(na, V4i), V4u) << 24;
  }
  for (int ch = 0; ch < 3; ++ch) {
    const int shift = 16 - 8 * ch;
    // With alpha kept, `out` began as `p`, so a skipped channel is already right. When alpha
    // changes, every channel must be rescaled.
    if (keepsAlpha && !k.touches[ch]) continue;
    const V4f c = __builtin_convertvector((V4i)((p >> shift) & 0xFF), V4f);
    // With alpha kept, c = 64, a = 128, mult 1 and offset 0.2 give 64 + 25.6 = 89.6, stored as 90.
    // The limit `na` keeps colour from exceeding alpha, as premultiplied pixels require.
    const V4f v = clampV(keepsAlpha ? c * k.mult[ch] + a * k.offset[ch]
                                    : c * (ratio * k.mult[ch]) + na * k.offset[ch],
                         zero, na);
    const V4u bits = __builtin_convertvector(__builtin_convertvector(v + half, V4i), V4u) << shift;
    out = keepsAlpha ? (out & ~(V4u{} + (0xFFu << shift))) | bits : out | bits;
  }
  // Chosen lane by lane: otherwise a positive alpha offset would make empty pixels visible.
  return alphaBits == 0 ? p : out;
}

template <bool keepsAlpha>
void tintRows(unsigned char* data, int w, int h, int stride, const TintCoefficients& k) {
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
    int x = 0;
    for (; x + 4 <= w; x += 4) {
      V4u p;
      std::memcpy(&p, row + x, sizeof p);
      p = tintPixels<keepsAlpha>(p, k);
      std::memcpy(row + x, &p, sizeof p);
    }
    // The last one to three pixels go through a zero-padded vector, and only their n bytes are
    // read and written, so nothing past the row's width is touched: w = 7 leaves 3 pixels, 12
    // bytes.
    if (x < w) {
      const size_t n = static_cast<size_t>(w - x) * sizeof(uint32_t);
      V4u p = {};
      std::memcpy(&p, row + x, n);
      p = tintPixels<keepsAlpha>(p, k);
      std::memcpy(row + x, &p, n);
    }
  }
}

}  // namespace

void applyColorTransform(cairo_surface_t* s, const ColorTransform& ct) {
  TintCoefficients k{};
  const double mult[3] = {ct.redMultiplier, ct.greenMultiplier, ct.blueMultiplier};
  const double offset[3] = {ct.redOffset, ct.greenOffset, ct.blueOffset};
  for (int ch = 0; ch < 3; ++ch) {
    k.mult[ch] = static_cast<float>(mult[ch]);
    k.offset[ch] = static_cast<float>(offset[ch] / 255);
    k.touches[ch] = mult[ch] != 1 || offset[ch] != 0;
  }
  k.alphaMult = static_cast<float>(ct.alphaMultiplier);
  k.alphaOffset = static_cast<float>(ct.alphaOffset);
  k.keepsAlpha = ct.alphaMultiplier == 1 && ct.alphaOffset == 0;
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  if (k.keepsAlpha)
    tintRows<true>(data, w, h, stride, k);
  else
    tintRows<false>(data, w, h, stride, k);
  cairo_surface_mark_dirty(s);
}

void clearSurface(cairo_surface_t* s) {
  cairo_surface_flush(s);
  std::memset(
      cairo_image_surface_get_data(s), 0,
      static_cast<size_t>(cairo_image_surface_get_stride(s)) * cairo_image_surface_get_height(s));
  cairo_surface_mark_dirty(s);
}

// The pixman image over a cairo image surface's pixels, made once and kept with the surface.
pixman_image_t* pixmanImage(cairo_surface_t* s) {
  // Only the key's address identifies the entry, so it must be this one static object.
  static const cairo_user_data_key_t key{};
  if (auto* img = static_cast<pixman_image_t*>(cairo_surface_get_user_data(s, &key))) return img;
  if (cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_surface_status(s) != CAIRO_STATUS_SUCCESS)
    return nullptr;
  pixman_format_code_t format;
  switch (cairo_image_surface_get_format(s)) {
    case CAIRO_FORMAT_ARGB32:
      format = PIXMAN_a8r8g8b8;
      break;
    case CAIRO_FORMAT_RGB24:
      format = PIXMAN_x8r8g8b8;
      break;
    case CAIRO_FORMAT_A8:
      format = PIXMAN_a8;
      break;
    default:
      return nullptr;
  }
  auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
  if (!data) return nullptr;
  // The image borrows the surface's pixels, so it must not be used after the surface is gone.
  pixman_image_t* img = pixman_image_create_bits_no_clear(format, cairo_image_surface_get_width(s),
                                                          cairo_image_surface_get_height(s), data,
                                                          cairo_image_surface_get_stride(s));
  if (!img) return nullptr;
  // Once attached, the image is unreferenced by cairo along with the surface; if attaching fails,
  // that falls to the code below.
  if (cairo_surface_set_user_data(s, &key, img, [](void* p) {
        pixman_image_unref(static_cast<pixman_image_t*>(p));
      }) != CAIRO_STATUS_SUCCESS) {
    pixman_image_unref(img);
    return nullptr;
  }
  return img;
}

}  // namespace rt
