/*
 * Makes identifier texts by hashing a mixed string with SHA-1 and cutting the digest into dashed
 * groups. The text passes through str2binb into big-endian 32-bit words, core_sha1 pads and
 * digests them, and binb2hex writes the five resulting words as 40 digits. Words are stored
 * signed, while sums and rotations run on unsigned values, where wrapping is well defined.
 */
#include "utils/GUID.h"

#include <cctype>
#include <chrono>
#include <limits>

#include "rt/core.h"
#include "rt/numbers.h"

namespace utils {

namespace {

// What the identifier mixes in to tell machines apart.
constexpr const char* kMachineDescription = "OS=Linux&AR=x86_64&PT=Desktop";

uint32_t u(int32_t v) {
  return static_cast<uint32_t>(v);
}
int32_t s(uint32_t v) {
  return static_cast<int32_t>(v);
}

}  // namespace

double GUID::counter = 0;

std::string GUID::create() {
  double now = static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                       std::chrono::system_clock::now().time_since_epoch())
                                       .count());
  double r = rt::random();
  // The counter differs from call to call, so two calls in the same millisecond hash different
  // texts even with equal random draws.
  std::string text = rt::numberToString(now) + kMachineDescription +
                     rt::numberToString(r * std::numeric_limits<double>::max()) +
                     rt::numberToString(counter);
  counter = counter + 1;
  std::string digest = calculate(text);
  for (char& c : digest) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The groups use 32 of the 40 digits; the last eight, which are the fifth digest word, are
  // dropped.
  return digest.substr(0, 8) + "-" + digest.substr(8, 4) + "-" + digest.substr(12, 4) + "-" +
         digest.substr(16, 4) + "-" + digest.substr(20, 12);
}

std::string GUID::calculate(std::string_view text) {
  return hex_sha1(text);
}

std::string GUID::hex_sha1(std::string_view text) {
  std::vector<int32_t> words = str2binb(text);
  // Counts UTF-16 units rather than UTF-8 bytes, because str2binb stores one byte per unit; the
  // two must agree or the padding lands in the wrong place.
  int32_t bits = static_cast<int32_t>(rt::toUtf16(text).size() * 8);
  std::array<int32_t, 5> digest = core_sha1(std::move(words), bits);
  return binb2hex(std::vector<int32_t>(digest.begin(), digest.end()));
}

std::array<int32_t, 5> GUID::core_sha1(std::vector<int32_t> x, int32_t len) {
  // Close the message with a 1 bit and put its length in bits in the last word of its block.
  size_t last = static_cast<size_t>((((len + 64) >> 9) << 4) + 15);
  // Blocks are 16 words. A length of 440 bits gives last = 15, one block; 448 gives 31, because
  // the end mark and the length no longer fit in the first.
  if (x.size() < last + 1) x.resize(last + 1, 0);
  // The mark goes in the byte right after the text: 24 bits put 0x80 in the lowest byte of word 0,
  // and 32 bits put it in the top byte of word 1.
  x[static_cast<size_t>(len >> 5)] |= s(0x80u << ((24 - len % 32) & 31));
  x[last] = len;

  std::array<int32_t, 80> w{};
  int32_t a = 1732584193;
  int32_t b = -271733879;
  int32_t c = -1732584194;
  int32_t d = 271733878;
  int32_t e = -1009589776;

  for (size_t i = 0; i + 16 <= x.size(); i += 16) {
    int32_t olda = a;
    int32_t oldb = b;
    int32_t oldc = c;
    int32_t oldd = d;
    int32_t olde = e;
    for (int32_t j = 0; j < 80; ++j) {
      if (j < 16) {
        w[j] = x[i + static_cast<size_t>(j)];
      } else {
        w[j] = rol(w[j - 3] ^ w[j - 8] ^ w[j - 14] ^ w[j - 16], 1);
      }
      int32_t t = safe_add(safe_add(rol(a, 5), sha1_ft(j, b, c, d)),
                           safe_add(safe_add(e, w[j]), sha1_kt(j)));
      e = d;
      d = c;
      c = rol(b, 30);
      b = a;
      a = t;
    }
    // Adding the state from before the block chains the blocks, so each digest word depends on all
    // of the message so far.
    a = safe_add(a, olda);
    b = safe_add(b, oldb);
    c = safe_add(c, oldc);
    d = safe_add(d, oldd);
    e = safe_add(e, olde);
  }
  return {a, b, c, d, e};
}

int32_t GUID::sha1_ft(int32_t t, int32_t b, int32_t c, int32_t d) {
  if (t < 20) return (b & c) | (~b & d);
  if (t < 40) return b ^ c ^ d;
  if (t < 60) return (b & c) | (b & d) | (c & d);
  return b ^ c ^ d;
}

int32_t GUID::sha1_kt(int32_t t) {
  if (t < 20) return 1518500249;
  if (t < 40) return 1859775393;
  if (t < 60) return -1894007588;
  return -899497514;
}

int32_t GUID::safe_add(int32_t x, int32_t y) {
  return s(u(x) + u(y));
}

int32_t GUID::rol(int32_t num, int32_t cnt) {
  uint32_t n = u(num);
  uint32_t k = static_cast<uint32_t>(cnt) & 31u;
  // Without this exit the right shift would be by 32 bits, which is undefined for a 32-bit value.
  if (k == 0) return num;
  return s((n << k) | (n >> (32 - k)));
}

std::vector<int32_t> GUID::str2binb(std::string_view text) {
  std::u16string units = rt::toUtf16(text);
  // Rounds up to whole words, so 5 units take 2; an empty text gives none, and core_sha1 then adds
  // the whole block.
  std::vector<int32_t> bin((units.size() + 3) / 4, 0);
  for (size_t i = 0; i < units.size(); ++i) {
    uint32_t byte = static_cast<uint32_t>(units[i]) & 0xFFu;
    // The first unit takes the top byte: "abc" becomes 0x61626300.
    bin[i / 4] = s(u(bin[i / 4]) | (byte << (24 - 8 * (i % 4))));
  }
  return bin;
}

std::string GUID::binb2hex(const std::vector<int32_t>& binarray) {
  static const char* hexTab = "0123456789abcdef";
  std::string out;
  out.reserve(binarray.size() * 8);
  for (int32_t word : binarray) {
    // Goes from the highest four bits down and keeps leading zeros, so each word gives exactly
    // eight digits.
    for (int shift = 28; shift >= 0; shift -= 4) out += hexTab[(u(word) >> shift) & 0xF];
  }
  return out;
}

}  // namespace utils
