/*
 * Writes the game's music as note data, one function per situation, each returning a finished
 * Song. A function sets tempo, bar length and bar count, then fills tracks by channel with
 * written-out phrases, helper-made accompaniment that follows a list of chords, and step patterns
 * for drums. Positions are counted in beats from the start of the song, so in the four-beat pieces
 * bar n, counted from 0, begins at 4n. Chord lists, melodies and drum loops are separate data that
 * line up only because their lengths agree, so a change of length in one must be carried into the
 * others.
 */
#include "Compositions.h"

#include <string>

#include "Harmony.h"

namespace qmsound::music {

namespace {

// General MIDI programs (numbered from 0) and drum keys used below.
enum Program {
  kGrandPiano = 0,
  kBrightPiano = 1,
  kElectricPiano = 4,
  kCelesta = 8,
  kVibraphone = 11,
  kDrawbarOrgan = 16,
  kJazzGuitar = 26,
  kCleanGuitar = 27,
  kAcousticBass = 32,
  kFingerBass = 33,
  kContrabass = 43,
  kTremoloStrings = 44,
  kPizzicato = 45,
  kTimpani = 47,
  kStrings = 48,
  kTrumpet = 56,
  kMutedTrumpet = 59,
  kFrenchHorn = 60,
  kBrass = 61,
  kAltoSax = 65,
  kTenorSax = 66,
  kBaritoneSax = 67,
  kBassoon = 70,
};
enum Drum {
  kKick = 36,
  kSideStick = 37,
  kSnare = 38,
  kClap = 39,
  kClosedHat = 42,
  kPedalHat = 44,
  kOpenHat = 46,
  kCrash = 49,
  kRide = 51,
  kTambourine = 54,
  kShaker = 70,
  kHighBlock = 76,
  kLowBlock = 77,
};
// General MIDI plays percussion on channel 10, which is 9 when counting from 0. Melodic tracks
// must stay off it.
constexpr int kDrums = 9;

// The diner tune: a twelve-bar blues with a riff head, written in C.
const Progression kDinerBlues = {{"C7", 4}, {"C7", 4}, {"C7", 4}, {"C7", 4}, {"F7", 4}, {"F7", 4},
                                 {"C7", 4}, {"C7", 4}, {"G7", 4}, {"F7", 4}, {"C7", 4}, {"G7", 4}};
// One line per bar, each adding up to four beats with its rests, so line i starts at beat 4i and
// sits over chord i of kDinerBlues. A line of another length would shift all that follow.
constexpr const char* kDinerHead[] = {
    "C5:1 Eb5:.5 E5:.5 G5:1 E5:.5 C5:.5",
    "A4:1 C5:1 r:2",
    "C5:1 Eb5:.5 E5:.5 G5:1 A5:.5 G5:.5",
    "E5:1 C5:1 r:2",
    "F5:1 Ab5:.5 A5:.5 C6:1 A5:.5 F5:.5",
    "D5:1 F5:1 r:2",
    "C5:1 Eb5:.5 E5:.5 G5:1 E5:.5 C5:.5",
    "A4:1 C5:1 r:1 G4:.5 A4:.5",
    "B4:.5 D5:.5 G5:1 F5:.5 D5:.5 B4:1",
    "C5:.5 F5:.5 A5:1 G5:.5 F5:.5 Eb5:1",
    "C5:.5 E5:.5 G5:.5 A5:.5 Bb5:.5 A5:.5 G5:.5 E5:.5",
    "D5:1 B4:1 G4:1 r:1",
};

// Plays the lines back to back, starting each at the beat the previous one returned. Twelve lines
// of the head from beat 0 end at beat 48.
double phrases(Track& t, double beat, const char* const* lines, int count, int velocity) {
  for (int i = 0; i < count; ++i) beat = t.phrase(beat, lines[i], velocity);
  return beat;
}

// Swaps chord names and keeps the durations. names must hold at least as many entries as p.
Progression transposed(const Progression& p, const char* const* names) {
  Progression out = p;
  for (std::size_t i = 0; i < out.size(); ++i) out[i].chord = names[i];
  return out;
}

}  // namespace

// Variant 1 is the swinging version in C; any other value gives the rock version in F. Both use
// the same head and the same twelve-bar form.
Song gameplay(int variant) {
  if (variant == 1) {
    // Swinging boogie-woogie: piano left hand rolling, alto sax on the riff.
    Song s(150, 4, 12, true);
    s.setSwing(1.0 / 6.0);
    Track& sax = s.track(0, kAltoSax, 100, 72, 35);
    phrases(sax, 0, kDinerHead, 12, 96);
    Track& left = s.track(1, kGrandPiano, 100, 52, 25);
    boogieBass(left, 0, kDinerBlues, 48, 88);
    Track& right = s.track(2, kGrandPiano, 88, 76, 25);
    comp(right, 0, kDinerBlues, 64, "1.5:0.4 3.5:0.4", 78);
    Track& bass = s.track(3, kAcousticBass, 110, 64, 15);
    walkingBass(bass, 0, kDinerBlues, 36, 100);
    Track& drums = s.track(kDrums, 0, 100, 64, 20);
    for (int bar = 0; bar < 12; ++bar) {
      const double b = 4.0 * bar;
      // Sixteen characters at 0.25 beat each cover one bar, so the character at index i falls on
      // beat i / 4.
      drums.steps(b, "x.o.x.o.x.o.x.o.", kRide, 0.25);
      // Indexes 4 and 12 are the second and fourth beats, the backbeat.
      drums.steps(b, "....x.......x...", kSnare, 0.25);
      drums.steps(b, "x.......o.......", kKick, 0.25);
      drums.steps(b, "....x.......x...", kPedalHat, 0.25);
    }
    drums.steps(0, "X", kCrash);
    // Beat 44 opens the last bar, and the eight leading dots delay the fill to beat 46.
    drums.steps(44, "........x.o.x.x.", kSnare, 0.25);  // fill into the top
    return s;
  }
  // Straight-eighth rock-and-roll in F: organ on the riff, guitar chugging, piano pounding.
  static constexpr const char* kInF[] = {"F7", "F7", "F7", "F7",  "Bb7", "Bb7",
                                         "F7", "F7", "C7", "Bb7", "F7",  "C7"};
  const Progression blues = transposed(kDinerBlues, kInF);
  Song s(172, 4, 12, true);
  Track& organ = s.track(0, kDrawbarOrgan, 96, 78, 30);
  // Up 5 semitones takes C to F, and down 12 lowers it an octave: the opening C5 sounds as F4.
  // This has to agree with the chords in kInF, and it is set before the phrases are written.
  organ.transpose(5 - 12);
  phrases(organ, 0, kDinerHead, 12, 100);
  Track& sax = s.track(1, kTenorSax, 80, 50, 30);
  sax.transpose(5 - 12);
  // The sax answers the riff in the gaps the head leaves.
  for (double b : {6.0, 22.0, 30.0}) sax.phrase(b, "G4:.5 A4:.5 C5:1", 84);
  sax.phrase(46, "G4:.5 B4:.5", 84);
  Track& guitar = s.track(2, kCleanGuitar, 92, 40, 20);
  for (std::size_t bar = 0; bar < blues.size(); ++bar) {
    const int root = rootAbove(chordOf(blues[bar].chord), 40);
    for (int i = 0; i < 8; ++i) {
      const double at = 4.0 * static_cast<double>(bar) + 0.5 * i;
      // Pairs of eighth notes alternate between 7 and 9 semitones above the root: i = 0, 1, 4, 5
      // take 7 and i = 2, 3, 6, 7 take 9.
      const int upper = root + ((i / 2) % 2 == 0 ? 7 : 9);
      // A length of 0.4 in a 0.5 slot leaves a gap that gives the chugging feel, and notes on the
      // beat are louder than those between.
      guitar.note(at, 0.4, root, i % 2 == 0 ? 88 : 70);
      guitar.note(at, 0.4, upper, i % 2 == 0 ? 88 : 70);
    }
  }
  Track& piano = s.track(3, kBrightPiano, 84, 88, 20);
  // Each entry is an offset within the bar and a length, here placing the chords between the
  // beats.
  comp(piano, 0, blues, 60, "0.5:0.3 1.5:0.3 2.5:0.3 3.5:0.3", 74);
  Track& bass = s.track(4, kFingerBass, 112, 64, 10);
  boogieBass(bass, 0, blues, 29, 100);
  Track& drums = s.track(kDrums, 0, 100, 64, 20);
  for (int bar = 0; bar < 12; ++bar) {
    const double b = 4.0 * bar;
    drums.steps(b, "x.x.x.x.x.x.x.x.", kClosedHat, 0.25);
    drums.steps(b, "....X.......X...", kSnare, 0.25);
    drums.steps(b, "x.....x.x.......", kKick, 0.25);
    drums.steps(b, "....x.......x...", kClap, 0.25);
  }
  drums.steps(0, "X", kCrash);
  drums.steps(44, "........x.x.X.X.", kSnare, 0.25);
  return s;
}

Song title() {
  // A bright jukebox number in G over the old I-vi-IV-V.
  Song s(176, 4, 16, true);
  const Progression changes = {{"G", 4}, {"Em", 4}, {"C", 4}, {"D7", 4}, {"G", 4}, {"Em", 4},
                               {"C", 4}, {"D7", 4}, {"G", 4}, {"Em", 4}, {"C", 4}, {"D7", 4},
                               {"G", 4}, {"Em", 4}, {"C", 4}, {"D7", 4}};
  Track& sax = s.track(0, kTenorSax, 100, 70, 35);
  double b = 0;
  for (int pass = 0; pass < 2; ++pass) {
    b = sax.phrase(b, "B4:1 D5:1 G5:1.5 F#5:.5 E5:1.5 D5:.5 B4:2", 98);
    b = sax.phrase(b, "C5:1 E5:1 G5:1.5 E5:.5 F#5:1.5 E5:.5 D5:2", 98);
    // Both endings are 16 beats long, so the second pass starts at beat 32 and the tune finishes
    // at 64 with the chords.
    if (pass == 0) {
      b = sax.phrase(b, "B4:.5 D5:.5 G5:1 A5:1 B5:1 G5:1.5 E5:.5 B4:2", 100);
      b = sax.phrase(b, "C5:1 E5:1 A5:1 G5:1 F#5:1 A5:1 D5:2", 100);
    } else {
      b = sax.phrase(b, "B5:1 A5:.5 G5:.5 D5:1 B4:1 E5:1 G5:1 B5:1.5 A5:.5", 104);
      b = sax.phrase(b, "G5:1 E5:1 A5:1 F#5:1 A5:1 F#5:1 D5:1 C5:1", 104);
    }
  }
  Track& trumpet = s.track(1, kTrumpet, 78, 46, 35);
  // Horn shots on the turnarounds.
  for (double at : {28.0, 60.0})
    trumpet.phrase(at, "D5+F#5+A5:.5 r:.5 D5+F#5+A5:.5 r:.5 D5+F#5+C6:2", 92);
  Track& piano = s.track(2, kBrightPiano, 86, 84, 20);
  comp(piano, 0, changes, 62, "0:0.3 0.5:0.3 1:0.3 1.5:0.3 2:0.3 2.5:0.3 3:0.3 3.5:0.3", 70);
  Track& guitar = s.track(3, kCleanGuitar, 84, 36, 25);
  comp(guitar, 0, changes, 52, "1:0.4 3:0.4", 86);
  Track& bass = s.track(4, kFingerBass, 110, 64, 10);
  for (std::size_t bar = 0; bar < changes.size(); ++bar) {
    const Chord c = chordOf(changes[bar].chord);
    const int root = rootAbove(c, 31);
    const double at = 4.0 * static_cast<double>(bar);
    // The second note uses the chord's own interval, so it follows major or minor; the next two
    // are fixed at 7 and 9 semitones for every chord.
    bass.note(at, 0.9, root, 104).note(at + 1, 0.9, root + c.intervals[1], 92);
    bass.note(at + 2, 0.9, root + 7, 96).note(at + 3, 0.9, root + 9, 92);
  }
  Track& drums = s.track(kDrums, 0, 100, 64, 20);
  for (int bar = 0; bar < 16; ++bar) {
    const double at = 4.0 * bar;
    drums.steps(at, "x.x.x.x.x.x.x.x.", kClosedHat, 0.25);
    drums.steps(at, "....X.......X...", kSnare, 0.25);
    drums.steps(at, "x.......x.x.....", kKick, 0.25);
    drums.steps(at, "..x...x...x...x.", kTambourine, 0.25);
  }
  // A crash marks the start of each 32-beat pass.
  drums.steps(0, "X", kCrash).steps(32, "X", kCrash);
  // The build-up fills the last bar, beats 60 to 64, on top of the regular snare.
  drums.steps(60, "x.x.x.x.X.X.X.X.", kSnare, 0.25);
  return s;
}

Song criticIntro() {
  // Drum roll, two brass hits and a held, unresolved chord: someone important walked in.
  Song s(100, 6, 1, false);  // one bar of six beats: 3.6 s, cut off by the critic's music
  Track& drums = s.track(kDrums, 0, 110, 64, 40);
  // Sixteen strokes 0.125 apart fill beats 0 to 2 while the velocity climbs from 40 to 100. MIDI
  // velocity stops at 127, so more strokes need a smaller step.
  for (int i = 0; i < 16; ++i) drums.note(i * 0.125, 0.1, kSnare, 40 + i * 4);
  drums.note(2, 0.5, kKick, 110).note(3, 1, kCrash, 120).note(3, 1, kKick, 120);
  Track& timpani = s.track(1, kTimpani, 110, 64, 40);
  // Half as many strokes over the same two beats, rising from 50 to 106, so the timpani swell
  // together with the snare.
  for (int i = 0; i < 8; ++i) timpani.note(i * 0.25, 0.25, keyOf("D2"), 50 + i * 8);
  timpani.note(3, 2, keyOf("D2"), 124);
  Track& brass = s.track(2, kBrass, 110, 64, 45);
  // Two hits at beats 2 and 2.5, each 0.4 long plus a 0.1 rest, lead straight into the held chord
  // at beat 3.
  brass.phrase(2, "D4+F4+A4+D5:.4 r:.1 D4+F4+A4+D5:.4 r:.1", 112);
  brass.note(3, 2.6, keyOf("D3"), 120);
  // Over the low D these notes make a D minor chord with C# and E added; the C# pulls towards D,
  // and nothing here resolves it.
  for (const char* k : {"A3", "F4", "C#5", "E5"}) brass.note(3, 2.6, keyOf(k), 116);
  Track& strings = s.track(3, kTremoloStrings, 100, 64, 50);
  // The strings hold until beat 5.8, slightly past the brass at 5.6, and both end inside the
  // six-beat bar.
  for (const char* k : {"D3", "A3", "F4", "C#5", "D6"}) strings.note(3, 2.8, keyOf(k), 100);
  return s;
}

Song critic() {
  // Muted trumpet sneaking over a walking bass in D minor.
  Song s(112, 4, 8, true);
  s.setSwing(1.0 / 6.0);
  const Progression changes = {{"Dm7", 4},   {"Dm7", 4},  {"Gm7", 4}, {"Gm7", 4},
                               {"Em7b5", 4}, {"A7b9", 4}, {"Dm7", 4}, {"A7", 4}};
  Track& trumpet = s.track(0, kMutedTrumpet, 100, 70, 40);
  // The four phrases are eight beats long and start at fixed beats 0, 8, 16 and 24, so each covers
  // two bars of the chord list.
  trumpet.phrase(0, "D5:.5 E5:.5 F5:1 E5:.5 D5:.5 A4:1 r:1 C5:.5 D5:.5 F5:1 E5:1", 96);
  trumpet.phrase(8, "D5:.5 C5:.5 Bb4:1 A4:.5 G4:.5 Bb4:1 r:2 D5:1 F5:1", 96);
  trumpet.phrase(16, "G5:1.5 F5:.5 E5:1 Bb4:1 C#5:1 E5:1 G5:1 Bb5:1", 100);
  trumpet.phrase(24, "A5:1.5 F5:.5 D5:1 E5:.5 F5:.5 E5:1 C#5:1 A4:2", 96);
  Track& vibes = s.track(1, kVibraphone, 84, 44, 50);
  comp(vibes, 0, changes, 57, "0:1.4 2.5:1.2", 70);
  Track& bass = s.track(2, kAcousticBass, 115, 64, 15);
  walkingBass(bass, 0, changes, 38, 100);
  Track& bari = s.track(3, kBaritoneSax, 70, 84, 25);
  // A low push into the bars where the line starts again.
  for (int bar : {0, 2, 6}) bari.phrase(4.0 * bar + 3.5, "D3:.5", 84);
  Track& drums = s.track(kDrums, 0, 90, 64, 30);
  for (int bar = 0; bar < 8; ++bar) {
    const double at = 4.0 * bar;
    drums.steps(at, "x...x.o.x...x.o.", kRide, 0.25);
    drums.steps(at, "....x.......x...", kPedalHat, 0.25);
    drums.steps(at, "............o...", kSideStick, 0.25);
    drums.steps(at, "o.......o.......", kKick, 0.25);
  }
  return s;
}

Song inspector() {
  // Pizzicato creeping in tritones, a clock of wood blocks, low horns: every corner gets checked.
  Song s(96, 4, 8, true);
  Track& pizz = s.track(0, kPizzicato, 110, 50, 35);
  const char* kCreep = "C3:.5 C3:.5 Eb3:.5 C3:.5 F#3:.5 C3:.5 G3:.5 F#3:.5";
  for (int bar = 0; bar < 8; ++bar) {
    // Bars 4 and 5, beats 16 to 24, go up a semitone to follow the bass, which holds Db there.
    pizz.transpose(bar == 4 || bar == 5 ? 1 : 0);
    // The last bar has its own figure on B, over the bass's closing G. Both figures are eight half
    // beats, so either one fills a bar.
    pizz.phrase(4.0 * bar, bar == 7 ? "B2:.5 B2:.5 D3:.5 B2:.5 F3:.5 D3:.5 Ab3:.5 G3:.5" : kCreep,
                bar % 2 == 0 ? 100 : 88);
  }
  // Clears the shift, so anything added to this track later is written at pitch.
  pizz.transpose(0);
  Track& strings = s.track(1, kTremoloStrings, 80, 70, 45);
  strings.legato(1.0);
  // The chord lengths 8, 8, 8, 4 and 4 match those of the bass line below, so the harmony changes
  // in both at once.
  strings.phrase(0, "C3+G3+Eb4:8 C3+Ab3+Eb4:8 Db3+Ab3+F4:8 C3+Eb3+Gb4:4 B2+F3+Ab4:4", 76);
  Track& horn = s.track(2, kFrenchHorn, 100, 80, 45);
  horn.phrase(8, "G3:2 Ab3:2 G3:3 r:1", 86);
  // Starts at beat 24 and lasts eight beats, ending with the song at 32.
  horn.phrase(24, "Eb4:2 D4:1 Db4:1 C4:2 B3:2", 90);
  Track& bass = s.track(3, kContrabass, 100, 64, 30);
  bass.legato(1.0);
  bass.phrase(0, "C2:8 Ab1:8 Db2:8 C2:4 G1:4", 90);
  Track& timpani = s.track(4, kTimpani, 100, 64, 35);
  for (int bar = 0; bar < 8; ++bar) timpani.note(4.0 * bar, 1, keyOf(bar == 7 ? "G1" : "C2"), 96);
  // A roll through the last two beats, 30 to 32, rising from 50 to 92 and leading out of the G.
  for (int i = 0; i < 8; ++i) timpani.note(30 + 0.25 * i, 0.25, keyOf("G1"), 50 + 6 * i);
  Track& celesta = s.track(5, kCelesta, 70, 96, 60);
  // The figure with its rest is two beats long, so it ends bar 4 here and bar 8 below.
  celesta.phrase(14, "Gb6:.5 F6:.5 r:1", 64);
  celesta.phrase(30, "Gb6:.5 F6:.5 r:1", 64);
  Track& drums = s.track(kDrums, 0, 80, 64, 40);
  for (int bar = 0; bar < 8; ++bar) {
    const double at = 4.0 * bar;
    drums.steps(at, "x...o...x...o...", kHighBlock, 0.25);
    drums.steps(at, "..o.......o.....", kLowBlock, 0.25);
    drums.steps(at, "x..o............", kKick, 0.25);  // a heartbeat
  }
  return s;
}

// Variant 1 is the swinging piano piece in F; any other value gives the bossa in Bb. Both are
// eight bars, or 32 beats.
Song endRound(int variant) {
  if (variant == 1) {
    // After hours: a lazy piano in F with brushes and a two-beat bass.
    Song s(92, 4, 8, true);
    s.setSwing(1.0 / 6.0);
    // Four chords of four beats and eight of two add up to 32, so from beat 16 on the harmony
    // moves twice as fast.
    const Progression changes = {{"F6", 4},  {"Dm7", 4}, {"Gm7", 4}, {"C7", 4},
                                 {"Am7", 2}, {"D7", 2},  {"Gm7", 2}, {"C7", 2},
                                 {"F6", 2},  {"Dm7", 2}, {"Gm7", 2}, {"C7", 2}};
    Track& melody = s.track(0, kGrandPiano, 100, 70, 45);
    melody.phrase(0, "A4:1 C5:1 D5:1.5 C5:.5 F5:2 E5:1 D5:1", 84);
    melody.phrase(8, "Bb4:1 D5:1 F5:1.5 E5:.5 D5:1 C5:1 Bb4:2", 84);
    melody.phrase(16, "A4:1 C5:1 F#5:1 E5:1 D5:1.5 Bb4:.5 G5:1 E5:1", 86);
    melody.phrase(24, "F5:2 D5:1 C5:1 Bb4:1 A4:1 G4:1 E4:1", 82);
    Track& chords = s.track(1, kGrandPiano, 84, 56, 45);
    comp(chords, 0, changes, 52, "0:1.8 2:1.8", 62);
    Track& bass = s.track(2, kAcousticBass, 110, 64, 20);
    // beat is the running sum of the earlier durations. The step adds the current chord's beats
    // before i moves on; the other way round it would use the next chord's length and read past
    // the end after the last.
    for (std::size_t i = 0, beat = 0; i < changes.size(); beat += changes[i].beats, ++i) {
      const Chord c = chordOf(changes[i].chord);
      const int root = rootAbove(c, 36);
      bass.note(static_cast<double>(beat), 1.8, root, 92);
      // Only four-beat chords get this second note; under a two-beat chord it would land on the
      // next chord's root.
      if (changes[i].beats >= 4) bass.note(static_cast<double>(beat) + 2, 1.8, root + 7, 84);
    }
    Track& drums = s.track(kDrums, 0, 80, 64, 40);
    for (int bar = 0; bar < 8; ++bar) {
      const double at = 4.0 * bar;
      drums.steps(at, "o...o.o.o...o.o.", kRide, 0.25);
      drums.steps(at, "....o.......o...", kPedalHat, 0.25);
      drums.steps(at, "............o...", kSideStick, 0.25);
    }
    return s;
  }
  // Closing time: a soft bossa in Bb, jazz guitar over electric piano.
  Song s(88, 4, 8, true);
  const Progression changes = {{"Bbmaj7", 4}, {"G7", 4},    {"Cm7", 4}, {"F7", 4},
                               {"Dm7", 2},    {"G7", 2},    {"Cm7", 2}, {"F7", 2},
                               {"Ebmaj7", 2}, {"Edim7", 2}, {"Cm7", 2}, {"F7", 2}};
  Track& guitar = s.track(0, kJazzGuitar, 108, 72, 45);
  guitar.phrase(0, "D5:1.5 C5:.5 Bb4:1 F4:1 B4:2 D5:1 F5:1", 92);
  guitar.phrase(8, "Eb5:1.5 D5:.5 C5:1 G4:1 A4:2 C5:1 Eb5:1", 92);
  guitar.phrase(16, "F5:1 D5:1 B4:1 D5:1 Eb5:1 C5:1 A4:1 C5:1", 92);
  guitar.phrase(24, "G5:1.5 F5:.5 E5:1 Db5:1 C5:2 A4:1 F4:1", 90);
  Track& keys = s.track(1, kElectricPiano, 90, 50, 50);
  comp(keys, 0, changes, 53, "0:1.3 1.5:0.4 2.5:1.3", 66);
  Track& bass = s.track(2, kAcousticBass, 110, 64, 20);
  for (std::size_t i = 0, beat = 0; i < changes.size(); beat += changes[i].beats, ++i) {
    const int root = rootAbove(chordOf(changes[i].chord), 34);
    const double at = static_cast<double>(beat);
    // A long root and a short note 7 semitones higher, just ahead of the next beat, give the bossa
    // bass rhythm within two beats.
    bass.note(at, 1.4, root, 92).note(at + 1.5, 0.45, root + 7, 80);
    // Four-beat chords answer with the same rhythm turned round: the higher note is long and the
    // root short. Two-beat chords stop before this, as their time is up.
    if (changes[i].beats >= 4) bass.note(at + 2, 1.4, root + 7, 86).note(at + 3.5, 0.45, root, 78);
  }
  Track& drums = s.track(kDrums, 0, 76, 64, 40);
  for (int bar = 0; bar < 8; ++bar) {
    const double at = 4.0 * bar;
    drums.steps(at, "oxooxooxoxooxoox", kShaker, 0.25);
    // Hits at indexes 0, 3, 6, 10 and 13 are 3, 3, 4, 3 and 3 sixteenths apart, the bossa nova
    // clave, and fill the bar of 16.
    drums.steps(at, "x..x..x...x..x..", kSideStick, 0.25);
    drums.steps(at, "x.......o.......", kKick, 0.25);
  }
  return s;
}

}  // namespace qmsound::music
