/*
 * Drives the program frame by frame. init() creates the single Game and hooks update() to the
 * stage's frame event; each update handles the pause screen and keys first, then either ends the
 * round or advances the UI, the clock, the current state and the drawing. The current state is
 * owned here and may be null, which is the case from the end of a round until another state is
 * set. The pause screen's buttons come back through the small handlers, which pass the work to G.
 */
#include "Game.h"

#include <utility>

#include "Config.h"
#include "G.h"
#include "MyInterface.h"
#include "audio/Audio.h"
#include "mcClip.h"
#include "rendering/ScreenBitmap.h"
#include "rt/display.h"
#include "states/QuelmarrowState.h"
#include "ui/COLLECTION.h"
#include "ui/DINER.h"
#include "ui/ENDROUND.h"
#include "ui/UI.h"
#include "utils/KeyInput.h"
#include "utils/Time.h"
#include "workers/performanceLog.h"

void Game::init(rt::Stage& stage) {
  // The object must be owned by a shared_ptr, because its handlers call shared_from_this(). During
  // the constructor instance does not yet point to the new object, so G::game() cannot find it
  // there.
  instance = std::make_shared<Game>(stage);
  stage.addEventListener(rt::Event::ENTER_FRAME, rt::listen<&Game::update>(instance));
}

void Game::shutdown() {
  instance.reset();
}

Game::Game(rt::Stage& s) : stage(&s) {
  stage->quality = rt::StageQuality::High;
  if (Config::rendering == Config::R_BITMAPS)
    screen = std::make_shared<rendering::ScreenBitmap>(*stage);
  G::hs = std::make_shared<mcClip>();
}

Game::~Game() = default;

// The old state is told to clean up while it is still the current one, so lookups through G still
// reach it during destroy(). A null next leaves the game without a state.
void Game::replaceState(std::shared_ptr<states::State> next) {
  if (_state) _state->destroy();
  _state = std::move(next);
}

void Game::focus() {
  stage->focus = std::static_pointer_cast<rt::InteractiveObject>(stage->shared());
}

void Game::restart() {
  if (auto* a = G::audio()) a->playMusic(G::round % 2 != 0 ? "gameplay1" : "gameplay2", true);
  G::reset();
  if (screen) screen->clear();
  // The new state is fully built before it replaces the old one.
  auto next = std::make_shared<states::QuelmarrowState>();
  setState(std::move(next));
  focus();
}

void Game::onee1(rt::Event& event) {
  if (G::collectionUI) return;
  _openingClickTarget = event.target();
  G::toggleCollection(false);
  stage->addEventListener(rt::MouseEvent::CLICK,
                          rt::listen<&Game::onee_nextcj>(shared_from_this()));
}

void Game::onee_nextcj(rt::Event& event) {
  const void* opening = std::exchange(_openingClickTarget, nullptr);
  if (opening && opening == event.target()) return;
  // Held here: the last page turn closes and drops the screen.
  if (auto collection = G::collectionUI) collection->showNextPage();
}

void Game::oncontinue(rt::Event&) {
  G::togglePause();
}

void Game::onmore(rt::Event&) {
  try {
    MyInterface::instance()->moreGame();
  } catch (const rt::Error&) {
    rt::trace("more");
  }
}

void Game::update(rt::Event&) {
  auto* k = utils::KeyInput::_getInstance();
  if (G::paused) {
    if (auto* diner = G::diner()) {
      auto self = shared_from_this();
      auto paused = diner->gfx->child<rt::MovieClip>("paused");
      paused->child<rt::DisplayObject>("btn_p1")->addEventListener(rt::MouseEvent::CLICK,
                                                                   rt::listen<&Game::onee1>(self));
      paused->child<rt::DisplayObject>("btn_p2")->addEventListener(
          rt::MouseEvent::CLICK, rt::listen<&Game::oncontinue>(self));
      paused->child<rt::DisplayObject>("btn_p3")->addEventListener(rt::MouseEvent::CLICK,
                                                                   rt::listen<&Game::onmore>(self));
    }
  }
  // Tested ahead of the paused return below, since restarting is possible only from a pause.
  if (k->wasAnyJustPressed(Config::RESTART_KEYS) && G::paused) {
    if (auto* diner = G::diner()) diner->gameOver(false);
  }
  if (k->wasAnyJustPressed(Config::MUTE_KEYS)) {
    if (auto* a = G::audio()) a->toggleVolume();
  }
  // A paused frame stops here: the UI, the clock and the state do not advance, and only the keys
  // are brought up to date.
  if (G::paused) {
    k->update();
    return;
  }
  if (nextRound) {
    // Cleared before the work, so one request ends one round.
    nextRound = false;
    if (screen) screen->clear();
    auto* qm = G::QMState();
    // Has to be read before setState(nullptr) below: the diner is reached through the state which
    // that call destroys.
    bool inspector = qm && qm->diner && qm->diner->criticIsInspector;
    ui::UI::_getInstance()->changeUI(
        std::make_shared<ui::ENDROUND>(G::pLog()->roundReview, inspector), true);
    try {
      MyInterface::instance()->showHalfAd();
    } catch (const rt::Error&) {
      rt::trace("showHalfAd");
    }
    setState(nullptr);
    return;
  }
  ui::UI::_getInstance()->update();
  utils::Time::update();
  if (_state) {
    // The state's own update may replace the state, through restart() for example. This second
    // owner keeps the object alive until its update has returned.
    auto keep = _state;
    keep->update();
    if (screen) screen->draw();
  }
  k->update();
}
