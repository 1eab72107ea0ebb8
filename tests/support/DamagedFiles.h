// Damage that passes a look at a file's structure: a PNG whose compressed image data is garbage
// or whose header states another size, each behind valid checksums, and a WAV whose header states
// another sample rate. Each takes the bytes of a whole file and answers the damaged bytes.
#pragma once

#include <cstdint>
#include <string>

namespace testsupport {

namespace detail {

inline uint32_t crc32(const std::string& bytes, size_t from, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = from; i < from + n; ++i) {
    c ^= static_cast<unsigned char>(bytes[i]);
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}
inline uint32_t be32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 |
         uint32_t(uint8_t(b[at + 2])) << 8 | uint32_t(uint8_t(b[at + 3]));
}
inline void putBe32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (24 - 8 * i));
}
inline void putLe32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}
// Signs the chunk at `at` (its length field) again after its body changed.
inline void resign(std::string& png, size_t at) {
  const uint32_t length = be32(png, at);
  putBe32(png, at + 8 + length, crc32(png, at + 4, 4 + length));
}

}  // namespace detail

// The first IDAT's deflate blocks overwritten (a reserved block type), its checksum made good.
inline std::string garbledPng(std::string png) {
  for (size_t at = 8; at + 12 <= png.size(); at += 12 + detail::be32(png, at)) {
    if (png.compare(at + 4, 4, "IDAT") != 0) continue;
    const uint32_t length = detail::be32(png, at);
    for (uint32_t i = 2; i < length && i < 18; ++i) png[at + 8 + i] = '\xFF';
    detail::resign(png, at);
    break;
  }
  return png;
}

// The header's size changed to w x h, its checksum made good.
inline std::string resizedPng(std::string png, uint32_t w, uint32_t h) {
  detail::putBe32(png, 16, w);
  detail::putBe32(png, 20, h);
  detail::resign(png, 8);
  return png;
}

// The format chunk's sample rate (and byte rate with it) changed to `hz`.
inline std::string wavAtRate(std::string wav, uint32_t hz) {
  for (size_t at = 12; at + 24 <= wav.size();) {
    const uint32_t length = uint32_t(uint8_t(wav[at + 4])) | uint32_t(uint8_t(wav[at + 5])) << 8 |
                            uint32_t(uint8_t(wav[at + 6])) << 16 |
                            uint32_t(uint8_t(wav[at + 7])) << 24;
    if (wav.compare(at, 4, "fmt ") == 0) {
      const uint32_t blockAlign = uint32_t(uint8_t(wav[at + 20])) | uint32_t(uint8_t(wav[at + 21]))
                                                                        << 8;
      detail::putLe32(wav, at + 12, hz);
      detail::putLe32(wav, at + 16, hz * blockAlign);
      break;
    }
    at += 8 + length + (length & 1);
  }
  return wav;
}

}  // namespace testsupport
