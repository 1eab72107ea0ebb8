/*
 * Checks how a clip's timeline decides which children exist, where they stand and which scripts
 * run as its playhead moves. A test defines a clip in the library from placements, labels,
 * keyframes and scripts, creates it, then moves it with gotos or ticks and looks at its children
 * and at a shared log. Most of the rules concern identity: a child keeps its instance while the
 * playhead stays within its span, is made anew when the span is entered again, and is left alone
 * once code has moved or removed it. A definition has to be in the library before the clip is
 * created.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "rt/runtime.h"
#include "rt/timeline.h"

namespace {

using rt::ClipDef;
using rt::Keyframe;
using rt::MovieClip;
using rt::Placement;

// Describes a child that the timeline makes through a factory rather than from a library symbol.
// Frames count from 1 and `last` is included in the span; 0 means no end, so "keep" with first 1
// covers all five frames of "Anim".
Placement sprite(std::string name, int depth, int first, int last = 0) {
  Placement p;
  p.name = std::move(name);
  p.depth = depth;
  p.first = first;
  p.last = last;
  // A factory, because a new sprite is needed whenever the playhead comes back into the span.
  p.make = [] { return std::make_shared<rt::Sprite>(); };
  return p;
}

// The clock is not kept at hand because these tests do not depend on time: tick() moves a clip on
// the stage by one frame even when the clock stands still.
class Timeline : public ::testing::Test {
 protected:
  Timeline() { runtime.install(); }

  // Frame scripts write "<class>:<frame>" here.
  rt::FrameScript logScript(const std::string& what) {
    return [this, what](MovieClip&) { log.push_back(what); };
  }

  // Five frames; "keep" spans all of them, "mid" only frames 2-3; labels on 1 and 3.
  void defineAnim() {
    ClipDef d;
    d.className = "Anim";
    d.totalFrames = 5;
    d.labels = {{1, "start"}, {3, "middle"}};
    d.placements = {sprite("keep", 1, 1), sprite("mid", 2, 2, 3)};
    // Frames 2 and 5 have no script, so a goto to either must leave the log as it was.
    d.scripts[1] = logScript("Anim:1");
    d.scripts[3] = logScript("Anim:3");
    d.scripts[4] = logScript("Anim:4");
    runtime.library().define(std::move(d));
  }

  rt::Runtime runtime{std::make_shared<rt::ManualClock>()};
  std::vector<std::string> log;
};

TEST_F(Timeline, CreateShowsFrameOneWithItsScriptRun) {
  defineAnim();
  auto clip = runtime.library().create("Anim");
  EXPECT_EQ(clip->currentFrame(), 1);
  EXPECT_TRUE(clip->isPlaying());
  EXPECT_EQ(clip->totalFrames(), 5);
  EXPECT_EQ(clip->className(), "Anim");
  EXPECT_NE(clip->find<rt::Sprite>("keep"), nullptr);
  // find() gives null for a child that is not there, so it is used where absence is expected;
  // "mid" does not start until frame 2.
  EXPECT_EQ(clip->find<rt::Sprite>("mid"), nullptr);
  // The script has run although the clip is on no stage: creation itself enters frame 1.
  EXPECT_EQ(log, (std::vector<std::string>{"Anim:1"}));
  EXPECT_THROW(runtime.library().create("Nope"), rt::ArgumentError);
  // The free function takes no library and uses that of the installed runtime.
  EXPECT_EQ(rt::createClip("Anim")->currentFrame(), 1);
}

TEST_F(Timeline, GotoActsAtOnceAndKeepsWhatSpansBothFrames) {
  defineAnim();
  auto clip = runtime.library().create("Anim");
  auto keep = clip->child<rt::Sprite>("keep");
  auto mine = std::make_shared<rt::Sprite>();
  keep->addChild(mine);  // state inside a kept child
  auto added = std::make_shared<rt::Sprite>();
  clip->addChild(added);  // code-added children survive every frame change
  log.clear();

  clip->gotoAndStop("middle");
  EXPECT_EQ(clip->currentFrame(), 3);
  EXPECT_FALSE(clip->isPlaying());
  auto mid = clip->child<rt::Sprite>("mid");
  EXPECT_EQ(clip->child<rt::Sprite>("keep"), keep);
  EXPECT_EQ(keep->getChildAt(0), mine);
  EXPECT_EQ(log, (std::vector<std::string>{"Anim:3"}));

  // Play resumes, but since the playhead does not move, "mid" stays the same instance and the
  // frame 3 script is not run twice.
  clip->gotoAndPlay(3);  // the frame already shown: nothing rebuilt, no script
  EXPECT_EQ(clip->child<rt::Sprite>("mid"), mid);
  EXPECT_TRUE(clip->isPlaying());
  EXPECT_EQ(log.size(), 1u);

  clip->gotoAndStop(4);
  EXPECT_EQ(clip->find<rt::Sprite>("mid"), nullptr);
  EXPECT_EQ(log.back(), "Anim:4");
  clip->gotoAndStop(2);
  // The old instance is still held by `mid`, so the new one cannot have been given the same
  // address and the comparison is sound.
  EXPECT_NE(clip->find<rt::Sprite>("mid"), mid);  // a new instance
  EXPECT_NE(clip->find<rt::Sprite>("mid"), nullptr);
  EXPECT_TRUE(clip->contains(added.get()));
  EXPECT_EQ(clip->getChildAt(clip->numChildren() - 1), added);  // still above the timeline's
}

TEST_F(Timeline, FramesClampLabelsResolveAndUnknownLabelsThrow) {
  defineAnim();
  auto clip = runtime.library().create("Anim");
  clip->gotoAndStop(0);
  EXPECT_EQ(clip->currentFrame(), 1);
  // Out of range numbers are pulled to the nearest end: 0 becomes 1 and 250 becomes 5.
  clip->gotoAndStop(250);
  EXPECT_EQ(clip->currentFrame(), 5);
  EXPECT_EQ(clip->currentLabel(), "middle");  // nearest label before
  EXPECT_EQ(clip->currentFrameLabel(), "");
  clip->gotoAndStop(2);
  EXPECT_EQ(clip->currentLabel(), "start");
  EXPECT_THROW(clip->gotoAndPlay(std::string("nowhere")), rt::ArgumentError);
  // The label is looked up before anything moves, so a failed goto leaves the clip on its frame.
  EXPECT_EQ(clip->currentFrame(), 2);

  ClipDef late;
  late.className = "Late";
  late.totalFrames = 3;
  // The first label is on frame 2, which leaves frame 1 with no label before it and so an empty
  // currentLabel().
  late.labels = {{2, "BLANK"}};
  runtime.library().define(std::move(late));
  auto l = runtime.library().create("Late");
  EXPECT_EQ(l->currentLabel(), "");
  l->nextFrame();
  EXPECT_EQ(l->currentLabel(), "BLANK");
  EXPECT_EQ(l->currentFrameLabel(), "BLANK");
}

TEST_F(Timeline, ChildrenFollowDepthAndCodeChildrenStayOnTop) {
  ClipDef d;
  d.className = "Layers";
  d.totalFrames = 3;
  // Listed out of depth order, with depth 2 arriving a frame later than its neighbours, so the
  // position must come from the depth and not from the order of listing or creation.
  d.placements = {sprite("back", 1, 1), sprite("front", 3, 1), sprite("middle", 2, 2)};
  runtime.library().define(std::move(d));
  auto clip = runtime.library().create("Layers");
  auto top = std::make_shared<rt::Sprite>();
  auto bottom = std::make_shared<rt::Sprite>();
  clip->addChild(top);
  // Puts a code child under the timeline's, shifting their indices by one. A depth used directly
  // as an index would now place "middle" wrongly.
  clip->addChildAt(bottom, 0);
  clip->gotoAndStop(2);
  std::vector<std::string> names;
  for (const auto& c : clip->children()) names.push_back(c->name());
  // The empty names belong to the two sprites added by code, one below and one above the
  // timeline's three.
  EXPECT_EQ(names, (std::vector<std::string>{"", "back", "middle", "front", ""}));
  EXPECT_EQ(clip->getChildAt(0), bottom);
  EXPECT_EQ(clip->getChildAt(4), top);
}

TEST_F(Timeline, LibrarySymbolsStartFreshAtFrameOnePlaying) {
  ClipDef inner;
  inner.className = "Inner";
  inner.totalFrames = 4;
  inner.scripts[1] = logScript("Inner:1");
  runtime.library().define(std::move(inner));
  ClipDef outer;
  outer.className = "Outer";
  outer.totalFrames = 3;
  Placement p;
  p.name = "clip";
  p.symbol = "Inner";
  // No last frame is given, so the child covers frames 2 and 3 of the outer clip.
  p.first = 2;
  outer.placements = {p};
  runtime.library().define(std::move(outer));

  auto clip = runtime.library().create("Outer");
  EXPECT_EQ(clip->find<MovieClip>("clip"), nullptr);
  clip->gotoAndStop(2);
  auto first = clip->child<MovieClip>("clip");
  EXPECT_EQ(first->currentFrame(), 1);
  EXPECT_TRUE(first->isPlaying());
  EXPECT_EQ(log, (std::vector<std::string>{"Inner:1"}));
  // Moves the inner playhead away from 1, so that a child rebuilt by the next goto would give
  // itself away by its frame.
  first->gotoAndStop(3);
  clip->gotoAndStop(3);  // spans both: same instance, same frame
  EXPECT_EQ(clip->child<MovieClip>("clip"), first);
  EXPECT_EQ(first->currentFrame(), 3);
  clip->gotoAndStop(1);
  clip->gotoAndStop(2);  // left and entered again: a new instance at frame 1
  EXPECT_NE(clip->child<MovieClip>("clip"), first);
  EXPECT_EQ(clip->child<MovieClip>("clip")->currentFrame(), 1);
}

TEST_F(Timeline, KeyframesDriveTransformsUntilCodeTakesOver) {
  ClipDef d;
  d.className = "Tween";
  d.totalFrames = 9;
  // The values are frame, x, y, the two scales, rotation, alpha, and whether to tween towards the
  // next key. The first key tweens and the second does not.
  Placement p = sprite("dot", 1, 1);
  p.keys = {Keyframe{1, 0, 0, 1, 1, 0, 1, true}, Keyframe{5, 100, 20, 2, 2, 90, 0, false},
            Keyframe{8, 7, 7, 1, 1, 0, 1, false}};
  d.placements = {p};
  runtime.library().define(std::move(d));
  auto clip = runtime.library().create("Tween");
  auto dot = clip->child<rt::Sprite>("dot");
  EXPECT_EQ(dot->x(), 0);
  // Frame 3 is halfway from 1 to 5, (3 - 1) / (5 - 1) = 0.5, so x is 50, y 10, scale 1.5, rotation
  // 45 and alpha 0.5.
  clip->gotoAndStop(3);
  EXPECT_EQ(dot->x(), 50);
  EXPECT_EQ(dot->y(), 10);
  EXPECT_EQ(dot->scaleX(), 1.5);
  EXPECT_EQ(dot->rotation(), 45);
  EXPECT_EQ(dot->alpha(), 0.5);
  clip->gotoAndStop(6);  // no tween after frame 5: holds
  EXPECT_EQ(dot->x(), 100);
  clip->gotoAndStop(8);
  EXPECT_EQ(dot->x(), 7);
  // Transforms written by the keyframes do not count as changes made by code.
  EXPECT_FALSE(dot->touchedByCode());

  dot->setX(300.5);
  // The tween would give x 25 and y 5 on frame 2. Setting x alone has detached the whole
  // transform, so y keeps the 7 of frame 8 as well.
  clip->gotoAndStop(2);
  EXPECT_EQ(dot->x(), 300.5);
  EXPECT_EQ(dot->y(), 7);  // the whole transform stays where it was
}

// A child that shows its frame keeps one instance over its span and is told every frame the clip
// enters, by playing or by a goto, the frame it was made on included.
TEST_F(Timeline, AShowingChildIsToldEachFrameItsClipEnters) {
  ClipDef d;
  d.className = "Strip";
  d.totalFrames = 6;
  Placement p = sprite("still", 1, 2, 5);
  p.show = [this](rt::DisplayObject& o, int frame) {
    log.push_back(o.name() + ":" + std::to_string(frame));
  };
  d.placements = {p};
  runtime.library().define(std::move(d));
  auto clip = runtime.library().create("Strip");
  // Only clips on the stage advance with a tick, which the next steps rely on.
  runtime.stage().addChild(clip);
  // Frame 1 lies before the span, so the child does not exist yet and has nothing to show.
  EXPECT_TRUE(log.empty());
  runtime.tick();  // frame 2: made and told
  auto still = clip->child<rt::Sprite>("still");
  runtime.tick();
  clip->gotoAndStop(5);
  // Going backwards within the span tells the child again, with the same instance.
  clip->gotoAndStop(3);
  EXPECT_EQ(log, (std::vector<std::string>{"still:2", "still:3", "still:5", "still:3"}));
  EXPECT_EQ(clip->child<rt::Sprite>("still"), still);
  clip->gotoAndStop(6);  // past the span: gone, and nothing is told
  EXPECT_EQ(clip->find<rt::Sprite>("still"), nullptr);
  EXPECT_EQ(log.size(), 4u);
}

TEST_F(Timeline, ScriptsThatGotoRunTheTargetsScriptAndLoopsAreCut) {
  ClipDef d;
  d.className = "Loop";
  d.totalFrames = 6;
  d.scripts[2] = [this](MovieClip& m) {
    log.push_back("2");
    // The goto runs the script of frame 5 from inside that of frame 2, and that script's stop()
    // has the last word: the clip ends on 5, not playing.
    m.gotoAndPlay(5);
  };
  d.scripts[5] = [this](MovieClip& m) {
    log.push_back("5");
    m.stop();
  };
  d.scripts[6] = [](MovieClip& m) { m.gotoAndPlay(3); };
  d.scripts[3] = [](MovieClip& m) { m.gotoAndPlay(6); };  // 3 <-> 6 for ever
  runtime.library().define(std::move(d));
  auto clip = runtime.library().create("Loop");
  clip->gotoAndPlay(2);
  EXPECT_EQ(log, (std::vector<std::string>{"2", "5"}));
  EXPECT_EQ(clip->currentFrame(), 5);
  EXPECT_FALSE(clip->isPlaying());

  clip->gotoAndPlay(3);  // ends, with a log line, instead of overflowing the stack
  EXPECT_FALSE(runtime.log().lines().empty());
}

TEST_F(Timeline, AddFrameScriptAndChildrenTakenByCode) {
  defineAnim();
  auto clip = runtime.library().create("Anim");
  // The index counts from 0 here, unlike the gotos: 1 means frame 2 and 3 means frame 4.
  clip->addFrameScript(1, logScript("added:2"));
  clip->addFrameScript(3, nullptr);  // removes the frame-4 script
  log.clear();
  clip->gotoAndStop(2);
  clip->gotoAndStop(4);
  EXPECT_EQ(log, (std::vector<std::string>{"added:2"}));

  clip->gotoAndStop(2);
  auto mid = clip->child<rt::Sprite>("mid");
  clip->removeChild(mid);  // code took it away: not put back while its span lasts
  clip->gotoAndStop(3);
  EXPECT_EQ(clip->find<rt::Sprite>("mid"), nullptr);
  // Frame 5 is outside the 2 to 3 span. Leaving the span ends the effect of the removal, so
  // entering it again makes a new child.
  clip->gotoAndStop(5);
  clip->gotoAndStop(2);
  EXPECT_NE(clip->find<rt::Sprite>("mid"), nullptr);

  auto moved = clip->child<rt::Sprite>("keep");
  auto elsewhere = std::make_shared<rt::Sprite>();
  elsewhere->addChild(moved);  // reparented away: same rule
  // "keep" spans the whole clip, so no goto leaves its span, and the timeline neither makes a
  // replacement nor takes the sprite back from its new parent.
  clip->gotoAndStop(3);
  EXPECT_EQ(clip->find<rt::Sprite>("keep"), nullptr);
  EXPECT_EQ(moved->parent(), elsewhere.get());
}

}  // namespace
