// A cheap look at a PNG file: its size and whether it is whole, without decoding its pixels.
// Decoding every picture of a pack costs far more than walking its chunks and their checksums.
#pragma once

#include <filesystem>

typedef struct _cairo_surface cairo_surface_t;

namespace rt {

// The renderer's image surfaces are at most this many pixels a side.
constexpr int kMaxPictureSide = 32767;

struct PngInfo {
  int width = 0, height = 0;
};

// Reads the signature, the header and every chunk up to IEND, checking each chunk's CRC, and
// refuses a size the renderer cannot take. Raises Error saying what is wrong (missing,
// unreadable, not a PNG, cut short, damaged, too large) without the file's name, which the
// caller knows. Data damaged behind valid checksums passes: only decoding finds it.
PngInfo inspectPng(const std::filesystem::path& file);

// Decodes the picture into a new image surface the caller owns. Raises Error as inspectPng does,
// with "damaged: its image data cannot be decoded" for data the codec refuses.
cairo_surface_t* decodePng(const std::filesystem::path& file);

}  // namespace rt
