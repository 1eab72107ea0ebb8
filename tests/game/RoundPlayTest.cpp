// The real program on the headless host, played through the start of a round: customers order,
// a dish is punched to its patron's liking, the imp remarks on it, the patron judges it and the
// screen is kept as a picture. And a first-time player's tutorial, step by step.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "G.h"
#include "Program.h"
#include "dataAccessors/daCritic.h"
#include "dataAccessors/daDish.h"
#include "dataAccessors/daDishes.h"
#include "dataAccessors/daRoundReview.h"
#include "entities/Conveyor.h"
#include "entities/Diner.h"
#include "entities/Dish.h"
#include "entities/Patron.h"
#include "rt/headless.h"
#include "rt/timeline.h"
#include "states/QuelmarrowState.h"
#include "ui/DINER.h"
#include "ui/UI.h"
#include "utils/Math2.h"
#include "workers/performanceLog.h"

namespace {

using entities::Dish;
using entities::Patron;

class RoundPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program::shutdown();
    rt::HeadlessHost::Options o;
    o.assetsRoot = QM_ART_PACK_DIR;
    o.seed = 7;
    host = std::make_unique<rt::HeadlessHost>(o);
    host->boot(program::makeDocument);
  }
  void TearDown() override {
    program::shutdown();
    host.reset();
  }
  void startRound(bool tutorialSeen) {
    host->step();
    G::tutorialPlayed = tutorialSeen;
    auto title = ui::UI::_getInstance()->mainUI()->gfx;
    auto b = title->getChildByName("btn_start")->getBounds(&host->runtime().stage());
    host->click(b.x + b.width / 2, b.y + b.height / 2);
    host->step();
    ASSERT_NE(G::QMState(), nullptr);
  }
  entities::Diner& diner() { return *G::QMState()->diner; }
  entities::Conveyor& belt() { return *G::QMState()->conveyor; }
  rt::MovieClip& display() { return *G::diner()->gfx; }
  rt::Point centre(const std::string& name) {
    auto b = display().getChildByName(name)->getBounds(&host->runtime().stage());
    return {b.x + b.width / 2, b.y + b.height / 2};
  }
  // The first ordered dish crossing the grill, or null.
  std::shared_ptr<Dish> crossing() {
    for (const auto& d : belt().dishes())
      if (d->orderer() && d->state == "ACROSS") return d;
    return nullptr;
  }

  std::unique_ptr<rt::HeadlessHost> host;
};

TEST_F(RoundPlayTest, FirstOrdersArePunchedRemarkedJudgedAndShown) {
  startRound(true);
  ASSERT_FALSE(diner().inTutorialMode());
  // a customer comes at the latest 401 frames in, orders on its 30th frame, and the dish rides
  // down the chute and onto the grill
  ASSERT_TRUE(host->stepUntil([&] { return crossing() != nullptr; }, 1200));
  auto dish = crossing();
  auto patron = dish->orderer();
  EXPECT_TRUE(patron->exists);
  EXPECT_EQ(dish->dishData()->name(), dataAccessors::daDishes::getName(patron->_orderId));
  EXPECT_EQ(patron->gfx->child<rt::TextField>("order")->text(), "");  // quiet once it crosses

  // hold the punch so the charge reaches the wanted doneness as the dish reaches the sweet spot
  int hold = std::max(1, dish->suggestedDoneness() / 2);
  double prevX = dish->gfx->x();
  ASSERT_TRUE(host->stepUntil(
      [&] {
        double v = dish->gfx->x() - prevX;
        prevX = dish->gfx->x();
        return dish->gfx->x() + v * (hold + 3) >= 400;
      },
      400));
  auto button = centre("make_btn");
  host->press(button.x, button.y);
  host->step(hold);
  host->release(button.x, button.y);
  ASSERT_TRUE(host->stepUntil([&] { return dish->actualDoneness() > 0; }, 10));
  int done = dish->actualDoneness();
  EXPECT_LE(std::abs(done - dish->suggestedDoneness()), 2);

  // the imp's remark 300 ms later is the dish's remark for the doneness level
  host->step(15);
  int level = rt::toInt32(rt::round(utils::Math2::translate(done, 0, 100, 0, 5)));
  auto speech = display().child<rt::MovieClip>("impSpeech");
  EXPECT_TRUE(speech->visible());
  EXPECT_EQ(speech->child<rt::TextField>("txt")->text(),
            dataAccessors::daDishes::getFeedback(dish->orderID(), level).value_or("?"));
  EXPECT_FALSE(display().child<rt::TextField>("feedbackTxt")->text().empty());

  // the patron eats and pays; the payment comes back along the belt two seconds later
  ASSERT_TRUE(host->stepUntil([&] { return patron->currentDish == dish; }, 400));
  EXPECT_FALSE(patron->_needsRefund);
  EXPECT_EQ(G::streak, 1);
  EXPECT_EQ(display().path<rt::TextField>("streak.streakClip.streakTxt")->text(),
            "COOK STREAK : 1!");
  double tip = patron->_tipAmount;
  EXPECT_GT(tip, 0);
  EXPECT_EQ(display().path<rt::TextField>("stats.wage")->text(), "$2.5 / HR");
  host->step(30);
  auto shot = std::filesystem::path("round-first-orders.png");
  ASSERT_TRUE(host->snapshotPng(shot));
  EXPECT_GT(std::filesystem::file_size(shot), 10000u);

  auto tipOnBelt = [&] {
    for (const auto& q : {belt().dishesQ(), belt().dishes()})
      for (const auto& d : q)
        if (d->orderID() == Dish::MONEY_ID && d->tipValue() == tip) return true;
    return false;
  };
  EXPECT_FALSE(tipOnBelt());
  EXPECT_TRUE(host->stepUntil(tipOnBelt, 70));

  // the customer leaves 109 frames after its dish arrived
  EXPECT_TRUE(host->stepUntil([&] { return !patron->exists; }, 120));
  EXPECT_EQ(patron->gfx->parent(), nullptr);
}

TEST_F(RoundPlayTest, TheTutorialTalksPausesTheBeltAndSeatsTwoCustomers) {
  startRound(false);
  ASSERT_TRUE(diner().inTutorialMode());
  EXPECT_FALSE(G::canPause);
  auto txt = display().path<rt::TextField>("impSpeech.txt");

  std::set<int> firstDishes;
  int seated = 0, bonus = 0;
  std::vector<bool> was(5, false);
  std::vector<std::string> said;
  bool pausedWhileTalking = false;
  for (int f = 0; f < 3200 && diner().inTutorialMode(); ++f) {
    host->step();
    for (size_t i = 0; i < 5; ++i) {
      bool now = diner().patrons()[i]->exists;
      // the frame that ends the tutorial seats the long-awaited next customer at once
      if (now && !was[i] && diner().inTutorialMode()) ++seated;
      was[i] = now;
    }
    for (const auto& q : {belt().dishesQ(), belt().dishes()})
      for (const auto& d : q) {
        if (!d->orderer() && d->orderID() != Dish::MONEY_ID) firstDishes.insert(d->orderID());
        if (d->orderID() == Dish::MONEY_ID && d->tipValue() == 0) ++bonus;
      }
    if (said.empty() || said.back() != txt->text()) said.push_back(txt->text());
    if (txt->text().rfind("Hold up now!", 0) == 0 && belt().paused) pausedWhileTalking = true;
  }
  EXPECT_FALSE(diner().inTutorialMode());
  EXPECT_TRUE(G::canPause);
  EXPECT_TRUE(G::tutorialPlayed);
  EXPECT_TRUE(pausedWhileTalking);
  EXPECT_FALSE(belt().paused);
  EXPECT_EQ(seated, 2);
  EXPECT_EQ(bonus, 0);
  ASSERT_EQ(firstDishes.size(), 1u);
  EXPECT_NE(*firstDishes.begin(), 21);
  // every line of the script was shown
  int lines = 0;
  for (const auto& s : said)
    if (s.rfind("Hold up now!", 0) == 0 || s.rfind("It\u2019s pretty simple", 0) == 0 ||
        s.rfind("side from", 0) == 0 || s.rfind("Now that you wield", 0) == 0 ||
        s.rfind("Go ahead", 0) == 0 || s.rfind("You see those dopes", 0) == 0 ||
        s.rfind("and it\u2019s my sad duty", 0) == 0 || s.rfind("I\u2019m sure", 0) == 0 ||
        s.rfind("Lemme break it down", 0) == 0 || s.rfind("Just make sure", 0) == 0)
      ++lines;
  EXPECT_EQ(lines, 10);
  EXPECT_EQ(txt->text(), "");
}

TEST_F(RoundPlayTest, TheCriticVisitsReviewsEveryDishAndTheRoundEnds) {
  startRound(true);
  auto* log = workers::performanceLog::_getInstance();
  log->setBuzz(49.5);  // counts as 50: the critic is called
  host->step();
  EXPECT_TRUE(diner().criticNeeded);
  ASSERT_TRUE(host->stepUntil([&] { return diner().criticAppeared; }, 600));
  EXPECT_EQ(diner().patronCount(), 0);
  std::shared_ptr<Patron> critic;
  ASSERT_TRUE(host->stepUntil(
      [&] {
        for (const auto& p : diner().patrons())
          if (p->exists && p->isCritic) critic = p;
        return critic != nullptr;
      },
      160));
  EXPECT_EQ(critic->numOrders, 4);
  // nobody punches: four raw dishes, four reviews, then the critic leaves and the round ends
  ASSERT_TRUE(host->stepUntil([&] { return !diner().criticExists; }, 2000));
  EXPECT_FALSE(critic->exists);
  EXPECT_EQ(log->roundReview->reviews.size(), 4u);
  EXPECT_EQ(log->roundReview->criticId(), critic->_critic->id());
  EXPECT_EQ(diner().patronCount(), 0);
  EXPECT_TRUE(host->stepUntil([&] { return G::QMState() == nullptr; }, 3));
}

}  // namespace
