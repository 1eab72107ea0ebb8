// Leader boards: sign-in, score report and the leader-board view.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rt {
class Event;
class ExtensionContext;
}  // namespace rt

namespace nativeas {

class GameCenter : public std::enable_shared_from_this<GameCenter> {
 public:
  // What a "GameCenter" status event hands each registered function.
  struct Message {
    std::string msg;
  };
  // Registered functions are compared by identity; a null one is kept but never called.
  using EventFun = std::shared_ptr<const std::function<void(const Message&)>>;

  static inline std::shared_ptr<rt::ExtensionContext> extContext;

  // Logs "GameCenter Constructor", stores the context and listens to its status events.
  static std::shared_ptr<GameCenter> create(std::shared_ptr<rt::ExtensionContext> ctx);

  void onStatus(rt::Event& e);
  // Keeps the board name and adds the function once; always true.
  bool register_(std::optional<std::string> scoreBoard = std::nullopt,
                 EventFun onEventFun = nullptr);
  // Each of these raises rt::TypeError without a context, after its log line.
  void login();
  void commitScore(uint32_t score = 0, std::optional<std::string> scoreBoard = std::nullopt);
  bool showLeaderboard(std::optional<std::string> scoreBoard = std::nullopt);
  // Sends "GC_dispose", then stops listening and forgets the context (also when the call
  // raised, which it then passes on).
  void dispose();

  std::optional<std::string> mScoreBoardName;
  EventFun onEvent;
  std::vector<EventFun> onEventGroup;

 private:
  GameCenter() = default;
  // The board to send: the argument, else the registered one, else none at all.
  std::optional<std::string> chooseBoard(const std::optional<std::string>& scoreBoard) const;
  void requireContext() const;
};

}  // namespace nativeas
