/*
 * Builds the note lists that make up a piece and works out when a written beat is really played.
 * Phrases and step patterns are parsed into plain notes that pass through one method, where the
 * track's transposition is added. Swing is not stored in the notes: it is applied when a beat is
 * converted for playing, so it can be set before or after the notes are written.
 */
#include "Song.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace qmsound {

namespace {

double parseBeats(std::string_view text) {
  const auto slash = text.find('/');
  if (slash != std::string_view::npos)
    return parseBeats(text.substr(0, slash)) / parseBeats(text.substr(slash + 1));
  double v = 0;
  const std::string s(text);
  std::size_t used = 0;
  try {
    v = std::stod(s, &used);
  } catch (const std::exception&) {
    // Text that is not a number joins the check below, so it fails with the same message as
    // trailing junk. Empty text needs its own test there, since 0 characters used would match its
    // size.
    used = 0;
  }
  if (used != s.size() || s.empty()) throw std::invalid_argument("bad length: " + s);
  return v;
}

int parseInt(std::string_view text) {
  int v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size())
    throw std::invalid_argument("bad number: " + std::string(text));
  return v;
}

}  // namespace

int keyOf(std::string_view name) {
  static constexpr int kSteps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G')
    throw std::invalid_argument("bad pitch: " + std::string(name));
  // Semitones above C, because octave numbers change at C, not at A. Bb2 gives 11 - 1 + 12 * 3 =
  // 46. A missing octave leaves empty text, which parseInt rejects.
  int key = kSteps[name[0] - 'A'];
  std::size_t i = 1;
  if (name[i] == '#')
    key += 1, ++i;
  else if (name[i] == 'b')
    key -= 1, ++i;
  return key + 12 * (parseInt(name.substr(i)) + 1);
}

Track::Track(int channel, int program, int volume, int pan, int reverb)
    : channel_(channel), program_(program), volume_(volume), pan_(pan), reverb_(reverb) {}

Track& Track::legato(double fraction) {
  legato_ = fraction;
  return *this;
}

// Affects notes added from now on; those already in the list keep their keys.
Track& Track::transpose(int semitones) {
  transpose_ = semitones;
  return *this;
}

Track& Track::note(double beat, double length, int key, int velocity) {
  notes_.push_back(Note{beat, length, key + transpose_, velocity});
  return *this;
}

double Track::phrase(double beat, std::string_view text, int velocity) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    if (pos >= text.size()) break;
    std::size_t end = text.find(' ', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view token = text.substr(pos, end - pos);
    pos = end;

    int vel = velocity;
    const auto at = token.find('@');
    if (at != std::string_view::npos) {
      vel = parseInt(token.substr(at + 1));
      token = token.substr(0, at);
    }
    const auto colon = token.find(':');
    if (colon == std::string_view::npos)
      throw std::invalid_argument("note without length: " + std::string(token));
    const double length = parseBeats(token.substr(colon + 1));
    std::string_view pitches = token.substr(0, colon);
    if (pitches != "r") {
      while (!pitches.empty()) {
        const auto plus = pitches.find('+');
        // Legato shortens the sound, not the step to the next token. From beat 0 at the default
        // 0.9, "C4+E4:1 r:1/2" adds two notes of 0.9 beats and returns 1.5.
        note(beat, length * legato_, keyOf(pitches.substr(0, plus)), vel);
        pitches = plus == std::string_view::npos ? std::string_view() : pitches.substr(plus + 1);
      }
    }
    beat += length;
  }
  return beat;
}

Track& Track::steps(double beat, std::string_view pattern, int key, double stepBeats) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    const int vel = c == 'X' ? 118 : c == 'x' ? 92 : c == 'o' ? 58 : 0;
    // The sounding length is a fixed 0.9 of a step, whatever legato is set.
    if (vel > 0) note(beat + stepBeats * static_cast<double>(i), stepBeats * 0.9, key, vel);
  }
  return *this;
}

Song::Song(double bpm, int beatsPerBar, int bars, bool loop)
    : bpm_(bpm), beatsPerBar_(beatsPerBar), bars_(bars), loop_(loop) {}

double Song::playedBeat(double beat) const {
  if (swing_ == 0) return beat;
  const double whole = std::floor(beat);
  const double frac = beat - whole;
  const double mid = 0.5 + swing_;
  // Stretches the first half of the beat and squeezes the second, leaving whole beats in place.
  // With swing 1/6, 2.5 becomes 2.667 and 2.75 becomes 2.833.
  const double warped = frac <= 0.5 ? frac * (mid / 0.5) : mid + (frac - 0.5) * ((1 - mid) / 0.5);
  return whole + warped;
}

Track& Song::track(int channel, int program, int volume, int pan, int reverb) {
  tracks_.emplace_back(channel, program, volume, pan, reverb);
  return tracks_.back();
}

}  // namespace qmsound
