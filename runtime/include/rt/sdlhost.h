// The real window: the stage at its aspect, as large as fits the display, stretched to fill the
// window when it is resized (exact fit, input mapped back); mouse and touch as mouse events;
// keys with the runtime's codes; window focus as activation; 45 ticks a second, never catching
// up; sound through SDL_mixer. Without a display it says so and answers non-zero.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "rt/host.h"
#include "rt/options.h"

namespace rt {

struct SdlHostOptions {
  std::string title = "Quelmarrow";
  bool fullscreen = false;
  std::optional<uint64_t> seed;  // none: a fresh seed each run
  std::filesystem::path assetsRoot;
  std::filesystem::path saveDir;  // empty: SDL's per-user folder for this program
  bool audio = true;
  int maxTicks = 0;  // > 0: quit after that many ticks (smoke tests)
};

// Declares the options a player can give, read into `options`: --fullscreen, --seed N,
// --save-dir DIR, --assets DIR, --mute, --ticks N.
void addSdlHostOptions(OptionReader& reader, SdlHostOptions& options);

// SDL key code to the runtime's key code (0: no such key). Escape is Back; the Menu key and
// F10 are Menu.
uint32_t runtimeKeyCode(int32_t sdlKey);

class SdlHost {
 public:
  explicit SdlHost(SdlHostOptions options);
  ~SdlHost();
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // Runs until the window closes, the program exits, or maxTicks. Answers the exit status:
  // 0, the program's exit code, or 1 (with a message on stderr) when there is no display, or 1
  // when a file of the content failed (contentFault() says which; the caller writes it).
  int run(const DocumentFactory& makeDocument);
  uint64_t ticks() const { return ticks_; }
  // "<file>: <fault>" of the content fault that ended the run; empty when none did.
  const std::string& contentFault() const { return contentFault_; }

 private:
  SdlHostOptions options_;
  uint64_t ticks_ = 0;
  std::string contentFault_;
};

}  // namespace rt
