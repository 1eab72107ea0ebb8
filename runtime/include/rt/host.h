// The start-up both hosts share, so the real window and the headless driver run the game the
// same way: services installed in a fixed order, then the document object made and put on the
// stage.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "rt/runtime.h"
#include "rt/sound.h"

namespace rt {

// Makes the program's document object (the game's Main, or a demo scene).
using DocumentFactory = std::function<std::shared_ptr<DisplayObject>(Runtime&)>;

struct HostServices {
  std::filesystem::path assetsRoot;     // the art pack
  std::filesystem::path saveRoot;       // SharedObject files
  std::string noSaving;                 // why there is no save folder at all (saveRoot empty)
  std::shared_ptr<AudioBackend> audio;  // null: silent channels
};

// Installs the runtime and the services (assets, saves, sound), adds the drains that deliver
// sound completions and then extension status events between ticks, makes the document object
// and adds it to the stage when the factory left it without a parent. A content fault met on the
// way is raised.
std::shared_ptr<DisplayObject> startUp(Runtime& runtime, const HostServices& services,
                                       const DocumentFactory& makeDocument);
// Stops every sound and releases the process-wide services a host installed.
void shutDown();

}  // namespace rt
