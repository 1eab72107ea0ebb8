/*
 * Turns holding and releasing the cook button into a charged punch on the grill, one step per
 * frame. The button's handlers only set flags; update() then adds charge, runs the punch countdown
 * and finally moves the clips according to those flags. A punch starts in updateClip() but lands
 * in punching() on the next frame, so chargePower must survive between the two. Holding too long
 * ends in _fizzleSizzle(), which drops the charge and makes the coming release count for nothing.
 */
#include "entities/Player.h"

#include "G.h"
#include "audio/Audio.h"
#include "entities/Conveyor.h"
#include "entities/Imp.h"
#include "rt/core.h"
#include "rt/events.h"
#include "rt/numbers.h"
#include "states/QuelmarrowState.h"
#include "ui/DINER.h"
#include "utils/Math2.h"

using utils::Math2;

namespace entities {

namespace {

// Binds member M to `type` on `target` unless it is bound already: binding again would be
// ignored, and asking first spares making a listener every frame.
template <auto M>
void bind(rt::DisplayObject& target, const std::string& type, const std::shared_ptr<Player>& self) {
  if (!target.hasEventListener(type, rt::listenerId<M>(self)))
    target.addEventListener(type, rt::listen<M>(self));
}

std::shared_ptr<rt::MovieClip> displayClip() {
  auto* d = G::diner();
  return d ? d->gfx : nullptr;
}

}  // namespace

Player::Player() {
  auto display = displayClip();
  if (!display) throw rt::TypeError("the round's player needs the in-round display on screen");
  gfx = display->child<rt::MovieClip>("player");
  auto red = display->child<rt::MovieClip>("screenRed");
  red->setAlpha(0);
  red->gotoAndStop(1);
  _imp = std::make_shared<Imp>();
}

Player::~Player() = default;

void Player::update() {
  Entity::update();
  _imp->update();
  checkKeys();
  if (charging) chargeFist();
  if (punchC != 0) punching();
  updateClip();
}

void Player::onee2(rt::Event&) {
  charging = true;
}

void Player::onee3(rt::Event&) {
  charging = false;
  _forcePunch = false;
  // Clearing the flag also lets checkKeys() get past its early return again.
  if (_fizzled)
    _fizzled = false;
  else
    shouldPunch = true;
}

void Player::onpause(rt::Event&) {
  G::togglePause();
}

void Player::forcePunch() {
  if (charging) _forcePunch = true;
}

// Binds the buttons; binding again is a no-op, so they stay bound once the first frame without a
// running punch or a fizzle has passed.
void Player::checkKeys() {
  if (punchC > 0) return;
  if (_fizzled) return;
  auto display = displayClip();
  if (!display) return;
  auto self = this->self<Player>();
  auto cook = display->child<rt::DisplayObject>("make_btn");
  bind<&Player::onee2>(*cook, rt::MouseEvent::MOUSE_DOWN, self);
  bind<&Player::onee3>(*cook, rt::MouseEvent::MOUSE_UP, self);
  bind<&Player::onpause>(*display->child<rt::DisplayObject>("btn_zt"), rt::MouseEvent::MOUSE_UP,
                         self);
}

// The step grows with the round, from 2 per tick in round 1 to 4 in round 10. Only a step that
// goes beyond 100 counts as over-charge, and it counts whole: at 2 per tick, tick 50 reaches
// exactly 100 and tick 51 is the first to add 2 to overChargePower.
void Player::chargeFist() {
  double inc = Math2::translate(G::round, 1, 10, MIN_CHARGE_PER_TICK, MAX_CHARGE_PER_TICK, true);
  chargePower += inc;
  if (chargePower > 100) {
    chargePower = 100;
    overChargePower += inc;
  }
  if (auto* d = G::diner()) d->showCharge(chargePower);
}

void Player::punching() {
  punchC -= 1;
  // updateClip() sets punchC to 11 after this method has had its turn, so the first decrement
  // gives 10 on the next frame and the grill is hit once per punch. The power is cleared only when
  // the count reaches 0.
  if (punchC == PUNCH_COOLDOWN - 1) {
    auto* qm = G::QMState();
    if (qm && qm->conveyor) qm->conveyor->grillPunched(rt::toInt32(chargePower));
  } else if (punchC == 0) {
    chargePower = 0;
  }
}

void Player::updateClip() {
  auto display = displayClip();
  if (!display) return;
  auto red = display->child<rt::MovieClip>("screenRed");
  if (charging) {
    // The over-charge limit is tested only while the clip shows range1, so no fizzle can happen
    // before that part exists.
    if (gfx->find<rt::MovieClip>("range1")) {
      int32_t frame = rt::toInt32(rt::round(chargePower));
      gfx->child<rt::MovieClip>("range1")->gotoAndStop(frame);
      gfx->child<rt::MovieClip>("range2")->gotoAndStop(frame);
      gfx->child<rt::MovieClip>("flameBlur")->gotoAndStop(frame);
      if (overChargePower > 0) {
        red->setAlpha(Math2::translate(overChargePower, 0, 100, 0, 0.5, true));
        red->gotoAndStop(2);
        if (overChargePower > 200) {
          _fizzleSizzle();
          // _fizzleSizzle() has just cleared chargeAnimPlayed; going on would start the CHARGE
          // animation and its sound again.
          return;
        }
      }
    }
    if (!chargeAnimPlayed) {
      display->path<rt::MovieClip>("bg.target")->gotoAndPlay(2);
      gfx->gotoAndPlay(std::string("CHARGE"));
      chargeAnimPlayed = true;
      if (auto* a = G::audio()) a->playFX("charge", 1);
    }
  } else if (shouldPunch && punchC == 0) {
    // A release during the cooldown stays pending in shouldPunch and gets here once punchC is back
    // at 0.
    chargeAnimPlayed = false;
    gfx->gotoAndPlay(std::string("PUNCH"));
    if (auto* d = G::diner()) d->endCharge();
    display->path<rt::MovieClip>("bg.target")->gotoAndStop(1);
    _imp->jump();
    auto burst = gfx->child<rt::MovieClip>("punchBurst");
    burst->gotoAndPlay(1);
    double scale = Math2::translate(chargePower, 0, 100, 0.25, 1.5);
    burst->setScaleX(scale);
    burst->setScaleY(scale);
    if (auto* a = G::audio()) {
      a->stopFX();
      a->playFX("punch", Math2::translate(chargePower, 0, 100, 0.2, 0.75));
    }
    shouldPunch = false;
    punchC = rt::toInt32(PUNCH_COOLDOWN);
    overChargePower = 0;
  }
  // While over-charging, the alpha is set afresh each frame before this step, so the overlay fades
  // out only after the charge ends: from about 0.45 it takes some nine frames.
  if (red->alpha() > 0) {
    red->setAlpha(red->alpha() - 0.05);
    if (red->alpha() <= 0) red->gotoAndStop(1);
  }
}

void Player::_fizzleSizzle() {
  for (int i = 0; i < 10; ++i) {
    int32_t dx = Math2::randInt(-20, 20);
    int32_t dy = Math2::randInt(-20, 20);
    G::createSmoke(330 + dx, 110 + dy, 1);
  }
  gfx->gotoAndPlay(std::string("IDLE"));
  chargePower = 0;
  overChargePower = 0;
  charging = false;
  if (auto* a = G::audio()) a->stopFX();
  _fizzled = true;
  chargeAnimPlayed = false;
  if (auto* d = G::diner()) d->endCharge();
}

}  // namespace entities
