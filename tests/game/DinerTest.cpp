// The diner on its own (no belt): the tutorial's flags and its seating, customer arrivals and
// their spacing, the shift banner, and the staging of the critic's and the inspector's visits.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "PeopleWorld.h"
#include "dataAccessors/daCritic.h"
#include "dataAccessors/daRoundReview.h"
#include "entities/Diner.h"
#include "entities/Patron.h"

namespace {

using entities::Diner;

// Adds shortcuts for building a diner without its tutorial, counting sounds and finding the seated
// visitor.
class DinerTest : public gametest::PeopleWorld {
 protected:
  // A diner past its tutorial, as every round after the first one played.
  std::shared_ptr<Diner> served() {
    // The flag has to be set before the diner is built, because the constructor decides on the
    // tutorial.
    G::tutorialPlayed = true;
    return std::make_shared<Diner>();
  }
  // Matches the full name, so "critic" does not count "critic_intro".
  int count(const std::string& sound) {
    auto s = started();
    return static_cast<int>(std::count(s.begin(), s.end(), sound));
  }
  // Finds an inspector as well as a critic, since isCritic is set for both; null means that nobody
  // has sat down yet.
  std::shared_ptr<entities::Patron> visitor(Diner& d) {
    for (const auto& p : d.patrons())
      if (p->exists && p->isCritic) return p;
    return nullptr;
  }
};

TEST_F(DinerTest, TheTutorialRunsOncePerProgramRunAndIsMarkedSeenWhenItStarts) {
  ASSERT_TRUE(G::needTutorial);
  ASSERT_FALSE(G::tutorialPlayed);
  auto first = std::make_shared<Diner>();
  EXPECT_TRUE(first->inTutorialMode());
  EXPECT_FALSE(G::needTutorial);
  EXPECT_TRUE(G::tutorialPlayed);
  EXPECT_FALSE(G::canPause);

  // Set back by hand to show that a diner without a tutorial leaves pausing alone.
  G::canPause = true;
  auto second = std::make_shared<Diner>();
  EXPECT_FALSE(second->inTutorialMode());
  EXPECT_TRUE(G::canPause);
}

TEST_F(DinerTest, ASavedTutorialIsNotShownAgain) {
  G::tutorialPlayed = true;
  auto d = std::make_shared<Diner>();
  EXPECT_FALSE(d->inTutorialMode());
  // Only a tutorial that starts clears this flag; tutorialPlayed alone is enough to hold one back.
  EXPECT_TRUE(G::needTutorial);
}

TEST_F(DinerTest, TheTutorialSeatsExactlyTwoCustomersThenAllowsPausing) {
  auto d = std::make_shared<Diner>();
  std::vector<int> seatedAt;
  // Counting from 1 makes `f` the number of updates done. The tutorial is still on after 3073 of
  // them and ends in the next.
  for (int f = 1; f <= 3073; ++f) {
    int before = d->patronCount();
    d->update();
    if (d->patronCount() != before) seatedAt.push_back(f);
  }
  EXPECT_EQ(seatedAt, (std::vector<int>{1799, 2439}));
  EXPECT_FALSE(G::canPause);
  EXPECT_TRUE(d->inTutorialMode());
  d->update();
  EXPECT_FALSE(d->inTutorialMode());
  EXPECT_TRUE(G::canPause);
  // the long wait since the last customer brings the next one at once
  EXPECT_EQ(d->patronCount(), 3);
}

TEST_F(DinerTest, CustomersComeAtMostEverySixtyAndAtLeastEveryFourHundredAndOneFrames) {
  auto d = served();
  // A chance of 0 leaves only the longest wait to bring customers, here at 401 and 2 x 401 = 802.
  // The chance of 1 further down leaves only the shortest, so they come every 60 frames from 802.
  d->_chanceToSpawnPatron = 0;
  std::vector<int> seatedAt;
  int f = 0;
  // The frame count carries over between calls, so the expected numbers run on through the whole
  // test.
  auto run = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      ++f;
      int before = d->patronCount();
      d->update();
      if (d->patronCount() != before) seatedAt.push_back(f);
    }
  };
  run(802);
  EXPECT_EQ(seatedAt, (std::vector<int>{401, 802}));
  d->_chanceToSpawnPatron = 1;
  run(200);
  EXPECT_EQ(seatedAt, (std::vector<int>{401, 802, 862, 922, 982}));
  // every seat taken: the customer due at frame 1042 finds none, but the counts restart
  run(40);
  EXPECT_EQ(d->patronCount(), 5);
  EXPECT_EQ(d->getEmptySeat(), -1);
  EXPECT_EQ(d->_newPatronMaxSpacingC, 0);
  EXPECT_EQ(d->_newPatronCoolDown, 59);
}

TEST_F(DinerTest, SeatsAreTakenAtRandomAmongTheFreeOnes) {
  auto d = served();
  // With five free seats 0.99 x 5 = 4.95 picks index 4. The number selects among the free seats,
  // not all five: later 0.5 x 3 = 1.5 picks index 1 of [1, 2, 3], seat 2.
  host->runtime().random().script({0.99});
  d->addPatron();
  EXPECT_TRUE(d->patrons()[4]->exists);
  host->runtime().random().script({0.0});
  d->addPatron();
  EXPECT_TRUE(d->patrons()[0]->exists);
  host->runtime().random().script({0.5});
  d->addPatron();
  EXPECT_TRUE(d->patrons()[2]->exists);  // middle of 1, 2, 3
  EXPECT_EQ(d->patronCount(), 3);
  d->clearPatrons();
  EXPECT_EQ(d->patronCount(), 0);
  // Clearing must also take each customer's graphics off the display, not just lower the count.
  for (const auto& p : d->patrons()) EXPECT_EQ(p->gfx->parent(), nullptr);
}

TEST_F(DinerTest, ShiftBannerFromTheSecondRound) {
  auto msg = at("msg");
  // The diner is dropped at once; building it is what sets the banner, and the banner keeps its
  // state.
  served();
  EXPECT_EQ(msg->currentFrame(), 1);
  G::round = 2;
  served();
  EXPECT_EQ(msg->currentLabel(), "start");
  for (const char* t : {"t1", "t2", "t3"})
    EXPECT_EQ(msg->path<rt::TextField>(std::string("clip.") + t)->text(), "SHIFT #2");
}

TEST_F(DinerTest, TheCriticSitsDownThreeAndAHalfSecondsAfterTheAnnouncementEvenWhilePaused) {
  G::round = 3;
  auto d = served();
  d->criticNeeded = true;
  d->sendCritic();
  EXPECT_TRUE(d->criticAppeared);
  EXPECT_TRUE(d->criticExists);
  EXPECT_FALSE(d->criticIsInspector);
  EXPECT_EQ(at("msg")->currentLabel(), "critic");
  EXPECT_EQ(count("critic_intro"), 1);
  G::paused = true;
  // The seat is empty after 157 steps and taken after the 158th. The test calls no d->update()
  // here, so the wait runs on the host's steps.
  host->step(157);
  EXPECT_EQ(visitor(*d), nullptr);
  host->step(1);
  auto critic = visitor(*d);
  ASSERT_NE(critic, nullptr);
  EXPECT_EQ(critic->_critic->type(), 0);
  EXPECT_EQ(critic->numOrders, 6);
  EXPECT_EQ(count("critic"), 1);
  // no customer takes a seat while the visit is on
  d->_chanceToSpawnPatron = 1;
  // 500 updates exceed the 401 frames that otherwise force a customer, so the visit holds back
  // both ways of arriving. The one patron counted is the critic.
  for (int i = 0; i < 500; ++i) d->update();
  EXPECT_EQ(d->patronCount(), 1);

  auto* log = workers::performanceLog::_getInstance();
  // Leaving ends the visit and writes the critic's id and rating into the round review.
  critic->remove();
  EXPECT_FALSE(d->criticExists);
  EXPECT_EQ(log->roundReview->criticId(), critic->_critic->id());
  EXPECT_EQ(log->roundReview->rating(), critic->_critic->getRating());
}

TEST_F(DinerTest, TheInspectorComesTheSameWayWithItsOwnMusic) {
  auto d = served();
  d->sendInspector();
  EXPECT_TRUE(d->criticIsInspector);
  EXPECT_EQ(at("msg")->currentLabel(), "inspector");
  host->step(158);
  auto inspector = visitor(*d);
  ASSERT_NE(inspector, nullptr);
  EXPECT_EQ(inspector->_critic->type(), 1);
  EXPECT_EQ(count("inspector"), 1);
  EXPECT_EQ(count("critic"), 0);
}

TEST_F(DinerTest, AVisitFromARoundThatIsGoneDoesNothing) {
  auto d = served();
  d->sendCritic();
  // Releases the test's diner while the seating is still pending; 200 steps go well past the
  // 158th, when it would have happened.
  d.reset();
  host->step(200);
  EXPECT_EQ(count("critic"), 0);
}

}  // namespace
