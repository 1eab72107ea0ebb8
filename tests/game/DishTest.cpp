// A dish's cooking: doneness from repeated punches, the picture's cooking stage, the flight and
// tint a punch gives, the springboard, delivery and eating, and the voice key of a remark.
#include <gtest/gtest.h>

#include <vector>

#include "RoundHost.h"
#include "dataAccessors/daDishes.h"
#include "entities/Conveyor.h"
#include "entities/Dish.h"
#include "entities/Imp.h"
#include "entities/Patron.h"

namespace {

class DishTest : public gametest::RoundHost {
 protected:
  void SetUp() override {
    RoundHost::SetUp();
    diner().criticNeeded = true;  // no customers, no bonus money
  }
  std::shared_ptr<entities::Dish> punchedWith(const std::vector<int32_t>& powers) {
    auto dish = dishOnGrill(400);
    for (int32_t p : powers) dish->punched(p);
    return dish;
  }
};

TEST_F(DishTest, DonenessFromRepeatedPunches) {
  struct Row {
    std::vector<int32_t> powers;
    int32_t doneness;
  };
  const Row rows[] = {
      {{60}, 60},         {{60, 60}, 100},         // capped
      {{20, 20, 20}, 70},                          // the third counts 1.5 times
      {{15, 15, 20}, 60}, {{10, 10, 10, 10}, 55},  // the fourth twice
      {{0}, 0},           {{7, 7, 7}, 24},         // 7 + 7 + 10.5, cut to an integer
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(::testing::PrintToString(r.powers));
    auto dish = punchedWith(r.powers);
    EXPECT_EQ(dish->actualDoneness(), r.doneness);
    EXPECT_EQ(dish->punchedTotal(), static_cast<int32_t>(r.powers.size()));
    dish->destroy();
  }
}

TEST_F(DishTest, PictureShowsTheCookingStage) {
  struct Row {
    int32_t doneness;
    int frame;
  };
  const Row rows[] = {{0, 0},  {19, 0}, {20, 1}, {39, 1}, {40, 2},
                      {79, 3}, {80, 4}, {99, 4}, {100, 5}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.doneness);
    auto dish = punchedWith({r.doneness});
    EXPECT_EQ(dish->rect.x, 150 * r.frame);
    ASSERT_TRUE(dish->foodBMP()->scrollRect().has_value());
    EXPECT_EQ(dish->foodBMP()->scrollRect()->x, 150 * r.frame);
    EXPECT_EQ(dish->foodBMP()->scrollRect()->width, 150);
    dish->destroy();
  }
}

TEST_F(DishTest, PunchThrowsAndTintsByPower) {
  auto soft = punchedWith({0});
  EXPECT_EQ(soft->state, "BOUNCE");
  EXPECT_DOUBLE_EQ(soft->velocity().x, 5);
  EXPECT_DOUBLE_EQ(soft->velocity().y, -5);
  EXPECT_DOUBLE_EQ(soft->tint().redOffset, 75);
  EXPECT_EQ(soft->smokeC(), 0);
  auto hard = punchedWith({100});
  EXPECT_DOUBLE_EQ(hard->velocity().x, 10);
  EXPECT_DOUBLE_EQ(hard->velocity().y, -10);
  EXPECT_DOUBLE_EQ(hard->tint().redOffset, 225);
  EXPECT_EQ(hard->smokeC(), 100);
  // The tint fades by 5 a frame and ends neutral.
  soft->update();
  EXPECT_DOUBLE_EQ(soft->gfx->colorTransform().redOffset, 70);
  for (int i = 0; i < 14; ++i) soft->update();
  EXPECT_TRUE(soft->redTrans());
  soft->update();
  EXPECT_FALSE(soft->redTrans());
  EXPECT_EQ(soft->gfx->colorTransform(), rt::ColorTransform());
}

TEST_F(DishTest, UnpunchedDishIsThrownRawAtTheSpringboardAndLeavesTheScreen) {
  auto belt = std::make_shared<entities::Conveyor>();
  belt->addDish(someDishId());
  auto dish = belt->dishesQ().front();
  int frames = 0;
  double lastX = 0;
  while (dish->state != "BOUNCE" && frames < 1000) {
    lastX = dish->gfx ? dish->gfx->x() : 0;
    belt->update();
    ++frames;
  }
  ASSERT_EQ(dish->state, "BOUNCE");
  EXPECT_GT(lastX, 570);  // the springboard reads the position before the frame's move
  EXPECT_EQ(dish->actualDoneness(), 0);
  EXPECT_GE(dish->velocity().x, 5);
  EXPECT_LE(dish->velocity().y, -7);
  EXPECT_EQ(dish->floorY(), 388);
  // No orderer (a tutorial dish): it is dropped once it leaves the screen.
  for (int f = 0; f < 200 && !belt->allClear(); ++f) belt->update();
  EXPECT_TRUE(belt->allClear());
  EXPECT_EQ(dish->gfx, nullptr);
}

TEST_F(DishTest, DeliveredDishIsEatenOnTheDisplayAndSharedWithItsPatron) {
  auto patron = diner().patrons().front();
  patron->add();
  auto belt = std::make_shared<entities::Conveyor>();
  belt->addDish(someDishId(), patron);
  auto dish = belt->dishesQ().front();
  for (int f = 0; f < 1000 && dish->state != "DELIVERED"; ++f) belt->update();
  ASSERT_EQ(dish->state, "DELIVERED");
  EXPECT_EQ(dish->gfx->parent(), display().get());
  EXPECT_EQ(dish->gfx->x(), patron->gfx->x() + 30);
  EXPECT_EQ(dish->gfx->y(), patron->gfx->y() + 100);
  EXPECT_EQ(dish->c, 100);
  EXPECT_EQ(patron->currentDish, dish);
  // Clearing the belt for a visitor takes the dish off the display; the patron still holds it,
  // and the next delivery to the seat lets go of it safely.
  auto clip = dish->gfx;
  belt->clearDishes();
  EXPECT_EQ(clip->parent(), nullptr);
  EXPECT_TRUE(belt->allClear());
  auto next = std::make_shared<entities::Dish>(someDishId(), patron);
  patron->deliver(next);
  EXPECT_TRUE(dish->kill);
  EXPECT_EQ(patron->currentDish, next);
}

TEST_F(DishTest, DishIsEatenInAHundredFrames) {
  auto patron = diner().patrons().front();
  patron->add();
  auto belt = std::make_shared<entities::Conveyor>();
  belt->addDish(someDishId(), patron);
  auto dish = belt->dishesQ().front();
  for (int f = 0; f < 1000 && dish->state != "DELIVERED"; ++f) belt->update();
  ASSERT_EQ(dish->state, "DELIVERED");
  for (int f = 0; f < 99; ++f) belt->update();
  EXPECT_FALSE(belt->allClear());
  belt->update();
  EXPECT_TRUE(belt->allClear());
  EXPECT_EQ(patron->currentDish, nullptr);
}

// The conveyor gives a later order to a dish that was punched, thrown, delivered and eaten: it
// must start exactly as a dish made for that order, in its state and in its pixels.
TEST_F(DishTest, AnEatenDishCarriesALaterOrderAsANewDishWould) {
  auto patron = diner().patrons().front();
  patron->add();
  auto belt = std::make_shared<entities::Conveyor>();
  belt->addDish(someDishId(), patron);
  const entities::Dish* first = belt->dishesQ().front().get();
  for (int f = 0; f < 1000 && first->state != "ACROSS"; ++f) belt->update();
  belt->grillPunched(0);  // nothing under the punch yet: the dish is thrown raw or later
  for (int f = 0; f < 2000 && !belt->allClear(); ++f) {
    if (first->gfx && first->gfx->x() > 380 && first->gfx->x() < 420 && first->punchedTotal() == 0)
      belt->grillPunched(70);
    belt->update();
  }
  ASSERT_TRUE(belt->allClear());
  ASSERT_GT(first->punchedTotal(), 0);
  host->step(120);  // the remark's and the patron's timeouts let go of it

  const int32_t next = dataAccessors::daDishes::dishesList().back()->id();
  belt->addDish(next, patron);
  const auto& reused = belt->dishesQ().front();
  ASSERT_EQ(reused.get(), first) << "the eaten dish was not reused";
  const entities::Dish fresh(next, patron);
  EXPECT_EQ(reused->orderID(), next);
  EXPECT_EQ(reused->orderer(), patron);
  EXPECT_EQ(reused->state, fresh.state);
  EXPECT_FALSE(reused->kill);
  EXPECT_EQ(reused->actualDoneness(), 0);
  EXPECT_EQ(reused->punchedTotal(), 0);
  EXPECT_EQ(reused->smokeC(), 0);
  EXPECT_FALSE(reused->redTrans());
  EXPECT_DOUBLE_EQ(reused->tint().redOffset, fresh.tint().redOffset);
  EXPECT_EQ(reused->rect, fresh.rect);
  EXPECT_EQ(reused->foodBMP()->bitmapData(), fresh.foodBMP()->bitmapData());
  EXPECT_EQ(reused->foodBMP()->scrollRect(), fresh.foodBMP()->scrollRect());
  EXPECT_EQ(reused->gfx->parent(), nullptr);
  EXPECT_EQ(reused->gfx->child<rt::MovieClip>("biteMask")->currentFrame(), 1);

  // Both drawn through the same matrix, centred, at the belt's full size.
  EXPECT_EQ(gametest::drawnPixels(*reused->gfx, 100, 120),
            gametest::drawnPixels(*fresh.gfx, 100, 120));
}

TEST_F(DishTest, ImpRemarksOnAPunchedDishExceptInTheTutorial) {
  auto speech = display()->path<rt::TextField>("impSpeech.txt");
  for (bool tutorial : {false, true}) {
    SCOPED_TRACE(tutorial);
    G::imp()->speakEnd();
    diner()._tutorialC = tutorial ? 5000 : 0;
    auto fresh = dishOnGrill(400);
    fresh->punched(50);
    host->step(12);  // 300 ms is 13.5 frames
    EXPECT_EQ(speech->text(), "");
    host->step(2);
    const auto remark = dataAccessors::daDishes::getFeedback(someDishId(), 3).value_or("");
    EXPECT_EQ(speech->text(), tutorial ? "" : remark);
    fresh->destroy();
  }
}

TEST_F(DishTest, RemarkAfterTheDishAndTheRoundAreGoneDoesNothing) {
  auto belt = std::make_shared<entities::Conveyor>();
  belt->addDish(someDishId());
  auto dish = belt->dishesQ().front();
  for (int f = 0; f < 1000 && !(dish->state == "ACROSS" && dish->gfx->x() > 310); ++f)
    belt->update();
  belt->grillPunched(40);
  ASSERT_EQ(dish->actualDoneness(), 40);
  belt->clearDishes();  // the dish is destroyed before its remark is due
  G::game()->setState(nullptr);
  dish.reset();
  belt.reset();
  host->step(30);
  EXPECT_EQ(G::imp(), nullptr);
}

TEST(DishText, VoiceKeyOfARemark) {
  EXPECT_EQ(entities::Dish::_parse("Isn't it GOOD? Yes. Wow!"), "isnt_it_good_yes_wow");
  EXPECT_EQ(entities::Dish::_quickReplace("a-b-c", "-", "+"), "a+b+c");
  EXPECT_EQ(entities::Dish::_quickReplace("", "-", "+"), "");
}

}  // namespace
