// The belt: spacing and speed by round, the release rhythm, pausing, the belt picture's wrap, the
// punch zone and clearing for a visitor.
#include <gtest/gtest.h>

#include <vector>

#include "RoundHost.h"
#include "entities/Conveyor.h"
#include "entities/Dish.h"

namespace {

TEST(ConveyorRounds, SpacingAndSpeedByRound) {
  struct Row {
    int32_t round;
    int32_t interval;
    double speed;
  };
  // From round 39 on the formula gives 0 and below: a dish still leaves every frame.
  const Row rows[] = {{1, 60, 0.66},   {2, 58, 0.6978},  {5, 53, 0.8111},
                      {10, 45, 1},     {20, 30, 1.3778}, {30, 14, 1.7556},
                      {38, 1, 2.0578}, {39, 1, 2.0956},  {45, 1, 2.3222}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.round);
    // The round is set before the belt is built, because the interval and G::speedMod are read
    // straight after construction, with no update in between.
    G::round = r.round;
    entities::Conveyor belt;
    EXPECT_EQ(belt.interval(), r.interval);
    // The table holds four decimals, so the tolerance is half of the last one. Speed grows by 0.34
    // / 9 a round: round 2 gives 0.66 + 0.03778 = 0.69778, written as 0.6978.
    EXPECT_NEAR(G::speedMod, r.speed, 5e-5);
  }
  G::clearAll();
}

class ConveyorTest : public gametest::RoundHost {
 protected:
  void SetUp() override {
    RoundHost::SetUp();
    diner().criticNeeded = true;  // no customers, no bonus money
  }
  // A belt of its own, updated by hand on the round's display.
  std::shared_ptr<entities::Conveyor> freshBelt() { return std::make_shared<entities::Conveyor>(); }
  // Frames (counted from 1) in which a dish left the chute, over n updates.
  static std::vector<int> releases(entities::Conveyor& belt, int n) {
    std::vector<int> out;
    size_t seen = belt.dishes().size();
    for (int f = 1; f <= n; ++f) {
      belt.update();
      // A release shows as a list longer than after the previous update, so a dish going off the
      // belt in the same update would hide it. Frames count from 1 on each call, whatever the belt
      // did before.
      if (belt.dishes().size() > seen) out.push_back(f);
      seen = belt.dishes().size();
    }
    return out;
  }
};

TEST_F(ConveyorTest, ReleasesOneQueuedDishEveryIntervalAndWaitsWhilePaused) {
  auto belt = freshBelt();
  belt->addDish(someDishId());
  belt->addDish(someDishId());
  belt->addDish(entities::Dish::MONEY_ID, nullptr, 5);
  EXPECT_TRUE(belt->allClear());  // queued dishes are not on the belt
  EXPECT_EQ(releases(*belt, 130), (std::vector<int>{60, 120}));
  EXPECT_FALSE(belt->allClear());
  belt->paused = true;
  auto& first = belt->dishes().front();
  double x = first->gfx->x(), frame = belt->convFrame();
  EXPECT_TRUE(releases(*belt, 100).empty());
  EXPECT_EQ(first->gfx->x(), x);
  EXPECT_EQ(belt->convFrame(), frame);
  belt->paused = false;
  // The 130 updates above ended 10 past the release at 120, and the 100 paused ones add nothing,
  // so 50 more complete the interval of 60.
  EXPECT_EQ(releases(*belt, 60), (std::vector<int>{50}));
}

TEST_F(ConveyorTest, FromRound39ADishLeavesEveryFrame) {
  G::round = 39;
  auto belt = freshBelt();
  for (int i = 0; i < 3; ++i) belt->addDish(someDishId());
  // The interval is 1 here, so the three dishes go in updates 1 to 3; the last two updates find
  // the queue empty.
  EXPECT_EQ(releases(*belt, 5), (std::vector<int>{1, 2, 3}));
}

TEST_F(ConveyorTest, BeltPictureWrapsToItsFirstFrame) {
  auto belt = freshBelt();
  auto picture = display()->path<rt::MovieClip>("bg.conveyor");
  double before = belt->convFrame();
  int wraps = 0;
  for (int f = 0; f < 250; ++f) {
    belt->update();
    EXPECT_LE(belt->convFrame(), 149);
    // Within a lap the position does not fall, so a lower value marks a wrap, which must land on
    // exactly 1 and carry no overshoot past 149.
    if (belt->convFrame() < before) {
      EXPECT_EQ(belt->convFrame(), 1);
      ++wraps;
    }
    EXPECT_EQ(picture->currentFrame(), rt::toInt32(rt::round(belt->convFrame())));
    before = belt->convFrame();
  }
  EXPECT_EQ(wraps, 2);
}

TEST_F(ConveyorTest, PunchZoneIsOpenAndSkipsDishesBeingEaten) {
  auto belt = freshBelt();
  belt->addDish(someDishId());
  ASSERT_EQ(releases(*belt, 60).size(), 1u);
  auto dish = belt->dishes().front();
  struct Row {
    double x;
    std::string state;
    bool hit;
  };
  // Both edges lie outside the zone: 300 and 500 miss, 300.5 and 499.9 hit. The last row sits in
  // the middle, so only its state can spare the dish.
  const Row rows[] = {{300, "ACROSS", false},
                      {300.5, "ACROSS", true},
                      {499.9, "BOUNCE", true},
                      {500, "BOUNCE", false},
                      {400, "DELIVERED", false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.x << " " << r.state);
    dish->state = r.state;
    dish->gfx->setX(r.x);
    // One dish serves all the rows and keeps its total, so each row compares the difference.
    int32_t before = dish->punchedTotal();
    belt->grillPunched(10);
    EXPECT_EQ(dish->punchedTotal() - before, r.hit ? 1 : 0);
  }
  auto glow = display()->path<rt::MovieClip>("player.hotConv");
  // Five punches of 10 came before this one and alpha is still 0.5, so the glow follows the latest
  // value, not the sum.
  belt->grillPunched(50);
  EXPECT_DOUBLE_EQ(glow->alpha(), 0.5);
}

TEST_F(ConveyorTest, ClearingSmokesFoodAwayLetsMoneyRideAndDropsTheQueue) {
  auto belt = freshBelt();
  belt->addDish(someDishId());
  belt->addDish(entities::Dish::MONEY_ID, nullptr, 5);
  releases(*belt, 120);
  ASSERT_EQ(belt->dishes().size(), 2u);
  auto food = belt->dishes()[0];
  auto money = belt->dishes()[1];
  // Clearing leaves the food's gfx null, so the clip is held here to check afterwards that it left
  // the display.
  auto foodClip = food->gfx;
  belt->addDish(someDishId());
  belt->clearDishes();
  EXPECT_EQ(belt->dishes(), (std::vector<std::shared_ptr<entities::Dish>>{money}));
  EXPECT_TRUE(belt->dishesQ().empty());
  EXPECT_EQ(foodClip->parent(), nullptr);
  EXPECT_EQ(food->gfx, nullptr);
  EXPECT_FALSE(belt->allClear());
  // The money rides on to the springboard and off the screen.
  ASSERT_TRUE([&] {
    // The limit of 800 updates makes money that never leaves fail the test instead of hanging it.
    for (int f = 0; f < 800 && !belt->allClear(); ++f) belt->update();
    return belt->allClear();
  }());
}

}  // namespace
