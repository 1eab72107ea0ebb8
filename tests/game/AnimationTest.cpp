// Sprite-sheet animations: how a sheet is cut into frames, where each frame lies (also
// mirrored), and how sequences step on the frame clock: one step per update at most, the
// overshoot dropped, a non-looping run holding its last frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "rendering/Animation.h"
#include "rendering/SimpleGraphic.h"
#include "rt/runtime.h"
#include "utils/Cycle.h"
#include "utils/Time.h"

namespace {

using rendering::Animation;

std::shared_ptr<rt::BitmapData> sheet(int w, int h) {
  return std::make_shared<rt::BitmapData>(w, h, true, 0);
}

TEST(Animation, SheetGeometry) {
  struct Row {
    int w, h, fw, fh;
    int frame;
    int xDir;
    int32_t total;
    double rectX, rectY, offX, offY;
  };
  const Row rows[] = {
      // No frame size: squares of the sheet's height in one row.
      {300, 50, 0, 0, 5, 1, 6, 250, 0, -25, -25},
      {300, 90, 30, 30, 13, 1, 30, 90, 30, -15, -15},
      // Mirrored: the columns of each row run the other way.
      {300, 90, 30, 30, 13, -1, 30, 180, 30, -15, -15},
      {300, 90, 30, 30, 0, -1, 30, 270, 0, -15, -15},
      // An odd frame size centres on its integer half.
      {302, 151, 151, 151, 1, 1, 2, 151, 0, -75, -75},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.w << "x" << r.h << " frame " << r.frame);
    Animation a(nullptr, r.fw, r.fh, sheet(r.w, r.h));
    a.flipX(r.xDir);
    a.setFrame(r.frame);
    EXPECT_EQ(a.totalFrames(), r.total);
    EXPECT_EQ(a.rect, rt::Rectangle(r.rectX, r.rectY, r.fw ? r.fw : r.h, r.fh ? r.fh : r.h));
    EXPECT_EQ(a.offset, rt::Point(r.offX, r.offY));
  }

  // A whole picture centres with an arithmetic shift of its negated size.
  rendering::SimpleGraphic even(nullptr, sheet(150, 150));
  rendering::SimpleGraphic odd(nullptr, sheet(151, 151));
  EXPECT_EQ(even.offset, rt::Point(-75, -75));
  EXPECT_EQ(odd.offset, rt::Point(-76, -76));
  EXPECT_EQ(odd.rect, rt::Rectangle(0, 0, 151, 151));
}

TEST(Animation, SequencesFromEveryKindOfFrameList) {
  Animation a(nullptr, 10, 10, sheet(40, 20));
  a.addSequence("all");
  a.addSequence("one", 7);
  a.addSequence("list", std::vector<int32_t>{3, 1});
  a.addSequence("code", std::string("0-15"), 2);
  a.addSequence("zero", std::string("1-2"), 0);
  a.play("all");
  EXPECT_EQ(a.currentSequence()->frames, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
  a.play("list");
  EXPECT_EQ(a.currentSequence()->frames, (std::vector<int32_t>{3, 1}));
  EXPECT_EQ(a.frame(), 3);
  a.play("code");
  EXPECT_EQ(a.currentSequence()->maxIndex, 16);
  EXPECT_DOUBLE_EQ(a.currentSequence()->frameDuration, 2.0 / 45);
  a.play("zero");  // ticks of 0 or below count as 1
  EXPECT_DOUBLE_EQ(a.currentSequence()->frameDuration, 1.0 / 45);

  // One frame is a still picture: shown, finished, not animating.
  a.play("one");
  EXPECT_EQ(a.frame(), 7);
  EXPECT_TRUE(a.finished());
}

class AnimationClock : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime.install();
    utils::Time::clear();
    utils::Time::update();  // the first frame has no elapsed time
  }
  void TearDown() override { utils::Time::clear(); }
  // One frame of `ms` milliseconds, then the animation's update. Whole milliseconds keep the
  // frame clock's steps exact (at 45 Hz its integer timer alternates 22 and 23 ms).
  void step(Animation& a, double ms = 25) {
    clock->advance(ms);
    utils::Time::update();
    a.update();
  }

  std::shared_ptr<rt::ManualClock> clock = std::make_shared<rt::ManualClock>();
  rt::Runtime runtime{clock};
};

TEST_F(AnimationClock, NewAnimationStandsStillUntilPlayed) {
  Animation a(nullptr, 10, 10, sheet(40, 10));
  a.addSequence("run");
  step(a);
  step(a);
  EXPECT_EQ(a.frame(), 0);
  EXPECT_TRUE(a.finished());
}

TEST_F(AnimationClock, NonLoopingRunEndsOnItsLastFrameWithOneCallback) {
  Animation a(nullptr, 10, 10, sheet(40, 10));
  int calls = 0;
  a.addSequence("run", std::vector<int32_t>{2, 1, 3}, 2, false, [&] { ++calls; });
  a.play("run");
  std::vector<int32_t> shown;
  for (int i = 0; i < 8; ++i) {
    step(a, 30);
    shown.push_back(a.frame());
  }
  // Two ticks (44.4 ms) per frame on 30 ms frames; the step past the last frame runs the
  // callback.
  EXPECT_EQ(shown, (std::vector<int32_t>{2, 1, 1, 3, 3, 3, 3, 3}));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(a.finished());
  EXPECT_EQ(a.rect.x, 30);
}

TEST_F(AnimationClock, LoopingRunWrapsAndLongFramesStepOnce) {
  Animation a(nullptr, 10, 10, sheet(40, 10));
  a.addSequence("spin", std::string("0-2"), 1, true);
  a.play("spin");
  std::vector<int32_t> shown;
  for (int i = 0; i < 4; ++i) {
    step(a);
    shown.push_back(a.frame());
  }
  EXPECT_EQ(shown, (std::vector<int32_t>{1, 2, 0, 1}));
  // A two-second frame (a pause) still moves one frame only.
  step(a, 2000);
  EXPECT_EQ(a.frame(), 2);
}

TEST_F(AnimationClock, NoRestartKeepsARunningSequenceButRestartsAFinishedOne) {
  Animation a(nullptr, 10, 10, sheet(40, 10));
  a.addSequence("run", std::string("0-3"), 1, false);
  a.play("run");
  step(a);
  step(a);
  a.play("run", 0, true);
  EXPECT_EQ(a.seqIndex(), 2);
  for (int i = 0; i < 3; ++i) step(a);
  ASSERT_TRUE(a.finished());
  a.play("run", 1, true);
  EXPECT_EQ(a.frame(), 1);
  EXPECT_FALSE(a.finished());
}

TEST_F(AnimationClock, CycleStepsWhenTheThresholdIsReached) {
  utils::Cycle cycle({4, 5}, 0.1);
  EXPECT_EQ(cycle.update(0.06), 4);
  EXPECT_EQ(cycle.update(0.06), 5);
  EXPECT_EQ(cycle.update(0.06), 5);  // the 0.12 was reset, not carried
  EXPECT_EQ(cycle.update(0.06), 4);

  Animation a(nullptr, 10, 10, sheet(40, 10));
  a.addCycle("blink", std::string("3,1"), 0.1);
  a.updateCycle("blink", 0.2);
  EXPECT_EQ(a.frame(), 1);
  EXPECT_EQ(a.rect.x, 10);
}

// A used animation made over for a new picture is what a new animation over it would be: no
// sequence, cycle, rotation, frame or run of its old life shows through.
TEST_F(AnimationClock, AReusedAnimationIsANewOne) {
  Animation used(nullptr, 10, 10, sheet(40, 20));
  used.addSequence("particleAnim", std::string("0-7"), 1, false, [] {});
  used.addSequence("other", 3);
  used.addCycle("blink", std::string("3,1"), 0.1);
  used.addRotation(std::vector<int32_t>{0, 1, 2, 3});
  used.play("particleAnim", 2);
  step(used);
  used.setCenter(1, 2);
  used.rotationLOD = 3;

  auto picture = sheet(90, 30);
  used.reuse(nullptr, 0, 0, picture);
  Animation fresh(nullptr, 0, 0, picture);
  auto same = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(used.pixels, fresh.pixels);
    EXPECT_EQ(used.rect, fresh.rect);
    EXPECT_EQ(used.offset, fresh.offset);
    EXPECT_EQ(used.rotationLOD, fresh.rotationLOD);
    EXPECT_EQ(used.width(), fresh.width());
    EXPECT_EQ(used.totalFrames(), fresh.totalFrames());
    EXPECT_EQ(used.frame(), fresh.frame());
    EXPECT_EQ(used.finished(), fresh.finished());
    EXPECT_EQ(used.currentID(), fresh.currentID());
    EXPECT_EQ(used.seqIndex(), fresh.seqIndex());
    EXPECT_EQ(used.getCycle("blink"), nullptr);
    EXPECT_EQ(used.currentSequence() == nullptr, fresh.currentSequence() == nullptr);
    if (used.currentSequence() && fresh.currentSequence()) {
      EXPECT_EQ(used.currentSequence()->frames, fresh.currentSequence()->frames);
      EXPECT_EQ(used.currentSequence()->loop, fresh.currentSequence()->loop);
      EXPECT_EQ(static_cast<bool>(used.currentSequence()->finishCallBack),
                static_cast<bool>(fresh.currentSequence()->finishCallBack));
    }
  };
  same("made over");
  used.play("other");  // gone with its old life: nothing to play
  same("an old sequence played");
  for (Animation* a : {&used, &fresh}) {
    a->addSequence("particleAnim", 2);
    a->play("particleAnim");
  }
  same("a sequence of the old name added again");
  for (Animation* a : {&used, &fresh}) {
    a->addSequence("walk", std::string("1-2"), 1, true);
    a->play("walk");
    step(*a);
  }
  same("a new sequence run");
}

}  // namespace
