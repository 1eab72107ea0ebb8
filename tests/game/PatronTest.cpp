// A patron: seating, the order clock, payment or refund with the streak, the banner and the buzz
// alert, the reaction, and a visitor's reviews and leaving.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "PeopleWorld.h"
#include "dataAccessors/daCritic.h"
#include "dataAccessors/daRoundReview.h"
#include "entities/Patron.h"

namespace {

using entities::Patron;

class PatronTest : public gametest::PeopleWorld {
 protected:
  std::shared_ptr<Patron> seat(int index = 2) {
    auto p = std::make_shared<Patron>(index);
    p->add();
    return p;
  }
  std::string banner() { return text("streak.streakClip.streakTxt"); }
  workers::performanceLog& log() { return *workers::performanceLog::_getInstance(); }
};

TEST(PatronAmounts, PaymentAndRefundTable) {
  struct Row {
    int round;
    double price;
    int variance, streakAfter;
    double amount;
  } rows[] = {
      {1, 5, 0, 1, 5},          // perfect, first of a streak: the price
      {10, 5, 0, 10, 30},       // x3 for round 10, x2 for a streak of 10
      {1, 5, 40, 1, 0},         // at the tolerance: nothing, yet no refund
      {1, 5, 41, -1, -5.1},     // just past it: a little more than the price back
      {1, 4, 20, 1, 2},         // half way: half the price
      {1, 5, 60, -2, -7.78},    // 20 past, fail streak of 2: -7 x 10/9
      {1, 5, 140, -1, -15},     // 100 past the tolerance: three times the price
      {20, 5, 10, 3, 0},        // the tolerance is 10 from round 20 on
      {20, 5, 11, -1, -26.63},  // -5.1 x 47/9
      {25, 2, 0, 12, 28.15},    // factors keep growing: 2 x 57/9 x 20/9
  };
  for (const auto& r : rows)
    EXPECT_DOUBLE_EQ(Patron::amountFor(r.price, r.variance, r.round, r.streakAfter), r.amount)
        << "round " << r.round << " variance " << r.variance;
  EXPECT_EQ(Patron::toleranceFor(1), 40);
  EXPECT_EQ(Patron::toleranceFor(20), 10);
  EXPECT_EQ(Patron::toleranceFor(35), 10);
}

TEST(PatronAmounts, ReactionLevelIsClampedIntoTheTable) {
  struct Row {
    int variance, level;
  } rows[] = {{0, 0},  {12, 0}, {13, 1}, {37, 1},  {38, 2},  {62, 2},
              {63, 3}, {87, 3}, {88, 4}, {100, 4}, {113, 4}, {250, 4}};
  for (const auto& r : rows) EXPECT_EQ(Patron::reactionLevel(r.variance), r.level) << r.variance;
}

TEST_F(PatronTest, JudgingMovesTheStreakAndWritesTheBanner) {
  struct Row {
    int streakBefore, actual, suggested;
    int streakAfter;
    std::string banner;
    bool refund;
  } rows[] = {{0, 50, 50, 1, "COOK STREAK : 1!", false},
              {4, 30, 50, 5, "COOK STREAK : 5!", false},
              {-3, 50, 60, 1, "COOK STREAK : 1!", false},
              {6, 0, 90, -1, "FAIL STREAK : 1!", true},
              {-1, 100, 20, -2, "FAIL STREAK : 2!", true}};
  auto p = seat();
  for (const auto& r : rows) {
    G::round = 1;
    G::streak = r.streakBefore;
    log().setBuzz(25);  // mid-meter: the alert stays "normal" and leaves the banner alone
    p->judge(5, r.actual, r.suggested);
    EXPECT_EQ(G::streak, r.streakAfter);
    EXPECT_EQ(banner(), r.banner);
    EXPECT_EQ(p->_needsRefund, r.refund);
    EXPECT_EQ(at("streak")->currentFrame(), 2);
    EXPECT_EQ(G::wage, 2.5);
    EXPECT_EQ(text("stats.wage"), "$2.5 / HR");
  }
}

TEST_F(PatronTest, ARefundIsTakenAtOnceAndItsLabelRises) {
  auto p = seat();
  G::streak = 0;
  double before = log().currentDollarsThisRound();
  double buzz = log().buzz();
  p->judge(5, 91, 50);  // 41 away in round 1
  EXPECT_DOUBLE_EQ(log().currentDollarsThisRound(), before - 5.1);
  EXPECT_DOUBLE_EQ(log().buzz(), buzz - 5.1);
  auto result = p->gfx->child<rt::MovieClip>("result");
  EXPECT_TRUE(result->visible());
  EXPECT_EQ(result->child<rt::TextField>("txt")->text(), "REFUND: $-5.1");
  EXPECT_EQ(result->y(), -45);
  p->update();
  p->update();
  EXPECT_EQ(result->y(), -47);
  // the reaction a second later: the worst face for a refund
  host->step(46);
  EXPECT_EQ(p->gfx->path<rt::MovieClip>("face.mouth")->currentLabel(), "barf_" + p->gender);
}

TEST_F(PatronTest, APaymentWaitsTwoSecondsForTheBelt) {
  auto p = seat();
  G::streak = 0;
  double before = log().currentDollarsThisRound();
  p->judge(5, 50, 50);
  EXPECT_DOUBLE_EQ(p->_tipAmount, 5);
  EXPECT_DOUBLE_EQ(log().currentDollarsThisRound(), before);  // cashed only when punched
  EXPECT_FALSE(p->gfx->child<rt::DisplayObject>("result")->visible());
  host->step(46);
  EXPECT_EQ(p->gfx->path<rt::MovieClip>("face.mouth")->currentLabel(), "smile_" + p->gender);
  // no round here: the payment's timeout finds no belt and does nothing
  host->step(60);
}

TEST_F(PatronTest, BuzzAlertReplacesTheBannerOnlyWhenItsLevelChanges) {
  auto alert = at("perf.alert");
  struct Row {
    double buzzBefore;  // before the dish's amount is added
    std::string level, banner;
  } rows[] = {{10, "w1", "Stop Screwing Up!"},
              {1, "w2", "Warning! Health Inspector Coming!"},
              {1, "w2", "COOK STREAK : 3!"},  // unchanged: the streak banner stays
              {38, "a1", "Buzz Train!  Keep it up..."},
              {44, "a2", "Nice Work!  Critic Approaching..."},
              {20, "normal", "COOK STREAK : 6!"}};
  auto p = seat();
  G::streak = 0;
  for (const auto& r : rows) {
    log().setBuzz(r.buzzBefore);
    p->judge(0, 50, 50);  // a free dish: the buzz does not move
    EXPECT_EQ(alert->currentLabel(), r.level) << r.buzzBefore;
    EXPECT_EQ(banner(), r.banner) << r.buzzBefore;
    EXPECT_EQ(p->_alertLevelPrev, r.level);
  }
}

TEST_F(PatronTest, SeatingGrowsTheFaceAndOrdersOnTheThirtiethFrame) {
  auto p = std::make_shared<Patron>(3);
  EXPECT_EQ(p->gfx->x(), 459);
  EXPECT_EQ(p->gfx->y(), 468);
  EXPECT_EQ(p->gfx->parent(), nullptr);
  p->add();
  EXPECT_EQ(p->gfx->parent(), &clip());
  EXPECT_TRUE(p->exists);
  EXPECT_FALSE(p->isCritic);
  EXPECT_EQ(p->numOrders, 1);
  EXPECT_EQ(p->orderSpacing, 100);
  auto face = p->gfx->child<rt::MovieClip>("face");
  EXPECT_EQ(face->scaleX(), 0);
  if (p->gender == "female") {
    EXPECT_GE(face->child<rt::MovieClip>("eyes")->currentFrame(), 25);
    EXPECT_GE(face->child<rt::MovieClip>("hair")->currentFrame(), 73);
    EXPECT_GE(face->child<rt::MovieClip>("skin")->currentFrame(), 13);
  }
  for (int i = 0; i < 10; ++i) p->update();
  EXPECT_DOUBLE_EQ(face->scaleX(), 0.5);
  for (int i = 0; i < 19; ++i) p->update();
  EXPECT_FALSE(p->gfx->child<rt::DisplayObject>("box")->visible());
  p->update();
  EXPECT_EQ(p->orderC, 30);
  EXPECT_NE(p->_orderId, 0);
  EXPECT_EQ(p->gfx->child<rt::TextField>("order")->text(),
            dataAccessors::daDishes::getName(p->_orderId));
  EXPECT_TRUE(p->gfx->child<rt::DisplayObject>("box")->visible());
  EXPECT_EQ(p->gfx->path<rt::MovieClip>("face.mouth")->currentLabel(), "talk_" + p->gender);
  p->remove();
  EXPECT_FALSE(p->exists);
  EXPECT_EQ(p->gfx->parent(), nullptr);
}

TEST_F(PatronTest, TheOrderCaptionSitsLowerWhenItFitsOnOneLine) {
  auto p = seat();
  auto order = p->gfx->child<rt::TextField>("order");
  for (const auto& dish : dataAccessors::daDishes::dishesList()) {
    p->addSpeech(dish->id());
    EXPECT_EQ(order->y(), order->numLines() == 1 ? 91 : 81) << dish->name();
  }
}

TEST_F(PatronTest, AVisitorOrdersForTheRoundAndRecordsItsVerdictWhenLeaving) {
  struct Row {
    int round, orders, spacing;
  } rows[] = {{1, 4, 73},  {2, 5, 72},  {10, 13, 60}, {13, 15, 55}, {20, 15, 45},
              {48, 15, 3}, {49, 15, 1}, {50, 15, 1},  {60, 15, 1},  {150, 15, 1}};
  auto critic = dataAccessors::daCritics::getCriticList().front();
  for (const auto& r : rows) {
    G::round = r.round;
    auto p = std::make_shared<Patron>(0);
    p->add(critic);
    EXPECT_TRUE(p->isCritic);
    EXPECT_EQ(p->gender, critic->gender());
    EXPECT_EQ(p->numOrders, r.orders);
    EXPECT_EQ(p->ordersToBeDelivered, r.orders);
    EXPECT_EQ(p->orderSpacing, r.spacing);
    EXPECT_EQ(G::bossAppearance.size(), 5u);
    // orders at frame 30 and then every spacing + 1 frames
    int placed = 0;
    for (int f = 1; f <= 30 + (r.spacing + 1) * (r.orders + 1); ++f) {
      p->update();
      if (p->orderC == 30) {
        EXPECT_EQ(f, 30 + (r.spacing + 1) * placed) << "order " << placed;
        ++placed;
      }
    }
    EXPECT_EQ(placed, r.orders);
    p->remove();
  }
  auto review = log().roundReview;
  EXPECT_EQ(review->criticId(), critic->id());
}

}  // namespace
