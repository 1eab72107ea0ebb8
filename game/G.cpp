/*
 * Finds the game's live objects and changes the state they share. Most lookups start at the Game
 * instance or the UI stack and pass null along, so callers test one pointer instead of every link.
 * The saved collection and tutorial flag come in through load(), change in memory, and go out
 * through save(), which does nothing until load() has opened the save. The remaining functions
 * move the round, pause and collection screen along, and throw particles into the current state's
 * engine, if it has one.
 */
#include "G.h"

#include "Game.h"
#include "audio/Audio.h"
#include "data/ImageAssets.h"
#include "dataAccessors/daDishes.h"
#include "entities/Player.h"
#include "mcClip.h"
#include "particleSystem/ParticleEngine.h"
#include "rendering/Screen.h"
#include "rt/numbers.h"
#include "rt/storage.h"
#include "states/GameState.h"
#include "states/QuelmarrowState.h"
#include "ui/COLLECTION.h"
#include "ui/DINER.h"
#include "ui/UI.h"
#include "utils/ArrayTools.h"
#include "utils/KeyInput.h"
#include "utils/Math2.h"
#include "utils/Time.h"
#include "workers/performanceLog.h"

using utils::Math2;

Game* G::game() {
  return Game::_getInstance();
}

rendering::Screen* G::screen() {
  Game* g = game();
  return g ? g->screen.get() : nullptr;
}

utils::ImageRepository* G::imgRepo() {
  auto* s = screen();
  return s ? s->imgRepo() : nullptr;
}

// The current state may be null, as it is once a round has ended, or of another class; the cast
// answers null in both cases.
states::GameState* G::gameState() {
  Game* g = game();
  return g ? dynamic_cast<states::GameState*>(g->state()) : nullptr;
}

states::QuelmarrowState* G::QMState() {
  Game* g = game();
  return g ? dynamic_cast<states::QuelmarrowState*>(g->state()) : nullptr;
}

particleSystem::ParticleEngine* G::particles() {
  auto* s = gameState();
  return s ? s->particles.get() : nullptr;
}

// The result is a plain pointer that keeps nothing alive, and it is null when the main screen is
// some other screen. Fetch it again at each use instead of storing it.
ui::DINER* G::diner() {
  auto* stack = ui::UI::_getInstance();
  auto main = stack ? stack->mainUI() : nullptr;
  return dynamic_cast<ui::DINER*>(main.get());
}

entities::Imp* G::imp() {
  auto* p = player();
  return p ? p->imp() : nullptr;
}

audio::Audio* G::audio() {
  return audio::Audio::_getInstance();
}

entities::Player* G::player() {
  auto* qm = QMState();
  return qm ? qm->player.get() : nullptr;
}

workers::performanceLog* G::pLog() {
  return workers::performanceLog::_getInstance();
}

void G::load() {
  // The collection only grows and the tutorial, once seen, stays seen: every save keeps what
  // another copy of the game saved in the meantime.
  rt::SharedObject::setShape("QM_SAVE", {.textLists = {"collection"}, .flags = {"tutPlayed"}});
  savedGame = rt::SharedObject::getLocal("QM_SAVE", "/", false);
  const auto& data = savedGame->data();
  // The reader gives up at a collection that is not a list of texts: such a file is kept aside.
  const rt::TextList* list = savedGame->findTexts("collection");
  // Emptied before the check, so a save without a usable list leaves an empty collection and not
  // the previous one. On that early return tutorialPlayed keeps the value it had.
  collection.clear();
  if (!list) return;
  collection = *list;
  // The scripting language's truth: false, null, 0 and "" are false; every other number and
  // text, every object and every list (an empty one too) is true.
  auto tut = data.find("tutPlayed");
  tutorialPlayed = false;
  if (tut != data.end()) {
    if (tut->is_boolean())
      tutorialPlayed = tut->get<bool>();
    else if (tut->is_number())
      tutorialPlayed = tut->get<double>() != 0;
    else if (tut->is_string())
      tutorialPlayed = !tut->get<std::string>().empty();
    else
      tutorialPlayed = tut->is_object() || tut->is_array();
  }
}

// A linear search keeps each name once and in the order of first adding; a repeated key changes
// nothing.
void G::addToCollection(const std::string& key) {
  for (std::string_view k : collection)
    if (k == key) return;
  if (collection.size() == collection.capacity()) {
    // Room at once for every dish there is: a dish eaten in a round then adds its name without
    // allocating.
    const auto& dishes = dataAccessors::daDishes::dishesList();
    // Text room is what is held now, plus this key, plus every dish name. The extra entry reserved
    // below is for the key itself, which need not be a dish name.
    size_t bytes = collection.bytes() + key.size();
    for (const auto& dish : dishes) bytes += dish->nameC().size();
    collection.reserve(collection.size() + dishes.size() + 1, bytes);
  }
  collection.push_back(key);
}

// savedGame is null before load() and after clearAll(); there is nothing to write to then.
void G::save() {
  if (!savedGame) return;
  savedGame->texts("collection") = collection;
  savedGame->data()["tutPlayed"] = tutorialPlayed;
  savedGame->flush(0);
}

// Starts a fresh run of rounds. The collection, the tutorial flags and the open save are left
// alone, so they outlive a restart; clearAll() is the one that drops them.
void G::reset() {
  criticsChosen.clear();
  score = 0;
  perf = 100;
  wage = 8;
  round = 1;
  utils::Time::reset();
}

// The wage follows the new round number, so the increment comes first: entering round 2 gives 16
// and "gameplay2", round 3 gives 24 and "gameplay1". The wage of 8 in reset() is the same rule for
// round 1.
void G::nextRound() {
  round = round + 1;
  wage = round * 8.0;
  if (auto* a = audio()) a->playMusic(round % 2 != 0 ? "gameplay1" : "gameplay2", true);
  streak = 0;
}

// Closing removes whichever screen is on top, so the collection must be the top one when this
// runs. With close set, that happens even if collectionUI is already null. A non-null collectionUI
// is what marks the collection as open, also for Game::onee1.
void G::toggleCollection(bool close) {
  auto* stack = ui::UI::_getInstance();
  if (collectionUI || close) {
    stack->killTopScreen();
    collectionUI = nullptr;
  } else {
    collectionUI = std::make_shared<ui::COLLECTION>();
    stack->addUI(collectionUI);
  }
}

// While canPause is false the call is ignored in both directions, so a paused game cannot be
// resumed either.
void G::togglePause() {
  if (!canPause) return;
  paused = !paused;
  if (paused) {
    if (auto* a = audio()) a->pause();
    if (auto* d = diner()) d->showPause();
  } else {
    // The collection is opened over the pause screen, so it is taken off the stack before the
    // pause screen is hidden.
    if (collectionUI) toggleCollection(true);
    if (auto* d = diner()) d->hidePause();
    if (auto* a = audio()) a->unpause();
    if (auto* k = utils::KeyInput::_getInstance()) k->resetAllKeys();
    if (auto* p = player()) p->forcePunch();
  }
}

void G::adjScore() {
  if (auto* d = diner()) {
    d->updateScore();
    d->updatePerformance();
  }
}

void G::createFoodBit(int32_t dishId, int32_t x, int32_t y) {
  auto* engine = particles();
  if (!engine) return;
  // The key is written into a buffer kept between bits, the name read where it stands: some
  // names are too long for a string's own storage, and a dish being eaten throws a bit every
  // few frames.
  static std::string key = [] {
    std::string room;
    room.reserve(64);
    return room;
  }();
  const std::string* name =
      utils::ArrayTools::randomElementIn(dataAccessors::daDishes::getParticles(dishId));
  key.assign("BITS_").append(name ? std::string_view(*name) : std::string_view());
  // This name has two pictures, told apart by a trailing digit, so the key becomes BITS_VEGGIES1
  // or BITS_VEGGIES2.
  if (name && *name == "VEGGIES") key.append(rt::numberToString(Math2::randInt(1, 2)));
  // Each random number is drawn in a statement of its own. C++ leaves the evaluation order of call
  // arguments open, so drawing them inside the call could hand the same random sequence out
  // differently.
  int32_t dx = Math2::randInt(-25, 25);
  int32_t dy = Math2::randInt(-10, 10);
  const auto* picture = data::ImageAssets::get(key);
  int32_t frame = Math2::randInt(0, 8);
  auto& config = engine->addAnim(x + dx, y + dy, picture, frame, 1, 30, 30, 1);
  config.velX(-500, 500).velY(-500, 50).gravity(1500);
  double life = Math2::randNum(1.5, 3);
  config.ttl(life).fade();
  double spin = Math2::randNum(-10, 10);
  config.rotate(spin);
}

void G::createMoneyBit(int32_t x, int32_t y, int32_t coinKind, int32_t targetX, int32_t targetY,
                       bool still) {
  auto* engine = particles();
  if (!engine) return;
  int32_t dx = Math2::randInt(-25, 25);
  int32_t dy = Math2::randInt(-10, 10);
  // Each kind owns eight consecutive frames, in descending order of kind: 4 uses "0-7", 3 uses
  // "8-15" and 1 uses "24-31". A kind above 4 would give a negative first frame.
  int32_t first = 8 * (4 - coinKind);
  std::string frames = rt::numberToString(first) + "-" + rt::numberToString(first + 7);
  int32_t ticks = Math2::randInt(1, 3);
  auto& config =
      engine->addAnim(x + dx, y + dy, &data::ImageAssets::COINS, frames, 100, 42, 42, ticks);
  if (!still)
    config.velX(-500, 500).velY(-500, 50).gravity(1500);
  else
    config.velX(0, 0).velY(0, 0).gravity(0);
  // Applied to both sorts of coin: a still one gets no throw and no gravity, which leaves this
  // pull as the only motion set here.
  config.gravitate(targetX, targetY);
}

void G::createSmoke(int32_t x, int32_t y, double scale) {
  auto* engine = particles();
  if (!engine) return;
  int32_t ticks = Math2::randInt(1, 3);
  auto& config =
      engine->addAnim(x, y, &data::ImageAssets::SMOKE, std::string("0-15"), 1, 60, 60, ticks);
  // The scale changes the speed range, not the 60x60 size: at 2, x runs from -500 to 500 and y
  // from -300 to 100. Gravity has the opposite sign to that of food bits and thrown coins, and is
  // not scaled.
  config.velX(-250 * scale, 250 * scale).velY(-150 * scale, 50 * scale).gravity(-200);
}

// The parameter hides G::score, so what is stored is the value passed in. Before Game's
// constructor has made hs, the call does nothing.
void G::submitScore(int32_t score) {
  if (!hs) return;
  hs->local2 = score;
  hs->local1 = mcClip::gameId();
  hs->clearListeners();
}

// Repeats the initial values written in G.h, so a field added there needs a line here. They differ
// from reset(): perf and wage become 0 here, 100 and 8 there. Nothing is saved on the way, and
// save() stays idle until the next load().
void G::clearAll() {
  paused = false;
  canPause = true;
  score = 0;
  perf = 0;
  wage = 0;
  round = 1;
  needTutorial = true;
  tutorialPlayed = false;
  // NaN compares unequal even to itself, so this start value can only be recognized with
  // std::isnan.
  speedMod = std::numeric_limits<double>::quiet_NaN();
  streak = 0;
  firstFeedback = true;
  collectionUI.reset();
  collection.clear();
  savedGame.reset();
  screenGrab.reset();
  bossAppearance.clear();
  criticsChosen.clear();
  hs.reset();
}
