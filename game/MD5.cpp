/*
 * Computes the MD5 digest of a text and gives it as hexadecimal. The text is turned into UTF-16
 * units, createBlocks packs the low byte of each into padded blocks of sixteen words, and digest
 * runs every block through 64 steps that update four running words. ff, gg, hh and ii are the
 * steps of the four passes; each hands its own mixing function to transform. The blocks must be
 * taken in order, since each starts from the words the previous one left.
 */
#include "MD5.h"

#include "com/adobe/utils/IntUtil.h"
#include "rt/core.h"
#include "rt/numbers.h"

using com::adobe::utils::IntUtil;

namespace {

// Sums wrap modulo 2^32.
int32_t add(int32_t a, int32_t b) {
  // Signed overflow is undefined in C++, so the sum is made on unsigned values: 0x7FFFFFFF plus 1
  // gives the bits 0x80000000.
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

// Constructing an object also traces the hash; the static digest functions return it without a
// trace.
MD5::MD5(std::string_view text) : _hash(digest(text)) {
  rt::trace("_hash: " + _hash);
}

// Hashes one byte per UTF-16 unit, not the bytes of the given string. For ASCII text the two are
// the same; for other characters the result differs from an MD5 of the UTF-8 bytes.
std::string MD5::digest(std::string_view text) {
  return digest(rt::toUtf16(text));
}

std::string MD5::digest(std::u16string_view units) {
  const std::vector<int32_t> x = createBlocks(units);
  // The size is a multiple of 16 and at least 16, even for an empty text, so x[k + 15] below stays
  // in range.
  int32_t a = 0x67452301;
  int32_t b = static_cast<int32_t>(0xEFCDAB89u);
  int32_t c = static_cast<int32_t>(0x98BADCFEu);
  int32_t d = 0x10325476;
  // Keeps the bit pattern of constants above 0x7FFFFFFF, which become negative numbers.
  auto t = [](uint32_t v) { return static_cast<int32_t>(v); };

  for (size_t k = 0; k < x.size(); k += 16) {
    // The words as they were before this block, needed for the additions at its end.
    const int32_t aa = a, bb = b, cc = c, dd = d;

    // First pass, taking the block's words in order. The four variables change places from line to
    // line, so each step overwrites one of them and the next step reads the result; the steps
    // cannot be reordered.
    a = ff(a, b, c, d, x[k + 0], 7, t(0xd76aa478));
    d = ff(d, a, b, c, x[k + 1], 12, t(0xe8c7b756));
    c = ff(c, d, a, b, x[k + 2], 17, t(0x242070db));
    b = ff(b, c, d, a, x[k + 3], 22, t(0xc1bdceee));
    a = ff(a, b, c, d, x[k + 4], 7, t(0xf57c0faf));
    d = ff(d, a, b, c, x[k + 5], 12, t(0x4787c62a));
    c = ff(c, d, a, b, x[k + 6], 17, t(0xa8304613));
    b = ff(b, c, d, a, x[k + 7], 22, t(0xfd469501));
    a = ff(a, b, c, d, x[k + 8], 7, t(0x698098d8));
    d = ff(d, a, b, c, x[k + 9], 12, t(0x8b44f7af));
    c = ff(c, d, a, b, x[k + 10], 17, t(0xffff5bb1));
    b = ff(b, c, d, a, x[k + 11], 22, t(0x895cd7be));
    a = ff(a, b, c, d, x[k + 12], 7, t(0x6b901122));
    d = ff(d, a, b, c, x[k + 13], 12, t(0xfd987193));
    c = ff(c, d, a, b, x[k + 14], 17, t(0xa679438e));
    b = ff(b, c, d, a, x[k + 15], 22, t(0x49b40821));

    // Second pass: the word index starts at 1 and goes up by 5 modulo 16, giving 1, 6, 11, 0, 5
    // and so on, so each word is used once.
    a = gg(a, b, c, d, x[k + 1], 5, t(0xf61e2562));
    d = gg(d, a, b, c, x[k + 6], 9, t(0xc040b340));
    c = gg(c, d, a, b, x[k + 11], 14, t(0x265e5a51));
    b = gg(b, c, d, a, x[k + 0], 20, t(0xe9b6c7aa));
    a = gg(a, b, c, d, x[k + 5], 5, t(0xd62f105d));
    d = gg(d, a, b, c, x[k + 10], 9, t(0x02441453));
    c = gg(c, d, a, b, x[k + 15], 14, t(0xd8a1e681));
    b = gg(b, c, d, a, x[k + 4], 20, t(0xe7d3fbc8));
    a = gg(a, b, c, d, x[k + 9], 5, t(0x21e1cde6));
    d = gg(d, a, b, c, x[k + 14], 9, t(0xc33707d6));
    c = gg(c, d, a, b, x[k + 3], 14, t(0xf4d50d87));
    b = gg(b, c, d, a, x[k + 8], 20, t(0x455a14ed));
    a = gg(a, b, c, d, x[k + 13], 5, t(0xa9e3e905));
    d = gg(d, a, b, c, x[k + 2], 9, t(0xfcefa3f8));
    c = gg(c, d, a, b, x[k + 7], 14, t(0x676f02d9));
    b = gg(b, c, d, a, x[k + 12], 20, t(0x8d2a4c8a));

    // Third pass: the index starts at 5 and goes up by 3 modulo 16, giving 5, 8, 11, 14, 1.
    a = hh(a, b, c, d, x[k + 5], 4, t(0xfffa3942));
    d = hh(d, a, b, c, x[k + 8], 11, t(0x8771f681));
    c = hh(c, d, a, b, x[k + 11], 16, t(0x6d9d6122));
    b = hh(b, c, d, a, x[k + 14], 23, t(0xfde5380c));
    a = hh(a, b, c, d, x[k + 1], 4, t(0xa4beea44));
    d = hh(d, a, b, c, x[k + 4], 11, t(0x4bdecfa9));
    c = hh(c, d, a, b, x[k + 7], 16, t(0xf6bb4b60));
    b = hh(b, c, d, a, x[k + 10], 23, t(0xbebfbc70));
    a = hh(a, b, c, d, x[k + 13], 4, t(0x289b7ec6));
    d = hh(d, a, b, c, x[k + 0], 11, t(0xeaa127fa));
    c = hh(c, d, a, b, x[k + 3], 16, t(0xd4ef3085));
    b = hh(b, c, d, a, x[k + 6], 23, t(0x04881d05));
    a = hh(a, b, c, d, x[k + 9], 4, t(0xd9d4d039));
    d = hh(d, a, b, c, x[k + 12], 11, t(0xe6db99e5));
    c = hh(c, d, a, b, x[k + 15], 16, t(0x1fa27cf8));
    b = hh(b, c, d, a, x[k + 2], 23, t(0xc4ac5665));

    // Fourth pass: the index starts at 0 and goes up by 7 modulo 16, giving 0, 7, 14, 5, 12.
    a = ii(a, b, c, d, x[k + 0], 6, t(0xf4292244));
    d = ii(d, a, b, c, x[k + 7], 10, t(0x432aff97));
    c = ii(c, d, a, b, x[k + 14], 15, t(0xab9423a7));
    b = ii(b, c, d, a, x[k + 5], 21, t(0xfc93a039));
    a = ii(a, b, c, d, x[k + 12], 6, t(0x655b59c3));
    d = ii(d, a, b, c, x[k + 3], 10, t(0x8f0ccc92));
    c = ii(c, d, a, b, x[k + 10], 15, t(0xffeff47d));
    b = ii(b, c, d, a, x[k + 1], 21, t(0x85845dd1));
    a = ii(a, b, c, d, x[k + 8], 6, t(0x6fa87e4f));
    d = ii(d, a, b, c, x[k + 15], 10, t(0xfe2ce6e0));
    c = ii(c, d, a, b, x[k + 6], 15, t(0xa3014314));
    b = ii(b, c, d, a, x[k + 13], 21, t(0x4e0811a1));
    a = ii(a, b, c, d, x[k + 4], 6, t(0xf7537e82));
    d = ii(d, a, b, c, x[k + 11], 10, t(0xbd3af235));
    c = ii(c, d, a, b, x[k + 2], 15, t(0x2ad7d2bb));
    b = ii(b, c, d, a, x[k + 9], 21, t(0xeb86d391));

    // Adding the saved words chains the blocks: the result depends on this block and on all before
    // it.
    a = add(a, aa);
    b = add(b, bb);
    c = add(c, cc);
    d = add(d, dd);
  }
  return IntUtil::toHex(a) + IntUtil::toHex(b) + IntUtil::toHex(c) + IntUtil::toHex(d);
}

std::vector<int32_t> MD5::createBlocks(std::u16string_view units) {
  // The bit length is a 32-bit value, as the score service computes it.
  const uint32_t len = static_cast<uint32_t>(units.size()) * 8u;
  // Index of the length word, in the last block that has room for the end marker and the length.
  // 55 units are 440 bits, and 504 / 512 is 0, so word 14 of a single block; 56 units are 448
  // bits, and 512 / 512 is 1, so word 30 of two.
  const size_t lengthWord = 16 * ((static_cast<size_t>(len) + 64) / 512) + 14;
  // Zero-filled, which supplies the padding. The word after the length is the upper half of MD5's
  // 64-bit length and stays 0.
  std::vector<uint32_t> words(lengthWord + 2, 0);
  // Four units go into each word, the first in the lowest byte: "abc" gives 0x00636261. The mask
  // drops a unit's upper byte, so U+0141 counts as 0x41.
  for (size_t k = 0; k < units.size(); ++k)
    words[k / 4] |= static_cast<uint32_t>(units[k] & 0xFF) << (8 * (k % 4));
  // The end marker goes into the byte right after the text: "abc" becomes 0x80636261, while after
  // four units it is the lowest byte of word 1.
  words[units.size() / 4] |= 0x80u << (8 * (units.size() % 4));
  words[lengthWord] = len;
  return std::vector<int32_t>(words.begin(), words.end());
}

// A bitwise choice: where x has a 1 the bit comes from y, elsewhere from z.
int32_t MD5::f(int32_t x, int32_t y, int32_t z) {
  return (x & y) | (~x & z);
}
// The same choice with z as the selector: x where z has a 1, y elsewhere.
int32_t MD5::g(int32_t x, int32_t y, int32_t z) {
  return (x & z) | (y & ~z);
}
int32_t MD5::h(int32_t x, int32_t y, int32_t z) {
  return x ^ y ^ z;
}
int32_t MD5::i(int32_t x, int32_t y, int32_t z) {
  return y ^ (x | ~z);
}

// One step: a, the mixed b, c and d, the message word and the constant are summed, rotated left by
// s bits, and added to b. The caller stores the result in the variable it passed as a.
int32_t MD5::transform(Aux func, int32_t a, int32_t b, int32_t c, int32_t d, int32_t x, int32_t s,
                       int32_t t) {
  const int32_t sum = add(add(add(a, func(b, c, d)), x), t);
  return add(IntUtil::rol(sum, s), b);
}

int32_t MD5::ff(int32_t a, int32_t b, int32_t c, int32_t d, int32_t x, int32_t s, int32_t t) {
  return transform(f, a, b, c, d, x, s, t);
}
int32_t MD5::gg(int32_t a, int32_t b, int32_t c, int32_t d, int32_t x, int32_t s, int32_t t) {
  return transform(g, a, b, c, d, x, s, t);
}
int32_t MD5::hh(int32_t a, int32_t b, int32_t c, int32_t d, int32_t x, int32_t s, int32_t t) {
  return transform(h, a, b, c, d, x, s, t);
}
int32_t MD5::ii(int32_t a, int32_t b, int32_t c, int32_t d, int32_t x, int32_t s, int32_t t) {
  return transform(i, a, b, c, d, x, s, t);
}
