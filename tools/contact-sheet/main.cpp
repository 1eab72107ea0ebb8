// qm-contact-sheet: lays out the pictures of an art pack on one PNG.
//
//   qm-contact-sheet --pack DIR --dejavu DIR --out FILE.png
//                    [--scales | --dishes] [--first N] [--count N] [--key KEY]...
//
// Default: the sheets at full size, then every dish strip at half size. --scales shows each
// dish as the game does: one frame at 1.0 and 0.66, and the whole strip at 0.45. --dishes
// leaves the sheets out.
#include <cairo.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "art/FontFile.h"
#include "art/Surface.h"
#include "rt/options.h"

namespace fs = std::filesystem;

namespace {

// One manifest entry, with its file path already joined to the pack folder. The dish test goes by
// shape alone: six frames, each 150 wide, make a strip 900 wide. The layout below relies on those
// two numbers, so change them together.
struct Pic {
  std::string key;
  fs::path file;
  int width, height, frameW, frameH, frames;
  bool dish() const { return frameW == 150 && frames == 6; }
};

// Here y is the text baseline, not its top. Callers pass the top of the row plus 12, which keeps
// 12-unit text inside the 16-unit label row.
void label(cairo_t* cr, const art::FontFile& font, const std::string& text, double x, double y) {
  cairo_save(cr);
  cairo_set_font_face(cr, font.face());
  cairo_set_font_size(cr, 12);
  cairo_set_source_rgb(cr, 1, 0.95, 0.85);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, text.c_str());
  cairo_restore(cr);
}

// Paints a picture with its top left corner at x, y. The values sx, sw and sh are in the picture's
// own pixels, because the clip is set after the scaling; with sw at 0 or below, the whole picture
// is painted.
void paintScaled(cairo_t* cr, cairo_surface_t* s, double x, double y, double scale, double sx = 0,
                 double sw = -1, double sh = -1) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, scale, scale);
  if (sw > 0) {
    cairo_rectangle(cr, 0, 0, sw, sh);
    cairo_clip(cr);
  }
  // Shifting the source left by sx brings that column to the origin: sx 150 with sw 150 shows only
  // the second frame of a dish strip. The filter belongs to the source pattern, so it has to be
  // set after the source.
  cairo_set_source_surface(cr, s, -sx, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);
}

}  // namespace

int main(int argc, char** argv) {
  std::string pack, dejavu, out;
  bool scales = false, dishesOnly = false;
  int first = 0, count = 1000;
  std::set<std::string> keys;
  const char* const usage =
      "usage: qm-contact-sheet --pack DIR --dejavu DIR --out FILE.png [--scales | --dishes]"
      " [--first N] [--count N] [--key KEY]...\n";
  // The reader fills 64-bit numbers. Their upper limit of INT32_MAX lets both be cast back to int
  // below without loss.
  int64_t firstN = first, countN = count;
  rt::OptionReader reader("qm-contact-sheet", usage);
  reader.text("--pack", pack)
      .text("--dejavu", dejavu)
      .text("--out", out)
      .flag("--scales", scales)
      .flag("--dishes", dishesOnly)
      .number("--first", 0, INT32_MAX, firstN)
      .number("--count", 0, INT32_MAX, countN)
      .custom(
          "--key",
          [&keys](std::string_view v, std::string&) {
            keys.insert(std::string(v));
            return true;
          },
          true);
  if (auto status = reader.readOrExit(argc, argv)) return *status;
  first = static_cast<int>(firstN);
  count = static_cast<int>(countN);
  // A bad command line ends with status 2, while a failure caught during loading or drawing ends
  // with 1.
  if (pack.empty() || dejavu.empty() || out.empty()) {
    std::cerr << "qm-contact-sheet: --pack, --dejavu and --out are needed\n" << usage;
    return 2;
  }
  try {
    std::ifstream mf(fs::path(pack) / "pictures" / "manifest.json");
    if (!mf) throw std::runtime_error("no picture manifest in " + pack);
    const nlohmann::json manifest = nlohmann::json::parse(mf);
    std::vector<Pic> sheets, dishes;
    for (const auto& m : manifest) {
      Pic p{m["key"],        fs::path(pack) / m["file"].get<std::string>(),
            m["width"],      m["height"],
            m["frameWidth"], m["frameHeight"],
            m["frames"]};
      // An empty key set lets every picture through. This filter runs before --first and --count,
      // so those count only the dishes that were kept.
      if (!keys.empty() && !keys.count(p.key)) continue;
      (p.dish() ? dishes : sheets).push_back(p);
    }
    // Clamping to the list size makes a --first past the end give no dishes instead of an iterator
    // beyond the end. With 10 dishes, --first 4 and --count 3 leave the fifth to the seventh.
    // Sheets are not affected by either option.
    dishes.erase(dishes.begin(), dishes.begin() + std::min<size_t>(first, dishes.size()));
    if (dishes.size() > size_t(count)) dishes.resize(count);
    if (scales || dishesOnly) sheets.clear();

    const art::FontFile font((fs::path(dejavu) / "DejaVuSans.ttf").string());
    const int pad = 8, labelH = 16;
    // rows: sheets one per row at 2x (they are small), dishes two per row at 0.5, or one per
    // row in --scales mode
    int width = 0, height = pad;
    for (const Pic& p : sheets) {
      width = std::max(width, p.width * 2 + 2 * pad);
      height += p.height * 2 + labelH + pad;
    }
    const double ds = 0.5;
    // In --scales mode the row holds 150, 99 (150 at 0.66) and 405 (900 at 0.45) plus four pads,
    // 686 in all. Otherwise it holds two half-size strips: 2 * (450 + 8) + 8 = 924.
    const int dishRowW = scales ? 150 + 99 + 405 + 4 * pad : int(2 * (900 * ds + pad) + pad);
    // A row is 150 + 16 + 8 = 174 high in --scales mode and 75 + 16 + 8 = 99 otherwise.
    const int dishRowH = (scales ? 150 : int(150 * ds)) + labelH + pad;
    const int perRow = scales ? 1 : 2;
    width = std::max(width, dishRowW);
    // The division rounds up, so five dishes at two per row take three rows.
    height += int((dishes.size() + perRow - 1) / perRow) * dishRowH + pad;

    art::Surface canvas(width, height);
    art::Context cr(canvas);
    cairo_set_source_rgb(cr, 0.32, 0.26, 0.23);  // a warm dark counter top
    cairo_paint(cr);
    double y = pad;
    for (const Pic& p : sheets) {
      art::Surface s(cairo_image_surface_create_from_png(p.file.c_str()));
      label(cr, font,
            p.key + "  " + std::to_string(p.frames) + " frames of " + std::to_string(p.frameW) +
                "x" + std::to_string(p.frameH),
            pad, y + 12);
      y += labelH;
      cairo_save(cr);
      // A lighter panel behind the sheet shows its full extent even where the picture is
      // transparent.
      cairo_rectangle(cr, pad, y, p.width * 2, p.height * 2);
      cairo_set_source_rgb(cr, 0.45, 0.4, 0.36);
      cairo_fill(cr);
      cairo_restore(cr);
      paintScaled(cr, s.get(), pad, y, 2);
      y += p.height * 2 + pad;
    }
    for (size_t i = 0; i < dishes.size(); ++i) {
      const Pic& p = dishes[i];
      art::Surface s(cairo_image_surface_create_from_png(p.file.c_str()));
      // With one dish per row the remainder is 0, so x stays at the left pad. With two, the second
      // column starts at 8 + 458 = 466.
      const double x = pad + (i % perRow) * (900 * ds + pad);
      const double ry = y + (i / perRow) * dishRowH;
      // Adding first back keeps a dish's number the same whichever part of the list is drawn:
      // after --first 4 the captions start at 5.
      label(cr, font, std::to_string(first + i + 1) + " " + p.key, x, ry + 12);
      if (scales) {
        // The full-size picture is the second frame and the 0.66 one is the third, at strip
        // offsets 150 and 300. The last call passes no crop and so paints the whole strip.
        paintScaled(cr, s.get(), x, ry + labelH, 1.0, 150, 150, 150);
        paintScaled(cr, s.get(), x + 150 + pad, ry + labelH, 0.66, 300, 150, 150);
        paintScaled(cr, s.get(), x + 150 + 99 + 2 * pad, ry + labelH, 0.45);
      } else {
        paintScaled(cr, s.get(), x, ry + labelH, ds);
      }
    }
    canvas.writePng(out);
  } catch (const std::exception& e) {
    std::cerr << "qm-contact-sheet: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
