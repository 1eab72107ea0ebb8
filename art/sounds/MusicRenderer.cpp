/*
 * Plays a Song's notes through FluidSynth straight into memory and finishes the samples. The raw
 * pass turns notes into timed on and off events, sorts them and pulls audio in the gaps between
 * them, running past the end to catch the release. That audio is then folded into a loop or cut
 * and faded, brought to a common loudness and limited last. Note times and piece length share one
 * beat-to-frame conversion, so they stay aligned.
 */
#include "MusicRenderer.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace qmsound {

namespace {

constexpr double kTailSeconds = 2.5;
constexpr float kMusicPeak = 0.89f;  // about -1 dBFS
constexpr float kMusicRms = 0.15f;   // every piece about as loud as the others

struct Event {
  std::size_t frame;
  int order;  // note-offs before note-ons at the same frame, so a repeated key restarts
  int channel;
  int key;
  int velocity;
};

struct SettingsDeleter {
  void operator()(fluid_settings_t* s) const { delete_fluid_settings(s); }
};
struct SynthDeleter {
  void operator()(fluid_synth_t* s) const { delete_fluid_synth(s); }
};

// Converts from the top of the piece, so rounding does not add up from note to note. At 120 bpm
// without swing, beat 3 is 1.5 s, or frame 66150.
std::size_t frameOf(const Song& song, double beat) {
  const double seconds = song.playedBeat(beat) * 60.0 / song.bpm();
  return static_cast<std::size_t>(std::llround(seconds * kSampleRate));
}

}  // namespace

// The log handlers are process-wide. The bank is not opened here, so a bad path shows up at the
// first render.
MusicRenderer::MusicRenderer(std::filesystem::path soundFont) : soundFont_(std::move(soundFont)) {
  // Only errors matter to a build step; the synthesizer's chatter would clutter the log.
  fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
  fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
  fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
}

StereoBuffer MusicRenderer::render(const Song& song) const {
  const std::size_t body = frameOf(song, song.beats());
  const std::size_t tail = static_cast<std::size_t>(kTailSeconds * kSampleRate);
  StereoBuffer raw = renderRaw(song, body + tail);
  if (song.loop()) {
    // What rings on past the end sounds again over the start when the loop comes round.
    for (std::size_t i = body; i < raw.frames(); ++i) {
      // The modulo lets a tail longer than the piece wrap more than once: with a body of 100000
      // frames, the frame 100000 past the end lands on frame 0 again.
      raw.left[(i - body) % body] += raw.left[i];
      raw.right[(i - body) % body] += raw.right[i];
    }
    raw.resize(body);
  } else {
    // A one-shot is written to ring out within its own length.
    raw.resize(body);
    raw.fadeOut(kSampleRate / 4);
  }
  // Loudness comes before limiting, because scaling afterwards could push peaks over the ceiling
  // again. The 1e-6 floor avoids dividing by zero on a silent piece.
  raw.scale(kMusicRms / std::max(raw.rms(), 1e-6f));
  raw.limit(kMusicPeak, kSampleRate / 200, song.loop());
  return raw;
}

StereoBuffer MusicRenderer::renderRaw(const Song& song, std::size_t frames) const {
  std::unique_ptr<fluid_settings_t, SettingsDeleter> settings(new_fluid_settings());
  fluid_settings_setnum(settings.get(), "synth.sample-rate", kSampleRate);
  fluid_settings_setint(settings.get(), "synth.cpu-cores", 1);
  fluid_settings_setint(settings.get(), "synth.polyphony", 256);
  fluid_settings_setint(settings.get(), "synth.chorus.active", 0);
  fluid_settings_setint(settings.get(), "synth.reverb.active", 1);
  fluid_settings_setnum(settings.get(), "synth.gain", 0.4);
  // Declared after the settings so that it is destroyed before them, as FluidSynth requires.
  std::unique_ptr<fluid_synth_t, SynthDeleter> synth(new_fluid_synth(settings.get()));
  if (!synth) throw std::runtime_error("cannot start the synthesizer");
  fluid_synth_set_reverb_group_roomsize(synth.get(), -1, 0.35);
  fluid_synth_set_reverb_group_damp(synth.get(), -1, 0.5);
  fluid_synth_set_reverb_group_width(synth.get(), -1, 0.8);
  fluid_synth_set_reverb_group_level(synth.get(), -1, 0.6);
  if (fluid_synth_sfload(synth.get(), soundFont_.c_str(), 1) == FLUID_FAILED)
    throw std::runtime_error("cannot load the sound bank " + soundFont_.string());

  std::vector<Event> events;
  for (const Track& t : song.tracks()) {
    // Sent before any audio is pulled, so if two tracks share a channel, the later one's settings
    // hold for both.
    if (t.channel() != 9) fluid_synth_program_change(synth.get(), t.channel(), t.program());
    fluid_synth_cc(synth.get(), t.channel(), 7, t.volume());
    fluid_synth_cc(synth.get(), t.channel(), 10, t.pan());
    fluid_synth_cc(synth.get(), t.channel(), 91, t.reverb());
    fluid_synth_cc(synth.get(), t.channel(), 93, 0);
    for (const Note& n : t.notes()) {
      const std::size_t on = frameOf(song, n.beat);
      // At least one frame long: a note-off at the same frame would sort before its own note-on
      // and leave the key sounding.
      const std::size_t off = std::max(on + 1, frameOf(song, n.beat + n.length));
      events.push_back(Event{on, 1, t.channel(), n.key, n.velocity});
      events.push_back(Event{off, 0, t.channel(), n.key, 0});
    }
  }
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    return std::tie(a.frame, a.order) < std::tie(b.frame, b.order);
  });

  StereoBuffer out(frames);
  std::size_t done = 0;
  auto renderTo = [&](std::size_t until) {
    // Notes may end beyond the buffer; the cap keeps writes inside it.
    until = std::min(until, frames);
    while (done < until) {
      const int n = static_cast<int>(std::min<std::size_t>(until - done, 4096));
      fluid_synth_write_float(synth.get(), n, out.left.data() + done, 0, 1, out.right.data() + done,
                              0, 1);
      done += static_cast<std::size_t>(n);
    }
  };
  for (const Event& e : events) {
    renderTo(e.frame);
    if (e.order == 0)
      fluid_synth_noteoff(synth.get(), e.channel, e.key);
    else
      fluid_synth_noteon(synth.get(), e.channel, e.key, std::clamp(e.velocity, 1, 127));
  }
  renderTo(frames);
  return out;
}

}  // namespace qmsound
