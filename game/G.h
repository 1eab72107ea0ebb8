// The game's shared state and service locator. Every getter computes its answer at each call and
// answers null where the game has no such object at the moment.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "rt/storage.h"

namespace rt {
class BitmapData;
class SharedObject;
}  // namespace rt
namespace rendering {
class Screen;
}
namespace utils {
class ImageRepository;
}
namespace states {
class GameState;
class QuelmarrowState;
}  // namespace states
namespace particleSystem {
class ParticleEngine;
}
namespace ui {
class DINER;
class COLLECTION;
}  // namespace ui
namespace entities {
class Imp;
class Player;
}  // namespace entities
namespace audio {
class Audio;
}
namespace workers {
class performanceLog;
}
class Game;
class mcClip;

class G {
 public:
  static inline bool paused = false;
  static inline bool canPause = true;
  static inline double score = 0;
  static inline int32_t perf = 0;
  static inline double wage = 0;
  static inline int32_t round = 1;
  static inline bool needTutorial = true;
  static inline bool tutorialPlayed = false;
  static inline double speedMod = std::numeric_limits<double>::quiet_NaN();
  static inline int32_t streak = 0;
  static inline bool firstFeedback = true;
  static inline std::shared_ptr<ui::COLLECTION> collectionUI;
  // The dishes served, each once, in the order first served; millions fit (a save may hold them).
  static inline rt::TextList collection;
  static inline std::shared_ptr<rt::SharedObject> savedGame;
  static inline std::shared_ptr<rt::BitmapData> screenGrab;
  static inline std::vector<int32_t> bossAppearance;
  static inline std::vector<int32_t> criticsChosen;
  static inline std::shared_ptr<mcClip> hs;

  static Game* game();
  static rendering::Screen* screen();
  static utils::ImageRepository* imgRepo();
  static states::GameState* gameState();
  static states::QuelmarrowState* QMState();
  static particleSystem::ParticleEngine* particles();
  static ui::DINER* diner();
  static entities::Imp* imp();
  static audio::Audio* audio();
  static entities::Player* player();
  static workers::performanceLog* pLog();

  static void load();
  static void addToCollection(const std::string& key);
  static void save();
  static void reset();
  static void nextRound();
  static void toggleCollection(bool close = false);
  static void togglePause();
  static void adjScore();
  static void createFoodBit(int32_t dishId, int32_t x, int32_t y);
  static void createMoneyBit(int32_t x, int32_t y, int32_t coinKind, int32_t targetX = 460,
                             int32_t targetY = 122, bool still = false);
  static void createSmoke(int32_t x, int32_t y, double scale = 1);
  static void submitScore(int32_t score);

  // Every field back to its start value (a new program run; tests).
  static void clearAll();
};
