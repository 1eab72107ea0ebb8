#include "states/QuelmarrowState.h"

#include <chrono>

#include "Config.h"
#include "G.h"
#include "Game.h"
#include "data/ImageAssets.h"
#include "dataAccessors/daDish.h"
#include "dataAccessors/daDishes.h"
#include "rendering/Screen.h"
#include "rt/numbers.h"
#include "rt/timeline.h"
#include "ui/DINER.h"
#include "utils/ImageRepository.h"
#include "workers/performanceLog.h"

namespace states {

namespace {

// The in-round display's banner.
void showBanner(const std::string& text) {
  auto* d = G::diner();
  if (!d) return;
  auto streak = d->gfx->child<rt::MovieClip>("streak");
  streak->path<rt::TextField>("streakClip.streakTxt")->setText(text);
  streak->gotoAndPlay(2);
}

}  // namespace

// Built in full before the game stores it: while the player, diner and belt are made, the game
// still answers the previous state (or none), and the in-round display is already on screen.
QuelmarrowState::QuelmarrowState() {
  init();
  listPictures();
  player = std::make_shared<entities::Player>();
  diner = std::make_shared<entities::Diner>();
  conveyor = std::make_shared<entities::Conveyor>();
  conveyor->makeSpareMoney();
  auto* log = G::pLog();
  if (log) log->startRound();
  if (auto* d = G::diner()) d->updateAll();
  if (log) {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    log->setRoundStartTime(
        static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
  }
}

QuelmarrowState::~QuelmarrowState() = default;

void QuelmarrowState::init() {
  auto* screen = G::screen();
  if (!screen) return;
  screen->clear();
  screen->init(Config::WIDTH, Config::HEIGHT);
  screen->addLayer("FX", 0, 0, true);
}

// Every picture the round can show for its orders: the dishes it can serve, the bits they
// throw, the smoke and the coins.
void QuelmarrowState::listPictures() {
  _unprepared = {&data::ImageAssets::SMOKE, &data::ImageAssets::COINS};
  std::string key;
  auto bits = [&](std::string_view name) {
    key.assign("BITS_").append(name);
    _unprepared.push_back(data::ImageAssets::get(key));
  };
  for (int32_t id : dataAccessors::daDishes::allowableDishes()) {
    auto dish = dataAccessors::daDishes::getDishById(id);
    if (!dish) continue;
    _unprepared.push_back(data::ImageAssets::get(dish->nameC()));
    for (const auto& bit : dish->particles()) {
      if (bit.empty()) continue;
      // The vegetables come in two looks.
      if (bit == "VEGGIES") {
        bits("VEGGIES1");
        bits("VEGGIES2");
      } else {
        bits(bit);
      }
    }
  }
}

// Decodes the next listed picture into the round's image cache, one a frame: decoding each when
// an order is placed or a dish is eaten would stall a busy frame later on, and decoding them all
// at once (up to a hundred dishes) would stall the round's first frame.
void QuelmarrowState::preparePicture() {
  if (_prepared >= _unprepared.size()) return;
  if (auto* repo = G::imgRepo()) repo->reload(_unprepared[_prepared]);
  ++_prepared;
}

void QuelmarrowState::endRound() {
  if (auto* g = G::game()) g->nextRound = true;
}

void QuelmarrowState::update() {
  GameState::update();
  preparePicture();
  player->update();
  diner->update();
  conveyor->update();

  double b = rt::round(G::pLog()->buzz());
  double limit = Config::BASE_ROUND_LIMIT * G::round;
  Visitor visitor = _announced;
  if (visitor == Visitor::None) {
    if (b >= limit)
      visitor = Visitor::Critic;
    else if (b < 0 || diner->criticIsInspector)
      visitor = Visitor::Inspector;
    else
      return;
  }

  if (!diner->criticNeeded) {
    diner->clearPatrons();
    conveyor->clearDishes();
    showBanner(visitor == Visitor::Critic ? "Get Ready!" : "Uh oh....");
  }
  diner->criticNeeded = true;
  _announced = visitor;
  if (!diner->criticAppeared && conveyor->allClear()) {
    if (visitor == Visitor::Critic)
      diner->sendCritic();
    else
      diner->sendInspector();
  }

  if (diner->criticAppeared && !diner->criticExists) endRound();
}

}  // namespace states
