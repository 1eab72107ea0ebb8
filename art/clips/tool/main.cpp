// qm-art-clips: draws every clip sheet into <out>/clips/<name>.png.
//   qm-art-clips --out <pack dir> --dejavu <font dir> --emoji <emoji font file>
#include <cairo.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "clipart/Sheets.h"

int main(int argc, char** argv) {
  std::string out, dejavu, emoji;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--out"))
      out = argv[i + 1];
    else if (!std::strcmp(argv[i], "--dejavu"))
      dejavu = argv[i + 1];
    else if (!std::strcmp(argv[i], "--emoji"))
      emoji = argv[i + 1];
  }
  if (out.empty() || dejavu.empty() || emoji.empty()) {
    std::fprintf(stderr, "usage: qm-art-clips --out <dir> --dejavu <dir> --emoji <file>\n");
    return 2;
  }
  try {
    clipart::setFonts(dejavu, emoji);
    std::filesystem::create_directories(std::filesystem::path(out) / "clips");
    for (const auto& s : clipart::sheets()) {
      cairo_surface_t* img = clipart::render(s);
      std::string path = (std::filesystem::path(out) / clipart::packPath(s)).string();
      cairo_status_t st = cairo_surface_write_to_png(img, path.c_str());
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
