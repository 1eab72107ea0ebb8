// The end-of-round screen on the real clips: the four reviews picked out of the round review,
// the pictures at the doneness served, stars, face and texts, the tips counted into the money
// from two seconds on over 100 frames, the inspection result, which button shows when, the
// score submission and the ways out.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "G.h"
#include "Game.h"
#include "MD5.h"
#include "RealProgram.h"
#include "dataAccessors/daReview.h"
#include "dataAccessors/daRoundReview.h"
#include "mcClip.h"
#include "rt/display.h"
#include "rt/storage.h"
#include "rt/timeline.h"
#include "rt/web.h"
#include "ui/DINER.h"
#include "ui/ENDROUND.h"
#include "ui/TITLE.h"
#include "workers/performanceLog.h"

namespace {

using gametest::RealProgram;
using Strings = std::vector<std::string>;

struct Served {
  std::string dish;
  double tip;
  int32_t doneness;
};

class EndRound : public RealProgram {
 protected:
  void SetUp() override {
    RealProgram::SetUp();
    G::bossAppearance = {2, 3, 1, 4, 2};
  }
  void TearDown() override {
    rt::web::setHostingPage(nullptr);
    rt::web::clearNavigations();
    RealProgram::TearDown();
  }

  static std::shared_ptr<dataAccessors::daRoundReview> review(const std::vector<Served>& served,
                                                              int32_t rating = 3,
                                                              bool pass = true) {
    auto r = std::make_shared<dataAccessors::daRoundReview>();
    r->setCriticName("Gus Gristle");
    r->setCriticDescription("Eats anything twice.");
    r->setFinalVerdict("Never again, until Tuesday.");
    r->setRating(rating);
    r->setPass(pass);
    for (const auto& s : served) {
      auto d = std::make_shared<dataAccessors::daReview>();
      d->loadReview(1, s.dish, "The %%DISH%% was a choice.", "VERDICT", s.tip, false, s.doneness);
      r->reviews.push_back(d);
    }
    return r;
  }
  static std::vector<Served> four(double t0 = 2, double t1 = 1.5, double t2 = 1, double t3 = 0.5) {
    return {
        {"Pudding", t0, 50}, {"Cheeseburger", t1, 100}, {"Hot Dog", t2, 19}, {"Whole Pig", t3, 20}};
  }

  // Opens the screen with the given picks (indices into what is left each time).
  std::shared_ptr<ui::ENDROUND> open(std::shared_ptr<dataAccessors::daRoundReview> r,
                                     bool inspector = false,
                                     std::vector<int> picks = {0, 0, 0, 0}) {
    // The music voice is busy with the title's music: its replacement takes the first draw.
    std::vector<double> draws{0};
    size_t left = r->reviews.size();
    for (int k : picks) {
      // randInt(0, n) rounds n times the draw.
      draws.push_back(k == 0 ? 0 : (k - 0.1) / static_cast<double>(left - 1));
      --left;
    }
    host->runtime().random().script(draws);
    auto screen = std::make_shared<ui::ENDROUND>(r, inspector);
    stack().changeUI(screen, false);
    return screen;
  }

  static std::shared_ptr<rt::MovieClip> device(const ui::ENDROUND& s) {
    return s.gfx->child<rt::MovieClip>("device");
  }
  static std::string text(const ui::ENDROUND& s, const std::string& name) {
    return device(s)->child<rt::TextField>(name)->text();
  }
  static int frame(const ui::ENDROUND& s, const std::string& path) {
    return device(s)->path<rt::MovieClip>(path)->currentFrame();
  }
  static std::shared_ptr<rt::DisplayObject> child(const ui::ENDROUND& s, const std::string& n) {
    return device(s)->getChildByName(n);
  }
  static workers::performanceLog& ledger() { return *G::pLog(); }

  // Frames until the count-up starts (at most `max`).
  int framesUntilCounting(const ui::ENDROUND& s, int max = 200) {
    int n = 0;
    while (s.tipC == 0 && n < max) {
      host->step();
      ++n;
    }
    return n;
  }
};

TEST_F(EndRound, CountsTheTipsIntoTheMoneyFromTwoSecondsOn) {
  G::round = 3;
  ledger().addDollars(10, true);
  auto r = review(four());
  auto s = open(r);
  // 2 + 1.5 + 1 + 0.5 in round 3.
  EXPECT_DOUBLE_EQ(s->totalTip, 15);
  EXPECT_DOUBLE_EQ(s->totalTipPer, 0.15);
  EXPECT_EQ(text(*s, "tip"), "15.00");
  EXPECT_EQ(text(*s, "score"), "$10.00");
  EXPECT_TRUE(child(*s, "tipText")->visible());
  EXPECT_FALSE(child(*s, "bt_submit")->visible());
  // With exactly four reviews all are shown and the round review is left empty.
  EXPECT_TRUE(r->reviews.empty());

  // Two seconds of frames (90 at 45 a second), then one step per frame.
  EXPECT_EQ(framesUntilCounting(*s), 90);
  EXPECT_EQ(s->tipC, 2);
  EXPECT_EQ(text(*s, "tip"), "14.85");
  EXPECT_EQ(text(*s, "score"), "$10.15");
  int frames = 1;
  while (s->tipC != 0 && frames < 200) {
    host->step();
    ++frames;
  }
  EXPECT_EQ(frames, 100);
  EXPECT_NEAR(ledger().totalDollarsGame(), 25, 1e-9);
  EXPECT_EQ(text(*s, "tip"), "");
  EXPECT_FALSE(child(*s, "tipText")->visible());
  EXPECT_EQ(text(*s, "score"), ledger().scoreString());
  host->step(50);
  EXPECT_NEAR(ledger().totalDollarsGame(), 25, 1e-9);
  EXPECT_EQ(device(*s)->child<rt::MovieClip>("msg")->currentFrame(), 2);
}

TEST_F(EndRound, FourPicksWithPicturesAtTheirDoneness) {
  G::round = 1;
  auto r = review({{"Pudding", 1, 0},
                   {"Cheeseburger", 1, 100},
                   {"Hot Dog", 1, 19},
                   {"Whole Pig", 1, 20},
                   {"French Fries", 1, 80},
                   {"Ribeye Steak", 1, 99}});
  // Picks out of what is left: French Fries, Pudding, Cheeseburger, Ribeye Steak.
  auto s = open(r, false, {4, 0, 0, 2});
  ASSERT_EQ(s->shownReviews().size(), 4u);
  ASSERT_EQ(r->reviews.size(), 2u);
  EXPECT_EQ(r->reviews[0]->dishName(), "Hot Dog");
  EXPECT_EQ(r->reviews[1]->dishName(), "Whole Pig");
  EXPECT_EQ(text(*s, "rev0"), "French Fries: The French Fries was a choice.");
  EXPECT_EQ(text(*s, "rev1"), "Pudding: The Pudding was a choice.");
  EXPECT_EQ(text(*s, "rev2"), "Cheeseburger: The Cheeseburger was a choice.");
  EXPECT_EQ(text(*s, "rev3"), "Ribeye Steak: The Ribeye Steak was a choice.");

  // Review 0 has no picture; 1 to 3 show the strip's frame for their doneness.
  struct Case {
    const char* holder;
    double frameX;
  };
  for (const auto& c : std::vector<Case>{{"holder1", 0}, {"holder2", 750}, {"holder3", 600}}) {
    SCOPED_TRACE(c.holder);
    auto holder = device(*s)->child<rt::MovieClip>(c.holder);
    ASSERT_EQ(holder->numChildren(), 1);
    auto bmp = std::dynamic_pointer_cast<rt::Bitmap>(holder->getChildAt(0));
    ASSERT_NE(bmp, nullptr);
    ASSERT_TRUE(bmp->scrollRect().has_value());
    EXPECT_EQ(*bmp->scrollRect(), rt::Rectangle(c.frameX, 0, 150, 150));
    EXPECT_DOUBLE_EQ(bmp->scaleX(), 0.66);
    EXPECT_TRUE(bmp->smoothing);
  }
}

TEST_F(EndRound, CropFollowsTheDoneness) {
  struct Case {
    int32_t doneness;
    double frameX;
  };
  for (const auto& c : std::vector<Case>{{0, 0}, {19, 0}, {20, 150}, {99, 600}, {100, 750}}) {
    SCOPED_TRACE(c.doneness);
    auto s = open(review(
        {{"Pudding", 1, 0}, {"Hot Dog", 1, c.doneness}, {"Pudding", 1, 0}, {"Pudding", 1, 0}}));
    auto bmp = std::dynamic_pointer_cast<rt::Bitmap>(
        device(*s)->child<rt::MovieClip>("holder1")->getChildAt(0));
    ASSERT_NE(bmp, nullptr);
    EXPECT_DOUBLE_EQ(bmp->scrollRect()->x, c.frameX);
  }
}

TEST_F(EndRound, VisitorTextsStarsFaceAndMusic) {
  struct Case {
    int32_t round, rating, ratingFrame;
    const char* music;
  };
  const std::vector<Case> cases = {
      {1, 0, 1, "endRound1"}, {2, 3, 4, "endRound2"}, {7, 5, 6, "endRound1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rating);
    G::round = c.round;
    G::canPause = true;
    auto s = open(review(four(), c.rating));
    EXPECT_EQ(started().back(), c.music);
    EXPECT_EQ(frame(*s, "rating"), c.ratingFrame);
    EXPECT_EQ(text(*s, "criticName"), "Gus Gristle has posted a review of your establishment!");
    EXPECT_EQ(text(*s, "desc"), "Eats anything twice.");
    EXPECT_EQ(text(*s, "verdict"), "Never again, until Tuesday.");
    EXPECT_EQ(frame(*s, "face.eyes"), 2);
    EXPECT_EQ(frame(*s, "face.hair"), 3);
    EXPECT_EQ(frame(*s, "face.nose"), 1);
    EXPECT_EQ(frame(*s, "face.skin"), 4);
    EXPECT_EQ(frame(*s, "face.acc"), 2);
    EXPECT_FALSE(G::canPause);
  }
}

// The bitmap a face part shows (the part's drawn piece holds one).
std::shared_ptr<rt::Bitmap> partBitmap(const std::shared_ptr<rt::DisplayObject>& o) {
  if (auto b = std::dynamic_pointer_cast<rt::Bitmap>(o)) return o->visible() ? b : nullptr;
  auto c = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(o);
  if (!c || !o->visible()) return nullptr;
  for (int i = 0; i < c->numChildren(); ++i)
    if (auto b = partBitmap(c->getChildAt(i))) return b;
  return nullptr;
}

// The critic's face is shown at 1.25 times a seat's, from parts drawn at that size: each part is
// copied 1:1 onto whole pixels, never resampled (which softens it).
TEST_F(EndRound, TheFaceIsDrawnAtItsSizeOnWholePixels) {
  auto s = open(review(four()));
  host->step(3);
  auto seated = host->runtime().library().create("PatronFace_207");
  for (const char* part : {"skin", "eyes", "hair", "nose", "acc", "mouth"}) {
    SCOPED_TRACE(part);
    // a seat's face shows the critic's accessory from its second frame
    if (std::string(part) == "acc") seated->child<rt::MovieClip>("acc")->gotoAndStop(2);
    auto shown = partBitmap(device(*s)->path<rt::DisplayObject>(std::string("face.") + part));
    auto atSeat = partBitmap(seated->child<rt::DisplayObject>(part));
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(atSeat, nullptr);
    const rt::Matrix m = shown->concatenatedMatrix();
    EXPECT_TRUE(m.a == 1 && m.d == 1 && m.b == 0 && m.c == 0) << "scaled " << m.a << " x " << m.d;
    EXPECT_EQ(m.tx, std::round(m.tx));
    EXPECT_EQ(m.ty, std::round(m.ty));
    ASSERT_TRUE(shown->scrollRect() && atSeat->scrollRect());
    const rt::Rectangle end = *shown->scrollRect(), seat = *atSeat->scrollRect();
    EXPECT_NEAR(end.width, seat.width * 1.25, 2);
    EXPECT_NEAR(end.height, seat.height * 1.25, 2);
  }
}

TEST_F(EndRound, SavesTheGameOnOpening) {
  G::collection = {"PUDDING", "HOT_DOG"};
  open(review(four()));
  ASSERT_NE(G::savedGame, nullptr);
  std::ifstream in(G::savedGame->file());
  ASSERT_TRUE(in.good());
  auto saved = nlohmann::json::parse(in);
  EXPECT_EQ(saved["collection"], nlohmann::json({"PUDDING", "HOT_DOG"}));
}

TEST_F(EndRound, PassedInspectionShowsTheStampAndStillCounts) {
  G::round = 2;
  auto s = open(review(four(), 4, true), true);
  EXPECT_FALSE(s->gameOver());
  EXPECT_FALSE(child(*s, "tipText")->visible());
  EXPECT_EQ(text(*s, "tip"), "");
  EXPECT_EQ(frame(*s, "inspectorResult"), 2);
  EXPECT_DOUBLE_EQ(child(*s, "scoreText")->x(), 324);
  EXPECT_DOUBLE_EQ(child(*s, "score")->x(), 380);
  EXPECT_FALSE(child(*s, "bt_submit")->visible());
  host->step();
  EXPECT_EQ(frame(*s, "msg"), 2);
  // The inspector's tips, 5 times round 2, still go into the money, the tip text falling.
  EXPECT_EQ(framesUntilCounting(*s), 89);
  EXPECT_EQ(text(*s, "tip"), "9.90");
  host->step(99);
  EXPECT_NEAR(ledger().totalDollarsGame(), 10, 1e-9);
  EXPECT_EQ(text(*s, "tip"), "");
}

TEST_F(EndRound, FailedInspectionOffersTheSubmissionAndLeadsToTheTitle) {
  G::round = 2;
  ledger().addDollars(0.29, true);
  mcClip::setSignature(mcClip::Signature{1234, 7, 4});
  rt::web::setHostingPage([](const std::string& fn) -> std::string {
    return fn == "getLittleServer" ? "https://scores.example/submit" : "1700000123456";
  });
  rt::web::clearNavigations();

  auto s = open(review(four(), 0, false), true);
  EXPECT_TRUE(s->gameOver());
  EXPECT_EQ(frame(*s, "inspectorResult"), 3);
  EXPECT_TRUE(child(*s, "bt_submit")->visible());
  EXPECT_DOUBLE_EQ(child(*s, "score")->x(), 380);
  host->step();
  EXPECT_EQ(frame(*s, "msg"), 3);
  // Nothing is counted.
  host->step(200);
  EXPECT_EQ(s->tipC, 0);
  EXPECT_NEAR(ledger().totalDollarsGame(), 0.29, 1e-12);

  // One press submits once, in whole cents (0.29 is 29).
  clickOn(child(*s, "bt_submit"));
  host->step();
  clickOn(child(*s, "bt_submit"));
  host->step();
  ASSERT_EQ(rt::web::navigations().size(), 1u);
  EXPECT_EQ(G::hs->local2, 29);
  EXPECT_NE(
      rt::web::navigations()[0].url.find(
          "key%3D" + MD5::digest("1234,29,1700000123456," + std::to_string(29 + 29 * 12 * 345))),
      std::string::npos);

  clickOn(s->gfx->getChildByName("end_btn"));
  host->step();
  EXPECT_NE(dynamic_cast<ui::TITLE*>(stack().mainUI().get()), nullptr);
  mcClip::setSignature(std::nullopt);
}

TEST_F(EndRound, NextRoundButtonStartsTheNextRound) {
  G::round = 4;
  G::tutorialPlayed = true;
  auto s = open(review(four()));
  host->step();
  clickOn(s->gfx->getChildByName("end_btn"));
  host->step();
  EXPECT_EQ(G::round, 5);
  EXPECT_TRUE(G::canPause);
  EXPECT_NE(dynamic_cast<ui::DINER*>(stack().mainUI().get()), nullptr);
  EXPECT_NE(G::game()->state(), nullptr);
  // Leaving before the count starts loses the tips; the late timeout changes nothing.
  host->step(120);
  EXPECT_DOUBLE_EQ(ledger().totalDollarsGame(), 0);
  EXPECT_EQ(s->tipC, 0);
}

}  // namespace
