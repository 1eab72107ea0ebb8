#include "rt/pngcheck.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "rt/core.h"
#include "rt/userfiles.h"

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
  static constexpr uint32_t kStart = 0xFFFFFFFFu;
  // The running value after n more bytes; start at kStart, and finish() gives the checksum.
  uint32_t update(uint32_t c, const unsigned char* p, size_t n) const {
    for (; n >= 8; n -= 8, p += 8) {
      const uint32_t lo = c ^ le32(p);
      const uint32_t hi = le32(p + 4);
      c = table_[7][lo & 0xFF] ^ table_[6][(lo >> 8) & 0xFF] ^ table_[5][(lo >> 16) & 0xFF] ^
          table_[4][lo >> 24] ^ table_[3][hi & 0xFF] ^ table_[2][(hi >> 8) & 0xFF] ^
          table_[1][(hi >> 16) & 0xFF] ^ table_[0][hi >> 24];
    }
    for (; n > 0; --n, ++p) c = table_[0][(c ^ *p) & 0xFF] ^ (c >> 8);
    return c;
  }
  static uint32_t finish(uint32_t c) { return c ^ 0xFFFFFFFFu; }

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
  if (!in) throw Error(readFault(errno));
  const auto end = in.tellg();
  if (end <= 0) throw Error(end == 0 ? "is empty" : "cannot be read");
  const uint64_t size = static_cast<uint64_t>(end);
  in.seekg(0);
  // Read a piece at a time: a damaged file of gigabytes is refused at its first bytes, and a
  // long one costs no more memory than a short one.
  auto read = [&in](unsigned char* to, size_t n) {
    if (!in.read(reinterpret_cast<char*>(to), static_cast<std::streamsize>(n)))
      throw Error("cannot be read");
  };
  unsigned char head[8];
  const size_t signature = static_cast<size_t>(std::min<uint64_t>(size, 8));
  read(head, signature);
  if (std::memcmp(head, kSignature, signature) != 0) throw Error("not a PNG picture");
  if (size <= 8) throw Error("cut short after its signature");

  static const Crc32 crc;
  std::vector<unsigned char> piece(64 * 1024);
  PngInfo info;
  bool haveData = false;
  uint64_t pos = 8;
  for (;;) {
    if (pos + 8 > size) throw Error("cut short before its end chunk");
    read(head, 8);
    const uint64_t length = be32(head);
    const std::string type(reinterpret_cast<const char*>(head + 4), 4);
    if (length > 0x7FFFFFFFu) throw Error("damaged: chunk " + type + " has an impossible length");
    if (pos + 12 + length > size) throw Error("cut short inside chunk " + type);
    // The header's body is kept; 13 bytes fit the first piece.
    unsigned char body[13] = {};
    uint32_t sum = crc.update(Crc32::kStart, head + 4, 4);
    for (uint64_t left = length; left > 0;) {
      const size_t n = static_cast<size_t>(std::min<uint64_t>(left, piece.size()));
      read(piece.data(), n);
      if (left == length) std::memcpy(body, piece.data(), std::min<size_t>(n, sizeof body));
      sum = crc.update(sum, piece.data(), n);
      left -= n;
    }
    unsigned char stored[4];
    read(stored, 4);
    if (Crc32::finish(sum) != be32(stored))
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
