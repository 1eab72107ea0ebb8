/*
 * Passes leader-board requests to the native side and hands its answers to registered functions.
 * create() puts the context in a static shared by every instance and subscribes onStatus(), which
 * picks out the events coded "GameCenter". The requests are named calls on that same context, so
 * create() must have been given one before them, and dispose() ends their use.
 */
#include "nativeas/GameCenter.h"

#include "rt/core.h"
#include "rt/extension.h"

namespace nativeas {

std::shared_ptr<GameCenter> GameCenter::create(std::shared_ptr<rt::ExtensionContext> ctx) {
  rt::trace("GameCenter Constructor");
  std::shared_ptr<GameCenter> gc(new GameCenter());
  extContext = std::move(ctx);
  if (extContext)
    extContext->addEventListener(rt::StatusEvent::STATUS, rt::listen<&GameCenter::onStatus>(gc));
  return gc;
}

// The level becomes the message text. onEvent is left on the last function walked, which may be a
// null one.
void GameCenter::onStatus(rt::Event& e) {
  auto* status = dynamic_cast<rt::StatusEvent*>(&e);
  if (!status || status->code != "GameCenter") return;
  // A copy: a function may register another while the group is walked.
  const auto group = onEventGroup;
  for (const auto& fn : group) {
    onEvent = fn;
    if (onEvent && *onEvent) (*onEvent)(Message{status->level});
  }
}

// The board name is replaced even when the function is already known, and a call without a board
// clears it.
bool GameCenter::register_(std::optional<std::string> scoreBoard, EventFun onEventFun) {
  rt::trace("GameCenter register ");
  mScoreBoardName = std::move(scoreBoard);
  rt::trace("register old counter: " + std::to_string(onEventGroup.size()));
  for (const auto& fn : onEventGroup) {
    if (fn == onEventFun) {
      rt::trace("already has registered!");
      return true;
    }
  }
  onEventGroup.push_back(std::move(onEventFun));
  return true;
}

void GameCenter::requireContext() const {
  if (!extContext)
    throw rt::TypeError("Cannot access a property or method of a null object reference.", 1009);
}

// Only an absent board falls back to the registered name; an empty string counts as given and is
// sent.
std::optional<std::string> GameCenter::chooseBoard(
    const std::optional<std::string>& scoreBoard) const {
  if (scoreBoard) return scoreBoard;
  return mScoreBoardName;
}

void GameCenter::login() {
  rt::trace("GameCenter login");
  requireContext();
  extContext->call("GC_login");
}

void GameCenter::commitScore(uint32_t score, std::optional<std::string> scoreBoard) {
  rt::trace("GameCenter commitScore");
  // A zero score ends here, ahead of the context check, so it neither raises nor reaches the
  // native side.
  if (score == 0) return;
  requireContext();
  if (auto board = chooseBoard(scoreBoard))
    extContext->call("GC_commitScore", score, *board);
  else
    extContext->call("GC_commitScore", score);
}

bool GameCenter::showLeaderboard(std::optional<std::string> scoreBoard) {
  rt::trace("GameCenter showLeaderboard");
  requireContext();
  rt::ExtValue answer;
  if (auto board = chooseBoard(scoreBoard))
    answer = extContext->call("GC_showLeaderboard", *board);
  else
    answer = extContext->call("GC_showLeaderboard");
  // An answer that holds no bool gives a null pointer here and counts as false.
  const bool* b = std::get_if<bool>(&answer);
  return b && *b;
}

void GameCenter::dispose() {
  rt::trace("GameCenter dispose");
  requireContext();
  // This copy keeps the context alive for the call and the clean-up, as the static is cleared on
  // the way out.
  auto ctx = extContext;
  // Stop listening and forget the context even when the native side refuses the call.
  struct Detach {
    GameCenter* self;
    std::shared_ptr<rt::ExtensionContext> ctx;
    ~Detach() {
      ctx->removeEventListener(rt::StatusEvent::STATUS,
                               rt::listen<&GameCenter::onStatus>(self->shared_from_this()).id);
      extContext.reset();
    }
  } detach{this, ctx};
  ctx->call("GC_dispose");
}

}  // namespace nativeas
