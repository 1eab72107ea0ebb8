// The in-round display: readouts, performance meter, charge bar, doneness meter and its word,
// pause overlay, shake.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "PeopleWorld.h"
#include "entities/Conveyor.h"
#include "rt/render.h"

namespace {

class DINERTest : public gametest::PeopleWorld {
 protected:
  bool isPraise(const std::string& word) {
    const auto& v = display->_fGreatVars;
    return std::find(v.begin(), v.end(), word) != v.end();
  }
};

TEST_F(DINERTest, WageAndScoreGoToBothReadouts) {
  struct Row {
    double wage, total;
    std::string wageText, scoreText;
  } rows[] = {{20, 0, "$20 / HR", "$0.00"},
              {12.5, 3.1, "$12.5 / HR", "$3.10"},
              {7.5, -2.005, "$7.5 / HR", "$-2.00"},
              {8, 1234.5, "$8 / HR", "$1234.50"}};
  for (const auto& r : rows) {
    G::wage = r.wage;
    workers::performanceLog::_getInstance()->setTotalDollarsGame(r.total);
    display->updateAll();
    EXPECT_EQ(text("stats.wage"), r.wageText);
    EXPECT_EQ(text("stats2.wage"), r.wageText);
    EXPECT_EQ(text("stats.score"), r.scoreText);
    EXPECT_EQ(text("stats2.score"), r.scoreText);
  }
}

TEST_F(DINERTest, PerformanceBarsStandAtTheRoundsFractionOfTheLimit) {
  auto* log = workers::performanceLog::_getInstance();
  struct Row {
    int round;
    double best, buzz;
    int frameA, frameB;
  } rows[] = {
      {1, 0, 25, 1, 50},  // a new round: buzz at half the limit; frame 0 shows frame 1
      {1, 12.5, 49.5, 25, 99}, {3, 75, 37.4, 50, 25},  // round 3: limit 150; 24.93 rounds to 25
      {1, -4, -5, 1, 1},                               // below zero counts as nothing
      {1, 80, 70, 100, 100},  // past the limit asks for frames the bar does not have
  };
  for (const auto& r : rows) {
    G::round = r.round;
    log->setMaxDollarsReachedThisRound(r.best);
    log->setBuzz(r.buzz);
    display->updatePerformance();
    EXPECT_EQ(at("perf.A")->currentFrame(), r.frameA) << r.best;
    EXPECT_EQ(at("perf.B")->currentFrame(), r.frameB) << r.buzz;
    EXPECT_FALSE(at("perf.B")->isPlaying());
  }
}

TEST_F(DINERTest, DonenessWordsByDifference) {
  struct Row {
    double actual, suggested;
    std::string word;  // "" for praise
  } rows[] = {{50, 50, ""},
              {58, 50, ""},
              {42, 50, ""},
              {59, 50, "A Bit Overcooked"},
              {74, 50, "A Bit Overcooked"},
              {75, 50, "Overcooked"},
              {91, 50, "Overcooked"},
              {92, 50, "Very Overcooked"},
              {100, 0, "Very Overcooked"},
              {200, 10, "Very Overcooked"},
              {41, 50, "A Bit Undercooked"},
              {26, 50, "A Bit Undercooked"},
              {24, 50, "Undercooked"},
              {9, 50, "Undercooked"},
              {8, 50, "Very Undercooked"},
              {0, 150, "Very Undercooked"}};
  for (const auto& r : rows) {
    display->adjustPointer(r.actual, r.suggested);
    std::string word = text("feedbackTxt");
    if (r.word.empty())
      EXPECT_TRUE(isPraise(word)) << r.actual << " vs " << r.suggested << ": " << word;
    else
      EXPECT_EQ(word, r.word) << r.actual << " vs " << r.suggested;
  }
}

TEST_F(DINERTest, APerfectDishBurstsAndThePointerEasesInThenFades) {
  auto great = at("feedback.great");
  display->adjustPointer(60, 60);
  EXPECT_EQ(great->currentFrame(), 2);
  EXPECT_TRUE(great->isPlaying());
  EXPECT_TRUE(isPraise(text("feedbackTxt")));
  auto feedback = at("feedback");
  EXPECT_DOUBLE_EQ(feedback->alpha(), 1);
  EXPECT_DOUBLE_EQ(at<rt::DisplayObject>("feedback.target")->x(), 60 * 2.7);

  auto pointer = at<rt::DisplayObject>("feedback.pointer");
  double start = pointer->x();
  display->update();
  EXPECT_DOUBLE_EQ(pointer->x(), start + (162 - start) / 10);
  int frames = 1;
  while (!display->_fadeFeedback && frames < 1000) {
    display->update();
    ++frames;
  }
  EXPECT_LT(std::fabs(pointer->x() - 162), 1);
  std::string word = text("feedbackTxt");
  // about a hundred frames of fading, the word staying up until the end
  for (int i = 0; i < 98; ++i) display->update();
  EXPECT_EQ(text("feedbackTxt"), word);
  while (display->_fadeFeedback && frames < 2000) {
    display->update();
    ++frames;
  }
  EXPECT_FALSE(display->_showFeedback);
  EXPECT_EQ(text("feedbackTxt"), "");
  EXPECT_LT(feedback->alpha(), 0);
}

TEST_F(DINERTest, TheMeterMessagePlaysOnlyForTheFirstDonenessOfARun) {
  auto msg = at("msg");
  msg->gotoAndStop(1);
  display->adjustPointer(30, 50);
  EXPECT_EQ(msg->currentLabel(), "meter");
  EXPECT_FALSE(G::firstFeedback);
  msg->gotoAndStop(1);
  display->adjustPointer(30, 50);
  EXPECT_EQ(msg->currentFrame(), 1);
  // a new display (the next round or a new game) does not bring it back
  auto next = std::make_shared<ui::DINER>();
  next->adjustPointer(30, 50);
  EXPECT_EQ(next->gfx->child<rt::MovieClip>("msg")->currentFrame(), 1);
}

TEST_F(DINERTest, ChargeBarHidesThePointerAndCapsAtAHundred) {
  display->adjustPointer(40, 50);
  display->endCharge();
  for (double power : {0.4, 37.5, 100.0, 180.0}) {
    display->showCharge(power);
    EXPECT_DOUBLE_EQ(at("feedback")->alpha(), 1);
    EXPECT_FALSE(at<rt::DisplayObject>("feedback.target")->visible());
    EXPECT_FALSE(at<rt::DisplayObject>("feedback.pointer")->visible());
  }
  EXPECT_EQ(at("feedback.charge")->currentFrame(), 100);
  display->showCharge(37.5);
  EXPECT_EQ(at("feedback.charge")->currentFrame(), 38);
  // charging leaves the fade flag alone; the meter fades from where it stands
  EXPECT_TRUE(display->_fadeFeedback);
  display->update();
  EXPECT_DOUBLE_EQ(at("feedback")->alpha(), 0.99);
}

TEST_F(DINERTest, PauseOverlayShowsAndHides) {
  auto paused = at<rt::DisplayObject>("paused");
  EXPECT_FALSE(paused->visible());
  display->showPause();
  EXPECT_TRUE(paused->visible());
  for (const char* b : {"btn_p1", "btn_p2", "btn_p3"})
    EXPECT_NE(display->gfx->path<rt::DisplayObject>(std::string("paused.") + b), nullptr);
  display->hidePause();
  EXPECT_FALSE(paused->visible());
  EXPECT_FALSE(at<rt::DisplayObject>("impSpeech")->visible());
}

TEST_F(DINERTest, ShakePlaysPropsByChanceAndSettles) {
  host->step(2);
  auto bg = at("bg");
  auto playing = [&] {
    int n = 0;
    for (int i = 1; i <= 16; ++i)
      if (bg->child<rt::MovieClip>("a" + std::to_string(i))->isPlaying()) ++n;
    return n;
  };
  ASSERT_EQ(playing(), 0);
  display->shake(0);
  EXPECT_EQ(playing(), 0);
  display->update();
  EXPECT_EQ(clip().y(), 0);

  // a chance of 0.3 against scripted draws: the first, fourth and last props play
  std::vector<double> draws(16, 0.5);
  draws[0] = 0.29;
  draws[3] = 0.1;
  draws[15] = 0.2999;
  host->runtime().random().script(draws);
  display->shake(10);
  EXPECT_EQ(playing(), 3);
  EXPECT_TRUE(bg->child<rt::MovieClip>("a4")->isPlaying());
  EXPECT_EQ(display->shakeC, 10);
  for (int k = 9; k >= 0; --k) {
    double before = clip().y();
    display->update();
    double jitter = 2 * clip().y() - before;  // undo the settling by half
    EXPECT_LE(std::fabs(jitter), k + 1e-9);
  }
  EXPECT_EQ(display->shakeC, 0);
  for (int i = 0; i < 80; ++i) display->update();
  EXPECT_LT(std::fabs(clip().y()), 1e-9);

  display->shake(34);
  EXPECT_EQ(playing(), 16);
}

// The shake moves the whole display, backdrop and all: at the largest offset a full-power punch
// every frame can reach, up or down, the backdrop still covers the stage with opaque pixels, and
// the washes over the display still cover it.
TEST_F(DINERTest, TheBackdropCoversTheStageAtTheLargestShake) {
  host->step(2);
  auto belt = std::make_shared<entities::Conveyor>();
  auto base = at<rt::DisplayObject>("bg.base");
  rt::Compositor compositor;
  for (double draw : {0.0, 0.999999}) {
    SCOPED_TRACE(draw);
    // every draw alike: each jitter goes the whole way the same way, and no prop plays
    host->runtime().random().script(std::vector<double>(2000, draw));
    double extreme = 0;
    for (int f = 0; f < 60; ++f) {
      belt->grillPunched(100);
      display->update();
      if (std::fabs(clip().y()) > std::fabs(extreme)) extreme = clip().y();
    }
    EXPECT_GT(std::fabs(extreme), 20);  // the draws pushed it all the way
    // so do the washes over it: the pause's dimming and an overcharge's red
    at("screenRed")->gotoAndStop(2);
    for (const char* path : {"bg.base", "paused.dim", "screenRed.red"}) {
      const rt::Rectangle b = at<rt::DisplayObject>(path)->getBounds(&host->runtime().stage());
      EXPECT_TRUE(b.x <= 0 && b.y <= 0 && b.x + b.width >= 700 && b.y + b.height >= 600)
          << path << " spans " << b.x << ", " << b.y << ", " << b.width << " x " << b.height
          << " with the display at y " << clip().y();
    }
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 700, 600);
    cairo_t* cr = cairo_create(s);
    compositor.render(*base, cr, base->concatenatedMatrix());
    cairo_destroy(cr);
    cairo_surface_flush(s);
    int seeThrough = 0, firstRow = -1;
    for (int y = 0; y < 600; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                          y * cairo_image_surface_get_stride(s));
      for (int x = 0; x < 700; ++x)
        if ((row[x] >> 24) != 0xFF && seeThrough++ == 0) firstRow = y;
    }
    cairo_surface_destroy(s);
    EXPECT_EQ(seeThrough, 0) << "stage pixels show through, the first in row " << firstRow;
  }
}

TEST_F(DINERTest, ClockText) {
  EXPECT_EQ(display->convertToClock(65), "1:05");
  EXPECT_EQ(display->convertToClock(600), "10:00");
  EXPECT_EQ(display->convertToClock(9), "0:09");
  EXPECT_EQ(display->convertToClock(10), "0:10");
}

}  // namespace
