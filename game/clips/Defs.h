// The clip definitions, by area; registerAll calls them in this order (later areas place the
// classes of earlier ones).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "clips/Art.h"
#include "clips/ClipBuilder.h"
#include "rt/timeline.h"

namespace clips::defs {

void scene(rt::Library& lib, const Art& art);
void cook(rt::Library& lib, const Art& art);
void hud(rt::Library& lib, const Art& art);
void items(rt::Library& lib, const Art& art);
void patron(rt::Library& lib, const Art& art);
void screens(rt::Library& lib, const Art& art);

// The critic's face on the end of a round's screen, from parts drawn at its size there (the
// seat's face, PatronFace_207, at 1.25 times).
std::shared_ptr<const rt::ClipDef> endOfRoundFace(const Art& art);

// A child made from an unregistered definition (a container the code reads by name).
std::function<std::shared_ptr<rt::DisplayObject>()> anonymous(
    std::shared_ptr<const rt::ClipDef> def, bool startStopped = false);
std::shared_ptr<const rt::ClipDef> share(const ClipBuilder& b);
// An empty clip the code fills (holders, the belt's dish container).
std::function<std::shared_ptr<rt::DisplayObject>()> emptyClip();
// A clip of `frames` frames whose child grows in x from 1 % to 100 % over them, for bars whose
// frame number is a percentage.
// A clip used as a button, showing one of the drawn button faces (clipart button labels).
std::function<std::shared_ptr<rt::DisplayObject>()> textButtonClip(const Art& art, int label);
ClipBuilder percentBar(const std::string& className, double width, double height, uint32_t colour);

}  // namespace clips::defs
