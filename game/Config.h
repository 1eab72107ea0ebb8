// The game's constants.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rt/geom.h"

class Config {
 public:
  static constexpr bool SHOW_BUMP = true;
  static constexpr int32_t WIDTH = 700;
  static constexpr int32_t HEIGHT = 600;
  static constexpr int32_t FRAME_RATE = 45;
  static constexpr bool MUTE = false;
  static constexpr bool DEBUG = false;
  static constexpr bool USE_BITMAP_ALPHA = true;
  static inline const std::string R_BLIT = "blit";
  static inline const std::string R_STARLING = "starling";
  static inline const std::string R_BITMAPS = "bitmaps";
  // Game builds its ScreenBitmap only when this equals R_BITMAPS; with another value its screen
  // stays null. It copies R_BITMAPS during start-up, so it has to stay below it.
  static inline const std::string rendering = R_BITMAPS;
  static constexpr int32_t ROUND_LENGTH = 300;
  static constexpr double BASE_ROUND_LIMIT = 50;
  static constexpr double POOLPROJ_SHRINK_PERIOD = 0.5;
  static constexpr uint32_t POOLPROJ_SHRINK_AMOUNT = 1;
  static constexpr uint32_t POOLPROJ_SHRINK_MIN = 5;
  static inline const std::vector<uint32_t> PAUSE_KEYS{27, 80};
  static inline const std::vector<uint32_t> ACTION_KEYS{88, 32};
  // Game::update tests these before its early return for a paused game, so muting works during a
  // pause too.
  static inline const std::vector<uint32_t> MUTE_KEYS{77};
  // Game::update acts on these only while the game is paused.
  static inline const std::vector<uint32_t> RESTART_KEYS{13};
  static inline const rt::Point ZERO_POINT{0, 0};
  static constexpr bool VERBOSE_POOL = false;
  static constexpr bool VERBOSE_IMGREPO = false;
};
