// The game's music, composed here as note sequences.
#pragma once

#include "Song.h"

namespace qmsound::music {

Song gameplay(int variant);  // the diner tune: 1 a swinging boogie, 2 a straight rock-and-roll
Song title();                // the title screen's jukebox number
Song criticIntro();          // the sting when a critic or the inspector is announced
Song critic();               // sneaky jazz while a critic eats
Song inspector();            // tense strings while the health inspector looks around
Song endRound(int variant);  // 1 and 2: calm after-hours loops for the end of a shift

}  // namespace qmsound::music
