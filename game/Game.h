// The one game object: owns the renderer and the current round state; its frame handler runs
// every frame of the program.
#pragma once

#include <memory>

namespace rt {
class Stage;
class Event;
}  // namespace rt
namespace rendering {
class Screen;
}
namespace states {
class State;
}

class Game : public std::enable_shared_from_this<Game> {
 public:
  static void init(rt::Stage& stage);
  static Game* _getInstance() { return instance.get(); }
  static void shutdown();

  explicit Game(rt::Stage& stage);
  ~Game();

  states::State* state() const { return _state.get(); }
  void setState(std::shared_ptr<states::State> next) { replaceState(std::move(next)); }
  void replaceState(std::shared_ptr<states::State> next);

  void focus();
  void restart();
  void onee1(rt::Event& event);
  void onmore(rt::Event& event);
  void oncontinue(rt::Event& event);
  void onee_nextcj(rt::Event& event);
  void update(rt::Event& event);

  rt::Stage* stage;
  std::shared_ptr<rendering::Screen> screen;
  bool nextRound = false;

 private:
  static inline std::shared_ptr<Game> instance;
  std::shared_ptr<states::State> _state;
  // The click that opened the collection is still on its way up to the stage, where it would
  // also turn the page: its target is kept so that onee_nextcj lets it pass once.
  const void* _openingClickTarget = nullptr;
};
