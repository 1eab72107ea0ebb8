/*
 * Opens a font file with FreeType, wraps it as a cairo font face, and draws text centred on a
 * point. The FreeType handles travel with the cairo face as user data, so they live as long as
 * cairo needs them.
 */
#include "art/FontFile.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdexcept>

namespace art {

namespace {

struct Owned {
  FT_Library lib;
  FT_Face face;
};

// cairo compares the key's address, not its contents.
const cairo_user_data_key_t kOwnedKey{};

// cairo may keep the font face past our destructor; the FreeType objects go when it does.
void releaseOwned(void* p) {
  auto* o = static_cast<Owned*>(p);
  FT_Done_Face(o->face);
  FT_Done_FreeType(o->lib);
  delete o;
}

}  // namespace

FontFile::FontFile(const std::string& path) {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib)) throw std::runtime_error("FreeType did not start");
  FT_Face face = nullptr;
  if (FT_New_Face(lib, path.c_str(), 0, &face)) {
    FT_Done_FreeType(lib);
    throw std::runtime_error("cannot open font " + path);
  }
  face_ = cairo_ft_font_face_create_for_ft_face(face, 0);
  auto* owned = new Owned{lib, face};
  if (cairo_font_face_set_user_data(face_, &kOwnedKey, owned, releaseOwned) !=
      CAIRO_STATUS_SUCCESS) {
    releaseOwned(owned);
    cairo_font_face_destroy(face_);
    throw std::runtime_error("cannot use font " + path);
  }
}

FontFile::~FontFile() {
  // Gives up only our own reference; releaseOwned runs once cairo drops the last one.
  cairo_font_face_destroy(face_);
}

void textCentred(cairo_t* cr, const FontFile& font, const char* text, double cx, double cy,
                 double size) {
  cairo_save(cr);
  cairo_set_font_face(cr, font.face());
  cairo_set_font_size(cr, size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text, &ext);
  // Centres the ink rather than the advance box: with width 40, bearing 2 and cx 75 the origin is
  // 53 and the ink covers 55 to 95.
  cairo_move_to(cr, cx - ext.width / 2 - ext.x_bearing, cy - ext.height / 2 - ext.y_bearing);
  cairo_show_text(cr, text);
  cairo_restore(cr);
}

}  // namespace art
