/*
 * Expands the comma-separated frame notation into a flat list of numbers. Blanks are stripped
 * first, then each item is tried as a plain number, a repeat and a range, and the first form that
 * fits wins. The offset is added to the finished list in one pass.
 */
#include "utils/ArrayTools.h"

#include <string>

namespace utils {

namespace {

// An empty view passes too, which is what lets one side of a split item be empty.
bool allDigits(std::string_view s) {
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Splits "A<sep>B" when both sides are digits only (either may be empty).
bool splitDigits(std::string_view item, char sep, std::string_view& a, std::string_view& b) {
  // Splits at the first separator only, so "1-2-3" gives "1" and "2-3", and the second side then
  // fails the digit test.
  size_t at = item.find(sep);
  if (at == std::string_view::npos) return false;
  a = item.substr(0, at);
  b = item.substr(at + 1);
  return allDigits(a) && allDigits(b);
}

}  // namespace

std::vector<int32_t>& ArrayTools::offsetArray(std::vector<int32_t>& list, int32_t offset) {
  if (offset == 0) return list;
  // Adding in double keeps the sum from overflowing a signed integer before toInt32 brings it back
  // to 32 bits.
  for (int32_t& v : list) v = rt::toInt32(static_cast<double>(v) + offset);
  return list;
}

std::vector<int32_t> ArrayTools::codedAnimation(FrameCode text, uint32_t offset) {
  std::vector<int32_t> out;
  codedAnimation(text, offset, out);
  return out;
}

void ArrayTools::codedAnimation(FrameCode text, uint32_t offset, std::vector<int32_t>& out) {
  // Only the blank itself is dropped; other white space makes an item unreadable.
  std::string code;
  for (char c : text) {
    if (c != ' ') code += c;
  }
  out.clear();
  size_t start = 0;
  while (true) {
    size_t comma = code.find(',', start);
    std::string_view item = std::string_view(code).substr(
        start, comma == std::string::npos ? std::string::npos : comma - start);
    std::string_view a;
    std::string_view b;
    if (allDigits(item)) {
      out.push_back(rt::toInt32(rt::toNumber(item)));
    } else if (splitDigits(item, 'x', a, b)) {
      int32_t value = rt::toInt32(rt::toNumber(a));
      double times = rt::toNumber(b);
      for (double i = 0; i < times; ++i) out.push_back(value);
    } else if (splitDigits(item, '-', a, b)) {
      uint32_t from = rt::toUint32(rt::toNumber(a));
      uint32_t to = rt::toUint32(rt::toNumber(b));
      if (to >= from) {
        // The 64-bit counter lets the loop end when the range runs up to 4294967295; a 32-bit one
        // would wrap to 0 and go on forever.
        for (uint64_t v = from; v <= to; ++v) out.push_back(rt::toInt32(static_cast<double>(v)));
      } else {
        // Counting down to 0 ends at -1, so the counter has to be signed: "3-0" gives 3, 2, 1, 0.
        for (int64_t v = from; v >= static_cast<int64_t>(to); --v) {
          out.push_back(rt::toInt32(static_cast<double>(v)));
        }
      }
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  offsetArray(out, rt::toInt32(static_cast<double>(offset)));
}

}  // namespace utils
