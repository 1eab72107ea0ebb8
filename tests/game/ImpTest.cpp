// The imp: speech bubble and its time, lip-sync, jumps that hold the speech, sucking under talk.
#include <gtest/gtest.h>

#include <string>

#include "PeopleWorld.h"
#include "entities/Imp.h"

namespace {

class ImpTest : public gametest::PeopleWorld {
 protected:
  void SetUp() override {
    PeopleWorld::SetUp();
    imp = std::make_unique<entities::Imp>();
  }
  std::shared_ptr<rt::MovieClip> bubble() { return at("impSpeech"); }
  // One frame of the program with the imp updated in it, as the player does.
  void frame() {
    host->step(1);
    imp->update();
  }
  std::unique_ptr<entities::Imp> imp;
};

TEST_F(ImpTest, IsTheImpOfTheCookClip) {
  EXPECT_EQ(imp->gfx, at("player.imp"));
  imp->appear();
  EXPECT_EQ(imp->gfx->currentLabel(), "appear");
  EXPECT_TRUE(imp->gfx->isPlaying());
}

TEST_F(ImpTest, BubbleSizeAndSpeechTimeFollowTheTextLength) {
  struct Row {
    std::string text;
    int frame, frames;
  } rows[] = {{std::string(30, 'a'), 1, 300},
              {std::string(31, 'a'), 2, 310},
              // one UTF-16 unit per typographic apostrophe, not three bytes
              {"It\u2019s", 1, 40}};
  for (const auto& r : rows) {
    imp->speak(r.text);
    EXPECT_TRUE(bubble()->visible());
    EXPECT_EQ(bubble()->currentFrame(), r.frame);
    EXPECT_EQ(text("impSpeech.txt"), r.text);
    EXPECT_EQ(imp->_speakC, r.frames);
    for (int i = 1; i < r.frames; ++i) imp->update();
    EXPECT_TRUE(bubble()->visible()) << r.text;
    EXPECT_EQ(imp->gfx->currentLabel(), "talk");
    imp->update();
    EXPECT_FALSE(bubble()->visible()) << r.text;
    EXPECT_EQ(text("impSpeech.txt"), "");
    EXPECT_EQ(imp->gfx->currentLabel(), "idle");
  }
}

TEST_F(ImpTest, SilentVoiceTalksWithTheMouthClosed) {
  imp->speak("Hello there");
  imp->update();
  EXPECT_EQ(imp->gfx->currentLabel(), "talk");
  EXPECT_EQ(imp->gfx->child<rt::MovieClip>("clip")->currentFrame(), 1);
  EXPECT_EQ(imp->_screamC, -1);
}

TEST_F(ImpTest, AnEmptyTextStaysUpUntilSpeakEnd) {
  imp->speak("");
  for (int i = 0; i < 50; ++i) imp->update();
  EXPECT_TRUE(bubble()->visible());
  imp->speakEnd();
  EXPECT_FALSE(bubble()->visible());
}

TEST_F(ImpTest, ASecondRemarkReplacesTheFirstAndRestartsTheCount) {
  imp->speak(std::string(40, 'x'));
  for (int i = 0; i < 100; ++i) imp->update();
  imp->speak("short");
  EXPECT_EQ(text("impSpeech.txt"), "short");
  EXPECT_EQ(bubble()->currentFrame(), 1);
  EXPECT_EQ(imp->_speakC, 50);
}

TEST_F(ImpTest, AJumpHoldsTheSpeechUntilItsAnimationEnds) {
  imp->speak("abc");
  imp->update();
  ASSERT_EQ(imp->_speakC, 29);
  imp->jump();
  EXPECT_EQ(imp->gfx->currentLabel(), "jump");
  auto inner = imp->gfx->child<rt::MovieClip>("clip");
  int frames = 0;
  while (imp->_jumping && frames < 500) {
    frame();
    ++frames;
    if (imp->_jumping) {
      EXPECT_EQ(imp->_speakC, 29);
    }
  }
  ASSERT_FALSE(imp->_jumping);
  EXPECT_EQ(frames, inner->totalFrames() - 1);
  EXPECT_EQ(imp->gfx->currentLabel(), "idle");
  imp->update();
  EXPECT_EQ(imp->_speakC, 28);
  EXPECT_EQ(imp->gfx->currentLabel(), "talk");
}

TEST_F(ImpTest, AnAppearanceDuringAJumpEndsTheJumpWhenTheImpHasAppeared) {
  // A punch just before the round's imp comes on: the jump now waits for the appearance, which
  // shows all its frames in step with its label and ends with it. The round starts it by a timer
  // between frames; the tutorial from the frame's update.
  for (const bool byTimer : {false, true}) {
    SCOPED_TRACE(byTimer ? "by its timer" : "called");
    imp->idle();
    imp->jump();
    if (byTimer)
      rt::setTimeout([this] { imp->appear(); }, 50);
    else
      imp->appear();
    int frames = 0, appearedAt = -1, lastShown = 0;
    while (imp->_jumping && frames < 500) {
      host->step(1);
      ++frames;
      if (imp->gfx->currentLabel() == "appear") {
        if (appearedAt < 0) appearedAt = frames;
        auto inner = imp->gfx->child<rt::MovieClip>("clip");
        EXPECT_EQ(inner->currentFrame(), imp->gfx->currentFrame() - 1) << "frame " << frames;
        lastShown = inner->currentFrame();
      }
      ASSERT_NO_THROW(imp->update()) << "frame " << frames;
    }
    ASSERT_FALSE(imp->_jumping);
    EXPECT_EQ(lastShown, 50);
    // Idle again on the frame the label ends: the parent went from its frame 3 to 51.
    EXPECT_EQ(frames - appearedAt, 48);
    EXPECT_EQ(imp->gfx->currentLabel(), "idle");
  }
}

TEST_F(ImpTest, TalkShowsOverSuckingAndSuckingComesBackAfter) {
  imp->suck();
  imp->update();
  EXPECT_EQ(imp->gfx->currentLabel(), "suck");
  imp->speak("hi");
  imp->update();
  EXPECT_EQ(imp->gfx->currentLabel(), "talk");
  for (int i = 0; i < 19; ++i) imp->update();
  EXPECT_EQ(imp->gfx->currentLabel(), "idle");
  EXPECT_TRUE(imp->_sucking);
  imp->update();
  EXPECT_EQ(imp->gfx->currentLabel(), "suck");
  imp->endSuck();
  EXPECT_EQ(imp->gfx->currentLabel(), "idle");
  imp->update();
  EXPECT_EQ(imp->gfx->currentLabel(), "idle");
}

}  // namespace
