// qm-art-clips: draws every clip sheet into <out>/clips/<name>.png.
//   qm-art-clips --out <pack dir> --dejavu <font dir> --emoji <emoji font file>
#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "clipart/Sheets.h"
#include "rt/options.h"

// Returns 0 on success, 1 when drawing or writing fails and 2 when an option is missing.
int main(int argc, char** argv) {
  std::string out, dejavu, emoji;
  const char* const usage = "usage: qm-art-clips --out <dir> --dejavu <dir> --emoji <file>\n";
  rt::OptionReader reader("qm-art-clips", usage);
  reader.text("--out", out).text("--dejavu", dejavu).text("--emoji", emoji);
  if (auto status = reader.readOrExit(argc, argv)) return *status;
  if (out.empty() || dejavu.empty() || emoji.empty()) {
    std::fprintf(stderr, "qm-art-clips: --out, --dejavu and --emoji are needed\n%s", usage);
    return 2;
  }
  try {
    // The fonts are set before any sheet is rendered, since the draw functions put text and emoji
    // on the sheets.
    clipart::setFonts(dejavu, emoji);
    std::filesystem::create_directories(std::filesystem::path(out) / "clips");
    for (const auto& s : clipart::sheets()) {
      cairo_surface_t* img = clipart::render(s);
      std::string path = (std::filesystem::path(out) / clipart::packPath(s)).string();
      cairo_status_t st = cairo_surface_write_to_png(img, path.c_str());
      // The surface is released before the status is tested, so the early return needs no clean-up
      // of its own. The first failed write ends the run, leaving the images written so far in
      // place.
      cairo_surface_destroy(img);
      if (st != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qm-art-clips: %s\n", e.what());
    return 1;
  }
  return 0;
}
