// The program as a host runs it: the game's content registered with the runtime, then the
// document object made.
#pragma once

#include <memory>

namespace rt {
class DisplayObject;
class Runtime;
}  // namespace rt

namespace program {

// Registers the clips and sounds of the art pack, then makes `Main` on the stage.
std::shared_ptr<rt::DisplayObject> makeDocument(rt::Runtime& runtime);
// Drops every object the game keeps for the whole run, so a new run starts clean.
void shutdown();

}  // namespace program
