// The game's sound effects, synthesized. Each comes back normalized, without its lead-in.
#pragma once

#include "StereoBuffer.h"

namespace qmsound::effects {

StereoBuffer charge();             // rising flame roar while the punch charges (~3.5 s)
StereoBuffer punch();              // heavy whoomp with a sizzle
StereoBuffer drop(int variant);    // 1-3: a dish whooshes down the chute and lands
StereoBuffer spring(int variant);  // 1-3: the springboard boings a dish away
StereoBuffer appear(int variant);  // 1-3: a patron arrives (bell, pop, door chime)
StereoBuffer money();              // ka-ching
StereoBuffer cnb();                // a short coin blip

}  // namespace qmsound::effects
