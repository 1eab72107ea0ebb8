// The screen stack: one sprite at the bottom of the stage holding the clips of the open screens,
// bottom screen first.
#pragma once

#include <memory>
#include <vector>

#include "rt/display.h"
#include "ui/UIEntity.h"

namespace ui {

class UI {
 public:
  static void init(rt::Stage& stage);
  static UI* _getInstance() { return instance.get(); }
  // Drops the stack (a new program run in tests).
  static void shutdown() { instance.reset(); }

  explicit UI(rt::Stage& stage);

  void changeUI(std::shared_ptr<UIEntity> screen, bool transition = true);
  void addUI(std::shared_ptr<UIEntity> screen);
  void killTopScreen();
  void killAllScreens();
  void update();
  // Bottom and top screens; null on an empty stack.
  std::shared_ptr<UIEntity> mainUI() const;
  std::shared_ptr<UIEntity> topUI() const;

  const std::vector<std::shared_ptr<UIEntity>>& screens() const { return _screens; }
  const std::shared_ptr<rt::Sprite>& sprite() const { return _gfx; }

 private:
  static inline std::shared_ptr<UI> instance;
  std::shared_ptr<rt::Sprite> _gfx;
  std::vector<std::shared_ptr<UIEntity>> _screens;
};

}  // namespace ui
