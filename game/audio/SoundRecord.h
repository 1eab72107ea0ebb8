// One row of the sound table, with the one sound object made for it.
#pragma once

#include <memory>
#include <string>

#include "rt/sound.h"

namespace audio {

struct SoundRecord {
  std::string id;
  std::shared_ptr<rt::Sound> snd;
  double volMod = 1;
};

}  // namespace audio
