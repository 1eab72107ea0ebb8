// Relays the native side's pause and resume notifications to one listener.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace rt {
class Event;
class ExtensionContext;
}  // namespace rt

namespace nativeas {

class GameStatus : public std::enable_shared_from_this<GameStatus> {
 public:
  static constexpr const char* GAMESTATUS_PAUSE = "Pause";
  static constexpr const char* GAMESTATUS_RESUME = "Resume";

  static inline std::shared_ptr<rt::ExtensionContext> extCtx;

  // Stores the context and listens to its status events.
  static std::shared_ptr<GameStatus> create(std::shared_ptr<rt::ExtensionContext> ctx);

  void SetListenGameStatus(std::function<void(const std::string&)> listen);
  // Code "GameStatus": the listener gets the level; other codes are ignored.
  void OnStatus(rt::Event& e);

  std::function<void(const std::string&)> listenGameStatus;

 private:
  GameStatus() = default;
};

}  // namespace nativeas
