// Bit helpers for the MD5 digest: 32-bit rotations and the hexadecimal text of a word.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace com::adobe::utils {

class IntUtil {
 public:
  IntUtil() = default;

  static constexpr std::string_view hexChars = "0123456789abcdef";

  // Rotations of a 32-bit word; n is taken modulo 32.
  static int32_t rol(int32_t x, int32_t n);
  static int32_t ror(int32_t x, int32_t n);
  // The four bytes of n as eight hexadecimal digits (high nibble first in each byte), least
  // significant byte first unless bigEndian.
  static std::string toHex(int32_t n, bool bigEndian = false);
};

}  // namespace com::adobe::utils
