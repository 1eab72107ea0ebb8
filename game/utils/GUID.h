// Identifier of a review, and a generator of identifier texts in the 8-4-4-4-12 form made from
// a SHA-1 digest of the time, the machine, a random number and a counter.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace utils {

class GUID {
 public:
  // Identifiers made so far by create().
  static double counter;

  // A new identifier text: 36 characters, upper-case hexadecimal digits.
  static std::string create();
  static std::string calculate(std::string_view text);
  // SHA-1 of the low byte of each UTF-16 unit of the (UTF-8) text, as 40 lower-case digits.
  static std::string hex_sha1(std::string_view text);
  static std::array<int32_t, 5> core_sha1(std::vector<int32_t> x, int32_t len);
  static int32_t sha1_ft(int32_t t, int32_t b, int32_t c, int32_t d);
  static int32_t sha1_kt(int32_t t);
  static int32_t safe_add(int32_t x, int32_t y);
  static int32_t rol(int32_t num, int32_t cnt);
  static std::vector<int32_t> str2binb(std::string_view text);
  static std::string binb2hex(const std::vector<int32_t>& binarray);
};

}  // namespace utils
