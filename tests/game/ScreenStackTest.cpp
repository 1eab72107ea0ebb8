// The screen stack: changes with and without the wipe (and the snapshot it shows), pushing the
// collection over the in-round display, teardown order, screens that remove themselves while the
// stack walks them, the kill flag, and the stack's place at the bottom of the stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "G.h"
#include "Game.h"
#include "GameWorld.h"
#include "rendering/ScreenBitmap.h"
#include "rt/display.h"
#include "ui/COLLECTION.h"
#include "ui/DINER.h"
#include "ui/TRANS.h"
#include "ui/UI.h"
#include "utils/KeyInput.h"

namespace {

using Strings = std::vector<std::string>;

// A screen on an empty clip that logs its updates and its destruction, and can act while the
// stack updates it. Its clip may show a solid colour over the whole stage.
class Probe : public ui::UIEntity {
 public:
  Probe(std::string name, Strings& log, uint32_t colour = 0)
      : UIEntity(std::make_shared<rt::MovieClip>()), name_(std::move(name)), log_(log) {
    if (colour)
      gfx->addChild(
          std::make_shared<rt::Bitmap>(std::make_shared<rt::BitmapData>(700, 600, false, colour)));
  }
  void update() override {
    log_.push_back("u:" + name_);
    if (onUpdate) onUpdate();
  }
  void destroy() override {
    // Its clip is still shown while it cleans up.
    log_.push_back("d:" + name_ + (gfx->parent() ? "" : " (already off)"));
    UIEntity::destroy();
  }
  std::function<void()> onUpdate;

 private:
  std::string name_;
  Strings& log_;
};

class ScreenStackTest : public ::testing::Test {
 protected:
  void SetUp() override { world.bootServices(); }
  ui::UI& stack() { return *ui::UI::_getInstance(); }
  std::shared_ptr<Probe> probe(const std::string& name, uint32_t colour = 0) {
    return std::make_shared<Probe>(name, log, colour);
  }
  Strings clipOrder() {
    Strings out;
    for (const auto& c : stack().sprite()->children()) {
      for (const auto& s : stack().screens())
        if (s->gfx == c) out.push_back(dynamic_cast<ui::TRANS*>(s.get()) ? "TRANS" : "screen");
    }
    return out;
  }

  gametest::GameWorld world;
  Strings log;
};

TEST_F(ScreenStackTest, ChangeWithoutTransitionLeavesOneScreen) {
  stack().addUI(probe("A"));
  stack().addUI(probe("B"));
  auto c = probe("C");
  stack().changeUI(c, false);
  ASSERT_EQ(stack().screens().size(), 1u);
  EXPECT_EQ(stack().mainUI(), c);
  EXPECT_EQ(stack().topUI(), c);
  EXPECT_EQ(stack().sprite()->numChildren(), 1);
  EXPECT_EQ(stack().sprite()->getChildAt(0), c->gfx);
  EXPECT_EQ(G::screenGrab, nullptr);
  // The old screens went from the top down.
  EXPECT_EQ(log, (Strings{"d:B", "d:A"}));
}

TEST_F(ScreenStackTest, ChangeWithTransitionShowsASnapshotOfTheOldStage) {
  const uint32_t red = 0xFFFF0000, blue = 0xFF0000FF;
  stack().changeUI(probe("red", red), false);
  auto blueScreen = probe("blue", blue);
  stack().changeUI(blueScreen, true);

  ASSERT_EQ(stack().screens().size(), 2u);
  EXPECT_EQ(stack().mainUI(), blueScreen);
  EXPECT_NE(dynamic_cast<ui::TRANS*>(stack().topUI().get()), nullptr);
  EXPECT_EQ(clipOrder(), (Strings{"screen", "TRANS"}));
  // The snapshot is an opaque stage-sized picture taken before the old screen went.
  auto first = G::screenGrab;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->width(), 700);
  EXPECT_EQ(first->height(), 600);
  EXPECT_FALSE(first->transparent());
  EXPECT_EQ(first->getPixel32(350, 300), red);
  // The wipe shows that picture under its mask, below everything the wipe draws.
  auto holder =
      std::dynamic_pointer_cast<rt::DisplayObjectContainer>(stack().topUI()->gfx->getChildAt(0));
  ASSERT_NE(holder, nullptr);
  auto picture = std::dynamic_pointer_cast<rt::Bitmap>(holder->getChildAt(0));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->bitmapData(), first);
  EXPECT_EQ(holder->mask(), stack().topUI()->gfx->getChildByName("maskAnim"));

  // The next change takes a fresh picture of the stage as it is just before the change: the
  // blue screen under the wipe still showing the red one where its mask draws.
  rt::BitmapData expected(700, 600, false, 0xFFFFFFFF);
  expected.draw(world.stage());
  stack().changeUI(probe("green", 0xFF00FF00), true);
  ASSERT_NE(G::screenGrab, first);
  for (auto [x, y] : {std::pair{350, 300}, std::pair{5, 5}, std::pair{690, 590}})
    EXPECT_EQ(G::screenGrab->getPixel32(x, y), expected.getPixel32(x, y)) << x << "," << y;
  EXPECT_EQ(stack().screens().size(), 2u);
}

TEST_F(ScreenStackTest, TheWipeRemovesItselfOnItsFrameEleven) {
  auto screen = probe("new");
  stack().changeUI(screen, true);
  auto wipe = stack().topUI();
  // The frame loop updates the stack after the timelines moved.
  for (int frame = 2; frame <= 10; ++frame) {
    world.frame();
    ASSERT_EQ(wipe->gfx->currentFrame(), frame);
    ASSERT_EQ(stack().topUI(), wipe) << "frame " << frame;
  }
  world.frame();
  EXPECT_EQ(wipe->gfx->currentFrame(), 11);
  ASSERT_EQ(stack().screens().size(), 1u);
  EXPECT_EQ(stack().topUI(), screen);
  EXPECT_FALSE(stack().sprite()->contains(wipe->gfx.get()));
  // The screen below was updated once in every one of those frames.
  EXPECT_EQ(std::count(log.begin(), log.end(), "u:new"), 10);
}

TEST_F(ScreenStackTest, KillAllScreensDestroysFromTheTopWhileStillShown) {
  stack().addUI(probe("A"));
  stack().addUI(probe("B"));
  stack().addUI(probe("C"));
  stack().killAllScreens();
  EXPECT_EQ(log, (Strings{"d:C", "d:B", "d:A"}));
  EXPECT_TRUE(stack().screens().empty());
  EXPECT_EQ(stack().sprite()->numChildren(), 0);
  // Empty-stack answers.
  EXPECT_EQ(stack().mainUI(), nullptr);
  EXPECT_EQ(stack().topUI(), nullptr);
  stack().killTopScreen();
  stack().update();
}

TEST_F(ScreenStackTest, ScreensRemovingThemselvesMidUpdate) {
  // The top screen removes itself while updating: every screen is updated exactly once.
  auto a = probe("A"), b = probe("B"), t = probe("T");
  t->onUpdate = [this] { stack().killTopScreen(); };
  stack().addUI(a);
  stack().addUI(b);
  stack().addUI(t);
  stack().update();
  EXPECT_EQ(log, (Strings{"u:A", "u:B", "u:T", "d:T"}));
  EXPECT_EQ(stack().screens().size(), 2u);

  // Two self-removing screens on top of each other in one frame: the lower one takes the upper
  // one off (it is the top), then nothing further is updated or repeated.
  log.clear();
  auto t1 = probe("T1"), t2 = probe("T2");
  t1->onUpdate = [this] { stack().killTopScreen(); };
  t2->onUpdate = [this] { stack().killTopScreen(); };
  stack().addUI(t1);
  stack().addUI(t2);
  stack().update();
  EXPECT_EQ(log, (Strings{"u:A", "u:B", "u:T1", "d:T2"}));
  ASSERT_EQ(stack().screens().size(), 3u);
  log.clear();
  stack().update();
  EXPECT_EQ(log, (Strings{"u:A", "u:B", "u:T1", "d:T1"}));
  log.clear();
  stack().update();
  EXPECT_EQ(log, (Strings{"u:A", "u:B"}));
}

TEST_F(ScreenStackTest, KillFlagIsHonouredOnlyOnTheTop) {
  auto a = probe("A"), b = probe("B");
  stack().addUI(a);
  stack().addUI(b);
  a->kill = true;
  stack().update();
  EXPECT_EQ(stack().screens().size(), 2u);
  stack().update();
  EXPECT_EQ(stack().screens().size(), 2u);
  b->kill = true;
  stack().update();
  ASSERT_EQ(stack().screens().size(), 1u);
  // A becomes the top and goes at the end of the next update, after being updated.
  log.clear();
  stack().update();
  EXPECT_EQ(log, (Strings{"u:A", "d:A"}));
  EXPECT_TRUE(stack().screens().empty());
}

TEST_F(ScreenStackTest, CollectionOverTheInRoundDisplay) {
  auto diner = std::make_shared<ui::DINER>();
  stack().changeUI(diner, false);
  G::toggleCollection();
  ASSERT_EQ(stack().screens().size(), 2u);
  EXPECT_EQ(stack().topUI(), G::collectionUI);
  EXPECT_EQ(stack().mainUI(), diner);
  EXPECT_EQ(G::diner(), diner.get());
  G::toggleCollection();
  EXPECT_EQ(G::collectionUI, nullptr);
  EXPECT_EQ(stack().screens().size(), 1u);
  // Any other bottom screen is not the in-round display.
  stack().changeUI(probe("title"), false);
  EXPECT_EQ(G::diner(), nullptr);
}

TEST_F(ScreenStackTest, StackSpriteIsAtTheBottomOfTheStage) {
  // A fresh stage, made in start-up order: the document object, the game with its renderer's
  // sprite on top, then the stack.
  ui::UI::shutdown();
  Game::shutdown();
  auto& stage = world.stage();
  stage.removeChildren();
  auto document = std::make_shared<rt::Sprite>();
  stage.addChild(document);
  Game::init(stage);
  ui::UI::init(stage);
  auto renderer = std::dynamic_pointer_cast<rendering::ScreenBitmap>(G::game()->screen);
  ASSERT_NE(renderer, nullptr);
  ASSERT_EQ(stage.numChildren(), 3);
  EXPECT_EQ(stage.getChildAt(0), stack().sprite());
  EXPECT_EQ(stage.getChildAt(1), document);
  EXPECT_EQ(stage.getChildAt(2), renderer->sprite());
}

}  // namespace
