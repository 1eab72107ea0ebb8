/*
 * Runs an order as a small state machine: DROP, APPROACH and ACROSS move the clip along fixed
 * paths by a completion fraction, while BOUNCE uses velocity and gravity, and DELIVERED counts
 * down the eating. switchState() resets the fraction and runs each state's entry actions, and
 * update() does one frame's step. A punch raises a food dish's doneness and throws it, but cashes
 * a money item where it is. When done, the object sets kill; destroy() then parks its clip in
 * _keptGfx, and reuse() takes it from there for the next order.
 */
#include "entities/Dish.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "Config.h"
#include "G.h"
#include "audio/Audio.h"
#include "data/ImageAssets.h"
#include "dataAccessors/daDish.h"
#include "dataAccessors/daDishes.h"
#include "entities/Conveyor.h"
#include "entities/Diner.h"
#include "entities/Imp.h"
#include "entities/Patron.h"
#include "rendering/SimpleGraphic.h"
#include "rt/core.h"
#include "rt/numbers.h"
#include "states/QuelmarrowState.h"
#include "ui/DINER.h"
#include "utils/Math2.h"
#include "workers/performanceLog.h"

using utils::Math2;

namespace entities {

namespace {

void playFX(const std::string& id, double volume) {
  if (auto* a = G::audio()) a->playFX(id, volume);
}

std::shared_ptr<rt::MovieClip> displayClip() {
  auto* d = G::diner();
  return d ? d->gfx : nullptr;
}

}  // namespace

Dish::Dish(int32_t id, std::shared_ptr<Patron> orderer, double tipValue) {
  fill(id, std::move(orderer), tipValue);
}

// The value 1 marks it as a payment, which keeps fill() out of the branch that draws a random
// bonus kind. Calling destroy() moves the clip into _keptGfx, which is what reusable() looks for.
std::shared_ptr<Dish> Dish::spareMoney() {
  // Made as a payment would be (a payment draws no random kind), then done: reuse() gives it
  // its order as it would a used one.
  auto dish = std::make_shared<Dish>(MONEY_ID, nullptr, 1);
  dish->destroy();
  return dish;
}

// Call this when reusable() holds: the kept clip is moved back and used without a null check. The
// new order must also be of the same kind, because fill() creates "_Money" or "_Dish" only when
// there is no clip. The orderer and order id are not cleared here since fill() overwrites both,
// and _foodBMP is kept so that fill() can give it new pixels.
void Dish::reuse(int32_t id, std::shared_ptr<Patron> orderer, double tipValue) {
  // Everything the last order changed, back to how a new dish starts.
  kill = false;
  c = 0;
  state.clear();
  pos = rt::Point();
  rect = rt::Rectangle(0, 0, 150, 150);
  _stateCompletion = 0;
  _speedMod = 1;
  _speed = 0;
  _scale = 0;
  _feedbacks.clear();
  _dishData.reset();
  _moneyID.clear();
  _tipValue = 0;
  _redTrans = false;
  _velocity = rt::Point();
  _floor = 0;
  _smokeC = 0;
  _multiPunch = false;
  _punched = false;
  _punchedTotal = 0;
  _ct = rt::ColorTransform{1, 1, 1, 1, 100, 0, 0, 0};
  _actualDoneness = 0;
  gfx = std::move(_keptGfx);
  gfx->setX(0);
  gfx->setY(0);
  gfx->setScaleX(1);
  gfx->setScaleY(1);
  gfx->setColorTransform(rt::ColorTransform());
  // Where the clip places the shadow; the flight moved and shrank it.
  if (auto shadow = gfx->find<rt::DisplayObject>("shadow")) {
    shadow->setX(-69);
    shadow->setY(-24);
    shadow->setScaleX(1);
    shadow->setScaleY(1);
  }
  // A money item's look, shrunk by punches; a look of another kind is a new one anyway.
  if (auto look = gfx->find<rt::DisplayObject>("clip")) {
    look->setScaleX(1);
    look->setScaleY(1);
  }
  fill(id, std::move(orderer), tipValue);
}

void Dish::fill(int32_t id, std::shared_ptr<Patron> orderer, double tipValue) {
  _orderer = orderer;
  _orderID = id;
  if (id == MONEY_ID) {
    if (!gfx) gfx = rt::createClip("_Money");  // a reused item has its clip
    // A non-zero value means a payment and zero means a bonus; the rest of the class tells them
    // apart by the same test. The payment's value picks its look: 10 maps to 1.4 and shows TIP1,
    // 25 maps to 2 and shows TIP2.
    if (tipValue != 0) {
      _tipValue = tipValue;
      double kind = rt::round(Math2::translate(tipValue, 0, 50, 1, 3, true));
      _moneyID = "TIP" + rt::numberToString(kind);
    } else {
      // Better bonus kinds open up with the rounds: in round 1 both bounds are 0, so the kind is
      // BAG, and from round 6 the upper bound is 5, the last entry. The clamp keeps the lookup
      // inside the list even if the round is below 1.
      int32_t index = Math2::randInt(0, std::min(G::round - 1, 5));
      _moneyID = _moneyIDS.at(static_cast<size_t>(std::clamp(index, 0, 5)));
      _multiPunch = true;
    }
    gfx->gotoAndStop(_moneyID);
  } else {
    if (!gfx) gfx = rt::createClip("_Dish");  // a reused dish has its clip
    _multiPunch = true;
  }
  _dishData = dataAccessors::daDishes::getDishById(id);
  if (_moneyID.empty() && _dishData) {
    // The picture is prepared when the order is placed, not when the dish is released.
    rendering::SimpleGraphic picture(data::ImageAssets::get(_dishData->nameC()));
    // A reused dish swaps the pixels in its existing bitmap. The offset of -75 and -100 is
    // relative to the current position, so it is applied once, when the bitmap is made; repeating
    // it would shift the picture with every order.
    if (_foodBMP) {
      _foodBMP->setBitmapData(picture.pixels);
    } else {
      _foodBMP = std::make_shared<rt::Bitmap>(picture.pixels, rt::PixelSnapping::Auto, false);
      _foodBMP->smoothing = true;
      _foodBMP->setX(_foodBMP->x() - 75);
      _foodBMP->setY(_foodBMP->y() - 100);
      gfx->child<rt::MovieClip>("food")->addChild(_foodBMP);
    }
    _foodBMP->setScrollRect(rect);
    // deliver() plays this mask as the dish is eaten, so it has to be rewound before the clip
    // shows a new order.
    gfx->child<rt::MovieClip>("biteMask")->gotoAndStop(1);
  } else if (_foodBMP) {
    // A reused dish whose new order has no picture shows none.
    gfx->child<rt::MovieClip>("food")->removeChild(_foodBMP.get());
    _foodBMP = nullptr;
  }
  // Taken when the order is filled: a later change of the global speed affects later orders, not
  // this one.
  _speedMod = G::speedMod;
}

Dish::~Dish() = default;

std::shared_ptr<rt::MovieClip> Dish::beltContainer() {
  auto display = displayClip();
  return display ? display->path<rt::MovieClip>("player.conveyor") : nullptr;
}

int32_t Dish::suggestedDoneness() const {
  return _dishData ? _dishData->suggestedDoneness() : 0;
}

void Dish::init() {
  if (auto belt = beltContainer()) belt->addChildAt(gfx, 0);
  switchState("DROP");
}

// Every change of state goes through here, so the path fraction starts again from 0. BOUNCE has no
// entry action; its callers set the velocity themselves after the switch.
void Dish::switchState(const std::string& s) {
  _stateCompletion = 0;
  state = s;
  if (s == "DROP") {
    _speed = 0;
    _scale = SCALE_START;
    playFX("drop" + rt::numberToString(Math2::randInt(1, 3)), 1);
    if (auto display = displayClip()) {
      auto chute = display->child<rt::MovieClip>("chute");
      std::string_view name;
      if (_orderID > 99)
        name = _tipValue != 0 ? "Tip" : "Bonus";
      else
        name = dataAccessors::daDishes::getName(_orderID);
      chute->path<rt::TextField>("clip.foodName")->setText(name);
      chute->gotoAndPlay(2);
    }
  } else if (s == "APPROACH") {
    _speed = 0.005;
    _scale = SCALE_START;
  } else if (s == "ACROSS") {
    _speed = 0.005;
    _scale = 1;
    // Reaching the grill clears the patron's order text. The height at this moment becomes the
    // floor that a thrown dish bounces on and that its shadow is measured from.
    if (auto o = orderer()) o->shutUp();
    _floor = rt::toInt32(gfx->y());
  } else if (s == "DELIVERED") {
    deliver();
  }
}

void Dish::update() {
  if (!gfx) return;
  if (state == "DROP")
    stateDROP();
  else if (state == "APPROACH")
    stateAPPROACH();
  else if (state == "ACROSS")
    stateACROSS();
  else if (state == "BOUNCE")
    stateBOUNCE();
  else if (state == "DELIVERED")
    stateDELIVERED();
  // The state step may have handed the dish to its patron, so the clip is tested again before the
  // effects below use it.
  if (!gfx) return;

  // The red flash fades by 5 a frame and ends once the offset is negative. A food punch of power
  // 100 starts it at 225, so it lasts 46 updates before the plain colours return.
  if (_redTrans) {
    _ct.redOffset -= 5;
    gfx->setColorTransform(_ct);
    if (_ct.redOffset < 0) {
      _redTrans = false;
      gfx->setColorTransform(rt::ColorTransform());
    }
  }

  // Smoke trails off after a punch: the counter starts at the punch's power, and its hundredth is
  // both the chance of a puff this frame and the strength passed on. At 50 left, about every
  // second frame makes one.
  if (_smokeC != 0) {
    _smokeC -= 1;
    double k = _smokeC / 100.0;
    if (rt::random() < k) {
      int32_t dx = Math2::randInt(-20, 20);
      int32_t dy = Math2::randInt(-10, 10);
      G::createSmoke(rt::toInt32(gfx->x() + dx), rt::toInt32(gfx->y() + dy), k);
    }
  }

  // The state is read again here because stateACROSS() may have just sprung the dish. Without this
  // exit the path code below would put a thrown dish back on the belt.
  if (state == "DELIVERED" || state == "BOUNCE") return;

  _stateCompletion += _speed * _speedMod;
  const rt::Point* a = &Conveyor::ACROSS_PT_A;
  const rt::Point* b = &Conveyor::ACROSS_PT_B;
  if (state == "DROP") {
    a = &Conveyor::DROP_PT_A;
    b = &Conveyor::DROP_PT_B;
  } else if (state == "APPROACH") {
    a = &Conveyor::APPROACH_PT_A;
    b = &Conveyor::APPROACH_PT_B;
  }
  pos = Math2::interpolate(*a, *b, _stateCompletion);
  gfx->setX(pos.x);
  gfx->setY(pos.y);

  if (_stateCompletion > 1) {
    if (state == "DROP")
      switchState("APPROACH");
    else if (state == "APPROACH")
      switchState("ACROSS");
    else if (state == "ACROSS")
      switchState("DELIVERED");
  }
  moveFeedbacks();
}

// Drifts the amounts shown on a cashed money item up and to the left. Their alpha starts at 2, so
// at 0.02 a step they hold at 1 or more for about 50 steps and go after about 100. The index stays
// put after an erase, since the next text has moved into that slot.
void Dish::moveFeedbacks() {
  if (!gfx) return;
  for (size_t i = 0; i < _feedbacks.size();) {
    auto text = _feedbacks[i];
    text->setY(text->y() - 1.5);
    text->setX(text->x() - 4);
    text->setAlpha(text->alpha() - 0.02);
    if (text->alpha() < 0) {
      if (text->parent() == gfx.get()) gfx->removeChild(text);
      _feedbacks.erase(_feedbacks.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

void Dish::stateDROP() {
  // The fall accelerates: after n frames the fraction is 0.005 * n(n+1)/2 at speed factor 1, which
  // gives 0.95 after 19 frames and 1.05 after 20, when APPROACH begins.
  _speed += 0.005;
  gfx->setScaleX(_scale);
  gfx->setScaleY(_scale);
}

void Dish::stateAPPROACH() {
  _speed += 0.00005;
  _scale = Math2::translate(_stateCompletion, 0, 1, SCALE_START, 1);
  gfx->setScaleX(_scale);
  gfx->setScaleY(_scale);
}

void Dish::stateACROSS() {
  // A money item already cashed shows BLANK and is left to ride on to the end of the belt instead
  // of being thrown.
  if (gfx->x() > 570 && gfx->scaleX() > 0 && gfx->currentLabel() != "BLANK") spring();
}

// The springboard at the end of the grill throws the dish towards the patrons.
void Dish::spring() {
  switchState("BOUNCE");
  double vx = Math2::randNum(5, 10);
  double vy = Math2::randNum(-7, -10);
  _velocity.x = vx;
  _velocity.y = vy;
  if (auto display = displayClip()) display->path<rt::MovieClip>("bg.spring")->gotoAndPlay(2);
  playFX("spring" + rt::numberToString(Math2::randInt(1, 3)), 1);
}

void Dish::stateBOUNCE() {
  double x = gfx->x();
  // A dish that comes down on the springboard again, within 10 pixels of the floor, is thrown
  // again with a fresh velocity.
  if (x > 570 && x < 590 && gfx->y() > _floor - 10 && gfx->scaleX() > 0 &&
      gfx->currentLabel() != "BLANK")
    spring();
  _velocity.y += GRAVITY;
  gfx->setX(gfx->x() + _velocity.x);
  gfx->setY(gfx->y() + _velocity.y);
  if (gfx->y() > _floor) {
    gfx->setY(_floor);
    _velocity.y *= -0.5;
  }
  // The shadow stays on the ground while the dish rises, so its offset within the clip grows with
  // the height. On the floor it sits at y -24 with scale 1 and x -69; at 104 pixels up it is at y
  // 80, scale 0.66 and x -49. Those resting values are the ones reuse() restores.
  if (auto shadow = gfx->find<rt::DisplayObject>("shadow")) {
    shadow->setY(_floor - gfx->y() - 24);
    double s = Math2::translate(shadow->y(), -24, 80, 1, 0.66);
    shadow->setScaleY(s);
    shadow->setScaleX(s);
    shadow->setX(Math2::translate(shadow->scaleX(), 1, 0.66, -69, -49));
  }
  if (gfx->x() > Config::WIDTH + 50) switchState("DELIVERED");
}

void Dish::stateDELIVERED() {
  if (rt::random() < 0.1) G::createFoodBit(_orderID, rt::toInt32(gfx->x()), rt::toInt32(gfx->y()));
  // deliver() sets the count to 100, so eating takes 100 updates before the patron lets go of the
  // dish and it is marked done.
  c -= 1;
  if (c <= 0) {
    if (auto o = orderer()) o->stopEat();
    kill = true;
  }
}

void Dish::deliver() {
  // The orderer is held weakly, so it can be gone by now, and money sent by a patron has none.
  // Such an item is simply marked done.
  auto o = orderer();
  if (!o) {
    kill = true;
    return;
  }
  if (_dishData) G::addToCollection(_dishData->nameC());
  o->deliver(self<Dish>());
  if (!gfx) return;
  if (auto display = displayClip()) display->addChild(gfx);
  gfx->child<rt::MovieClip>("biteMask")->gotoAndPlay(2);
  if (o->gfx) {
    gfx->setX(o->gfx->x() + 30);
    gfx->setY(o->gfx->y() + 100);
  }
  c = 100;
}

void Dish::punched(int32_t power) {
  if (!gfx) return;
  // Lets a payment be cashed once. A bonus passes until its picture has shrunk away, which clears
  // _multiPunch, and food can be hit again and again.
  if (!_multiPunch && _punched) return;
  _punched = true;
  int32_t x = rt::toInt32(gfx->x());
  int32_t y = rt::toInt32(gfx->y());

  if (!_moneyID.empty()) {
    bool payment = _tipValue != 0;
    int32_t index = 0;
    if (payment) {
      index = rt::toInt32(_tipValue);
    } else {
      auto it = std::find(_moneyIDS.begin(), _moneyIDS.end(), _moneyID);
      index = static_cast<int32_t>(it - _moneyIDS.begin());
    }
    // A payment pays its full value whatever the power. A bonus pays from 1 up to its kind's
    // maximum: power 50 on GOLD1, whose maximum is 50, gives 25.5. The coins thrown are capped at
    // 10, and each sets off the imp's suck a second later, with the captured pointer keeping this
    // item alive until then.
    double amount = payment
                        ? _tipValue
                        : Math2::translate(power, 0, 100, 1, _moneyMax[static_cast<size_t>(index)]);
    int32_t top = std::min(index, 4);
    double coins = std::ceil(std::min(amount, 10.0));
    auto self = this->self<Dish>();
    for (int32_t i = 0; i < coins; ++i) {
      int32_t kind = Math2::randInt(top - 2, top);
      G::createMoneyBit(x, y, kind);
      rt::setTimeout([self] { self->_impSuck(); }, 1000);
    }
    if (auto* log = G::pLog()) log->addDollars(amount, _tipValue == 0);
    G::adjScore();
    playFX("money", 1);
    auto text = rt::createClip("_TextFeedback");
    text->child<rt::TextField>("txt")->setText(std::string(payment ? "Tip: " : "Bonus: ") + "$" +
                                               rt::numberToString(amount));
    gfx->addChild(text);
    text->setY(text->y() - 25);
    text->setAlpha(2);
    _feedbacks.push_back(text);
    if (_multiPunch) {
      _ct.redOffset = Math2::translate(power, 0, 100, 100, 200);
      _redTrans = true;
      auto picture = gfx->child<rt::DisplayObject>("clip");
      // Each punch takes at least 0.2 off the picture. At power 40 the scale goes 1, 0.6, 0.2 and
      // then below 0, so the third punch blanks the bonus and ends its payouts.
      double shrink = std::max(0.2, power / 100.0);
      picture->setScaleX(picture->scaleX() - shrink);
      picture->setScaleY(picture->scaleY() - shrink);
      if (picture->scaleX() < 0) {
        gfx->gotoAndStop("BLANK");
        _multiPunch = false;
      }
    } else {
      gfx->gotoAndStop("BLANK");
    }
    return;
  }

  _punchedTotal += 1;
  // From the third punch on, hits count for more: the factor is 1, 1, 1.5, 2 and so on. Four
  // punches of power 20 give 20, 40, 70 and then 110, which is capped at 100.
  _actualDoneness = rt::toInt32(_actualDoneness + power * std::max(1.0, _punchedTotal * 0.5));
  if (_actualDoneness > 100) _actualDoneness = 100;
  // The picture is a strip of looks 150 pixels wide, and doneness selects one by moving the
  // visible window. Doneness 70 maps to 525, which is floored to 450; 100 reaches 750, the last.
  rect.x = Math2::floorTo(Math2::translate(_actualDoneness, 0, 100, 0, 750), 150);
  if (_foodBMP) _foodBMP->setScrollRect(rect);
  int32_t pieces = static_cast<int32_t>(std::ceil(power / 10.0));
  for (int32_t i = 0; i < pieces; ++i) G::createFoodBit(_orderID, x, y);
  auto* qm = G::QMState();
  bool tutorial = qm && qm->diner && qm->diner->inTutorialMode();
  if (!tutorial) {
    // The remark reads the order and the doneness when it fires; the dish stays alive till then.
    auto self = this->self<Dish>();
    rt::setTimeout([self] { self->_impFeedback(); }, 300);
  }
  if (auto* d = G::diner()) d->adjustPointer(_actualDoneness, suggestedDoneness());
  _ct.redOffset = Math2::translate(power, 0, 100, 75, 225);
  _redTrans = true;
  switchState("BOUNCE");
  // Set after the switch to BOUNCE: a harder punch sends the dish further right and higher, up to
  // 10 each way at power 100.
  _velocity.x = Math2::translate(power, 0, 100, 5, 10);
  _velocity.y = Math2::translate(power, 0, 100, -5, -10);
  for (int32_t i = 0; i < pieces; ++i) {
    int32_t dx = Math2::randInt(-20, 20);
    int32_t dy = Math2::randInt(-10, 10);
    G::createSmoke(rt::toInt32(gfx->x() + dx), rt::toInt32(gfx->y() + dy), power / 100.0);
  }
  _smokeC = power;
}

void Dish::_impSuck() {
  if (auto* imp = G::imp()) imp->suck();
}

void Dish::_impFeedback() {
  auto* imp = G::imp();
  if (!imp) return;
  int32_t level = rt::toInt32(rt::round(Math2::translate(_actualDoneness, 0, 100, 0, 5)));
  std::string remark = dataAccessors::daDishes::getFeedback(_orderID, level).value_or("");
  imp->speak(remark);
  if (auto* a = G::audio())
    a->playVO("item" + rt::numberToString(_orderID) + "_" + _parse(remark), 1);
}

void Dish::forceRemove() {
  kill = true;
}

// The result tells the caller whether the item was cleared. Money returns before anything is
// touched, so the player can still cash it.
bool Dish::remove() {
  if (!_moneyID.empty()) return false;
  if (gfx) {
    for (int i = 0; i < 10; ++i) {
      int32_t dx = Math2::randInt(-20, 20);
      int32_t dy = Math2::randInt(-10, 10);
      G::createSmoke(rt::toInt32(gfx->x() + dx), rt::toInt32(gfx->y() + dy), 1);
    }
  }
  destroy();
  return true;
}

// Parks the clip instead of freeing it, with the food bitmap still inside for fill() to reuse. A
// second call finds gfx empty and leaves the kept clip alone.
void Dish::destroy() {
  Entity::destroy();
  // Off the belt, or off the display where it was being eaten.
  if (gfx && gfx->parent()) gfx->parent()->removeChild(gfx.get());
  _orderer.reset();
  // The clip is kept for the dish's reuse, without the amounts a money item showed.
  if (gfx) {
    for (const auto& text : _feedbacks)
      if (text->parent() == gfx.get()) gfx->removeChild(text.get());
    _keptGfx = std::move(gfx);
  }
  gfx = nullptr;
  _feedbacks.clear();
}

std::string Dish::_quickReplace(const std::string& text, const std::string& find,
                                const std::string& replacement) {
  // An empty search text would match at the same position for ever, so it is turned away. The scan
  // goes on behind each match in the source, so replacements are not searched themselves.
  if (find.empty()) return text;
  std::string out;
  size_t from = 0;
  for (size_t at = text.find(find); at != std::string::npos; at = text.find(find, from)) {
    out.append(text, from, at - from);
    out += replacement;
    from = at + find.size();
  }
  out.append(text, from, std::string::npos);
  return out;
}

// Drops ? ' . and !, turns spaces into underscores and lowers the case, so "Don't stop!" becomes
// "dont_stop". Other punctuation, such as a comma, stays in the key.
std::string Dish::_parse(const std::string& text) {
  std::string s = _quickReplace(text, "?", "");
  s = _quickReplace(s, "'", "");
  s = _quickReplace(s, ".", "");
  s = _quickReplace(s, "!", "");
  s = _quickReplace(s, " ", "_");
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return s;
}

}  // namespace entities
