// List helpers: the frame-list notation of sprite-sheet animations, random choice, sums and
// de-duplication.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "rt/core.h"
#include "rt/numbers.h"

namespace utils {

// A frame list written as text: comma-separated items "n", "AxN" (A repeated N times) and "A-B"
// (A to B inclusive, either way), e.g. "0-15" or "3-1,5x2,7".
using FrameCode = std::string_view;

class ArrayTools {
 public:
  // Adds offset to every element in place and returns the same list.
  static std::vector<int32_t>& offsetArray(std::vector<int32_t>& list, int32_t offset);
  // Expands a frame code; items that fit none of the three forms add nothing.
  static std::vector<int32_t> codedAnimation(FrameCode text, uint32_t offset = 0);
  // The same into `out`, replacing what it held and keeping its storage.
  static void codedAnimation(FrameCode text, uint32_t offset, std::vector<int32_t>& out);

  // Removes in place every element equal to an earlier one; the kept ones keep their order.
  template <class T>
  static std::vector<T>& prune(std::vector<T>& list) {
    for (size_t i = 0; i < list.size(); ++i) {
      for (size_t n = i + 1; n < list.size();) {
        if (list[n] == list[i]) {
          list.erase(list.begin() + static_cast<ptrdiff_t>(n));
        } else {
          ++n;
        }
      }
    }
    return list;
  }

  template <class T>
  static double total(const std::vector<T>& list) {
    double sum = 0;
    for (const T& v : list) sum += static_cast<double>(v);
    return sum;
  }

  // NaN for an empty list.
  template <class T>
  static double average(const std::vector<T>& list) {
    return total(list) / static_cast<double>(list.size());
  }

  // The element at round(r * (length - 1)): the two ends come up half as often as an inner one.
  // The draw is made even for an empty list, which yields nothing.
  template <class T>
  static std::optional<T> randomElement(const std::vector<T>& list) {
    if (const T* picked = randomElementIn(list)) return *picked;
    return std::nullopt;
  }
  // The same draw, giving the element where it stands (null for an empty list).
  template <class T>
  static const T* randomElementIn(const std::vector<T>& list) {
    double r = rt::random();
    double index = rt::round(r * (static_cast<double>(list.size()) - 1));
    if (!(index >= 0) || index >= static_cast<double>(list.size())) return nullptr;
    return &list[static_cast<size_t>(index)];
  }
};

}  // namespace utils
