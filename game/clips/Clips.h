// The clips of the art pack: every library clip the game makes by class name (_DINER, _Dish,
// _Money, _TextFeedback, _Patron, _TITLE, _WIPE, _COLLECTION, _CollectionItem, _ENDROUND,
// mc_end), the clip classes nested in them, and _BUMP and _LoadScreen.
#pragma once

#include "rt/runtime.h"
#include "rt/timeline.h"

namespace clips {

// Defines every clip in `library`. Drawn frames are read from the art pack behind `assets`
// when a clip is first shown, so both must outlive the clips.
void registerAll(rt::Library& library, rt::Assets& assets);

}  // namespace clips
