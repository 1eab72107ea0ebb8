// The game's only gateway to the native extension.
#pragma once

#include <cstdint>
#include <memory>

namespace rt {
class Stage;
}

class MyInterface {
 public:
  static constexpr int32_t LT = 0, CT = 1, RT = 2, LB = 3, CB = 4, RB = 5;

  static MyInterface* instance();
  static void shutdown() { _instance.reset(); }

  void initAd() {}
  void exitAds() {}
  void setAdPos(int32_t) {}
  void showHalfAd() {}
  void moreGame() {}
  void highScore() {}
  void submitScore(int32_t) {}
  void showKeyBord() {}
  void hidKeyBord() {}

  rt::Stage* myStage = nullptr;

 private:
  static inline std::unique_ptr<MyInterface> _instance;
};

inline MyInterface* MyInterface::instance() {
  if (!_instance) _instance = std::make_unique<MyInterface>();
  return _instance.get();
}
