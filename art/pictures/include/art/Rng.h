// A small seeded generator: the art varies its specks and wisps from it, so every run of the
// builder draws the same pixels.
#pragma once

#include <cstdint>
#include <string_view>

namespace art {

class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  // Seeded from a name, so one picture's randomness does not depend on the others.
  static Rng forKey(std::string_view key, uint64_t salt = 0) {
    uint64_t h = 1469598103934665603ull ^ salt;
    for (char c : key) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return Rng(h);
  }
  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
  double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
  int below(int n) { return static_cast<int>(uniform() * n); }

 private:
  uint64_t state_;
};

}  // namespace art
