// The MD5 digest (RFC 1321) of a text, as 32 lower-case hexadecimal characters. Each character
// counts as one byte: the low 8 bits of its UTF-16 code (the text is not encoded as UTF-8), so
// the score signature matches what the score service computes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class MD5 {
 public:
  // Digests `text` (UTF-8) and writes "_hash: <digest>" to the log.
  explicit MD5(std::string_view text);

  // The digest.
  const std::string& init() const { return _hash; }

  // The digest without the log line.
  static std::string digest(std::string_view text);
  static std::string digest(std::u16string_view units);

  // The padded message as little-endian 32-bit words, from the low byte of each unit.
  static std::vector<int32_t> createBlocks(std::u16string_view units);

  static int32_t f(int32_t x, int32_t y, int32_t z);
  static int32_t g(int32_t x, int32_t y, int32_t z);
  static int32_t h(int32_t x, int32_t y, int32_t z);
  static int32_t i(int32_t x, int32_t y, int32_t z);
  using Aux = int32_t (*)(int32_t, int32_t, int32_t);
  static int32_t transform(Aux func, int32_t a, int32_t b, int32_t c, int32_t d, int32_t x,
                           int32_t s, int32_t t);
  static int32_t ff(int32_t a, int32_t b, int32_t c, int32_t d, int32_t x, int32_t s, int32_t t);
  static int32_t gg(int32_t a, int32_t b, int32_t c, int32_t d, int32_t x, int32_t s, int32_t t);
  static int32_t hh(int32_t a, int32_t b, int32_t c, int32_t d, int32_t x, int32_t s, int32_t t);
  static int32_t ii(int32_t a, int32_t b, int32_t c, int32_t d, int32_t x, int32_t s, int32_t t);

  std::string _hash;
};
