/*
 * Loads colour glyphs from a bitmap emoji font through FreeType and paints them with cairo. The
 * constructor opens the font and selects its first bitmap size; glyph() then converts each code
 * point once and keeps the result, and draw() paints from that cache, tinting a copy when asked.
 * paintCentred does the placement and also works for other image surfaces.
 */
#include "art/Emoji.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace art {

namespace {
// Glyphs are placed on a square canvas of the strike's line height so every emoji shares one
// em box and sizes compare across code points.
constexpr int kCanvas = 136;
}  // namespace

struct Emoji::Impl {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  // A std::map keeps its elements in place as others are added, so the references glyph() returns
  // stay valid until the Emoji is destroyed.
  std::map<char32_t, Surface> glyphs;
};

Emoji::Emoji(const std::string& fontFile) : impl_(std::make_unique<Impl>()) {
  if (FT_Init_FreeType(&impl_->lib)) throw std::runtime_error("FreeType did not start");
  if (FT_New_Face(impl_->lib, fontFile.c_str(), 0, &impl_->face))
    throw std::runtime_error("cannot open emoji font " + fontFile);
  if (impl_->face->num_fixed_sizes < 1 || FT_Select_Size(impl_->face, 0))
    throw std::runtime_error("emoji font has no bitmap strike: " + fontFile);
}

Emoji::~Emoji() {
  impl_->glyphs.clear();
  // The face must go before the library, because FT_Done_FreeType also closes faces that are still
  // open.
  if (impl_->face) FT_Done_Face(impl_->face);
  if (impl_->lib) FT_Done_FreeType(impl_->lib);
}

bool Emoji::has(char32_t cp) const {
  // FreeType returns index 0 for a character the font does not map.
  return FT_Get_Char_Index(impl_->face, cp) != 0;
}

// Returns the cached picture or builds it. A failure throws before anything is stored, so a later
// call tries again.
const Surface& Emoji::glyph(char32_t cp) {
  auto it = impl_->glyphs.find(cp);
  if (it != impl_->glyphs.end()) return it->second;
  FT_Face face = impl_->face;
  const FT_UInt index = FT_Get_Char_Index(face, cp);
  if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_COLOR | FT_LOAD_RENDER))
    throw std::runtime_error("emoji font lacks U+" + std::to_string(static_cast<unsigned>(cp)));
  // This bitmap belongs to the face's single glyph slot and is overwritten by the next load, hence
  // the copy below.
  const FT_Bitmap& bm = face->glyph->bitmap;
  if (bm.pixel_mode != FT_PIXEL_MODE_BGRA)
    throw std::runtime_error("emoji glyph is not colour: " + std::to_string(unsigned(cp)));
  // FreeType's BGRA is premultiplied, byte order B G R A: on a little-endian machine that is
  // exactly cairo's ARGB32.
  Surface s(kCanvas, kCanvas);
  cairo_surface_flush(s.get());
  const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
  // Centres the bitmap: 136 wide by 128 high gives offsets 0 and 4. A larger bitmap gives negative
  // offsets, and the range checks in the loops crop it evenly.
  const int ox = (kCanvas - w) / 2, oy = (kCanvas - h) / 2;
  unsigned char* dst = cairo_image_surface_get_data(s.get());
  std::memset(dst, 0, static_cast<size_t>(s.stride()) * kCanvas);
  for (int y = 0; y < h; ++y) {
    const int ty = y + oy;
    if (ty < 0 || ty >= kCanvas) continue;
    for (int x = 0; x < w; ++x) {
      const int tx = x + ox;
      if (tx < 0 || tx >= kCanvas) continue;
      std::memcpy(dst + ty * s.stride() + tx * 4, bm.buffer + y * bm.pitch + x * 4, 4);
    }
  }
  cairo_surface_mark_dirty(s.get());
  return impl_->glyphs.emplace(cp, std::move(s)).first->second;
}

void Emoji::draw(cairo_t* cr, char32_t cp, double cx, double cy, double size, double degrees,
                 bool flipX, const Recolour& fx) {
  const Surface& g = glyph(cp);
  if (fx.isIdentity()) {
    paintCentred(cr, g.get(), cx, cy, size, degrees, flipX);
    return;
  }
  // The tint goes on a clone, since the cached glyph is shared by every later draw. This costs a
  // full pixel pass per call.
  Surface tinted = g.clone();
  recolour(tinted, fx);
  paintCentred(cr, tinted.get(), cx, cy, size, degrees, flipX);
}

void paintCentred(cairo_t* cr, cairo_surface_t* src, double cx, double cy, double size,
                  double degrees, bool flipX, double alpha) {
  const double w = cairo_image_surface_get_width(src);
  const double h = cairo_image_surface_get_height(src);
  // size is the drawn height and the width follows in proportion: size 24 on a 136-pixel canvas
  // scales by about 0.18.
  const double k = size / h;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, degrees * M_PI / 180);
  // A negative x scale mirrors the picture. As the scale is set after the rotation, the mirroring
  // happens first and a flipped picture still turns by the given angle.
  cairo_scale(cr, flipX ? -k : k, k);
  cairo_set_source_surface(cr, src, -w / 2, -h / 2);
  // The filter belongs to the current source pattern, so it has to be set after the source.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  if (alpha >= 1)
    cairo_paint(cr);
  else
    cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
}

}  // namespace art
