// One step of the mute cycle: a multiplier (1 or 0) per channel name.
#pragma once

#include <map>
#include <string>

namespace audio {

using VolumeSetting = std::map<std::string, double>;

}  // namespace audio
