// A cheap look at a PNG file: its size and whether it is whole, without decoding its pixels.
// Decoding every picture of a pack costs far more than walking its chunks and their checksums.
#pragma once

#include <filesystem>

namespace rt {

struct PngInfo {
  int width = 0, height = 0;
};

// Reads the signature, the header and every chunk up to IEND, checking each chunk's CRC. Raises
// Error saying what is wrong (missing, unreadable, not a PNG, cut short, damaged) without the
// file's name, which the caller knows.
PngInfo inspectPng(const std::filesystem::path& file);

}  // namespace rt
