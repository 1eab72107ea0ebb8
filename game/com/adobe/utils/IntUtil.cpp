/*
 * Rotates words and prints them as hex through unsigned copies, so right shifts bring in zeros,
 * not copies of the sign bit.
 */
#include "com/adobe/utils/IntUtil.h"

namespace com::adobe::utils {

int32_t IntUtil::rol(int32_t x, int32_t n) {
  const uint32_t v = static_cast<uint32_t>(x);
  // The mask also brings negative counts into 0 to 31: -1 becomes 31, the same turn as ror by 1.
  const unsigned s = static_cast<uint32_t>(n) & 31u;
  // Zero is handled apart because v >> 32 would be undefined.
  return static_cast<int32_t>(s == 0 ? v : (v << s) | (v >> (32 - s)));
}

int32_t IntUtil::ror(int32_t x, int32_t n) {
  const uint32_t v = static_cast<uint32_t>(x);
  const unsigned s = static_cast<uint32_t>(n) & 31u;
  return static_cast<int32_t>(s == 0 ? v : (v >> s) | (v << (32 - s)));
}

std::string IntUtil::toHex(int32_t n, bool bigEndian) {
  const uint32_t v = static_cast<uint32_t>(n);
  std::string s;
  s.reserve(8);
  for (int k = 0; k < 4; ++k) {
    // 0x12345678 gives "78563412" by default, "12345678" with bigEndian.
    const int byte = bigEndian ? 3 - k : k;
    const uint32_t b = (v >> (8 * byte)) & 0xFF;
    s += hexChars[b >> 4];
    s += hexChars[b & 15];
  }
  return s;
}

}  // namespace com::adobe::utils
