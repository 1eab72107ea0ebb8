/*
 * Records whether the game is paused and sends each change to the script side as a "GameStatus"
 * event.
 */
#include "native/GameStatus.h"

namespace native {

namespace {
std::shared_ptr<GameStatus>& singleton() {
  static std::shared_ptr<GameStatus> s;
  return s;
}
}  // namespace

std::shared_ptr<GameStatus> GameStatus::initWithFREObject(std::shared_ptr<rt::NativeContext> ctx) {
  auto gs = std::make_shared<GameStatus>();
  gs->_mFre = ctx;
  gs->_mGameStatus = 0;
  // The first object made becomes the shared one; later calls return their own object and leave
  // Instance() unchanged until resetInstance().
  if (!singleton()) singleton() = gs;
  return gs;
}

std::shared_ptr<GameStatus> GameStatus::Instance() {
  return singleton();
}

void GameStatus::resetInstance() {
  singleton().reset();
}

void GameStatus::Pause() {
  _mGameStatus = 1;
  // The status changes even when the context is gone; just the event is left out.
  if (auto ctx = _mFre.lock()) ctx->dispatchStatusEventAsync("GameStatus", "Pause");
}

void GameStatus::Resume() {
  _mGameStatus = 0;
  if (auto ctx = _mFre.lock()) ctx->dispatchStatusEventAsync("GameStatus", "Resume");
}

}  // namespace native
