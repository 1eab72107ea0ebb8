/*
 * Turns chord symbols into notes on a track. chordOf splits a symbol into a root pitch class and
 * intervals, and rootAbove and voicing place those on actual keys from a lowest key upward. The
 * bass and comping writers walk a progression, moving a running beat on by each bar's length, so
 * bars of different lengths can follow one another.
 */
#include "Harmony.h"

#include <stdexcept>
#include <utility>

namespace qmsound {

Chord chordOf(std::string_view symbol) {
  if (symbol.empty()) throw std::invalid_argument("empty chord");
  Chord c;
  std::size_t i = 1;
  // The added octave digit gives keyOf a full note name, and the remainder drops the octave again.
  c.root = keyOf(std::string(1, symbol[0]) + "0") % 12;
  if (i < symbol.size() && symbol[i] == '#') c.root = (c.root + 1) % 12, ++i;
  // Adding 11 lowers by a semitone without going negative: Cb gives 11.
  if (i < symbol.size() && symbol[i] == 'b') c.root = (c.root + 11) % 12, ++i;
  const std::string_view q = symbol.substr(i);
  static const std::pair<std::string_view, std::vector<int>> kQualities[] = {
      {"", {0, 4, 7}},         {"m", {0, 3, 7}},      {"7", {0, 4, 7, 10}},
      {"maj7", {0, 4, 7, 11}}, {"m7", {0, 3, 7, 10}}, {"m7b5", {0, 3, 6, 10}},
      {"dim7", {0, 3, 6, 9}},  {"6", {0, 4, 7, 9}},   {"7b9", {0, 4, 7, 10, 13}},
      {"m6", {0, 3, 7, 9}},    {"dim", {0, 3, 6}},
  };
  // The whole rest of the symbol has to match, so "m7b5" is not taken for "m7" and the table's
  // order does not matter.
  for (const auto& [name, intervals] : kQualities) {
    if (name == q) {
      c.intervals = intervals;
      return c;
    }
  }
  throw std::invalid_argument("unknown chord: " + std::string(symbol));
}

int rootAbove(const Chord& c, int lowest) {
  // For root 7 and lowest 40 the search stops at 43. The double remainder also handles negative
  // keys, and the root must lie in 0 to 11 for the loop to end.
  int k = lowest;
  while ((k % 12 + 12) % 12 != c.root) ++k;
  return k;
}

std::vector<int> voicing(const Chord& c, int lowest) {
  std::vector<int> keys;
  for (int iv : c.intervals) {
    int k = lowest;
    while ((k % 12 + 12) % 12 != (c.root + iv) % 12) ++k;
    // Every tone lands within an octave of `lowest`, so the chord may be inverted: C from 52 gives
    // 60, 52, 55. A ninth folds down in the same way.
    keys.push_back(k);
  }
  return keys;
}

void walkingBass(Track& t, double beat, const Progression& p, int lowest, int velocity) {
  for (std::size_t b = 0; b < p.size(); ++b) {
    const Chord c = chordOf(p[b].chord);
    const Chord next = chordOf(p[(b + 1) % p.size()].chord);
    const int root = rootAbove(c, lowest);
    const int target = rootAbove(next, lowest);
    const int beats = static_cast<int>(p[b].beats);
    // Chord tones up from the root, then approach the next root from a semitone away.
    const int third = root + c.intervals[1];
    const int fifth = root + c.intervals[2];
    // The approach comes from below if the next root is higher, otherwise from above. From 36, C
    // to F plays 36, 40, 43, 40; a repeated chord ends on 37.
    const std::vector<int> line4 = {root, third, fifth, target > root ? target - 1 : target + 1};
    const std::vector<int> line2 = {root, target > root ? target - 1 : target + 1};
    const std::vector<int>& line = beats >= 4 ? line4 : line2;
    for (int i = 0; i < beats; ++i) {
      // Beats beyond the end of the line repeat the fifth, and a one-beat bar plays just the root.
      const int key = i < static_cast<int>(line.size()) ? line[i] : fifth;
      t.note(beat + i, 0.9, key, i == 0 ? velocity : velocity - 10);
    }
    beat += p[b].beats;
  }
}

void boogieBass(Track& t, double beat, const Progression& p, int lowest, int velocity) {
  static constexpr int kFigure[] = {0, 4, 7, 9, 10, 9, 7, 4};
  for (const Bar& bar : p) {
    // Only the root is taken from the chord; the figure is the same for every quality. It restarts
    // with each bar, so a two-beat bar plays its first four notes.
    const int root = rootAbove(chordOf(bar.chord), lowest);
    const int eighths = static_cast<int>(bar.beats * 2);
    for (int i = 0; i < eighths; ++i)
      t.note(beat + 0.5 * i, 0.45, root + kFigure[i % 8], i % 2 == 0 ? velocity : velocity - 14);
    beat += bar.beats;
  }
}

void comp(Track& t, double beat, const Progression& p, int lowest, std::string_view rhythm,
          int velocity) {
  for (const Bar& bar : p) {
    const std::vector<int> keys = voicing(chordOf(bar.chord), lowest);
    // The rhythm is a list of "offset:length" pairs inside the chord's span.
    std::size_t pos = 0;
    while (pos < rhythm.size()) {
      std::size_t end = rhythm.find(' ', pos);
      if (end == std::string_view::npos) end = rhythm.size();
      const std::string token(rhythm.substr(pos, end - pos));
      // Steps past the space; after the last token this lies beyond the end and stops the loop.
      pos = end + 1;
      if (token.empty()) continue;
      const auto colon = token.find(':');
      const double at = std::stod(token.substr(0, colon));
      const double len = std::stod(token.substr(colon + 1));
      // Lets one rhythm serve bars of different lengths: in a two-beat bar, "0:1 2.5:0.5" sounds
      // only its first hit. Lengths are not trimmed, so a late hit can ring into the next bar.
      if (at >= bar.beats) continue;
      for (int k : keys) t.note(beat + at, len, k, velocity);
    }
    beat += bar.beats;
  }
}

}  // namespace qmsound
