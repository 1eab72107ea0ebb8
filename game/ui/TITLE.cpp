/*
 * Opens the title with its music and with pausing off, and ties its two buttons to startGame and
 * moreGame. Starting allows pausing again, replaces this screen with a new in-round display and
 * then restarts the game.
 */
#include "ui/TITLE.h"

#include "G.h"
#include "Game.h"
#include "MyInterface.h"
#include "audio/Audio.h"
#include "rt/core.h"
#include "ui/DINER.h"
#include "ui/UI.h"
#include "utils/KeyInput.h"

namespace ui {

TITLE::TITLE() : UIEntity(rt::createClip("_TITLE")) {
  if (auto* a = G::audio()) a->playMusic("title", true);
  G::canPause = false;
  if (auto* game = G::game()) game->focus();
}

void TITLE::update() {
  // Bound every frame; binding the same handler again changes nothing.
  gfx->child<rt::DisplayObject>("btn_start")
      ->addEventListener(rt::MouseEvent::CLICK, rt::listen<&TITLE::startGame>(self<TITLE>()));
  gfx->child<rt::DisplayObject>("btn_more")
      ->addEventListener(rt::MouseEvent::CLICK, rt::listen<&TITLE::moreGame>(self<TITLE>()));
}

void TITLE::startGame(rt::Event&) {
  if (auto* k = utils::KeyInput::_getInstance()) k->resetAllKeys();
  G::canPause = true;
  // The display goes in before the restart because a round state's constructor refreshes the
  // current one.
  UI::_getInstance()->changeUI(std::make_shared<DINER>(), true);
  if (auto* game = G::game()) game->restart();
}

void TITLE::moreGame(rt::Event&) {
  try {
    MyInterface::instance()->moreGame();
  } catch (const rt::Error&) {
    // An rt::Error from the call is only traced, so the title screen carries on.
    rt::trace("moreGame");
  }
}

}  // namespace ui
