// The round state's critic rule: the thresholds by round with the buzz rounded half up, the one
// clearing and banner, the visitor sent in the first frame with an empty belt, the announced
// visitor latched whatever the buzz does, and the round's end after the visitor leaves.
#include <gtest/gtest.h>

#include "RoundHost.h"
#include "data/ImageAssets.h"
#include "entities/VisibleEntity.h"
#include "ui/ENDROUND.h"
#include "utils/ImageRepository.h"

namespace {

class RoundStateTest : public gametest::RoundHost {
 protected:
  std::string banner() {
    return display()->path<rt::TextField>("streak.streakClip.streakTxt")->text();
  }
  // A money item released onto the belt (it survives the clearing and holds the visitor back).
  std::shared_ptr<entities::Dish> moneyOnBelt() {
    belt().addDish(entities::Dish::MONEY_ID, nullptr, 3);
    auto item = belt().dishesQ().back();
    EXPECT_TRUE(host->stepUntil([&] { return !belt().allClear(); }, 61));
    return item;
  }
  // Calls the critic (or the inspector) into the current round and plays until it has left and
  // the round is closing; the end-of-round screen is not let in, so the next round can follow.
  bool visitEnds(bool inspector, bool punching = false) {
    ledger().setBuzz(inspector ? -1 : 50.0 * G::round);
    int frame = 0;
    bool ended = host->stepUntil(
        [&] {
          if (punching && ++frame % 40 == 1) press();
          if (punching && frame % 40 == 21) release();
          return G::game()->nextRound;
        },
        4000);
    if (punching) release();
    G::game()->nextRound = false;
    return ended && diner().criticAppeared && !diner().criticExists;
  }
};

TEST_F(RoundStateTest, ThresholdsByRound) {
  struct Row {
    int32_t round;
    double buzz;
    const char* banner;  // "" when nobody is announced
    bool inspector;
  };
  const Row rows[] = {
      {1, 25, "", false},    {1, 49.4, "", false},          {1, 49.5, "Get Ready!", false},
      {1, -0.4, "", false},  {1, -0.5, "", false},          {1, -0.6, "Uh oh....", true},
      {3, 149.4, "", false}, {3, 150, "Get Ready!", false}, {3, 75, "", false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(::testing::Message() << "round " << r.round << ", buzz " << r.buzz);
    newRound(r.round);
    EXPECT_DOUBLE_EQ(ledger().buzz(), 25.0 * r.round);
    display()->path<rt::TextField>("streak.streakClip.streakTxt")->setText("");
    ledger().setBuzz(r.buzz);
    host->step();
    const bool announced = *r.banner != 0;
    EXPECT_EQ(diner().criticNeeded, announced);
    EXPECT_EQ(banner(), r.banner);
    // Nothing on the belt: the visitor is sent in the frame of the announcement.
    EXPECT_EQ(diner().criticAppeared, announced);
    EXPECT_EQ(diner().criticIsInspector, r.inspector);
  }
}

TEST_F(RoundStateTest, VisitorWaitsForAnEmptyBeltAndTheClearingComesOnce) {
  auto item = moneyOnBelt();
  ledger().setBuzz(60);
  host->step();
  EXPECT_TRUE(diner().criticNeeded);
  EXPECT_EQ(banner(), "Get Ready!");
  EXPECT_FALSE(diner().criticAppeared);  // the money item still rides
  display()->path<rt::TextField>("streak.streakClip.streakTxt")->setText("x");
  ledger().setBuzz(40);
  host->step();
  ledger().setBuzz(70);
  host->step(3);
  EXPECT_EQ(banner(), "x");  // no second clearing or banner
  EXPECT_FALSE(diner().criticAppeared);
  item->forceRemove();
  host->step();
  EXPECT_TRUE(diner().criticAppeared);
  EXPECT_FALSE(diner().criticIsInspector);
}

TEST_F(RoundStateTest, AnnouncedInspectorIsSentEvenIfTheBuzzRecovers) {
  auto item = moneyOnBelt();
  ledger().setBuzz(-3);
  host->step();
  EXPECT_EQ(banner(), "Uh oh....");
  ledger().setBuzz(5);
  host->step(2);
  item->forceRemove();
  host->step();
  EXPECT_TRUE(diner().criticAppeared);
  EXPECT_TRUE(diner().criticIsInspector);
}

TEST_F(RoundStateTest, AnnouncedCriticIsSentEvenIfTheBuzzFalls) {
  auto item = moneyOnBelt();
  ledger().setBuzz(50);
  host->step();
  ledger().setBuzz(-10);
  item->forceRemove();
  host->step();
  EXPECT_TRUE(diner().criticAppeared);
  EXPECT_FALSE(diner().criticIsInspector);
}

TEST_F(RoundStateTest, RoundEndsTheFrameAfterTheVisitorLeaves) {
  ledger().setBuzz(50);
  host->step();
  ASSERT_TRUE(diner().criticAppeared);
  diner().criticExists = true;
  host->step(3);
  EXPECT_FALSE(G::game()->nextRound);
  // The visitor leaves between frames.
  diner().criticExists = false;
  host->step();
  EXPECT_TRUE(G::game()->nextRound);
  EXPECT_NE(G::game()->state(), nullptr);
  host->step();
  EXPECT_EQ(G::game()->state(), nullptr);
  EXPECT_NE(dynamic_cast<ui::ENDROUND*>(ui::UI::_getInstance()->mainUI().get()), nullptr);
}

// Rounds from 50 on once gave a visitor an order spacing of 0 or less, and it never left.
TEST_F(RoundStateTest, EveryVisitEndsHoweverLateTheRound) {
  for (int32_t number : {49, 50, 60, 100, 150}) {
    for (bool inspector : {false, true}) {
      SCOPED_TRACE(::testing::Message()
                   << "round " << number << (inspector ? ", inspector" : ", critic"));
      newRound(number);
      EXPECT_TRUE(visitEnds(inspector));
      EXPECT_EQ(diner().criticIsInspector, inspector);
    }
  }
}

// Round after round, as far as anyone will play, with the cook punching now and then: every
// visit ends and nothing is caught and logged on the way. Rounds 1 to 151 in four runs, each from
// a fresh game, that run side by side: together they were the suite's longest test by far.
class RoundRuns : public RoundStateTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(RoundRuns, EveryVisitEndsAndNothingIsCaught) {
  G::reset();
  const int32_t first = GetParam();
  for (int32_t number = first; number < first + 38 && number <= 151; ++number) {
    SCOPED_TRACE(::testing::Message() << "round " << number);
    newRound(number);
    ASSERT_TRUE(visitEnds(number % 3 == 0, true));
  }
}

INSTANTIATE_TEST_SUITE_P(FromTheFirstToPast150, RoundRuns, ::testing::Values(1, 39, 77, 115));

// The round's image cache goes with the round: between rounds no decoded picture is kept.
TEST_F(RoundStateTest, AnEndedRoundFreesItsPictures) {
  std::weak_ptr<rt::BitmapData> picture = G::imgRepo()->acquire(&data::ImageAssets::PUDDING);
  ASSERT_FALSE(picture.expired());
  G::game()->nextRound = true;
  host->step();
  ASSERT_NE(dynamic_cast<ui::ENDROUND*>(ui::UI::_getInstance()->mainUI().get()), nullptr);
  EXPECT_EQ(G::imgRepo(), nullptr);
  EXPECT_TRUE(picture.expired());
}

TEST_F(RoundStateTest, RoundStartStampsTheLedgerAndPreparesTheRenderer) {
  EXPECT_DOUBLE_EQ(ledger().currentDollarsThisRound(), 10);
  EXPECT_GT(ledger().roundStartTime(), 0);
  EXPECT_EQ(G::player(), round().player.get());
  EXPECT_EQ(G::particles(), round().particles.get());
}

TEST_F(RoundStateTest, VisibleEntitiesListUpdatesKillsAndFinds) {
  auto a = std::make_shared<entities::VisibleEntity>();
  auto b = std::make_shared<entities::VisibleEntity>();
  a->id = "a";
  b->id = "b";
  b->pos = rt::Point(7, 8);
  round().createEntity(a, 3, 4);
  round().createEntity(b);
  EXPECT_EQ(a->pos, rt::Point(3, 4));
  EXPECT_EQ(b->pos, rt::Point(7, 8));  // (0, 0) leaves the position alone
  EXPECT_EQ(round().getEntityByID("b"), b);
  EXPECT_EQ(round().getEntityByID("c"), nullptr);
  round().killEntity(std::make_shared<entities::VisibleEntity>());
  EXPECT_EQ(round().visibleEntities.size(), 2u);
  a->kill = true;
  host->step();
  EXPECT_EQ(round().visibleEntities, (std::vector<std::shared_ptr<entities::VisibleEntity>>{b}));
}

}  // namespace
