#include "rt/pngcheck.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "rt/core.h"

namespace rt {

namespace {

// CRC-32 as PNG uses it (reflected, polynomial 0xEDB88320), eight bytes a step: a pack holds
// megabytes of pictures and start-up checks them all.
class Crc32 {
 public:
  Crc32() {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table_[0][i] = c;
    }
    for (uint32_t i = 0; i < 256; ++i)
      for (size_t t = 1; t < 8; ++t)
        table_[t][i] = (table_[t - 1][i] >> 8) ^ table_[0][table_[t - 1][i] & 0xFF];
  }
  uint32_t operator()(const unsigned char* p, size_t n) const {
    uint32_t c = 0xFFFFFFFFu;
    for (; n >= 8; n -= 8, p += 8) {
      const uint32_t lo = c ^ le32(p);
      const uint32_t hi = le32(p + 4);
      c = table_[7][lo & 0xFF] ^ table_[6][(lo >> 8) & 0xFF] ^ table_[5][(lo >> 16) & 0xFF] ^
          table_[4][lo >> 24] ^ table_[3][hi & 0xFF] ^ table_[2][(hi >> 8) & 0xFF] ^
          table_[1][(hi >> 16) & 0xFF] ^ table_[0][hi >> 24];
    }
    for (; n > 0; --n, ++p) c = table_[0][(c ^ *p) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
  }

 private:
  static uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  }
  std::array<std::array<uint32_t, 256>, 8> table_;
};

uint32_t be32(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// Bit depths the PNG format allows for each colour type.
bool validDepth(int colourType, int depth) {
  switch (colourType) {
    case 0:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
      return depth == 8 || depth == 16;
    default:
      return false;
  }
}

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

}  // namespace

PngInfo inspectPng(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) throw Error("missing");
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) throw Error("cannot be read");
  const auto end = in.tellg();
  if (end <= 0) throw Error(end == 0 ? "is empty" : "cannot be read");
  std::vector<unsigned char> bytes(static_cast<size_t>(end));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), end)) throw Error("cannot be read");
  const size_t size = bytes.size();
  const unsigned char* b = bytes.data();
  if (std::memcmp(b, kSignature, std::min<size_t>(size, 8)) != 0) throw Error("not a PNG picture");
  if (size <= 8) throw Error("cut short after its signature");

  static const Crc32 crc;
  PngInfo info;
  bool haveData = false;
  size_t pos = 8;
  for (;;) {
    if (pos + 8 > size) throw Error("cut short before its end chunk");
    const uint64_t length = be32(b + pos);
    const std::string type(reinterpret_cast<const char*>(b + pos + 4), 4);
    if (length > 0x7FFFFFFFu) throw Error("damaged: chunk " + type + " has an impossible length");
    if (pos + 12 + length > size) throw Error("cut short inside chunk " + type);
    const unsigned char* body = b + pos + 8;
    if (crc(b + pos + 4, 4 + length) != be32(body + length))
      throw Error("damaged: chunk " + type + " fails its checksum");
    if (pos == 8) {
      if (type != "IHDR" || length != 13) throw Error("damaged: no header chunk");
      info.width = static_cast<int>(std::min<uint32_t>(be32(body), 0x7FFFFFFF));
      info.height = static_cast<int>(std::min<uint32_t>(be32(body + 4), 0x7FFFFFFF));
      if (info.width == 0 || info.height == 0 || !validDepth(body[9], body[8]) || body[10] != 0 ||
          body[11] != 0 || body[12] > 1)
        throw Error("damaged: impossible header");
      if (info.width > kMaxPictureSide || info.height > kMaxPictureSide)
        throw Error("is " + std::to_string(info.width) + "x" + std::to_string(info.height) +
                    ", larger than a picture can be (" + std::to_string(kMaxPictureSide) +
                    " pixels a side)");
    } else if (type == "IDAT") {
      haveData = true;
    } else if (type == "IEND") {
      if (!haveData) throw Error("damaged: no image data");
      return info;
    }
    pos += 12 + length;
  }
}

cairo_surface_t* decodePng(const std::filesystem::path& file) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
  const cairo_status_t status = cairo_surface_status(s);
  if (status == CAIRO_STATUS_SUCCESS) return s;
  cairo_surface_destroy(s);
  // What the cheap look finds wrong (missing, cut short, too large...) says it best; otherwise
  // the codec refused what no checksum shows: the compressed image data. The codec's refusals
  // reach us as "out of memory", so only a picture that could need that much is said to.
  const PngInfo info = inspectPng(file);
  switch (status) {
    case CAIRO_STATUS_NO_MEMORY:
      if (uint64_t(info.width) * uint64_t(info.height) * 4 > (uint64_t(1) << 30))
        throw Error("too large to decode (out of memory)");
      [[fallthrough]];
    case CAIRO_STATUS_PNG_ERROR:
    case CAIRO_STATUS_READ_ERROR:
      throw Error("damaged: its image data cannot be decoded");
    default:
      throw Error(std::string("cannot be decoded (") + cairo_status_to_string(status) + ")");
  }
}

}  // namespace rt
