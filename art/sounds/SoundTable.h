// Every sound the game's sound table names, in the table's order, with how it is made.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "MusicRenderer.h"
#include "StereoBuffer.h"

namespace qmsound {

struct SoundEntry {
  std::string id;  // the sound's class name, also its file name
  bool music;      // played on the music channel (else an effect)
  bool loop;       // the game plays it looping
  std::function<StereoBuffer(const MusicRenderer&)> make;
};

const std::vector<SoundEntry>& soundTable();

}  // namespace qmsound
