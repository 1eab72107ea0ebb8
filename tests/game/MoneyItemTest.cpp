// Money items on the belt: the kind a payment or a bonus takes, cashing a payment once, a bonus
// that pays by power and shrinks until it blanks, the floating amount text, and the item left
// alone by the springboard once cashed.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "RoundHost.h"
#include "entities/Conveyor.h"
#include "entities/Dish.h"
#include "entities/Imp.h"

namespace {

using entities::Dish;

class MoneyItemTest : public gametest::RoundHost {
 protected:
  void SetUp() override {
    RoundHost::SetUp();
    diner().criticNeeded = true;  // no customers, no bonus money
    ledger().setTotalDollarsGame(100);
  }
  std::shared_ptr<Dish> item(double tip) {
    auto d = std::make_shared<Dish>(Dish::MONEY_ID, nullptr, tip);
    d->init();
    d->state = "ACROSS";
    return d;
  }
  std::string lastText(const Dish& d) {
    return d.feedbacks().back()->child<rt::TextField>("txt")->text();
  }
  double roundMoney() const { return ledger_().currentDollarsThisRound(); }
  double total() const { return ledger_().totalDollarsGame(); }
  static workers::performanceLog& ledger_() { return *G::pLog(); }
};

TEST_F(MoneyItemTest, PaymentKindByAmount) {
  struct Row {
    double tip;
    const char* kind;
  };
  const Row rows[] = {{7.35, "TIP1"}, {12.4, "TIP1"}, {12.5, "TIP2"}, {37.4, "TIP2"},
                      {37.5, "TIP3"}, {100, "TIP3"},  {0.5, "TIP1"}};
  for (const auto& r : rows) {
    auto d = item(r.tip);
    EXPECT_EQ(d->moneyID(), r.kind) << r.tip;
    EXPECT_EQ(d->gfx->currentLabel(), r.kind);
    EXPECT_FALSE(d->multiPunch());
    EXPECT_EQ(d->dishData(), nullptr);
  }
}

TEST_F(MoneyItemTest, BonusKindGrowsWithTheRound) {
  struct Row {
    int32_t round;
    double draw;
    const char* kind;
  };
  const Row rows[] = {{1, 0.99, "BAG"},  {2, 0.99, "SILVER1"}, {2, 0.2, "BAG"},
                      {6, 0.6, "GOLD1"}, {6, 0.99, "PINATA"},  {12, 0.95, "PINATA"}};
  for (const auto& r : rows) {
    G::round = r.round;
    host->runtime().random().script({r.draw});
    auto d = item(0);
    EXPECT_EQ(d->moneyID(), r.kind) << r.round << " " << r.draw;
    EXPECT_TRUE(d->multiPunch());
  }
}

TEST_F(MoneyItemTest, PaymentCashesOnceIntoRoundAndTotal) {
  auto d = item(7.35);
  const double roundBefore = roundMoney();
  d->punched(50);
  EXPECT_DOUBLE_EQ(roundMoney(), roundBefore + 7.35);
  EXPECT_DOUBLE_EQ(total(), 107.35);
  EXPECT_EQ(lastText(*d), "Tip: $7.35");
  EXPECT_EQ(d->gfx->currentLabel(), "BLANK");
  EXPECT_EQ(d->state, "ACROSS");  // cashing does not throw the item
  d->punched(100);
  EXPECT_DOUBLE_EQ(total(), 107.35);
  EXPECT_EQ(d->feedbacks().size(), 1u);
}

TEST_F(MoneyItemTest, BonusPaysByPowerIntoTheTotalAndShrinksUntilBlank) {
  G::round = 6;
  host->runtime().random().script({0.6});
  auto d = item(0);
  ASSERT_EQ(d->moneyID(), "GOLD1");
  auto picture = d->gfx->child<rt::DisplayObject>("clip");
  const double roundBefore = roundMoney();
  d->punched(50);
  EXPECT_DOUBLE_EQ(total(), 125.5);
  EXPECT_DOUBLE_EQ(roundMoney(), roundBefore);
  EXPECT_EQ(lastText(*d), "Bonus: $25.5");
  EXPECT_DOUBLE_EQ(picture->scaleX(), 0.5);
  EXPECT_DOUBLE_EQ(d->tint().redOffset, 150);
  d->punched(50);
  // Exactly 0 is not below 0: the item is still live.
  EXPECT_DOUBLE_EQ(picture->scaleX(), 0);
  EXPECT_EQ(d->gfx->currentLabel(), "GOLD1");
  d->punched(50);
  EXPECT_DOUBLE_EQ(total(), 176.5);
  EXPECT_EQ(d->gfx->currentLabel(), "BLANK");
  EXPECT_FALSE(d->multiPunch());
  d->punched(50);
  EXPECT_DOUBLE_EQ(total(), 176.5);
  EXPECT_EQ(d->feedbacks().size(), 3u);
}

TEST_F(MoneyItemTest, WeakestBonusPaysOneAndAZeroPaymentIsABonus) {
  auto bag = item(0);
  ASSERT_EQ(bag->moneyID(), "BAG");
  bag->punched(0);
  EXPECT_DOUBLE_EQ(total(), 101);
  EXPECT_EQ(lastText(*bag), "Bonus: $1");
  // The least shrink is 0.2.
  EXPECT_DOUBLE_EQ(bag->gfx->child<rt::DisplayObject>("clip")->scaleX(), 0.8);
}

TEST_F(MoneyItemTest, FloatingTextDriftsAndGoes) {
  auto d = item(3);
  d->punched(10);
  auto text = d->feedbacks().front();
  EXPECT_DOUBLE_EQ(text->alpha(), 2);
  const double y0 = text->y(), x0 = text->x();
  d->update();
  EXPECT_DOUBLE_EQ(text->y(), y0 - 1.5);
  EXPECT_DOUBLE_EQ(text->x(), x0 - 4);
  EXPECT_NEAR(text->alpha(), 1.98, 1e-12);
  int frames = 1;
  while (!d->feedbacks().empty() && frames < 200) {
    d->update();
    ++frames;
  }
  // From alpha 2 at 0.02 a frame: just over a hundred frames (the sum's rounding decides).
  EXPECT_GE(frames, 100);
  EXPECT_LE(frames, 101);
  EXPECT_EQ(text->parent(), nullptr);
}

TEST_F(MoneyItemTest, CashedItemRidesPastTheSpringboardAndIsDropped) {
  auto belt = std::make_shared<entities::Conveyor>();
  belt->addDish(Dish::MONEY_ID, nullptr, 4);
  auto d = belt->dishesQ().front();
  for (int f = 0; f < 1000 && !(d->state == "ACROSS" && d->gfx->x() > 310); ++f) belt->update();
  ASSERT_EQ(d->state, "ACROSS");
  belt->grillPunched(30);
  EXPECT_EQ(d->gfx->currentLabel(), "BLANK");
  double maxX = 0;
  for (int f = 0; f < 1000 && !belt->allClear(); ++f) {
    maxX = std::max(maxX, d->gfx->x());
    EXPECT_NE(d->state, "BOUNCE");
    belt->update();
  }
  EXPECT_TRUE(belt->allClear());
  EXPECT_GT(maxX, 760);  // the end of the path, not thrown
}

// A cashed item that rode off the belt carries the next payment: as an item made for it would,
// without the amount it showed, its tint or its blank look.
TEST_F(MoneyItemTest, ACashedItemCarriesALaterPaymentAsANewItemWould) {
  auto belt = std::make_shared<entities::Conveyor>();
  belt->addDish(Dish::MONEY_ID, nullptr, 4);
  const Dish* first = belt->dishesQ().front().get();
  for (int f = 0; f < 1000 && !(first->state == "ACROSS" && first->gfx->x() > 310); ++f)
    belt->update();
  belt->grillPunched(30);
  ASSERT_EQ(first->feedbacks().size(), 1u);
  belt->dishes().front()->forceRemove();  // done while its amount still shows
  belt->update();
  ASSERT_TRUE(belt->allClear());
  host->step(60);  // the imp's suck timeouts let go of it

  belt->addDish(Dish::MONEY_ID, nullptr, 4);
  const auto& reused = belt->dishesQ().front();
  ASSERT_EQ(reused.get(), first) << "the cashed item was not reused";
  const Dish fresh(Dish::MONEY_ID, nullptr, 4);
  EXPECT_EQ(reused->moneyID(), fresh.moneyID());
  EXPECT_EQ(reused->gfx->currentLabel(), fresh.gfx->currentLabel());
  EXPECT_DOUBLE_EQ(reused->tipValue(), 4);
  EXPECT_TRUE(reused->feedbacks().empty());
  EXPECT_FALSE(reused->redTrans());
  EXPECT_EQ(reused->gfx->numChildren(), fresh.gfx->numChildren());
  EXPECT_EQ(gametest::drawnPixels(*reused->gfx, 100, 100),
            gametest::drawnPixels(*fresh.gfx, 100, 100));
}

TEST_F(MoneyItemTest, CashingAfterTheRoundIsGoneSucksNothing) {
  auto d = item(20);
  const auto impClip = player().imp()->gfx;  // stays on the display when the round goes
  const std::weak_ptr<Dish> held = d;
  d->punched(40);
  G::game()->setState(nullptr);
  d.reset();
  ASSERT_EQ(G::imp(), nullptr);
  ASSERT_FALSE(held.expired());  // the imp's suck timeouts hold the item till they fire
  host->step(60);
  EXPECT_TRUE(held.expired());  // they fired, found no imp and let the item go
  EXPECT_NE(impClip->currentLabel(), "suck");
}

}  // namespace
