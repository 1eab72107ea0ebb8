/*
 * Advances at most one step per call however large dt is, and answers 0 when the index is outside
 * the list.
 */
#include "utils/Cycle.h"

#include <cstddef>

namespace utils {

int32_t Cycle::update(double dt) {
  c += dt;
  if (c >= threshold) {
    c = 0;
    currentIndex = currentIndex + 1 >= totalValues ? 0 : currentIndex + 1;
  }
  if (currentIndex < 0 || currentIndex >= totalValues) return 0;
  return values[static_cast<std::size_t>(currentIndex)];
}

}  // namespace utils
