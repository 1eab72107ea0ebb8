/*
 * Runs the room for one round: it seats patrons, sends money items down the belt and plays the
 * tutorial when one is due. Construction creates the seats and reloads the dish types, dishes and
 * critics. Each update advances the tutorial first, then decides on new arrivals, then updates the
 * seated patrons. While _tutorialC is not 0, random arrivals and money are off and the tutorial
 * steps bring in patrons themselves. A critic or inspector is announced first and seated by a
 * timer 3.5 seconds later.
 */
#include "entities/Diner.h"

#include <algorithm>

#include "G.h"
#include "audio/Audio.h"
#include "dataAccessors/daCritic.h"
#include "dataAccessors/daCritics.h"
#include "dataAccessors/daDishTypes.h"
#include "dataAccessors/daDishes.h"
#include "entities/Conveyor.h"
#include "entities/Imp.h"
#include "entities/Patron.h"
#include "rt/core.h"
#include "rt/numbers.h"
#include "rt/timeline.h"
#include "states/QuelmarrowState.h"
#include "ui/DINER.h"
#include "utils/ArrayTools.h"
#include "utils/Math2.h"

using utils::Math2;

namespace entities {

namespace {

// Null while there is no state or no belt, so callers test the result before using it.
Conveyor* conveyor() {
  auto* qm = G::QMState();
  return qm ? qm->conveyor.get() : nullptr;
}

void setBeltPaused(bool paused) {
  if (auto* belt = conveyor()) belt->paused = paused;
}

void musicVolume(double v) {
  if (auto* a = G::audio()) a->musicVolume(v);
}

void voice(const std::string& id) {
  if (auto* a = G::audio()) a->playVO(id, 1);
}

void say(const std::string& text) {
  if (auto* imp = G::imp()) imp->speak(text);
}

std::shared_ptr<rt::MovieClip> msgClip() {
  auto* d = G::diner();
  return d ? d->gfx->child<rt::MovieClip>("msg") : nullptr;
}

// The tutorial's first dish: anything but dish 21, unless the round offers nothing else.
int32_t tutorialDish() {
  const auto& allowed = dataAccessors::daDishes::allowableDishes();
  // Without this test the redraw below would never end in a round that offers only dish 21.
  bool other = std::any_of(allowed.begin(), allowed.end(), [](int32_t id) { return id != 21; });
  int32_t id = dataAccessors::daDishes::getRandomDish();
  while (id == 21 && other) id = dataAccessors::daDishes::getRandomDish();
  return id;
}

}  // namespace

Diner::Diner() {
  for (int32_t i = 0; i < MAX_PATRONS; ++i) {
    auto p = std::make_shared<Patron>(i);
    // A plain back pointer, which the destructor has to clear.
    p->_diner = this;
    _patrons.push_back(std::move(p));
  }
  // the game data is read afresh every round
  dataAccessors::daDishTypes();
  // Dishes come after the types, since each record's type is looked up during the load. The
  // temporary loaders vanish at once; their data stays in the statics.
  dataAccessors::daDishes();
  dataAccessors::daCritics();
  // The chance applies per update: about one in 400 in round 1 and one in 40 in round 20.
  _chanceToSpawnPatron = Math2::translate(G::round, 1, 20, 0.0025, 0.025);

  if (G::needTutorial && !G::tutorialPlayed) {
    // Counting starts at 1 because 0 means that no tutorial is running. The flags set here keep
    // the next round's Diner from starting it again, and pausing stays off until endTutorial.
    _tutorialC = 1;
    G::needTutorial = false;
    G::canPause = false;
    G::tutorialPlayed = true;
  } else {
    // No shared pointer owns this object yet while its constructor runs, so the callback watches
    // the _alive token and touches the raw pointer only if that token still exists.
    rt::setTimeout(
        [alive = std::weak_ptr<int>(_alive), self = this] {
          if (!alive.expired()) self->impAppear();
        },
        1000);
  }
  showShift();
}

Diner::~Diner() {
  // Patrons are shared, for example as the orderer of a dish, and may outlive the diner; clearing
  // the pointer keeps them from reaching a destroyed object.
  for (auto& p : _patrons) p->_diner = nullptr;
}

void Diner::update() {
  Entity::update();
  if (_tutorialC != 0) {
    // The counter moves on before the step runs, so the 0 that endTutorial sets in step 3074
    // remains. Incrementing afterwards would turn it into 1 and start the tutorial over.
    int32_t k = _tutorialC;
    ++_tutorialC;
    tutorialStep(k);
  }
  ++_newPatronMaxSpacingC;

  if (_tutorialC == 0) {
    double r = rt::random();
    // A long gap since the last arrival forces a patron whatever the draw says, but the cool-down
    // and the critic flags still hold it back.
    if ((r < _chanceToSpawnPatron || _newPatronMaxSpacingC > MAX_TICKS_BETWEEN_PATRONS) &&
        _newPatronCoolDown == 0 && !criticNeeded && !criticAppeared)
      addPatron();
  }

  double money = rt::random();
  // About one update in 1000 sends a money item. Unlike patrons, money keeps coming once the
  // critic has appeared.
  if (money < 0.001 && _tutorialC == 0 && !criticNeeded) addMoney();

  for (size_t i = 0; i < _patrons.size(); ++i) {
    auto p = _patrons[i];
    // Seats are never removed from the list: an empty one holds a patron whose exists is false.
    if (p->exists) p->update();
  }

  // Counted down last, so a patron added above in this update lets the next random one in exactly
  // MIN_TICKS_BETWEEN_PATRONS updates later at the earliest.
  if (_newPatronCoolDown > 0) --_newPatronCoolDown;
}

// The case labels are update counts since the tutorial began, and counts without a label do
// nothing. Speech, voice clips, music volume and belt pauses are matched only by these numbers, so
// moving one step means checking its neighbours.
void Diner::tutorialStep(int32_t k) {
  switch (k) {
    case 29:
      if (auto* imp = G::imp()) imp->appear();
      // This dish has no orderer, since no patron has been seated by the tutorial yet.
      if (auto* belt = conveyor()) belt->addDish(tutorialDish(), nullptr, 0, false);
      break;
    case 129:
      // The belt stands still from here until step 699, and again from 824 to 1549, so the dish
      // does not travel on while the imp talks.
      setBeltPaused(true);
      musicVolume(0.5);
      say("Hold up now! Something tells me you never socked a hot one before, so lemme show you "
          "the ropes... ");
      voice("tut1");
      break;
    case 369:
      say("It\u2019s pretty simple, really, so if you mess it up it\u2019ll probably be the most "
          "embarrassing thing you\u2019ve ever done,");
      break;
    case 599:
      say("side from GETTING A JOB AS A FRY COOK! HEY NOW!!!!!");
      break;
    case 699:
      setBeltPaused(false);
      musicVolume(1);
      if (auto* imp = G::imp()) imp->speakEnd();
      break;
    case 824:
      setBeltPaused(true);
      musicVolume(0.5);
      say("Now that you wield the awesome might of a QUELMARROW, it is your responsibility to "
          "punch basically anything that crosses your path.");
      voice("tut2");
      break;
    case 1174:
      if (auto msg = msgClip()) msg->gotoAndPlay("tut1");
      say("Go ahead, raise your sacred beacon! Scrape the heavens in your divine fury, baby! NOW "
          "RELEASE THE FIRES OF YOUR ETERNAL BODY!");
      break;
    case 1549:
      setBeltPaused(false);
      musicVolume(1);
      break;
    case 1799:
      // Random arrivals are off during the tutorial, so this step and step 2439 each bring a
      // patron.
      addPatron();
      voice("tut6");
      musicVolume(0.5);
      say("You see those dopes down there, shoving slop into their BIG DUMB FACES? Those are your "
          "brainless customers,");
      break;
    case 2049:
      say("and it\u2019s my sad duty to tell you that they\u2019re the dopes holding the chain to "
          "your wallet, kid.");
      break;
    case 2259:
      say("I\u2019m sure you already knew that, though, WORKING IN THIS DUMP FOR LONG AS YOU "
          "HAVE!");
      break;
    case 2439:
      addPatron();
      say("Lemme break it down real simple: you fist that food right and they get full faced and "
          "big bellied. HELLO POCKET GRAVY!");
      break;
    case 2799:
      say("Just make sure you\u2019re not losing cheese and we can keep this baby bouncing! Got "
          "it? Great! GO!!!");
      break;
    case 3074:
      endTutorial();
      break;
    default:
      break;
  }
}

void Diner::impAppear() {
  if (auto* imp = G::imp()) imp->appear();
}

void Diner::sendCritic() {
  if (auto* a = G::audio()) a->playMusic("critic_intro", false);
  rt::setTimeout(
      [weak = weakSelf<Diner>()] {
        // The weak pointer lets the timer do nothing if the diner is gone before the 3.5 seconds
        // are up.
        if (auto d = weak.lock()) d->_criticMusic();
      },
      3500);
  if (auto msg = msgClip()) msg->gotoAndPlay("critic");
  // Set now rather than when the critic sits down, so no ordinary patron arrives at random during
  // the intro.
  criticAppeared = true;
  criticExists = true;
}

void Diner::sendInspector() {
  if (auto* a = G::audio()) a->playMusic("critic_intro", false);
  rt::setTimeout(
      [weak = weakSelf<Diner>()] {
        if (auto d = weak.lock()) d->_inspectorMusic();
      },
      3500);
  if (auto msg = msgClip()) msg->gotoAndPlay("inspector");
  criticAppeared = true;
  criticExists = true;
  // The one flag that sets this visit apart from a critic's; the rest of the sequence differs in
  // its message, music and visitor.
  criticIsInspector = true;
}

void Diner::showShift() {
  if (G::round < 2) return;
  auto msg = msgClip();
  if (!msg) return;
  msg->gotoAndPlay("start");
  std::string text = "SHIFT #" + rt::numberToString(G::round);
  // Three text fields carry the same caption, for example "SHIFT #7", and have to be changed
  // together.
  for (const char* name : {"t1", "t2", "t3"})
    msg->path<rt::TextField>(std::string("clip.") + name)->setText(text);
}

void Diner::_criticMusic() {
  if (auto* a = G::audio()) a->playMusic("critic", true);
  int32_t id = dataAccessors::daCritics::getRandomCriticByRound(G::round);
  addPatron(dataAccessors::daCritics::getCriticById(id));
}

void Diner::_inspectorMusic() {
  if (auto* a = G::audio()) a->playMusic("inspector", true);
  addPatron(dataAccessors::daCritics::getRandomHealthInspector());
}

void Diner::clearPatrons() {
  for (size_t i = 0; i < _patrons.size(); ++i) {
    auto p = _patrons[i];
    if (p->exists) p->remove();
  }
}

int32_t Diner::_patronCount() const {
  return static_cast<int32_t>(
      std::count_if(_patrons.begin(), _patrons.end(), [](const auto& p) { return p->exists; }));
}

void Diner::vo(const std::string&) {
  ++voc;
  // The running counter picks the clip and the argument has no effect: if voc was 4,
  // "female_item5" plays.
  voice("female_item" + rt::numberToString(voc));
}

// Restores all that the steps may have left changed, namely the pause permission, music volume,
// belt, speech and voice, so it does not depend on which step came last.
void Diner::endTutorial() {
  G::canPause = true;
  musicVolume(1);
  setBeltPaused(false);
  if (auto* imp = G::imp()) imp->speakEnd();
  _tutorialC = 0;
  if (auto* a = G::audio()) a->stopVO();
}

void Diner::firstDelivery() {
  _tutorialC = 4999;
}

void Diner::addPatron(std::shared_ptr<dataAccessors::daCritic> critic) {
  // Both counters restart even when no seat is free, so a full room is tried again only after the
  // cool-down.
  _newPatronMaxSpacingC = 0;
  _newPatronCoolDown = MIN_TICKS_BETWEEN_PATRONS;
  int32_t seat = getEmptySeat();
  if (seat >= 0) _patrons[static_cast<size_t>(seat)]->add(std::move(critic));
}

void Diner::addMoney() {
  // Order id 999 marks a money item, which has no orderer.
  if (auto* belt = conveyor()) belt->addDish(999, nullptr, 0, false);
}

int32_t Diner::getEmptySeat() {
  std::vector<int32_t> free;
  for (int32_t i = 0; i < MAX_PATRONS; ++i)
    if (!_patrons[static_cast<size_t>(i)]->exists) free.push_back(i);
  if (free.empty()) return -1;
  // Drawing among the free seats only means one draw is enough however full the room is; -1 tells
  // addPatron that there is none.
  return utils::ArrayTools::randomElement(free).value_or(-1);
}

}  // namespace entities
