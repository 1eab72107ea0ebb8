// The game's only gateway to the native extension: a handful of plain operations mapped onto the
// extension facade, and the facade's pause/resume and key-pad notifications turned into the
// global volume and stage key events.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "nativeas/Ad.h"

namespace nativeas {
class Ad;
class Bundle;
class GameCenter;
class GameStatus;
class UmUPF;
class VirKeyManager;
}  // namespace nativeas

namespace rt {
class Stage;
}

class MyInterface : public std::enable_shared_from_this<MyInterface> {
 public:
  static constexpr int32_t LT = nativeas::Ad::AD_POSITION_LEFT_TOP;
  static constexpr int32_t CT = nativeas::Ad::AD_POSITION_CENTER_TOP;
  static constexpr int32_t RT = nativeas::Ad::AD_POSITION_RIGHT_TOP;
  static constexpr int32_t LB = nativeas::Ad::AD_POSITION_LEFT_BOTTOM;
  static constexpr int32_t CB = nativeas::Ad::AD_POSITION_CENTER_BOTTOM;
  static constexpr int32_t RB = nativeas::Ad::AD_POSITION_RIGHT_BOTTOM;

  // Made on first use; opens the extension.
  static MyInterface* instance();
  // Drops the gateway and the facade with its context (program reset and tests).
  static void shutdown();

  // Without an extension context the facade has no objects: the advertising and key-pad
  // operations then do nothing, while the more-games and leader-board ones raise rt::TypeError
  // as the facade does without a context (their callers guard them).
  void initAd();
  void exitAds();
  void setAdPos(int32_t code);
  void showHalfAd();
  void moreGame();
  void highScore();
  // A negative score is reported as 0.
  void submitScore(int32_t score);
  void showKeyBord();
  void hidKeyBord();

  void status(const std::string& level);
  void interfaceKeyUp(int32_t code);
  void interfaceKeyDown(int32_t code);

  // The stage that receives relayed key events; set by the entry point.
  rt::Stage* myStage = nullptr;

  std::shared_ptr<nativeas::Bundle> _extension;
  std::shared_ptr<nativeas::VirKeyManager> _vkm;
  std::shared_ptr<nativeas::GameCenter> _gc;
  std::shared_ptr<nativeas::GameStatus> _gs;
  std::shared_ptr<nativeas::UmUPF> _uu;
  std::shared_ptr<nativeas::Ad> _ad;

 private:
  // Only instance() makes the gateway.
  struct Key {
    explicit Key() = default;
  };

 public:
  explicit MyInterface(Key) {}

 private:
  void construct();
  static inline std::shared_ptr<MyInterface> _instance;
};
