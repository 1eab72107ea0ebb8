// A font loaded from its file (never a system default), ready for cairo text.
#pragma once

#include <cairo.h>

#include <string>

namespace art {

class FontFile {
 public:
  // Raises std::runtime_error when the file cannot be loaded.
  explicit FontFile(const std::string& path);
  ~FontFile();
  FontFile(const FontFile&) = delete;
  FontFile& operator=(const FontFile&) = delete;

  cairo_font_face_t* face() const { return face_; }

 private:
  cairo_font_face_t* face_ = nullptr;
};

// Draws `text` centred on (cx, cy) in the font at `size` pixels, using the current source.
void textCentred(cairo_t* cr, const FontFile& font, const char* text, double cx, double cy,
                 double size);

}  // namespace art
