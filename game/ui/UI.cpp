#include "ui/UI.h"

#include <algorithm>

#include "G.h"
#include "Game.h"
#include "ui/TRANS.h"

namespace ui {

void UI::init(rt::Stage& stage) {
  instance = std::make_shared<UI>(stage);
}

UI::UI(rt::Stage& stage) : _gfx(std::make_shared<rt::Sprite>()) {
  stage.addChildAt(_gfx, 0);
}

void UI::changeUI(std::shared_ptr<UIEntity> screen, bool transition) {
  if (transition) {
    // The snapshot shows the old screens and whatever the renderer still holds.
    G::screenGrab = std::make_shared<rt::BitmapData>(700, 600, false, 0xFFFFFFFF);
    if (Game* game = G::game()) G::screenGrab->draw(*game->stage);
  }
  killAllScreens();
  addUI(std::move(screen));
  if (transition) addUI(std::make_shared<TRANS>());
}

void UI::addUI(std::shared_ptr<UIEntity> screen) {
  _screens.push_back(screen);
  _gfx->addChild(screen->gfx);
}

void UI::killTopScreen() {
  if (_screens.empty()) return;
  auto top = _screens.back();
  top->destroy();
  if (_gfx->contains(top->gfx.get())) _gfx->removeChild(top->gfx);
  _screens.pop_back();
}

void UI::killAllScreens() {
  while (!_screens.empty()) killTopScreen();
}

void UI::update() {
  if (_screens.empty()) return;
  // A screen may remove itself while updating: walk the list as it now is, keeping the current
  // screen alive for its call, and do not skip the screen that moves into its place.
  for (size_t i = 0; i < _screens.size();) {
    auto screen = _screens[i];
    screen->update();
    if (i < _screens.size() && _screens[i] == screen)
      ++i;
    else if (std::find(_screens.begin(), _screens.end(), screen) != _screens.end())
      ++i;
  }
  if (!_screens.empty() && _screens.back()->kill) killTopScreen();
}

std::shared_ptr<UIEntity> UI::mainUI() const {
  return _screens.empty() ? nullptr : _screens.front();
}

std::shared_ptr<UIEntity> UI::topUI() const {
  return _screens.empty() ? nullptr : _screens.back();
}

}  // namespace ui
