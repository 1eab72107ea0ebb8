// The real program on the headless host: the art pack's clips and sounds, start-up to the title,
// the start button, the three kinds of frame, the exit dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "G.h"
#include "Game.h"
#include "Program.h"
#include "TempDir.h"
#include "audio/Audio.h"
#include "rendering/ScreenBitmap.h"
#include "rt/headless.h"
#include "rt/keyboard.h"
#include "rt/render.h"
#include "states/QuelmarrowState.h"
#include "ui/DINER.h"
#include "ui/ENDROUND.h"
#include "ui/TITLE.h"
#include "ui/TRANS.h"
#include "ui/UI.h"
#include "utils/KeyInput.h"
#include "utils/Time.h"

namespace {

using Strings = std::vector<std::string>;

class RealStartup : public ::testing::Test {
 protected:
  // Starts the program over a save folder of its own, with or without a saved state that says
  // the tutorial was seen (the tutorial forbids pausing in the first round).
  void boot(bool tutorialSeen) {
    program::shutdown();
    saveDir = saveDirs.emplace_back("qm-startup").path();
    if (tutorialSeen)
      std::ofstream(saveDir / "QM_SAVE.json") << R"({"collection":[],"tutPlayed":true})";
    rt::HeadlessHost::Options o;
    o.assetsRoot = QM_ART_PACK_DIR;
    o.saveDir = saveDir;
    host = std::make_unique<rt::HeadlessHost>(o);
    host->boot(program::makeDocument);
  }
  void SetUp() override { boot(true); }
  void TearDown() override {
    program::shutdown();
    host.reset();
  }

  ui::UI& stack() { return *ui::UI::_getInstance(); }
  utils::KeyInput& keys() { return *utils::KeyInput::_getInstance(); }
  // Clicks the middle of a named child of a clip, as the player would.
  void clickChild(const std::shared_ptr<rt::MovieClip>& clip, const std::string& name) {
    auto target = clip->getChildByName(name);
    ASSERT_NE(target, nullptr) << name;
    auto b = target->getBounds(&host->runtime().stage());
    host->click(b.x + b.width / 2, b.y + b.height / 2);
  }
  Strings started() {
    Strings out;
    for (const auto& c : host->audio().calls())
      if (c.op == "start") out.push_back(c.sound);
    return out;
  }
  bool logged(const std::string& line) {
    const auto& lines = host->logLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // The title's start button, then the wipe played out.
  void startRound() {
    host->step();
    clickChild(stack().mainUI()->gfx, "btn_start");
    host->step();
    ASSERT_TRUE(host->stepUntil([&] { return stack().screens().size() == 1; }, 60));
    ASSERT_NE(G::diner(), nullptr);
  }

  // Every boot's folder lives until the test ends: the host it replaces may still write to it.
  std::list<testsupport::TempDir> saveDirs;
  std::filesystem::path saveDir;
  std::unique_ptr<rt::HeadlessHost> host;
};

TEST_F(RealStartup, StartsAtTheTitleWithItsMusic) {
  // A first run: no saved state at all.
  TearDown();
  boot(false);
  ASSERT_EQ(stack().screens().size(), 1u);
  EXPECT_NE(dynamic_cast<ui::TITLE*>(stack().mainUI().get()), nullptr);
  EXPECT_EQ(G::screenGrab, nullptr);
  EXPECT_TRUE(G::collection.empty());
  EXPECT_FALSE(G::tutorialPlayed);
  EXPECT_FALSE(G::canPause);
  ASSERT_EQ(started(), Strings{"title"});
  EXPECT_EQ(host->audio().calls().back().plays, 100000);
  EXPECT_DOUBLE_EQ(host->audio().calls().back().startMs, 50);

  auto& stage = host->runtime().stage();
  auto renderer = std::dynamic_pointer_cast<rendering::ScreenBitmap>(G::game()->screen);
  ASSERT_NE(renderer, nullptr);
  ASSERT_EQ(stage.numChildren(), 3);
  EXPECT_EQ(stage.getChildAt(0), stack().sprite());
  EXPECT_EQ(stage.getChildAt(1), host->document());
  EXPECT_EQ(stage.getChildAt(2), renderer->sprite());

  // The title stays put frame after frame.
  host->step(90);
  EXPECT_EQ(stack().screens().size(), 1u);
  EXPECT_EQ(started(), Strings{"title"});
}

TEST_F(RealStartup, StartButtonOpensTheRoundUnderAWipe) {
  host->step();
  clickChild(stack().mainUI()->gfx, "btn_start");
  host->step();
  ASSERT_EQ(stack().screens().size(), 2u);
  EXPECT_NE(dynamic_cast<ui::DINER*>(stack().mainUI().get()), nullptr);
  EXPECT_NE(dynamic_cast<ui::TRANS*>(stack().topUI().get()), nullptr);
  EXPECT_NE(G::screenGrab, nullptr);
  EXPECT_NE(G::QMState(), nullptr);
  EXPECT_TRUE(G::canPause);
  EXPECT_EQ(started(), (Strings{"title", "gameplay1"}));
  // The wipe goes on its frame 11, about ten frames on.
  EXPECT_TRUE(host->stepUntil([&] { return stack().screens().size() == 1; }, 12));
}

// The wipe's timeline plays on under a pause while the screen that removes it on frame 11 waits.
TEST_F(RealStartup, AWipeHeldByAPauseNeverComesBackAndLeavesWhenPlayResumes) {
  struct Row {
    int pausedAt, heldFor, leavesWithin;
  } rows[] = {
      {3, 4, 5},     // resumed before frame 11: the wipe finishes as usual
      {6, 40, 1},    // resumed past frame 11
      {8, 445, 1},   // resumed after the timeline came round to its first frames
      {10, 900, 1},  // held for two turns of the timeline
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "paused at " << r.pausedAt << " for " << r.heldFor);
    TearDown();
    boot(true);
    host->step();
    clickChild(stack().mainUI()->gfx, "btn_start");
    host->step();
    auto wipe = stack().topUI();
    ASSERT_NE(dynamic_cast<ui::TRANS*>(wipe.get()), nullptr);
    ASSERT_TRUE(host->stepUntil([&] { return wipe->gfx->currentFrame() == r.pausedAt; }, 12));
    G::togglePause();
    ASSERT_TRUE(G::paused);
    auto iris = wipe->gfx->child<rt::MovieClip>("maskAnim");
    bool opened = false;
    for (int f = 0; f < r.heldFor; ++f) {
      host->step();
      opened = opened || wipe->gfx->currentFrame() >= 11;
      if (!opened) continue;
      // the old screen stays away and nothing of the wipe takes the pointer
      ASSERT_EQ(iris->numChildren(), 0) << "frame " << f;
      auto target = rt::hitTest(host->runtime().stage(), 350, 300);
      ASSERT_FALSE(wipe->gfx->contains(target.get())) << "frame " << f;
    }
    G::togglePause();
    EXPECT_TRUE(host->stepUntil([&] { return stack().screens().size() == 1; }, r.leavesWithin));
    EXPECT_NE(dynamic_cast<ui::DINER*>(stack().mainUI().get()), nullptr);
  }
}

TEST_F(RealStartup, PausedRoundClosingAndNormalFrames) {
  startRound();
  // Paused: no clock, the mute key still works, the pause menu's buttons answer.
  host->step();
  G::togglePause();
  ASSERT_TRUE(G::paused);
  const double elapsed = utils::Time::elapsed();
  host->step(20);
  EXPECT_DOUBLE_EQ(utils::Time::elapsed(), elapsed);
  host->key(rt::Keyboard::M);
  host->step();
  EXPECT_DOUBLE_EQ(audio::Audio::_getInstance()->currentSetting().at("MUSIC"), 0);
  auto paused = G::diner()->gfx->child<rt::MovieClip>("paused");
  clickChild(paused, "btn_p2");
  host->step();
  EXPECT_FALSE(G::paused);
  // The first step after the pause spans it.
  EXPECT_GT(utils::Time::elapsed(), 20 * 0.022);

  // The round-closing frame.
  host->keyDown(rt::Keyboard::A);
  G::game()->nextRound = true;
  host->step();
  EXPECT_EQ(G::game()->state(), nullptr);
  ASSERT_EQ(stack().screens().size(), 2u);
  EXPECT_NE(dynamic_cast<ui::ENDROUND*>(stack().mainUI().get()), nullptr);
  EXPECT_TRUE(keys().wasJustPressed(rt::Keyboard::A));
  host->step();
  EXPECT_FALSE(keys().wasJustPressed(rt::Keyboard::A));
  EXPECT_TRUE(std::filesystem::exists(host->saveDir()));
}

TEST_F(RealStartup, EffectsNeverTakeThePointer) {
  startRound();
  host->step();
  G::togglePause();
  host->step();
  // A puff of smoke drawn over CONTINUE stays there while the game is paused.
  auto& stage = host->runtime().stage();
  auto paused = G::diner()->gfx->child<rt::MovieClip>("paused");
  const auto b = paused->getChildByName("btn_p2")->getBounds(&stage);
  const double x = b.x + b.width / 2, y = b.y + b.height / 2;
  G::createSmoke(static_cast<int32_t>(x), static_cast<int32_t>(y));
  G::game()->screen->draw();
  auto renderer = std::dynamic_pointer_cast<rendering::ScreenBitmap>(G::game()->screen);
  ASSERT_TRUE(renderer->sprite()->getBounds(&stage).contains(x, y));
  host->click(x, y);
  host->step();
  EXPECT_FALSE(G::paused);
}

TEST_F(RealStartup, BackShowsTheExitDialog) {
  host->step();
  host->back();
  host->step();
  auto& stage = host->runtime().stage();
  auto dialog = std::dynamic_pointer_cast<rt::MovieClip>(stage.getChildAt(stage.numChildren() - 1));
  ASSERT_NE(dialog, nullptr);
  clickChild(dialog, "btn_y");
  host->step();
  EXPECT_TRUE(logged("exitAds"));
  EXPECT_TRUE(stage.contains(dialog.get()));
  clickChild(dialog, "btn_n");
  host->step();
  EXPECT_FALSE(stage.contains(dialog.get()));
  // The title goes on.
  EXPECT_EQ(stack().screens().size(), 1u);
}

}  // namespace
