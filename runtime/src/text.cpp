// Text fields: word-wrapped layout with DejaVu Sans loaded from its font files (never a system
// default, so line counts and pixels are the same on every machine), painted with cairo.
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "rt/core.h"
#include "rt/display.h"
#include "rt/numbers.h"

#ifndef QM_DEJAVU_DIR
#error "QM_DEJAVU_DIR names the directory of the DejaVu font files"
#endif

namespace rt {

namespace {

// A text field leaves a 2-px gutter on every side of its text.
constexpr double kGutter = 2;

// Unhinted metrics and outlines: layout must not depend on the scale the field is drawn at.
const cairo_font_options_t* fontOptions() {
  static cairo_font_options_t* options = [] {
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
    return o;
  }();
  return options;
}

// The two faces of the runtime's one font family. FreeType and cairo keep them for the life of
// the process (cairo may hold the faces in its caches until exit, so they are never released).
class Fonts {
 public:
  static Fonts& get() {
    static Fonts fonts;
    return fonts;
  }
  cairo_font_face_t* face(bool bold) { return bold ? bold_.cairo : regular_.cairo; }
  FT_Face ftFace(bool bold) { return bold ? bold_.ft : regular_.ft; }

 private:
  struct Face {
    FT_Face ft = nullptr;
    cairo_font_face_t* cairo = nullptr;
  };
  Fonts() {
    if (FT_Init_FreeType(&library_) != 0) throw Error("cannot start the font rasteriser");
    regular_ = load("DejaVuSans.ttf");
    bold_ = load("DejaVuSans-Bold.ttf");
  }
  Face load(const char* file) {
    const std::string path = std::string(QM_DEJAVU_DIR) + "/" + file;
    Face f;
    if (FT_New_Face(library_, path.c_str(), 0, &f.ft) != 0) {
      std::error_code ec;
      throw Error("font " + path + ": " +
                  (std::filesystem::exists(path, ec) ? "cannot be loaded" : "missing"));
    }
    f.cairo = cairo_ft_font_face_create_for_ft_face(f.ft, 0);
    return f;
  }
  FT_Library library_ = nullptr;
  Face regular_, bold_;
};

// One face at one size: metrics and per-character glyph index and advance, for layout.
class SizedFont {
 public:
  SizedFont(bool bold, double size) : bold_(bold) {
    cairo_matrix_t fontMatrix, ctm;
    cairo_matrix_init_scale(&fontMatrix, size, size);
    cairo_matrix_init_identity(&ctm);
    scaled_ = cairo_scaled_font_create(Fonts::get().face(bold), &fontMatrix, &ctm, fontOptions());
    cairo_font_extents_t fe;
    cairo_scaled_font_extents(scaled_, &fe);
    ascent = fe.ascent;
    descent = fe.descent;
    // Printable ASCII measured up front: a field showing a character for the first time (a new
    // order, a score) would otherwise add a node to the cache in the middle of play.
    glyphs_.reserve(256);
    for (char32_t cp = 0x20; cp < 0x7F; ++cp) glyph(cp);
  }
  ~SizedFont() { cairo_scaled_font_destroy(scaled_); }
  SizedFont(const SizedFont&) = delete;
  SizedFont& operator=(const SizedFont&) = delete;

  struct GlyphInfo {
    unsigned long index;
    double advance;
  };
  const GlyphInfo& glyph(char32_t cp) {
    auto it = glyphs_.find(cp);
    if (it != glyphs_.end()) return it->second;
    cairo_glyph_t g{FT_Get_Char_Index(Fonts::get().ftFace(bold_), cp), 0, 0};
    cairo_text_extents_t te;
    cairo_scaled_font_glyph_extents(scaled_, &g, 1, &te);
    return glyphs_.emplace(cp, GlyphInfo{g.index, te.x_advance}).first->second;
  }

  double ascent = 0, descent = 0;

  // Shared per (bold, size): fields at the same size measure with the same cache.
  static SizedFont& get(bool bold, double size) {
    static std::map<std::pair<bool, double>, std::unique_ptr<SizedFont>> fonts;
    auto& f = fonts[{bold, size}];
    if (!f) f = std::make_unique<SizedFont>(bold, size);
    return *f;
  }

 private:
  bool bold_;
  cairo_scaled_font_t* scaled_ = nullptr;
  std::unordered_map<char32_t, GlyphInfo> glyphs_;
};

struct CodePoint {
  char32_t cp;
  size_t begin, end;  // byte range in the UTF-8 text
};

// UTF-8 to code points, into `out`; a malformed sequence becomes U+FFFD and decoding goes on.
void decode(std::string_view s, std::vector<CodePoint>& out) {
  out.clear();
  // The list is kept between texts: room to spare, so a text a little longer next time fits.
  if (out.capacity() < s.size()) out.reserve(std::max<size_t>(256, s.size() + s.size() / 2));
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    bool ok = len > 0 && i + len <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c >> 6) != 2) ok = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (!ok) {
      out.push_back({0xFFFD, i, i + 1});
      ++i;
      continue;
    }
    out.push_back({cp, i, i + len});
    i += len;
  }
}

}  // namespace

// Bytes a line's copy keeps room for from the first: a field's lines change with its text.
constexpr size_t kLineRoom = 48;

struct TextField::Layout {
  std::vector<std::string> lines;
  // Lines a shorter text left over, with their room, for a longer one to take again.
  std::vector<std::string> spareLines;
  std::vector<cairo_glyph_t> glyphs;
  double lineHeight = 0;
  double textWidth = 0;
  bool brokenWord = false;
};

TextField::TextField(double width, double height, TextFormat fmt)
    : width_(width), height_(height), format_(std::move(fmt)) {
  setKind(Kind::Text);
}

void TextField::changed() {
  laidOut_ = false;
  invalidateContent();
}

void TextField::setText(std::string_view t) {
  if (t == text_) return;
  // In the field's own buffer, with room to spare: a text set every so often (an order, a
  // remark) allocates once, not at each longer one.
  if (text_.capacity() < t.size()) text_.reserve(std::max(kLineRoom, t.size() + t.size() / 2));
  text_.assign(t);
  changed();
}

size_t TextField::length() const {
  return utf16Length(text_);
}

void TextField::setWidth(double w) {
  if (w == width_) return;
  width_ = w;
  changed();
}

void TextField::setHeight(double h) {
  if (h == height_) return;
  height_ = h;
  invalidateContent();
}

void TextField::setDefaultTextFormat(const TextFormat& f) {
  const TextFormat& o = format_;
  if (f.font == o.font && f.size == o.size && f.color == o.color && f.bold == o.bold &&
      f.align == o.align && f.leading == o.leading)
    return;
  format_ = f;
  changed();
}

void TextField::setTextColor(uint32_t rgb) {
  if (rgb == format_.color) return;
  format_.color = rgb;
  invalidateContent();  // glyphs stay where they are
}

void TextField::setWordWrap(bool w) {
  if (w == wordWrap_) return;
  wordWrap_ = w;
  changed();
}

int TextField::numLines() const {
  return static_cast<int>(layout().lines.size());
}

const std::vector<std::string>& TextField::lines() const {
  return layout().lines;
}

TextField::Layout& TextField::buffers() const {
  if (!layout_) {
    layout_ = std::make_shared<Layout>();
    layout_->lines.reserve(4);  // most fields show a line or two
    layout_->spareLines.reserve(4);
  }
  return *layout_;
}

void TextField::reserve(size_t bytes, size_t lines) {
  if (text_.capacity() < bytes) text_.reserve(bytes);
  Layout& room = buffers();
  // A glyph a byte at most.
  if (room.glyphs.capacity() < bytes) room.glyphs.reserve(bytes);
  room.lines.reserve(lines);
  room.spareLines.reserve(lines);
  while (room.lines.size() + room.spareLines.size() < lines)
    room.spareLines.emplace_back().reserve(std::max(kLineRoom, bytes));
}

const TextField::Layout& TextField::layout() const {
  if (laidOut_) return *layout_;
  // Laid out again in the same buffers: a field whose text changes every so often (a score, an
  // order) does not allocate for it once its buffers are big enough.
  Layout* out = &buffers();
  out->glyphs.clear();
  out->textWidth = 0;
  out->brokenWord = false;
  size_t lineCount = 0;
  SizedFont& font = SizedFont::get(format_.bold, format_.size);
  out->lineHeight = font.ascent + font.descent + format_.leading;
  const double avail = width_ - 2 * kGutter;
  thread_local std::vector<CodePoint> cps;
  decode(text_, cps);
  // A glyph a code point at most; with headroom, so a text a little longer next time fits.
  if (out->glyphs.capacity() < cps.size())
    out->glyphs.reserve(std::max<size_t>(64, cps.size() + cps.size() / 2));

  struct Piece {
    size_t begin, end;  // code point range shown on the line (trailing blanks excluded)
  };
  thread_local std::vector<Piece> pieces;
  pieces.clear();
  auto advance = [&](size_t i) {
    const char32_t cp = cps[i].cp == '\t' ? U' ' : cps[i].cp;
    return font.glyph(cp).advance;
  };
  auto isBlank = [&](size_t i) { return cps[i].cp == ' ' || cps[i].cp == '\t'; };
  // Hanging blanks at the end of a line take no room.
  auto trimEnd = [&](size_t b, size_t e) {
    while (e > b && isBlank(e - 1)) --e;
    return e;
  };

  size_t para = 0;
  while (true) {
    size_t paraEnd = para;
    while (paraEnd < cps.size() && cps[paraEnd].cp != '\n' && cps[paraEnd].cp != '\r') ++paraEnd;
    size_t lineStart = para;
    double x = 0;
    size_t breakAt = para;  // start of the latest word that follows other words on the line
    bool ink = false;       // the line has a non-blank so far
    for (size_t i = para; i < paraEnd; ++i) {
      const double adv = advance(i);
      if (isBlank(i)) {
        x += adv;
        if (ink && i + 1 < paraEnd && !isBlank(i + 1)) breakAt = i + 1;
        continue;
      }
      if (wordWrap_ && i > lineStart && x + adv > avail) {
        // Break before the word that does not fit, or inside a word longer than the line.
        const size_t next = breakAt > lineStart ? breakAt : i;
        if (next == i && !isBlank(i - 1)) out->brokenWord = true;
        pieces.push_back({lineStart, trimEnd(lineStart, next)});
        // Lay the moved word out again: it may itself need breaking.
        lineStart = breakAt = next;
        x = 0;
        ink = false;
        i = next - 1;
        continue;
      }
      ink = true;
      x += adv;
    }
    pieces.push_back({lineStart, paraEnd});
    if (paraEnd >= cps.size()) break;
    // "\r\n" is one break.
    para = paraEnd + 1;
    if (cps[paraEnd].cp == '\r' && para < cps.size() && cps[para].cp == '\n') ++para;
  }

  for (size_t n = 0; n < pieces.size(); ++n) {
    const Piece& p = pieces[n];
    const size_t visibleEnd = trimEnd(p.begin, p.end);
    double width = 0;
    for (size_t i = p.begin; i < visibleEnd; ++i) width += advance(i);
    out->textWidth = std::max(out->textWidth, width);
    double x = kGutter;
    if (format_.align == TextAlign::Center) x = kGutter + (avail - width) / 2;
    if (format_.align == TextAlign::Right) x = width_ - kGutter - width;
    const double baseline = kGutter + font.ascent + static_cast<double>(n) * out->lineHeight;
    for (size_t i = p.begin; i < p.end; ++i) {
      const double adv = advance(i);
      if (!isBlank(i)) {
        out->glyphs.push_back({font.glyph(cps[i].cp).index, x, baseline});
      }
      x += adv;
    }
    const size_t b = p.begin < cps.size() ? cps[p.begin].begin : text_.size();
    const size_t e = p.end > p.begin ? cps[p.end - 1].end : b;
    if (lineCount == out->lines.size()) {
      if (out->spareLines.empty()) {
        out->lines.emplace_back().reserve(kLineRoom);
      } else {
        out->lines.push_back(std::move(out->spareLines.back()));
        out->spareLines.pop_back();
      }
    }
    out->lines[lineCount].assign(text_, b, e - b);
    ++lineCount;
  }
  while (out->lines.size() > lineCount) {
    out->spareLines.push_back(std::move(out->lines.back()));
    out->lines.pop_back();
  }
  laidOut_ = true;
  return *layout_;
}

double TextField::textWidth() const {
  return layout().textWidth;
}

double TextField::textHeight() const {
  const Layout& l = layout();
  return l.lineHeight * static_cast<double>(l.lines.size());
}

bool TextField::showsAllText() const {
  const Layout& l = layout();
  // Lines are laid out from the top gutter; the last one shows whole while it ends inside the
  // field.
  return !l.brokenWord && l.textWidth <= width_ - 2 * kGutter && kGutter + textHeight() <= height_;
}

void TextField::paint(cairo_t* cr) const {
  const Layout& l = layout();
  if (l.glyphs.empty()) return;
  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, width_, height_);
  cairo_clip(cr);
  cairo_set_font_face(cr, Fonts::get().face(format_.bold));
  cairo_set_font_size(cr, format_.size);
  cairo_set_font_options(cr, fontOptions());
  const uint32_t c = format_.color;
  cairo_set_source_rgb(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                       (c & 0xFF) / 255.0);
  cairo_show_glyphs(cr, l.glyphs.data(), static_cast<int>(l.glyphs.size()));
  cairo_restore(cr);
}

void loadFonts() {
  Fonts::get();
}

double textWidth(std::string_view text, const TextFormat& format) {
  SizedFont& font = SizedFont::get(format.bold, format.size);
  double width = 0;
  thread_local std::vector<CodePoint> cps;
  decode(text, cps);
  for (const CodePoint& c : cps) width += font.glyph(c.cp).advance;
  return width;
}

}  // namespace rt
