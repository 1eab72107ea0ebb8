// Renders a Song offline with FluidSynth and a General MIDI bank: no audio driver, no threads,
// one fresh synthesizer per piece, so the same notes always give the same samples.
#pragma once

#include <filesystem>

#include "Song.h"
#include "StereoBuffer.h"

namespace qmsound {

class MusicRenderer {
 public:
  explicit MusicRenderer(std::filesystem::path soundFont);

  // A loop comes back exactly one piece long, its release tail folded onto its start so the
  // wrap is seamless; a one-shot keeps its tail and fades at the end.
  StereoBuffer render(const Song& song) const;

 private:
  StereoBuffer renderRaw(const Song& song, std::size_t frames) const;

  std::filesystem::path soundFont_;
};

}  // namespace qmsound
