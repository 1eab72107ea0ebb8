// Chord symbols and the parts that follow them (bass lines, voicings), so a tune's accompaniment
// is written as a progression instead of note by note.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Song.h"

namespace qmsound {

struct Chord {
  int root = 0;                // pitch class, C = 0
  std::vector<int> intervals;  // semitones above the root, ascending
};

// "C", "Dm", "G7", "Fmaj7", "Dm7", "Em7b5", "Edim7", "F6", "A7b9"; throws on others.
Chord chordOf(std::string_view symbol);

struct Bar {
  std::string chord;
  double beats;
};
using Progression = std::vector<Bar>;

// The chord tones placed upwards from `lowest` (each at the first key at or above it).
std::vector<int> voicing(const Chord& c, int lowest);
// The lowest key of the chord's root at or above `lowest`.
int rootAbove(const Chord& c, int lowest);

// A walking line of quarter notes: root first, chord tones after, and a chromatic step into
// the next chord's root on the last beat. The last chord leads back into the first.
void walkingBass(Track& t, double beat, const Progression& p, int lowest, int velocity);
// Boogie figure in eighths on every chord: 1 3 5 6 b7 6 5 3.
void boogieBass(Track& t, double beat, const Progression& p, int lowest, int velocity);
// The chord struck at the given offsets inside each chord's span.
void comp(Track& t, double beat, const Progression& p, int lowest, std::string_view rhythm,
          int velocity);

}  // namespace qmsound
