// The cook's punch on the real in-round display: charging by the round, the over-charge overlay
// and the fizzle, the punch one frame after it starts with the charge cut to an integer, and a
// release during a punch.
#include <gtest/gtest.h>

#include "RoundHost.h"
#include "entities/Player.h"
#include "rt/numbers.h"

namespace {

class PlayerTest : public gametest::RoundHost {
 protected:
  void SetUp() override {
    RoundHost::SetUp();
    // Keep the diner quiet: no customers, no bonus money on the belt.
    diner().criticNeeded = true;
  }
  std::shared_ptr<rt::MovieClip> overlay() { return display()->child<rt::MovieClip>("screenRed"); }

  // A food dish that rode the belt into the punch zone, ready to take the next punch.
  std::shared_ptr<entities::Dish> dishInZone() {
    belt().addDish(someDishId());
    auto dish = belt().dishesQ().back();
    EXPECT_TRUE(host->stepUntil(
        [&] { return dish->state == "ACROSS" && dish->gfx && dish->gfx->x() > 320; }, 600));
    return dish;
  }
};

TEST_F(PlayerTest, ChargeByRoundOverChargeAndFizzle) {
  struct Row {
    int32_t round;
    int held;
    double charge, overCharge;
    bool fizzled;
  };
  const double inc5 = 2 + 8.0 / 9;
  const Row rows[] = {
      {1, 1, 2, 0, false},          {1, 50, 100, 0, false},    {1, 51, 100, 2, false},
      {5, 34, 34 * inc5, 0, false}, {5, 35, 100, inc5, false}, {10, 25, 100, 0, false},
      {1, 150, 100, 200, false},    {1, 151, 0, 0, true},      {10, 75, 100, 200, false},
      {10, 76, 0, 0, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(::testing::Message() << "round " << r.round << ", held " << r.held);
    G::round = r.round;
    press();
    host->step(r.held);
    EXPECT_NEAR(player().chargePower, r.charge, 1e-9);
    EXPECT_NEAR(player().overChargePower, r.overCharge, 1e-9);
    EXPECT_EQ(player().fizzled(), r.fizzled);
    EXPECT_EQ(player().charging, !r.fizzled);
    release();
    host->step();
    // A fizzled charge is let go without a punch; any other starts one.
    EXPECT_EQ(player().punchC, r.fizzled ? 0 : 11);
    EXPECT_FALSE(player().fizzled());
    host->step(12);
    EXPECT_EQ(player().punchC, 0);
    EXPECT_EQ(player().chargePower, 0);
  }
}

TEST_F(PlayerTest, OverchargeOverlayFollowsTheOverChargeAndFadesAfterwards) {
  press();
  host->step(51);
  // Set to 2/200 and lowered by 0.05 in the same frame: back at rest.
  EXPECT_EQ(overlay()->currentFrame(), 1);
  host->step(29);  // over-charge 60: 0.3 - 0.05
  EXPECT_NEAR(overlay()->alpha(), 0.25, 1e-9);
  EXPECT_EQ(overlay()->currentFrame(), 2);
  release();
  host->step(4);
  EXPECT_NEAR(overlay()->alpha(), 0.05, 1e-9);
  EXPECT_TRUE(host->stepUntil([&] { return overlay()->currentFrame() == 1; }, 2));
}

TEST_F(PlayerTest, PunchHitsTheGrillOneFrameAfterItStartsWithTheChargeCutToAnInteger) {
  G::round = 5;
  auto dish = dishInZone();
  press();
  host->step(10);  // 28.88...
  release();
  host->step();
  EXPECT_EQ(player().punchC, 11);
  EXPECT_EQ(display()->path<rt::MovieClip>("player")->currentLabel(), "PUNCH");
  EXPECT_EQ(dish->actualDoneness(), 0);
  host->step();
  EXPECT_EQ(dish->actualDoneness(), 28);
  EXPECT_EQ(dish->state, "BOUNCE");
  // The charge stays until the punch ends, ten frames after the hit.
  host->step(9);
  EXPECT_GT(player().chargePower, 28);
  host->step();
  EXPECT_EQ(player().chargePower, 0);
}

TEST_F(PlayerTest, TapWithoutChargePunchesWithPowerZero) {
  auto dish = dishInZone();
  press();
  release();
  host->step(2);
  EXPECT_EQ(dish->state, "BOUNCE");
  EXPECT_EQ(dish->actualDoneness(), 0);
  EXPECT_DOUBLE_EQ(dish->velocity().x, 5);
}

TEST_F(PlayerTest, ReleaseDuringAPunchQueuesTheNextOne) {
  press();
  host->step(10);
  release();
  host->step(3);
  ASSERT_GT(player().punchC, 0);
  press();
  release();
  host->step();
  EXPECT_TRUE(player().shouldPunch);
  // The running punch ends and the queued one starts in the same frame, with nothing charged.
  ASSERT_TRUE(host->stepUntil([&] { return player().punchC == 11; }, 12));
  EXPECT_EQ(player().chargePower, 0);
  EXPECT_FALSE(player().shouldPunch);
}

TEST_F(PlayerTest, ResumingWhileChargingChangesNothingVisible) {
  press();
  host->step(5);
  G::togglePause();
  host->step(3);
  G::togglePause();
  EXPECT_TRUE(player().charging);
  EXPECT_DOUBLE_EQ(player().chargePower, 10);
  host->step();
  EXPECT_DOUBLE_EQ(player().chargePower, 12);
}

}  // namespace
