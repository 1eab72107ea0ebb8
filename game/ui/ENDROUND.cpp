/*
 * Builds the whole report in the constructor, then plays out the rest over time. The constructor
 * picks the reviews, adds up their tips and saves the game; unless an inspection failed, it also
 * sets a timer that starts the count in tipC, which update uses to move the tips into the log's
 * money. A click on end_btn reaches onee4, which goes to a new round or to the title depending on
 * _gameOver.
 */
#include "ui/ENDROUND.h"

#include <cmath>

#include "G.h"
#include "Game.h"
#include "audio/Audio.h"
#include "data/ImageAssets.h"
#include "dataAccessors/daReview.h"
#include "dataAccessors/daRoundReview.h"
#include "rendering/SimpleGraphic.h"
#include "rt/core.h"
#include "rt/display.h"
#include "rt/events.h"
#include "rt/numbers.h"
#include "rt/timeline.h"
#include "states/QuelmarrowState.h"
#include "ui/DINER.h"
#include "ui/TITLE.h"
#include "ui/UI.h"
#include "utils/KeyInput.h"
#include "utils/Math2.h"
#include "workers/performanceLog.h"

namespace ui {

namespace {

// The order matches the frame numbers in G::bossAppearance: its entry 0 sets the eyes, its entry 4
// "acc".
const char* const FACE_PARTS[] = {"eyes", "hair", "nose", "skin", "acc"};

}  // namespace

ENDROUND::ENDROUND(std::shared_ptr<dataAccessors::daRoundReview> review, bool isInspector)
    : UIEntity(rt::createClip("_ENDROUND")) {
  totalTip = 0;
  if (auto* a = G::audio()) a->playMusic(G::round % 2 != 0 ? "endRound1" : "endRound2", true);

  auto device = gfx->child<rt::MovieClip>("device");
  const std::string name = review ? review->criticName() : "";
  const std::string verdict = review ? review->finalVerdict() : "";
  device->child<rt::TextField>("desc")->setText(review ? review->criticDescription() : "");

  // Four picks, each taken out of the round review. A round review with fewer (which play never
  // gives) shows what it has.
  for (int k = 0; k < 4 && review && !review->reviews.empty(); ++k) {
    // Taken anew on each pass because the list shrinks: with five reviews the picks come from 0 to
    // 4, then 0 to 3, so no entry is picked twice.
    const int32_t last = static_cast<int32_t>(review->reviews.size()) - 1;
    const int32_t pick = utils::Math2::randInt(0, last);
    _reviews.push_back(review->reviews[static_cast<size_t>(pick)]);
    review->reviews.erase(review->reviews.begin() + pick);
  }

  for (size_t k = 0; k < _reviews.size(); ++k) {
    const auto& r = *_reviews[k];
    const std::string index = rt::numberToString(static_cast<double>(k));
    device->child<rt::TextField>("rev" + index)->setText(r.dishName() + ": " + r.review());
    totalTip += r.tip();
    // The first review is text only; the next three put their pictures in holder1 to holder3.
    if (k == 0) continue;
    // The dish as it was served: the strip's frame for its doneness.
    rendering::SimpleGraphic picture(data::ImageAssets::get(r.dishNameC()));
    auto bitmap = std::make_shared<rt::Bitmap>(picture.pixels, rt::PixelSnapping::Auto, true);
    bitmap->setScaleX(0.66);
    bitmap->setScaleY(0.66);
    // Doneness 0 to 100 selects one of six frames, each 150 wide. Doneness 50 gives 375 / 150 =
    // 2.5, floored to 2, so x = 300; the last frame, at 750, needs the full 100.
    const double frameX = std::floor(r.dishDoneness() * 750.0 / 100 / 150) * 150;
    bitmap->setScrollRect(rt::Rectangle(frameX, 0, 150, 150));
    device->child<rt::DisplayObjectContainer>("holder" + index)->addChild(bitmap);
  }

  totalTip = totalTip * G::round;
  // Tips adding up to 4.50 in round 3 become 13.50, paid in 100 steps of 0.135.
  totalTipPer = totalTip / TIP_STEPS;
  device->child<rt::TextField>("verdict")->setText(verdict);
  device->child<rt::TextField>("criticName")
      ->setText(name + " has posted a review of your establishment!");
  auto tip = device->child<rt::TextField>("tip");
  tip->setText(rt::toFixed(totalTip, 2));
  // Frames count from 1, so a rating of 0 is frame 1.
  device->child<rt::MovieClip>("rating")->gotoAndStop((review ? review->rating() : 0) + 1);

  auto face = device->child<rt::MovieClip>("face");
  for (size_t k = 0; k < std::size(FACE_PARTS) && k < G::bossAppearance.size(); ++k)
    face->child<rt::MovieClip>(FACE_PARTS[k])->gotoAndStop(G::bossAppearance[k]);

  G::canPause = false;
  auto score = device->child<rt::TextField>("score");
  auto scoreText = device->child<rt::DisplayObject>("scoreText");
  if (auto* log = G::pLog()) score->setText(log->scoreString());
  G::save();

  if (isInspector) {
    device->child<rt::DisplayObject>("tipText")->setVisible(false);
    tip->setText("");
    // An inspection without a review counts as failed. After a critic's visit _gameOver stays
    // false, so only an inspector can end the game here.
    _gameOver = !(review && review->pass());
    device->child<rt::MovieClip>("inspectorResult")->gotoAndStop(_gameOver ? 3 : 2);
    scoreText->setX(324);
    score->setX(380);
  }
  auto submitButton = device->child<rt::DisplayObject>("bt_submit");
  if (_gameOver) {
    scoreText->setX(324);
    score->setX(380);
    // The pair of this and &_alive identifies the listener; submit() needs the same pair to remove
    // it.
    submitButton->addEventListener(
        rt::MouseEvent::CLICK,
        rt::listen(this, &_alive, [alive = std::weak_ptr<bool>(_alive), this](rt::Event& e) {
          if (auto a = alive.lock(); a && *a) submit(e);
        }));
  } else {
    submitButton->setVisible(false);
    // The count starts two seconds after the screen opens, unless the screen is gone by then.
    rt::setTimeout(
        [alive = std::weak_ptr<bool>(_alive), this] {
          if (auto a = alive.lock(); a && *a) startMoneyTrans();
        },
        TIP_DELAY_MS);
  }
}

ENDROUND::~ENDROUND() = default;

// The flag is cleared here because the object can outlive its destroy for a while, as when UI
// still holds it; a late callback then finds false and does nothing.
void ENDROUND::destroy() {
  *_alive = false;
  UIEntity::destroy();
}

void ENDROUND::update() {
  auto device = gfx->child<rt::MovieClip>("device");
  // Zero means no count is running; startMoneyTrans sets 1 to begin.
  if (tipC >= 1) {
    tipC = tipC + 1;
    totalTip -= totalTipPer;
    auto* log = G::pLog();
    if (log) log->addDollars(totalTipPer, true);
    auto tip = device->child<rt::TextField>("tip");
    tip->setText(rt::toFixed(totalTip, 2));
    if (log) device->child<rt::TextField>("score")->setText(log->scoreString());
    // tipC starts at 1 and grows before this test, so it reaches 101 on the hundredth frame, after
    // exactly TIP_STEPS payments.
    if (tipC == TIP_STEPS + 1) {
      tipC = 0;
      device->child<rt::DisplayObject>("tipText")->setVisible(false);
      tip->setText("");
    }
  }
  device->child<rt::MovieClip>("msg")->gotoAndStop(_gameOver ? 3 : 2);
  gfx->child<rt::DisplayObject>("end_btn")->addEventListener(
      rt::MouseEvent::CLICK, rt::listen<&ENDROUND::onee4>(self<ENDROUND>()));
}

void ENDROUND::submit(rt::Event&) {
  submit();
}

void ENDROUND::submit() {
  // One press submits once.
  gfx->child<rt::MovieClip>("device")
      ->child<rt::DisplayObject>("bt_submit")
      ->removeEventListener(rt::MouseEvent::CLICK, rt::ListenerId{this, &_alive});
  G::submitScore(G::pLog() ? G::pLog()->scoreCents() : 0);
}

void ENDROUND::startMoneyTrans() {
  tipC = 1;
}

void ENDROUND::onee4(rt::Event&) {
  // Clears the key state so that a key held now does not carry over to the next screen.
  if (auto* k = utils::KeyInput::_getInstance()) k->resetAllKeys();
  if (_gameOver)
    backToTitle();
  else
    startGame();
}

// The order matters: G::nextRound runs before DINER is built, because its constructor reads the
// round and wage, and DINER is in place before the round state, whose constructor refreshes the
// current display. changeUI destroys this screen, so no member is used after it.
void ENDROUND::startGame() {
  G::canPause = true;
  G::nextRound();
  UI::_getInstance()->changeUI(std::make_shared<DINER>(), true);
  // The new round is fully built before the game takes it.
  auto next = std::make_shared<states::QuelmarrowState>();
  if (auto* game = G::game()) game->setState(std::move(next));
}

void ENDROUND::backToTitle() {
  UI::_getInstance()->changeUI(std::make_shared<TITLE>(), true);
}

}  // namespace ui
