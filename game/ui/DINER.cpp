/*
 * Turns the round's numbers into text, meter frames and pointer positions on one clip. Score, wage
 * and performance are written only when their update methods are called, with money and buzz read
 * from the performance log and the wage and round number from G. shake, endCharge and
 * adjustPointer set counters, flags and a target, and the per-frame update plays these out as
 * jitter, pointer movement and fading.
 */
#include "ui/DINER.h"

#include <cmath>

#include "Config.h"
#include "G.h"
#include "rt/numbers.h"
#include "utils/ArrayTools.h"
#include "utils/Math2.h"
#include "workers/performanceLog.h"

using utils::Math2;

namespace ui {

namespace {
// One unit of doneness is this many units of x on the meter.
constexpr double kMeterScale = 2.7;
}  // namespace

DINER::DINER()
    : UIEntity(rt::createClip("_DINER")),
      _fText{"Very Undercooked", "Undercooked", "A Bit Undercooked", "Great!",
             "A Bit Overcooked", "Overcooked",  "Very Overcooked"},
      _fGreatVars{"Great!", "Nice...",     "Awesome",     "Good Job!",
                  "Super!", "Excellent",   "Funky Fresh", "You're My Hero",
                  "Lovely", "Wicked",      "Wizard!",     "Magnificent",
                  "Wow!",   "Impressive!", "Right on...", "Groovy"} {
  hidePause();
  updateAll();
  gfx->child<rt::DisplayObject>("impSpeech")->setVisible(false);
  gfx->child<rt::DisplayObject>("feedback")->setAlpha(0);
}

void DINER::update() {
  UIEntity::update();
  if (shakeC >= 1) {
    --shakeC;
    // The range shrinks with the counter: shake(10) draws between -9 and 9 first, and reaches 0 on
    // the tenth frame.
    double jitter = Math2::randNum(-shakeC, shakeC);
    gfx->setY(gfx->y() + jitter);
  }
  // Halves the distance to y = 0 each frame, so the display settles by itself once the jitter
  // ends: 8, 4, 2, 1.
  gfx->setY(gfx->y() + (0 - gfx->y()) * 0.5);

  auto feedback = gfx->child<rt::MovieClip>("feedback");
  // _pointerX is NaN until adjustPointer sets it along with this flag, so the flag keeps NaN out
  // of the pointer's position.
  if (_showFeedback) {
    auto pointer = feedback->child<rt::DisplayObject>("pointer");
    pointer->setX(pointer->x() + (_pointerX - pointer->x()) / 10);
    // Moving a tenth of the remaining way never quite lands, so being within 1 unit counts as
    // arrival and starts the fade.
    if (std::fabs(pointer->x() - _pointerX) < 1) _fadeFeedback = true;
  }
  if (_fadeFeedback) {
    feedback->setAlpha(feedback->alpha() - 0.01);
    if (feedback->alpha() < 0) {
      _showFeedback = false;
      _fadeFeedback = false;
      gfx->child<rt::TextField>("feedbackTxt")->setText("");
    }
  }
}

// The restart key during a pause lands here; the round simply goes on.
void DINER::gameOver(bool) {}

void DINER::showPause() {
  gfx->child<rt::DisplayObject>("paused")->setVisible(true);
}

void DINER::hidePause() {
  gfx->child<rt::DisplayObject>("paused")->setVisible(false);
}

void DINER::updateScore() {
  auto* log = G::pLog();
  std::string text = log ? log->scoreString() : rt::toFixed(0, 2);
  gfx->path<rt::TextField>("stats.score")->setText(text);
  gfx->path<rt::TextField>("stats2.score")->setText(text);
}

void DINER::updatePerformance() {
  auto* log = G::pLog();
  // Both meters share one goal that grows with the round number: round 3 needs three times the
  // amount of round 1. The round state compares the buzz with the same limit to call the critic,
  // so the two must stay in step.
  double limit = Config::BASE_ROUND_LIMIT * G::round;
  double money = log ? log->maxDollarsReachedThisRound() : 0;
  double buzz = log ? log->buzz() : 0;
  double a = Math2::rangeToPercent(money, 0, limit, true);
  gfx->path<rt::MovieClip>("perf.A")->gotoAndStop(
      static_cast<int>(rt::toInt32(rt::round(a * 100))));
  double b = Math2::rangeToPercent(buzz, 0, limit, true);
  gfx->path<rt::MovieClip>("perf.B")->gotoAndStop(
      static_cast<int>(rt::toInt32(rt::round(b * 100))));
}

void DINER::updateWage() {
  std::string text = "$" + rt::numberToString(G::wage) + " / HR";
  gfx->path<rt::TextField>("stats.wage")->setText(text);
  gfx->path<rt::TextField>("stats2.wage")->setText(text);
}

void DINER::shake(int32_t strength) {
  // Strength 0 to 25 maps to a chance of 0 to 0.75: at strength 10, each of the sixteen background
  // clips plays with a chance of 0.3.
  double chance = Math2::translate(strength, 0, 25, 0, 0.75);
  shakeC = strength;
  auto bg = gfx->child<rt::MovieClip>("bg");
  for (int i = 1; i <= 16; ++i) {
    double r = rt::random();
    if (chance > r) bg->child<rt::MovieClip>("a" + std::to_string(i))->play();
  }
}

void DINER::updateAll() {
  updateScore();
  updatePerformance();
  updateWage();
}

// Minutes are neither padded nor split into hours: 125 gives "2:05" and 3600 gives "60:00".
std::string DINER::convertToClock(int32_t seconds) {
  double minutes = std::floor(seconds / 60.0);
  int32_t rest = seconds % 60;
  std::string secs = rest <= 9 ? "0" + rt::numberToString(rest) : rt::numberToString(rest);
  return rt::numberToString(minutes) + ":" + secs;
}

// The charge bar shares the feedback clip with the doneness meter, so target and pointer are
// hidden here and adjustPointer shows them again.
void DINER::showCharge(double power) {
  auto feedback = gfx->child<rt::MovieClip>("feedback");
  feedback->setAlpha(1);
  feedback->child<rt::DisplayObject>("target")->setVisible(false);
  feedback->child<rt::DisplayObject>("pointer")->setVisible(false);
  feedback->child<rt::MovieClip>("charge")->gotoAndStop(
      static_cast<int>(rt::toInt32(rt::round(std::min(power, 100.0)))));
}

void DINER::endCharge() {
  _fadeFeedback = true;
}

void DINER::adjustPointer(double actualDoneness, double suggestedDoneness) {
  _showFeedback = true;
  // A new result may come while the last one fades; clearing the flag stops that fade until the
  // pointer has arrived.
  _fadeFeedback = false;
  _pointerX = actualDoneness * kMeterScale;

  auto feedback = gfx->child<rt::MovieClip>("feedback");
  feedback->setAlpha(1);
  auto target = feedback->child<rt::MovieClip>("target");
  target->setVisible(true);
  feedback->child<rt::DisplayObject>("pointer")->setVisible(true);
  target->setX(suggestedDoneness * kMeterScale);
  target->gotoAndPlay(1);

  if (G::firstFeedback) gfx->child<rt::MovieClip>("msg")->gotoAndPlay("meter");
  G::firstFeedback = false;

  // A difference of 50 points of doneness either way spans the scale, and 0 lands on 3, "Great!".
  // With 70 against 50, 20 * 2.7 = 54 gives 4.2, rounded to 4, "A Bit Overcooked". The result must
  // stay within 0 to 6, the indexes of _fText.
  double t = Math2::translate(actualDoneness * kMeterScale - suggestedDoneness * kMeterScale, -135,
                              135, 0, 6, true);
  auto index = static_cast<size_t>(rt::toInt32(rt::round(t)));
  auto text = gfx->child<rt::TextField>("feedbackTxt");
  text->setText(_fText[index]);
  if (text->text() == "Great!") {
    feedback->child<rt::MovieClip>("great")->gotoAndPlay(2);
    text->setText(utils::ArrayTools::randomElement(_fGreatVars).value_or(""));
  }
}

}  // namespace ui
