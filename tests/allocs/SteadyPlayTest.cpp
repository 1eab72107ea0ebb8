// What happens again and again in a busy round allocates nothing once the round is under way:
// an order given to an eaten dish, a money item of another kind, a timeout holding its object,
// a looping clip's goto script, a click going through the display, an overcharge's red wash, the
// alert going through its looks, a text changing between one line and two, a seat's first long
// order or refund, a dish joining the collection. Counted with the program's own operator new
// (CountedNew); no timing.
#include <gtest/gtest.h>

#include <memory>

#include "CountedNew.h"
#include "G.h"
#include "RoundHost.h"
#include "dataAccessors/daDishes.h"
#include "entities/Patron.h"
#include "rt/core.h"
#include "rt/display.h"
#include "rt/timeline.h"

namespace {

// Heap allocations made while `act` runs.
template <class Act>
long allocationsIn(Act&& act) {
  const long before = heapAllocations();
  act();
  return heapAllocations() - before;
}

// The same for a second run of `act`: what it allocates once it has run.
template <class Act>
long allocationsOnceWarm(Act&& act) {
  act();
  return allocationsIn(act);
}

class SteadyPlay : public gametest::RoundHost {
 protected:
  void SetUp() override {
    RoundHost::SetUp();
    diner().criticNeeded = true;  // no patrons nor money of the round's own
    // A round decodes its pictures one a frame from its start: a steady round is past that.
    ASSERT_TRUE(host->stepUntil([this] { return round().picturesPrepared(); }, 1000));
  }
};

TEST_F(SteadyPlay, AnOrderGivenToAnEatenDishAllocatesNothing) {
  auto patron = diner().patrons().front();
  patron->add();
  auto belt = std::make_shared<entities::Conveyor>();
  const int32_t id = someDishId();
  belt->addDish(id, patron);
  auto eaten = [&] { return belt->dishesQ().empty() && belt->allClear(); };
  for (int f = 0; f < 3000 && !eaten(); ++f) belt->update();
  ASSERT_TRUE(eaten());
  host->step(120);  // the patron's timeouts let go of the dish

  EXPECT_EQ(allocationsIn([&] { belt->addDish(id, patron); }), 0);
  ASSERT_EQ(belt->dishesQ().size(), 1u);
}

TEST_F(SteadyPlay, PaymentsInTheMiddleOfARoundBuildNothing) {
  // Money items wait on the belt until punched: a round keeps a few from its start.
  EXPECT_EQ(allocationsIn([&] {
              for (double tip : {5, 20, 45, 0})
                belt().addDish(entities::Dish::MONEY_ID, nullptr, tip);
            }),
            0);
  EXPECT_EQ(belt().dishesQ().size(), 4u);
}

TEST_F(SteadyPlay, AMoneyItemOfAnotherKindTakesASpareWithoutAllocating) {
  auto belt = std::make_shared<entities::Conveyor>();
  auto gone = [&] { return belt->dishesQ().empty() && belt->allClear(); };
  belt->addDish(entities::Dish::MONEY_ID, nullptr, 5);  // a small tip
  for (int f = 0; f < 3000 && !gone(); ++f) belt->update();
  ASSERT_TRUE(gone());

  // A big one, another look.
  EXPECT_EQ(allocationsIn([&] { belt->addDish(entities::Dish::MONEY_ID, nullptr, 45); }), 0);
  ASSERT_EQ(belt->dishesQ().size(), 1u);
  EXPECT_EQ(belt->dishesQ().front()->gfx->currentLabel(), "TIP3");
}

TEST_F(SteadyPlay, ATimeoutHoldingItsObjectAllocatesNothing) {
  auto patron = diner().patrons().front();
  int fired = 0;
  // The scheduler's list has room once it held as many timeouts.
  rt::setTimeout([] {}, 0);
  host->step();

  EXPECT_EQ(allocationsIn([&] {
              rt::setTimeout(
                  [weak = std::weak_ptr<entities::Patron>(patron), &fired] {
                    if (weak.lock()) ++fired;
                  },
                  0);
              host->runtime().timers().runDue(rt::getTimer());
            }),
            0);
  EXPECT_EQ(fired, 1);
}

TEST_F(SteadyPlay, TheBeltAndItsGotoScriptsLoopWithoutAllocating) {
  // The in-round display plays its looping clips (the conveyor's belt, the alert's idle loop)
  // through their goto scripts every few frames.
  EXPECT_EQ(allocationsOnceWarm([&] { host->step(200); }), 0);
}

TEST_F(SteadyPlay, EachOverchargesRedWashAllocatesNothing) {
  auto red = display()->child<rt::MovieClip>("screenRed");
  auto overcharge = [&] {
    red->gotoAndStop(2);
    host->step(3);
    red->gotoAndStop(1);
    host->step(3);
  };
  EXPECT_EQ(allocationsOnceWarm(overcharge), 0);
}

TEST_F(SteadyPlay, TheAlertGoesThroughItsLooksWithoutAllocating) {
  // The buzz moves the alert between its labels again and again through a round.
  auto alert = display()->path<rt::MovieClip>("perf.alert");
  auto showEach = [&] {
    for (const char* label : {"w1", "w2", "a1", "a2", "normal"}) {
      alert->gotoAndPlay(label);
      host->step(20);
    }
  };
  EXPECT_EQ(allocationsOnceWarm(showEach), 0);
}

TEST_F(SteadyPlay, ASeatsOrderAndRefundTakeTheirFirstLongTextsWithoutAllocating) {
  // A seat's fields show short texts or none until, some time in the round, a long order or a
  // refund comes.
  auto other = diner().patrons().front();
  auto patron = diner().patrons().back();
  // The fonts' sizes are measured, and the lists every layout shares made, the first time any
  // field needs them.
  for (const auto& seat :
       {other->gfx->child<rt::TextField>("order"), other->gfx->path<rt::TextField>("result.txt")}) {
    seat->setText("Beach Ball Stuffed With Clams");
    seat->numLines();
  }
  auto order = patron->gfx->child<rt::TextField>("order");
  auto refund = patron->gfx->path<rt::TextField>("result.txt");
  int lines = 0;
  EXPECT_EQ(allocationsIn([&] {
              order->setText("Beach Ball Stuffed With Clams");
              lines = order->numLines();
              refund->setText("REFUND: $-145.94");
              refund->numLines();
            }),
            0);
  EXPECT_GE(lines, 2) << "the test needs an order of more than one line";
}

TEST_F(SteadyPlay, EachDishEatenJoinsTheCollectionWithoutAllocating) {
  G::collection.clear();
  const auto& dishes = dataAccessors::daDishes::dishesList();
  G::addToCollection(dishes.front()->nameC());
  EXPECT_EQ(allocationsIn([&] {
              for (const auto& dish : dishes) G::addToCollection(dish->nameC());
            }),
            0);
  EXPECT_EQ(G::collection.size(), dishes.size());
}

TEST(SteadyEvents, AnEventDownADeepTreeAndBackUpAllocatesNothing) {
  // Each press, release and click goes from the stage down to what is under the pointer and
  // back up, heard on the way down and on the way up.
  auto root = std::make_shared<rt::Sprite>();
  std::shared_ptr<rt::Sprite> leaf = root;
  for (int i = 0; i < 12; ++i) {
    auto child = std::make_shared<rt::Sprite>();
    leaf->addChild(child);
    leaf = child;
  }
  int heard = 0;
  static const char down = 0, up = 0;
  auto count = [&heard](rt::Event&) { ++heard; };
  root->addEventListener(rt::MouseEvent::CLICK, rt::listen(root.get(), &down, count), true);
  root->addEventListener(rt::MouseEvent::CLICK, rt::listen(root.get(), &up, count));
  rt::MouseEvent click(rt::MouseEvent::CLICK, 10, 10);
  EXPECT_EQ(allocationsOnceWarm([&] {
              for (int i = 0; i < 2; ++i) leaf->dispatchEvent(click);
            }),
            0);
  EXPECT_EQ(heard, 8);
}

TEST(SteadyText, AFieldChangingBetweenOneLineAndTwoAllocatesNothingOnceItHeldBoth) {
  rt::TextField field(120, 60);
  field.setWordWrap(true);
  const char* texts[] = {"Roasted vegetable platter with garlic", "Soup", "Grilled cheese",
                         "Stuffed peppers with rice and a side of greens"};
  for (const char* t : texts) {
    field.setText(t);
    ASSERT_GE(field.numLines(), 1);
  }
  EXPECT_EQ(allocationsIn([&] {
              for (int round = 0; round < 3; ++round)
                for (const char* t : texts) {
                  field.setText(t);
                  field.numLines();
                }
            }),
            0);
  field.setText(texts[3]);
  EXPECT_GE(field.numLines(), 2) << "the test needs a text of two lines";
}

}  // namespace
