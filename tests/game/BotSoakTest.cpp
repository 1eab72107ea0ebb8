// A bot plays the real program for many frames with random presses, holds, pauses, collection
// pages and screen buttons, while the game's own invariants are checked every frame: particles
// stay within their cap, no dish is delivered twice, the collection holds each dish once, and the
// game's money total only grows (refunds lower the round's money, never the total). Every frame
// is composed as the window does, repainting only what changed, and checked against a whole
// repaint pixel for pixel. Under the sanitizer build this is also the crash and leak run.
// QM_SOAK_FRAMES sets the frames per seed (CI runs fewer).
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "G.h"
#include "Program.h"
#include "RandomPlayer.h"
#include "entities/Conveyor.h"
#include "entities/Dish.h"
#include "particleSystem/ParticleEngine.h"
#include "rt/headless.h"
#include "rt/render.h"
#include "states/QuelmarrowState.h"
#include "ui/COLLECTION.h"
#include "workers/performanceLog.h"

namespace {

int framesPerSeed() {
  const char* v = std::getenv("QM_SOAK_FRAMES");
  return v ? std::max(1, std::atoi(v)) : 6000;
}

// Watches the game between frames.
class Invariants {
 public:
  void check() {
    const auto* particles = G::particles();
    const uint32_t live = particles ? particles->visibleParticles().length() : 0;
    ASSERT_LE(live, 25u);

    std::set<std::string_view> seen(G::collection.begin(), G::collection.end());
    ASSERT_EQ(seen.size(), G::collection.size()) << "a dish entered the collection twice";

    auto* ledger = G::pLog();
    if (ledger) {
      const double total = ledger->totalDollarsGame();
      ASSERT_TRUE(std::isfinite(total) && std::isfinite(ledger->currentDollarsThisRound()));
      ASSERT_GE(total, lastTotal_) << "the game's money total went down";
      lastTotal_ = total;
    }

    auto* round = G::QMState();
    if (!round) {
      round_ = nullptr;
      return;
    }
    if (round != round_) {
      round_ = round;
      ++rounds;
    }
    if (!round->conveyor) return;
    ++checks_;
    for (const auto& dish : round->conveyor->dishes()) {
      auto& seenDish = dishes_[dish.get()];
      // A new dish at a freed address, or a done one the belt gave a new order.
      if (seenDish.life.expired() || seenDish.lastCheck != checks_ - 1)
        seenDish = {dish, false, "", 0};
      seenDish.lastCheck = checks_;
      if (dish->state == "DELIVERED" && seenDish.lastState != "DELIVERED") {
        ASSERT_FALSE(seenDish.delivered) << "a dish was delivered twice";
        seenDish.delivered = true;
        ++deliveries;
      }
      seenDish.lastState = dish->state;
    }
  }

  int rounds = 0;
  int deliveries = 0;

 private:
  struct SeenDish {
    std::weak_ptr<entities::Dish> life;
    bool delivered = false;
    std::string lastState;
    long lastCheck = 0;  // the last check that found it on the belt
  };
  long checks_ = 0;
  states::QuelmarrowState* round_ = nullptr;
  double lastTotal_ = 0;
  std::map<const entities::Dish*, SeenDish> dishes_;
};

class BotSoak : public ::testing::TestWithParam<uint32_t> {};

TEST_P(BotSoak, RandomPlayKeepsTheGamesInvariants) {
  program::shutdown();
  rt::HeadlessHost::Options options;
  options.assetsRoot = QM_ART_PACK_DIR;
  options.seed = GetParam();
  options.composeEachStep = true;
  rt::HeadlessHost host(options);
  host.runtime().setCheckComposition(true);
  host.boot(program::makeDocument);
  RandomPlayer bot(host, GetParam() * 7919u);
  Invariants watch;
  const int frames = framesPerSeed();
  for (int f = 0; f < frames; ++f) {
    bot.act();
    host.step();
    watch.check();
    if (host.runtime().compositionMismatches() > 0)
      ADD_FAILURE() << "repainting what changed differs from a whole repaint: "
                    << host.logLines().back();
    if (::testing::Test::HasFatalFailure() || host.runtime().compositionMismatches() > 0) {
      ADD_FAILURE() << "at frame " << f;
      break;
    }
  }
  EXPECT_GE(watch.rounds, 1) << "the bot never got into a round";
  RecordProperty("rounds", watch.rounds);
  RecordProperty("deliveries", watch.deliveries);
  program::shutdown();
}

INSTANTIATE_TEST_SUITE_P(Seeds, BotSoak, ::testing::Values(1u, 2u, 3u, 4u, 5u));

// Pixels that differ between two frames of the stage's size.
int differingPixels(cairo_surface_t* a, cairo_surface_t* b) {
  cairo_surface_flush(a);
  cairo_surface_flush(b);
  const int h = cairo_image_surface_get_height(a), w = cairo_image_surface_get_width(a);
  const int stride = cairo_image_surface_get_stride(a);
  const unsigned char* pa = cairo_image_surface_get_data(a);
  const unsigned char* pb = cairo_image_surface_get_data(b);
  int n = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      n += std::memcmp(pa + y * stride + x * 4, pb + y * stride + x * 4, 4) != 0;
  return n;
}

// Twenty minutes of random play composed into one window frame, as the desktop host does (one
// frame a second here, to keep the run short). Every five minutes the window must show what a
// fresh compositor draws of the same display tree: a compositor that went wrong on the way (a
// context left in an error state by a dish shrunk to nothing) keeps showing an old, half-drawn
// frame while the game runs on.
TEST(BotSoakComposed, TheWindowKeepsShowingTheGameForTwentyMinutes) {
  program::shutdown();
  rt::HeadlessHost::Options options;
  options.assetsRoot = QM_ART_PACK_DIR;
  options.seed = 1;
  rt::HeadlessHost host(options);
  host.boot(program::makeDocument);
  RandomPlayer bot(host, 7919u);
  auto& stage = host.runtime().stage();
  auto frame = [&] {
    return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, stage.stageWidth, stage.stageHeight);
  };
  cairo_surface_t* window = frame();
  cairo_surface_t* fresh = frame();
  constexpr int kMinute = 45 * 60;
  int rounds = 0;
  for (int f = 1; f <= 20 * kMinute; ++f) {
    bot.act();
    host.step();
    if (G::QMState()) ++rounds;
    if (f % 45 == 0) host.runtime().compose(window);
    if (f % (5 * kMinute) == 0) {
      rt::Compositor reference;
      reference.renderStage(stage, fresh);
      EXPECT_EQ(differingPixels(window, fresh), 0) << "at minute " << f / kMinute;
    }
  }
  EXPECT_GT(rounds, 10 * kMinute) << "the bot spent most of the time outside rounds";
  for (const auto& line : host.logLines())
    EXPECT_EQ(line.find("Error in the compositor"), std::string::npos) << line;
  cairo_surface_destroy(window);
  cairo_surface_destroy(fresh);
  program::shutdown();
}

}  // namespace
