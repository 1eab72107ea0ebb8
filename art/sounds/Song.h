// A piece of music as this project writes it down: tempo, bars, and tracks of notes on General
// MIDI programs. Phrases use a small text notation so the tunes read like a lead sheet.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace qmsound {

struct Note {
  double beat = 0;    // start, in beats from the top of the piece
  double length = 0;  // sounding length, in beats
  int key = 60;       // MIDI key, middle C = 60
  int velocity = 90;
};

// One MIDI channel. Channel 9 is the General MIDI drum kit (its program is ignored).
class Track {
 public:
  Track(int channel, int program, int volume, int pan, int reverb);

  int channel() const { return channel_; }
  int program() const { return program_; }
  int volume() const { return volume_; }
  int pan() const { return pan_; }
  int reverb() const { return reverb_; }
  const std::vector<Note>& notes() const { return notes_; }

  // Fraction of each written length that sounds (1 = legato, 0.5 = staccato).
  Track& legato(double fraction);
  Track& transpose(int semitones);
  Track& note(double beat, double length, int key, int velocity);
  // Notation: tokens separated by blanks, each "<pitches>:<beats>[@velocity]". Pitches are
  // names like C4, F#3 or Bb2 joined by "+" for a chord, or "r" for a rest; beats are a decimal
  // or a fraction ("1/3"). Returns the beat after the phrase.
  double phrase(double beat, std::string_view text, int velocity = 90);
  // One step per character from `beat`: 'X' accent, 'x' normal, 'o' ghost, anything else rests.
  Track& steps(double beat, std::string_view pattern, int key, double stepBeats = 0.25);

 private:
  int channel_, program_, volume_, pan_, reverb_;
  double legato_ = 0.9;
  int transpose_ = 0;
  std::vector<Note> notes_;
};

class Song {
 public:
  Song(double bpm, int beatsPerBar, int bars, bool loop);

  double bpm() const { return bpm_; }
  int beatsPerBar() const { return beatsPerBar_; }
  int bars() const { return bars_; }
  double beats() const { return static_cast<double>(beatsPerBar_) * bars_; }
  bool loop() const { return loop_; }
  // Off-beat eighths are played late by this fraction of a beat (1/6 gives a triplet shuffle).
  double swing() const { return swing_; }
  void setSwing(double s) { swing_ = s; }
  // The beat as played, with the swing applied.
  double playedBeat(double beat) const;

  Track& track(int channel, int program, int volume = 100, int pan = 64, int reverb = 30);
  const std::deque<Track>& tracks() const { return tracks_; }

 private:
  double bpm_;
  int beatsPerBar_;
  int bars_;
  bool loop_;
  double swing_ = 0;
  std::deque<Track> tracks_;  // a deque, so a Track& stays valid while more are added
};

// MIDI key of a pitch name such as "C4", "F#3" or "Bb2"; throws on anything else.
int keyOf(std::string_view name);

}  // namespace qmsound
