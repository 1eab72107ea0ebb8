/*
 * Builds a fresh run of the game by clearing what an earlier one left, filling the runtime's
 * libraries and then creating the document object.
 */
#include "Program.h"

#include "G.h"
#include "Game.h"
#include "Main.h"
#include "MyInterface.h"
#include "audio/Audio.h"
#include "audio/AudioData.h"
#include "clips/Clips.h"
#include "mcClip.h"
#include "rt/runtime.h"
#include "rt/sound.h"
#include "ui/UI.h"
#include "utils/KeyInput.h"
#include "utils/Time.h"
#include "workers/performanceLog.h"

namespace program {

std::shared_ptr<rt::DisplayObject> makeDocument(rt::Runtime& runtime) {
  // Also runs before the very first document, when there is nothing to drop yet.
  shutdown();
  clips::registerAll(runtime.library(), runtime.assets());
  std::vector<std::string> sounds;
  for (const auto& row : audio::AudioData::DATA) sounds.push_back(row.first);
  rt::SoundLibrary::defineFromPack(runtime.assets().root(), sounds);
  // The score signature's constants: the user's settings file, else the pack's.
  mcClip::readSettings(runtime.assets().root());
  // Comes last because creating Main already makes the exit clip and the sound table, which look
  // up their content by name.
  return Main::create(runtime.stage());
}

void shutdown() {
  ui::UI::shutdown();
  Game::shutdown();
  workers::performanceLog::shutdown();
  audio::Audio::shutdown();
  utils::KeyInput::shutdown();
  MyInterface::shutdown();
  utils::Time::clear();
  G::clearAll();
}

}  // namespace program
