/*
 * Keeps one seat's clip and runs each visit through it: add() dresses the customer, update() times
 * the orders and the departure, and remove() takes the clip off the display. Orders go to the
 * conveyor as dishes that point back here, and each Dish calls shutUp(), deliver() and stopEat()
 * as it travels. A delivery is reviewed if the guest is a critic; otherwise judge() turns the miss
 * in doneness into a streak, a refund or a payment, and buzz. Spoken reactions and payments follow
 * by timeouts that hold the patron weakly.
 */
#include "entities/Patron.h"

#include <algorithm>
#include <cmath>

#include "Config.h"
#include "G.h"
#include "audio/Audio.h"
#include "dataAccessors/daCritic.h"
#include "dataAccessors/daDish.h"
#include "dataAccessors/daDishes.h"
#include "entities/Conveyor.h"
#include "entities/Diner.h"
#include "entities/Dish.h"
#include "rt/core.h"
#include "rt/numbers.h"
#include "rt/timeline.h"
#include "states/QuelmarrowState.h"
#include "ui/DINER.h"
#include "utils/Math2.h"
#include "workers/performanceLog.h"

using utils::Math2;

namespace entities {

namespace {

// Bytes an order (a dish's name) and a refund ("REFUND: $-12.50") take, with room to spare.
constexpr size_t kOrderRoom = 48;
constexpr size_t kRefundRoom = 32;

rt::MovieClip* dinerClip() {
  auto* d = G::diner();
  return d ? d->gfx.get() : nullptr;
}

Conveyor* conveyor() {
  auto* qm = G::QMState();
  return qm ? qm->conveyor.get() : nullptr;
}

// The streak banner: its text, then it plays from frame 2.
void showBanner(const std::string& text) {
  auto* clip = dinerClip();
  if (!clip) return;
  clip->path<rt::TextField>("streak.streakClip.streakTxt")->setText(text);
  clip->child<rt::MovieClip>("streak")->gotoAndPlay(2);
}

// What the banner says when the buzz meter's alert changes; made with the program, not in the
// middle of the first delivery that changes it.
const std::map<std::string, std::string> kAlertMessages{
    {"w2", "Warning! Health Inspector Coming!"},
    {"w1", "Stop Screwing Up!"},
    {"a1", "Buzz Train!  Keep it up..."},
    {"a2", "Nice Work!  Critic Approaching..."}};

}  // namespace

// The reactions run from best to worst because reactionLevel() gives an index into them. The maxes
// are the number of recorded takes for each gender and reaction, from which reactionAudio() draws.
// A seat index outside the position table throws.
Patron::Patron(int32_t index)
    : index(index),
      reactions{"excellent", "ok", "indifferent", "gross", "barf"},
      maxes{{"male_excellent", 4},   {"male_ok", 4},
            {"male_indifferent", 3}, {"male_gross", 3},
            {"male_barf", 5},        {"female_excellent", 6},
            {"female_ok", 5},        {"female_indifferent", 4},
            {"female_gross", 6},     {"female_barf", 4}},
      _alertLevelPrev("normal") {
  gfx = rt::createClip("_Patron");
  // The seat's order and refund change all through a round: room for them from the start.
  gfx->child<rt::TextField>("order")->reserve(kOrderRoom, 3);
  gfx->path<rt::TextField>("result.txt")->reserve(kRefundRoom, 1);
  gfx->setX(patronXPOS.at(static_cast<size_t>(index)));
  gfx->setY(Y);
}

void Patron::add(std::shared_ptr<dataAccessors::daCritic> critic) {
  isCritic = critic != nullptr;
  hoverFactor = Math2::randNum(0.1, 0.3);
  hoverInc = Math2::randNum(0.05, 0.5);
  double g = rt::random();
  gender = g < 0.5 ? "male" : "female";
  if (auto* clip = dinerClip()) clip->addChild(gfx);

  if (isCritic) {
    _critic = critic;
    // The critic is initialised before its id and gender are read. Its gender replaces the random
    // one drawn above, and must do so before the face is chosen.
    critic->init();
    if (auto* log = G::pLog()) log->setRoundCritic(critic->id());
    gender = critic->gender();
  }

  bool female = gender == "female";
  auto face = gfx->child<rt::MovieClip>("face");
  auto eyes = face->child<rt::MovieClip>("eyes");
  auto hair = face->child<rt::MovieClip>("hair");
  auto nose = face->child<rt::MovieClip>("nose");
  auto skin = face->child<rt::MovieClip>("skin");
  auto acc = face->child<rt::MovieClip>("acc");
  // Each gender draws from its own lowest frame up to the end of the clip: women's eyes start at
  // frame 25, hair at 73 and skin at 13.
  int32_t e = Math2::randInt(female ? 25 : 1, eyes->totalFrames());
  int32_t h = Math2::randInt(female ? 73 : 1, hair->totalFrames());
  int32_t n = Math2::randInt(1, nose->totalFrames());
  int32_t s = Math2::randInt(female ? 13 : 1, skin->totalFrames());
  eyes->gotoAndStop(e);
  hair->gotoAndStop(h);
  nose->gotoAndStop(n);
  skin->gotoAndStop(s);
  if (isCritic) {
    int32_t a = Math2::randInt(1, acc->totalFrames());
    acc->gotoAndStop(a);
    // the end-of-round screen draws the visitor from these
    G::bossAppearance = {e, h, n, s, a};
  }

  face->setScaleX(0);
  face->setScaleY(0);
  face->setY(FACE_Y);

  _removeSpeech();
  exists = true;

  if (isCritic) {
    // A critic orders several dishes, three more than the round number up to 15: five in round 2.
    // Both counters start equal, but numOrders falls as orders are placed and ordersToBeDelivered
    // as dishes arrive.
    numOrders = ordersToBeDelivered = std::min(15, G::round + 3);
    // The spacing shrinks with the round and reaches 0 at round 50; below 1 the next-order step
    // is never reached and the visitor waits for ever, so it is held at 1 frame (round 49's).
    orderSpacing = std::max(1, rt::toInt32(Math2::translate(G::round, 0, 10, 75, 60)));
  } else {
    numOrders = ordersToBeDelivered = 1;
    orderSpacing = 100;
  }

  orderC = 0;
  gfx->child<rt::DisplayObject>("result")->setVisible(false);
  int32_t take = Math2::randInt(1, 3);
  if (auto* a = G::audio()) a->playFX("appear" + rt::numberToString(take), 1);
}

void Patron::update() {
  Entity::update();
  auto face = gfx->child<rt::MovieClip>("face");

  // This counter is the visit's clock: the face grows over frames 1 to 20 and the order is placed
  // at 30. When orders remain, the clock goes back to 29, so the next update reaches 30 and orders
  // again.
  ++orderC;
  if (orderC <= 20) {
    face->setScaleX(orderC / 20.0);
    face->setScaleY(orderC / 20.0);
  }
  if (orderC == 30) {
    face->setScaleX(1);
    face->setScaleY(1);
    _orderId = dataAccessors::daDishes::getRandomDish();
    addSpeech(_orderId);
    if (auto* belt = conveyor()) belt->addDish(_orderId, self<Patron>(), 0, false);
  } else if (orderC == orderSpacing + 30) {
    --numOrders;
    if (numOrders > 0) orderC = 29;
  }

  // Starts at 1 with each delivery, so a guest leaves after the last dish, not in a gap between
  // dishes. For an ordinary customer with spacing 100 the face shrinks from count 101 and is gone
  // at 110, where the exact match makes remove() run once.
  if (nomC > 0) {
    ++nomC;
    if (ordersToBeDelivered == 0 && nomC > orderSpacing) {
      double scale = Math2::translate(nomC, orderSpacing, orderSpacing + 10, 1, 0);
      face->setScaleX(scale);
      face->setScaleY(scale);
      if (nomC == orderSpacing + 10) remove();
    }
  }

  if (_needsRefund) {
    auto result = gfx->child<rt::DisplayObject>("result");
    result->setY(result->y() - 1);
  }

  hoverC += hoverInc;
  // The sine step is added to the current height, so small errors could add up to a drift. The
  // next line pulls the face back by a hundredth of its distance from FACE_Y each frame.
  face->setY(face->y() + std::sin(hoverC) * hoverFactor);
  face->setY(face->y() + (FACE_Y - face->y()) / 100);
}

void Patron::addSpeech(int32_t dishId) {
  auto order = gfx->child<rt::TextField>("order");
  order->setText(dataAccessors::daDishes::getName(dishId));
  gfx->child<rt::DisplayObject>("box")->setVisible(true);
  // Read after the new text is set, since the line count decides the height: a one-line name sits
  // 10 pixels lower than a longer one.
  order->setY(order->numLines() == 1 ? 91 : 81);
  if (auto* a = G::audio()) a->playVO(gender + "_item" + rt::numberToString(dishId), 1);
  gfx->path<rt::MovieClip>("face.mouth")->gotoAndPlay("talk_" + gender);
}

void Patron::shutUp() {
  _removeSpeech();
}

void Patron::_removeSpeech() {
  gfx->child<rt::TextField>("order")->setText("");
  gfx->child<rt::DisplayObject>("box")->setVisible(false);
}

void Patron::remove() {
  if (auto* parent = gfx->parent()) parent->removeChild(gfx.get());
  exists = false;
  // Ordinary customers stop here. For a critic the review is closed and the diner's criticExists
  // flag is cleared.
  if (!isCritic || !_critic) return;
  if (auto* log = G::pLog()) {
    // the verdict sets the pass flag, so it comes first
    log->addVerdictToRoundReview(_critic->getVerdict());
    log->addRatingToRoundReview(_critic->getRating());
    log->addPassToRoundReview(_critic->getInspectorPass());
  }
  if (_diner) _diner->criticExists = false;
}

void Patron::startEat() {
  int32_t take = Math2::randInt(1, gender == "male" ? 8 : 4);
  if (auto* a = G::audio()) a->playVO(gender + "_eating" + rt::numberToString(take), 1);
  gfx->path<rt::MovieClip>("face.mouth")->gotoAndPlay("eat_" + gender);
}

void Patron::stopEat() {
  currentDish = nullptr;
}

void Patron::deliver(std::shared_ptr<Dish> dish) {
  startEat();
  // A dish that arrives while another is being eaten takes its place, and the older one is marked
  // done for the conveyor to drop.
  if (currentDish) currentDish->forceRemove();
  currentDish = dish;
  --ordersToBeDelivered;
  nomC = 1;
  if (isCritic)
    _feedCritic(dish);
  else
    _feedPatron(dish);
}

std::string Patron::_addSpaces(std::string text, int32_t length) {
  while (static_cast<int64_t>(rt::utf16Length(text)) < length) text += " ";
  return text;
}

void Patron::_feedCritic(const std::shared_ptr<Dish>& dish) {
  if (!dish || !_critic) return;
  // A dish without data is still reviewed, under an empty name and type 0.
  const auto& data = dish->dishData();
  auto review =
      _critic->getReviewForDish(data ? data->name() : std::string(), data ? data->type() : 0,
                                dish->suggestedDoneness(), dish->actualDoneness(), 100);
  if (auto* log = G::pLog()) log->addReviewToRoundReview(review);
}

void Patron::_feedPatron(const std::shared_ptr<Dish>& dish) {
  if (!dish) return;
  const auto& data = dish->dishData();
  judge(data ? data->price() : 0, dish->actualDoneness(), dish->suggestedDoneness());
}

// The allowed miss tightens from 40 in round 1 to 10 in round 20 and stays there.
double Patron::toleranceFor(int32_t round) {
  return Math2::translate(round, 1, 20, 40, 10, true);
}

// Within tolerance the pay falls from the full price towards 0 as the miss grows; past it the
// refund starts at the full price and rises. With price 10 in round 1 at streak 1, a miss of 20
// out of 40 pays 5, while a miss of 65 costs 15. Round and streak scale both signs, so a long run
// of failures makes refunds dearer, up to double at streak 10 and beyond that further.
double Patron::amountFor(double price, int32_t variance, int32_t round, int32_t streak) {
  double tolerance = toleranceFor(round);
  double base = variance > tolerance ? -price * Math2::translate(variance - tolerance, 0, 50, 1, 2)
                                     : price * Math2::translate(variance, 0, tolerance, 1, 0);
  double roundFactor = Math2::translate(round, 1, 10, 1, 3);
  double streakFactor = Math2::translate(std::abs(streak), 1, 10, 1, 2);
  return Math2::roundToDec(base * roundFactor * streakFactor, 2);
}

// A miss of 0 gives level 0, 50 gives 2 and 100 gives 4, matching the five reactions.
int32_t Patron::reactionLevel(int32_t variance) {
  double level = rt::round(Math2::translate(variance, 0, 100, 0, 4));
  // a dish whose wanted doneness lies past 100 can miss by more than the table covers
  return std::clamp(rt::toInt32(level), 0, 4);
}

void Patron::judge(double price, int32_t actualDoneness, int32_t suggestedDoneness) {
  variance = std::abs(actualDoneness - suggestedDoneness);
  rt::setTimeout(
      [weak = weakSelf<Patron>()] {
        if (auto p = weak.lock()) p->reactionAudio();
      },
      1000);

  _needsRefund = false;
  double tolerance = toleranceFor(G::round);
  // The sign of the streak tells success from failure. A failure at 3 goes to -1 and one at -2 to
  // -3; a success at -3 goes to 1. This is settled before amountFor(), so the current delivery
  // counts towards its own factor.
  if (variance > tolerance) {
    _needsRefund = true;
    G::streak = G::streak >= 1 ? -1 : G::streak - 1;
  } else {
    G::streak = G::streak < 0 ? 1 : G::streak + 1;
  }
  // Written into a buffer kept between deliveries: the text is too long for a string's own
  // storage, and the same goes for the refund below.
  static std::string text;
  text.assign(G::streak >= 0 ? "COOK STREAK : " : "FAIL STREAK : ")
      .append(rt::numberToString(std::abs(G::streak)))
      .append("!");
  showBanner(text);

  double amount = amountFor(price, variance, G::round, G::streak);

  G::wage = G::round * 2.5;
  if (auto* d = G::diner()) d->updateWage();

  auto* log = G::pLog();
  if (_needsRefund) {
    auto result = gfx->child<rt::MovieClip>("result");
    result->setVisible(true);
    text.assign("REFUND: $").append(rt::numberToString(amount));
    result->child<rt::TextField>("txt")->setText(text);
    result->setY(-45);
    // A refund is booked at once with its negative amount. A payment is not booked here: it comes
    // down the chute two seconds later and counts when the player punches it.
    if (log) log->addDollars(amount, false);
  } else {
    int32_t kind = Math2::randInt(0, 4);
    G::createMoneyBit(rt::toInt32(gfx->x()), rt::toInt32(gfx->y()), kind, 120, 80, true);
    _tipAmount = amount;
    rt::setTimeout(
        [weak = weakSelf<Patron>()] {
          if (auto p = weak.lock()) p->_tipToChute();
        },
        2000);
  }

  if (log) log->addBuzz(amount);
  if (auto* d = G::diner()) d->updatePerformance();

  double buzz = log ? log->buzz() : 0;
  double q = buzz / (Config::BASE_ROUND_LIMIT * G::round);
  // The later tests override the earlier ones, so their order matters: a ratio of 0.1 passes
  // through "w1" and ends as "w2".
  std::string level = "normal";
  if (q < 0.25) level = "w1";
  if (q < 0.125) level = "w2";
  if (q > 0.75) level = "a1";
  if (q > 0.875) level = "a2";
  if (auto* clip = dinerClip()) {
    auto alert = clip->path<rt::MovieClip>("perf.alert");
    // Acts on a change of level alone, so the alert does not restart with each delivery. Its
    // message then replaces the streak text shown above; "normal" has no message.
    if (alert->currentLabel() != level) {
      alert->gotoAndPlay(level);
      auto it = kAlertMessages.find(level);
      if (it != kAlertMessages.end()) showBanner(it->second);
    }
  }
  _alertLevelPrev = level;
}

void Patron::reactionAudio() {
  const std::string& reaction = reactions[static_cast<size_t>(reactionLevel(variance))];
  // Keys written into a buffer kept between reactions: most are too long for a string's own
  // storage.
  static std::string key;
  // The buffer first holds the lookup key, such as "male_ok", and is rewritten once the take is
  // drawn, giving for example "male_reaction_ok3". A key absent from the table uses take 1.
  key.assign(gender).append("_").append(reaction);
  auto it = maxes.find(key);
  int32_t take = Math2::randInt(1, it != maxes.end() ? it->second : 1);
  key.assign(gender).append("_reaction_").append(reaction).append(rt::numberToString(take));
  if (auto* a = G::audio()) a->playVO(key, 1);
  gfx->path<rt::MovieClip>("face.mouth")->gotoAndPlay((_needsRefund ? "barf_" : "smile_") + gender);
}

// The money has no orderer, so if it crosses the belt unpunched it ends there without being
// delivered.
void Patron::_tipToChute() {
  if (auto* belt = conveyor()) belt->addDish(Dish::MONEY_ID, nullptr, _tipAmount, false);
}

}  // namespace entities
