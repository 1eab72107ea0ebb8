// The native game status: running (0) or paused (1), announced to the game as "GameStatus"
// status events. The first one made is the process's singleton.
#pragma once

#include <cstdint>
#include <memory>

#include "rt/extension.h"

namespace native {

class GameStatus {
 public:
  static std::shared_ptr<GameStatus> initWithFREObject(std::shared_ptr<rt::NativeContext> ctx);
  static std::shared_ptr<GameStatus> Instance();
  static void resetInstance();

  void Pause();
  void Resume();
  int32_t getStatus() const { return _mGameStatus; }

 private:
  std::weak_ptr<rt::NativeContext> _mFre;
  int32_t _mGameStatus = 0;
};

}  // namespace native
