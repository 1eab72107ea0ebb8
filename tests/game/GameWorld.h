// A small world for the game's core tests: a runtime on a manual clock with scriptable random
// draws, a save folder of its own, the null sound backend with a tiny silent sound for every row
// of the sound table, and the game's library clips. Every game singleton is dropped again when
// the world goes, so tests do not leak into each other.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "G.h"
#include "Game.h"
#include "Program.h"
#include "TempDir.h"
#include "audio/Audio.h"
#include "audio/AudioData.h"
#include "clips/Clips.h"
#include "rt/runtime.h"
#include "rt/sound.h"
#include "rt/storage.h"
#include "rt/timeline.h"
#include "ui/UI.h"
#include "utils/KeyInput.h"
#include "utils/Time.h"
#include "workers/performanceLog.h"

namespace gametest {

namespace fs = std::filesystem;

// A mono 16-bit PCM WAV of `ms` milliseconds at 8 kHz.
inline void writeWav(const fs::path& path, int ms) {
  const uint32_t rate = 8000, frames = rate * uint32_t(ms) / 1000, data = frames * 2;
  std::ofstream o(path, std::ios::binary);
  auto put16 = [&](uint16_t v) { o.put(char(v & 255)).put(char(v >> 8)); };
  auto put32 = [&](uint32_t v) {
    put16(uint16_t(v & 0xFFFF));
    put16(uint16_t(v >> 16));
  };
  o.write("RIFF", 4);
  put32(36 + data);
  o.write("WAVEfmt ", 8);
  put32(16);
  put16(1);
  put16(1);
  put32(rate);
  put32(rate * 2);
  put16(2);
  put16(16);
  o.write("data", 4);
  put32(data);
  for (uint32_t i = 0; i < frames; ++i) put16(0);
}

class GameWorld {
 public:
  // Length of every test sound: long enough that nothing ends by itself unless a test waits.
  static constexpr int kSoundMs = 1000;

  GameWorld() {
    program::shutdown();
    runtime_.install();
    rt::SharedObject::setRoot(dir_ / "saves");
    backend_ = std::make_shared<rt::NullAudioBackend>(clock_);
    rt::SoundMixer::setBackend(backend_);
    // Sounds are registered per class name, so every test sees the same table of sounds.
    rt::SoundLibrary::clear();
    fs::create_directories(dir_ / "sounds");
    for (const auto& [name, percent] : audio::AudioData::DATA) {
      (void)percent;
      writeWav(dir_ / "sounds" / (name + ".wav"), kSoundMs);
      rt::SoundLibrary::define(name, dir_ / "sounds" / (name + ".wav"));
    }
    // The game's own library clips, drawn from the art pack.
    runtime_.assets().setRoot(QM_ART_PACK_DIR);
    clips::registerAll(runtime_.library(), runtime_.assets());
  }

  ~GameWorld() {
    program::shutdown();
    rt::SoundMixer::setBackend(nullptr);
    rt::SoundLibrary::clear();
    rt::SharedObject::setRoot({});
  }

  GameWorld(const GameWorld&) = delete;
  GameWorld& operator=(const GameWorld&) = delete;

  rt::Runtime& runtime() { return runtime_; }
  rt::Stage& stage() { return runtime_.stage(); }
  rt::ManualClock& clock() { return *clock_; }
  rt::NullAudioBackend& backend() { return *backend_; }
  const fs::path& dir() const { return dir_; }
  fs::path saveFile() const { return dir_ / "saves" / "QM_SAVE.json"; }
  void script(std::vector<double> draws) { runtime_.random().script(std::move(draws)); }

  // The started sounds, in order, by name.
  std::vector<std::string> started() const {
    std::vector<std::string> out;
    for (const auto& c : backend_->calls())
      if (c.op == "start") out.push_back(c.sound);
    return out;
  }

  // Brings up the services the way start-up does, short of the title screen and `Main`.
  void bootServices() {
    G::load();
    audio::Audio::init();
    utils::KeyInput::init(stage());
    Game::init(stage());
    workers::performanceLog::init();
    ui::UI::init(stage());
  }

  // A key event on the stage, as the host delivers it between frames.
  void keyDown(uint32_t code) {
    rt::KeyboardEvent e(rt::KeyboardEvent::KEY_DOWN, true, true, 0, code);
    stage().dispatchEvent(e);
  }
  void keyUp(uint32_t code) {
    rt::KeyboardEvent e(rt::KeyboardEvent::KEY_UP, true, true, 0, code);
    stage().dispatchEvent(e);
  }

  // One frame of the program at 45 per second.
  void frame() {
    clock_->advance(1000.0 / 45);
    runtime_.tick();
  }

 private:
  std::shared_ptr<rt::ManualClock> clock_ = std::make_shared<rt::ManualClock>();
  rt::Runtime runtime_{clock_};
  std::shared_ptr<rt::NullAudioBackend> backend_;
  const testsupport::TempDir tmp_{"qm-game"};
  const fs::path dir_ = tmp_.path();
};

}  // namespace gametest
