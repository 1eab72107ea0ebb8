/*
 * Passes the level of status events coded "GameStatus" to a single listener. Events that arrive
 * before SetListenGameStatus() has set one are dropped.
 */
#include "nativeas/GameStatus.h"

#include "rt/extension.h"

namespace nativeas {

std::shared_ptr<GameStatus> GameStatus::create(std::shared_ptr<rt::ExtensionContext> ctx) {
  std::shared_ptr<GameStatus> gs(new GameStatus());
  extCtx = std::move(ctx);
  if (extCtx)
    extCtx->addEventListener(rt::StatusEvent::STATUS, rt::listen<&GameStatus::OnStatus>(gs));
  return gs;
}

// Replaces the earlier listener; an empty function turns the relay off.
void GameStatus::SetListenGameStatus(std::function<void(const std::string&)> listen) {
  listenGameStatus = std::move(listen);
}

void GameStatus::OnStatus(rt::Event& e) {
  auto* status = dynamic_cast<rt::StatusEvent*>(&e);
  if (!status || status->code != "GameStatus") return;
  if (listenGameStatus) listenGameStatus(status->level);
}

}  // namespace nativeas
