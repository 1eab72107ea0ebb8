/*
 * Drives a runtime frame by frame on a clock that moves when a test moves it, and checks what a
 * tick does and in what order. Input goes in through post() and is acted on by the next tick();
 * listeners, timeouts, drains and frame scripts append text to one shared log, so comparing the
 * whole log checks order, count and absence together. Clips are defined in the runtime's library
 * before they are created. install() has to come before free functions such as rt::setTimeout are
 * used, because they take no runtime and reach the installed one. The content fault and service
 * tests build their own runtimes, the former because a faulted runtime cannot be ticked again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "CaughtErrors.h"
#include "rt/keyboard.h"
#include "rt/runtime.h"

namespace {

using rt::Event;
using rt::InputEvent;
using rt::MouseEvent;
using rt::MovieClip;

// Serves by its address, as the key of a listener; the value is not read. Tests that need several
// keys declare several local chars, since distinct objects have distinct addresses.
const char kKey = 0;

// Member order matters here: the clock is built before the runtime that takes it, and the stage
// reference is bound once the runtime exists.
class Tick : public ::testing::Test {
 protected:
  // rt::setTimeout and the other free functions name no runtime, so this one has to be installed
  // before a test body calls them.
  Tick() { runtime.install(); }

  // One frame at 45 per second on the virtual clock.
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      // The clock moves before the tick, so the tick already sees the new time: about 22.2 ms per
      // step.
      clock->advance(1000.0 / 45);
      runtime.tick();
    }
  }

  // A clip of `frames` frames whose scripts log "<name>:<frame>".
  void defineClip(const std::string& name, int frames, std::vector<int> scripted,
                  bool stopOnFirst = false) {
    rt::ClipDef d;
    d.className = name;
    d.totalFrames = frames;
    for (int f : scripted) {
      // Frames count from 1. The name and frame number are copied into the script, which runs long
      // after this call has returned; `this` gives it the log. With stopOnFirst the clip halts
      // itself on frame 1, both when it is created and when it wraps back there.
      d.scripts[f] = [this, name, f, stopOnFirst](MovieClip& m) {
        log.push_back(name + ":" + std::to_string(f));
        if (stopOnFirst && f == 1) m.stop();
      };
    }
    runtime.library().define(std::move(d));
  }

  // Makes a listener that ignores its event and logs a fixed text. The text is copied into the
  // callback, while the key is kept as an address, so a local char used as a key should live as
  // long as the listener may be called.
  rt::Listener record(const void* key, std::string text) {
    return rt::listen(&log, key, [this, text](Event&) { log.push_back(text); });
  }

  std::shared_ptr<rt::ManualClock> clock = std::make_shared<rt::ManualClock>();
  rt::Runtime runtime{clock};
  rt::Stage& stage = runtime.stage();
  std::vector<std::string> log;
};

TEST_F(Tick, PhasesRunInOrder) {
  // Only frame 2 has a script, so creating the clip on frame 1 logs nothing and the one expected
  // "Banner:2" comes from the tick.
  defineClip("Banner", 3, {2});
  auto banner = stage.addChild(runtime.library().create("Banner"));
  auto clip = std::static_pointer_cast<MovieClip>(banner);
  const char a = 0, b = 0, c = 0, d = 0;
  stage.addEventListener(rt::KeyboardEvent::KEY_DOWN, record(&a, "key"));
  stage.addEventListener(Event::ACTIVATE, record(&b, "activate"));
  runtime.application().addEventListener(Event::ACTIVATE, record(&b, "app activate"));
  runtime.application().addEventListener(rt::KeyboardEvent::KEY_DOWN, record(&c, "app key"));
  // Reads the playhead from inside the event: it is already on frame 2 while that frame's script
  // has not run yet. The advance thus comes before enterFrame and the scripts after it.
  stage.addEventListener(Event::ENTER_FRAME, rt::listen(&log, &d, [&](Event&) {
                           log.push_back("enterFrame at " + std::to_string(clip->currentFrame()));
                         }));
  // A delay of 0 is due in the very next tick, after the input events and ahead of the drains.
  rt::setTimeout([this] { log.push_back("timeout"); }, 0);
  runtime.addDrain([this] { log.push_back("drain"); });

  runtime.post({InputEvent::Kind::KeyDown, 0, 0, rt::Keyboard::SPACE});
  runtime.post({InputEvent::Kind::Activate});  // activation goes first whatever its place
  step();
  // The two targets are served in opposite orders: activation reaches the application before the
  // stage, a key reaches the stage before the application.
  EXPECT_EQ(log, (std::vector<std::string>{"app activate", "activate", "key", "app key", "timeout",
                                           "drain", "enterFrame at 2", "Banner:2"}));
}

TEST_F(Tick, EnterFrameReachesEachListeningObjectOnce) {
  auto doc = std::make_shared<rt::Sprite>();
  stage.addChild(doc);
  const char k1 = 0, k2 = 0, k3 = 0;
  stage.addEventListener(Event::ENTER_FRAME, record(&k1, "stage"));
  // A capture listener on the stage stays silent, because the stage is itself the target of its
  // enterFrame and has no capture phase there.
  stage.addEventListener(Event::ENTER_FRAME, record(&k2, "stage capture"), true);
  doc->addEventListener(Event::ENTER_FRAME, record(&k3, "doc"));
  // Registering the same object twice must still give one "doc" line per frame.
  runtime.addEnterFrameListener(doc);
  runtime.addEnterFrameListener(doc);
  step();
  EXPECT_EQ(log, (std::vector<std::string>{"stage", "doc"}));
  log.clear();
  stage.removeChild(doc);
  // The test lets go of its pointer after the stage has. Were the registration an owning one, the
  // sprite would live on and could log "doc" again in the next step.
  doc.reset();  // a dropped listener object is forgotten
  step();
  EXPECT_EQ(log, (std::vector<std::string>{"stage"}));
}

TEST_F(Tick, NewClipsShowFrameOneOnceAndOnlyStageClipsAdvance) {
  defineClip("Anim", 4, {});
  auto early =
      std::static_pointer_cast<MovieClip>(stage.addChild(runtime.library().create("Anim")));
  auto offStage = runtime.library().create("Anim");
  std::shared_ptr<MovieClip> fresh;
  // The clip is made while the tick is handling input. It must still show frame 1 when that tick
  // ends, or its first frame would never be drawn.
  stage.addEventListener(rt::KeyboardEvent::KEY_DOWN, rt::listen(&log, &kKey, [&](Event&) {
                           fresh = runtime.library().create("Anim");
                           stage.addChild(fresh);
                         }));
  runtime.post({InputEvent::Kind::KeyDown, 0, 0, rt::Keyboard::A});
  step();
  EXPECT_EQ(early->currentFrame(), 2);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->currentFrame(), 1);  // made in this tick's event slot
  step();
  EXPECT_EQ(fresh->currentFrame(), 2);
  // Two ticks have passed, yet this clip was not added to the stage and so has not moved from
  // frame 1.
  EXPECT_EQ(offStage->currentFrame(), 1);
}

TEST_F(Tick, WrapRunsFrameOneScriptAndNestedClipsAdvanceIndependently) {
  // Prop stops itself on frame 1, so it stands still from creation until code plays it, and stops
  // again when it wraps.
  defineClip("Prop", 3, {1}, /*stopOnFirst=*/true);
  rt::ClipDef holder;
  holder.className = "Holder";
  holder.totalFrames = 5;
  rt::Placement p;
  p.name = "prop";
  p.symbol = "Prop";
  holder.placements = {p};
  runtime.library().define(std::move(holder));

  auto outer =
      std::static_pointer_cast<MovieClip>(stage.addChild(runtime.library().create("Holder")));
  auto prop = outer->child<MovieClip>("prop");
  EXPECT_FALSE(prop->isPlaying());  // its frame-1 script stopped it
  // Drops the "Prop:1" logged at creation, so that the one expected later can only come from the
  // wrap.
  log.clear();
  // The goto moves the playhead at once. The first step then takes it from 2 to 3, and the second
  // from 3 back to 1, where the script runs and stops it.
  prop->gotoAndPlay(2);  // a banner played from 2 runs to its end and wraps onto its stop
  step();
  EXPECT_EQ(outer->currentFrame(), 2);
  EXPECT_EQ(prop->currentFrame(), 3);
  step();
  EXPECT_EQ(prop->currentFrame(), 1);
  EXPECT_FALSE(prop->isPlaying());
  EXPECT_EQ(log, (std::vector<std::string>{"Prop:1"}));
  // The holder stood on frame 3 after two steps; three more take it through 4 and 5 to 1. Its
  // placement covers both sides of the wrap, so the child is the same instance and keeps its
  // stopped state.
  step(3);
  EXPECT_EQ(outer->currentFrame(), 1);  // the holder wrapped on its own
  EXPECT_EQ(outer->child<MovieClip>("prop"), prop);
  EXPECT_EQ(prop->currentFrame(), 1);
}

// A child the timeline places is on its parent when its first frame's script runs, and that
// script runs after its parent's: at once when code made or moved the parent, in the script phase
// when the parent's timeline moved on by itself.
TEST_F(Tick, PlacedChildrenStartOnTheirParentAfterItsScript) {
  // "Parent" places "Kid" from frame 2, and "Kid" places "Grand" on its first frame; "Early"
  // places "Kid" on frame 1.
  auto logWhere = [this](const std::string& name, int frame) {
    return [this, name, frame](MovieClip& m) {
      // The cast gives null both for a clip without a parent and for one whose parent is the
      // stage, which is why m.parent() is tested again to tell the two apart.
      auto* parent = dynamic_cast<MovieClip*>(m.parent());
      log.push_back(name + ":" + std::to_string(frame) + " on " +
                    (parent       ? parent->className()
                     : m.parent() ? "stage"
                                  : "nothing"));
    };
  };
  auto define = [&](const std::string& name, int frames, int scripted, const std::string& kid,
                    int kidFrom) {
    rt::ClipDef d;
    d.className = name;
    d.totalFrames = frames;
    d.scripts[scripted] = logWhere(name, scripted);
    // An empty kid name means no placement, and kidFrom is then ignored, as for "Grand".
    if (!kid.empty()) {
      rt::Placement p;
      p.name = kid;
      p.symbol = kid;
      p.first = kidFrom;
      d.placements = {p};
    }
    runtime.library().define(std::move(d));
  };
  define("Grand", 3, 1, "", 0);
  define("Kid", 3, 1, "Grand", 1);
  // Parent's script and its Kid both belong to frame 2, so nothing is logged until the playhead
  // gets there, however it is moved.
  define("Parent", 3, 2, "Kid", 2);
  define("Early", 3, 1, "Kid", 1);
  const char enterKey = 0;
  stage.addEventListener(Event::ENTER_FRAME, record(&enterKey, "enterFrame"));

  // One way for children to come into being, run against a new Parent standing on frame 1, with
  // the full log it must leave.
  struct Row {
    const char* how;
    std::function<void()> act;
    std::vector<std::string> expected;
  };
  // Declared ahead of the rows because their actions capture it by reference; the loop fills it
  // before it calls act().
  std::shared_ptr<MovieClip> parent;
  // Only the first row passes through a tick, so only it logs "enterFrame", ahead of the scripts
  // held back for the script phase. In the other two the scripts run inside the call itself.
  // "Early:1 on nothing" shows that create() runs the frame 1 script before addChild() has given
  // the clip a parent.
  const Row rows[] = {
      {"its timeline advances",
       [&] { step(); },
       {"enterFrame", "Parent:2 on stage", "Kid:1 on Parent", "Grand:1 on Kid"}},
      {"code moves it",
       [&] { parent->gotoAndStop(2); },
       {"Parent:2 on stage", "Kid:1 on Parent", "Grand:1 on Kid"}},
      {"code makes it",
       [&] { stage.addChild(runtime.library().create("Early")); },
       {"Early:1 on nothing", "Kid:1 on Early", "Grand:1 on Kid"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.how);
    parent =
        std::static_pointer_cast<MovieClip>(stage.addChild(runtime.library().create("Parent")));
    // Clears what the previous row's closing step left behind, so the comparison covers this row's
    // action alone.
    log.clear();
    row.act();
    EXPECT_EQ(log, row.expected);
    // Started once: the next frame runs no first-frame script again.
    log.clear();
    step();
    // The parent's name in the text matters in the last row: the waiting Parent reaches frame 2 in
    // this step and logs "Kid:1 on Parent", which is not the "Kid:1 on Early" being counted.
    EXPECT_EQ(std::count(log.begin(), log.end(), row.expected[1]), 0);
    // Takes the row's clips off the stage, so they do not advance and log during the next row.
    stage.removeChildren();
  }
}

TEST_F(Tick, AScriptIsSkippedWhenThePlayheadMovedAfterTheAdvance) {
  defineClip("Meter", 6, {2, 5});
  auto clip =
      std::static_pointer_cast<MovieClip>(stage.addChild(runtime.library().create("Meter")));
  // The tick moves the clip from 1 to 2, then this handler sends it to 5, whose script runs at
  // once. By the script phase the playhead has left frame 2, so "Meter:2" is dropped, and
  // "Meter:5" is not run a second time.
  stage.addEventListener(Event::ENTER_FRAME,
                         rt::listen(&log, &kKey, [&](Event&) { clip->gotoAndStop(5); }));
  step();
  EXPECT_EQ(log, (std::vector<std::string>{"Meter:5"}));
}

TEST_F(Tick, TimeoutsFireByDueTimeThenCreationOnTheIntegerTimer) {
  testsupport::allowCaughtErrors();  // one timeout throws on purpose
  // Due times are counted from the whole-millisecond timer: 10 + 100 gives 110, not 110.9.
  clock->set(10.9);                  // getTimer() reads 10
  rt::setTimeout([this] { log.push_back("b 100"); }, 100);
  // The fraction is cut off, so this one is also due at 110 and ties with "b 100". Creation order
  // settles the tie; with 100.7 kept it would not be due yet at 110.
  rt::setTimeout([this] { log.push_back("c 100"); }, 100.7);  // whole milliseconds
  rt::setTimeout([this] { log.push_back("a 50"); }, 50);
  // It would have been due at 30, before the others, so its absence from the log comes from
  // clearTimeout() and not from the clock.
  uint32_t cancelled = rt::setTimeout([this] { log.push_back("never"); }, 20);
  runtime.timers().clearTimeout(cancelled);
  // Due at 40, ahead of "a 50" in the same tick. That "a 50" is logged all the same shows that the
  // exception does not end the run of timeouts.
  rt::setTimeout([] { throw std::runtime_error("timeout failed"); }, 30);

  clock->set(109.99);  // getTimer() 109: not yet due
  runtime.tick();
  EXPECT_EQ(log, (std::vector<std::string>{"a 50"}));
  clock->set(110);
  runtime.tick();
  EXPECT_EQ(log, (std::vector<std::string>{"a 50", "b 100", "c 100"}));
  // Timeouts that ran, threw or were cleared have all left the queue.
  EXPECT_EQ(runtime.timers().pending(), 0u);
  ASSERT_EQ(runtime.log().lines().size(), 1u);  // the failing one was logged
}

// What a timeout holds is released once: after it ran, or with the timeout when it never runs;
// a callable too large to keep inside is kept on the heap and behaves the same.
TEST_F(Tick, TimeoutsLetGoOfWhatTheyHoldOnce) {
  auto small = std::make_shared<int>(1);
  auto large = std::make_shared<int>(2);
  auto never = std::make_shared<int>(3);
  std::array<double, 16> padding{};  // well past what a timeout keeps inside
  // The last element is set so that the callback can prove the whole array came through: 2 + 7 is
  // logged as "large 9".
  padding[15] = 7;
  rt::setTimeout([this, small] { log.push_back("small " + std::to_string(*small)); }, 10);
  rt::setTimeout(
      [this, large, padding] {
        log.push_back("large " + std::to_string(*large + static_cast<int>(padding[15])));
      },
      10);
  uint32_t cancelled = rt::setTimeout([never] { (void)never; }, 10);
  // Calling an empty std::function throws std::bad_function_call, so the emptiness has to be
  // noticed before the call. The entry still counts as pending until it is due.
  rt::setTimeout(std::function<void()>(), 10);  // an empty callable is kept and does nothing
  // One owner is this test and the other the waiting callback; a leftover copy made on the way
  // into the queue would give 3.
  EXPECT_EQ(small.use_count(), 2);
  EXPECT_EQ(large.use_count(), 2);
  runtime.timers().clearTimeout(cancelled);
  // Clearing releases the capture immediately, without waiting for a tick or for the due time.
  EXPECT_EQ(never.use_count(), 1);
  clock->set(20);
  runtime.tick();
  EXPECT_EQ(log, (std::vector<std::string>{"small 1", "large 9"}));
  EXPECT_EQ(small.use_count(), 1);
  EXPECT_EQ(large.use_count(), 1);
  EXPECT_EQ(runtime.timers().pending(), 0u);
}

TEST_F(Tick, MousePressesTargetTheObjectUnderThePointerAndBubble) {
  // The shape paints nothing; its rectangle is what the pointer hits, so points from 0 to 50 in x
  // and y are on the button.
  auto up = std::make_shared<rt::Shape>([](cairo_t*) {}, rt::Rectangle(0, 0, 50, 50));
  auto button = std::make_shared<rt::SimpleButton>(up, nullptr, nullptr, nullptr);
  stage.addChild(button);
  const char k1 = 0, k2 = 0, k3 = 0, k4 = 0;
  // One key serves three listeners here, because they are for different event types.
  button->addEventListener(MouseEvent::MOUSE_DOWN, record(&k1, "button down"));
  button->addEventListener(MouseEvent::MOUSE_UP, record(&k1, "button up"));
  button->addEventListener(MouseEvent::CLICK, record(&k1, "button click"));
  stage.addEventListener(MouseEvent::MOUSE_DOWN, record(&k2, "stage down"));
  stage.addEventListener(MouseEvent::MOUSE_UP, record(&k3, "stage up"));
  stage.addEventListener(
      MouseEvent::CLICK, rt::listen(&log, &k4, [this](Event& e) {
        // Tells a click that rose from the button from one aimed at the stage itself; both reach
        // this same listener.
        log.push_back(e.target() == &stage ? "stage click (own)" : "stage click (bubbled)");
      }));

  runtime.post({InputEvent::Kind::MouseDown, 10, 10});
  step();
  EXPECT_TRUE(button->pressed);
  runtime.post({InputEvent::Kind::MouseUp, 20, 20});
  step();
  EXPECT_FALSE(button->pressed);
  // The release travels the whole way up, button then stage, before the click starts on the same
  // path.
  EXPECT_EQ(log, (std::vector<std::string>{"button down", "stage down", "button up", "stage up",
                                           "button click", "stage click (bubbled)"}));

  // Released elsewhere: the release goes to what is under the pointer, and there is no click.
  log.clear();
  runtime.post({InputEvent::Kind::MouseDown, 10, 10});
  // Press and release are posted together and handled in that order in one tick. The button hears
  // no release, but its pressed flag must still be cleared.
  runtime.post({InputEvent::Kind::MouseUp, 300, 300});
  step();
  EXPECT_EQ(log, (std::vector<std::string>{"button down", "stage down", "stage up"}));
  EXPECT_FALSE(button->pressed);

  // A press on empty space is the stage's own.
  log.clear();
  runtime.post({InputEvent::Kind::MouseDown, 300, 300});
  // The release is 10 px from the press. What makes it a click is that both have the same target,
  // not the same position.
  runtime.post({InputEvent::Kind::MouseUp, 310, 300});
  step();
  EXPECT_EQ(log, (std::vector<std::string>{"stage down", "stage up", "stage click (own)"}));
}

TEST_F(Tick, ThePointerLightsButtonsAndPicksTheCursor) {
  auto square = [] {
    return std::make_shared<rt::Shape>([](cairo_t*) {}, rt::Rectangle(0, 0, 50, 50));
  };
  auto button = std::make_shared<rt::SimpleButton>(square(), square(), square(), nullptr);
  auto other = std::make_shared<rt::SimpleButton>(square(), square(), square(), nullptr);
  // Spreads the targets along the x axis: button 0 to 50, other 100 to 150, clip 200 to 250, plain
  // 300 to 350. A row of the table can then name its target by x alone, with y kept at 10.
  other->setX(100);
  auto clip = std::make_shared<rt::Sprite>();  // a clip used as a button
  clip->buttonMode = true;
  auto inside = std::make_shared<rt::Sprite>();
  // The hit area sits two levels below the clip in button mode, so the cursor has to be chosen by
  // looking up through the ancestors of what was hit.
  inside->addChild(square());
  clip->addChild(inside);
  clip->setX(200);
  auto plain = std::make_shared<rt::Sprite>();
  plain->addChild(square());
  plain->setX(300);
  // The list's element type is spelled out because the four pointers have different types, from
  // which none could be deduced.
  for (auto o :
       std::initializer_list<std::shared_ptr<rt::DisplayObject>>{button, other, clip, plain})
    stage.addChild(o);

  using K = InputEvent::Kind;
  // The rows run in sequence on the same objects, each starting from the state the one before
  // left. The press at 10 is still held at 110, so the first button stays pressed without being
  // over and the second does not light up until the release.
  const struct {
    InputEvent::Kind kind;
    double x;
    bool buttonOver, buttonPressed, otherOver;
    rt::Cursor cursor;
  } steps[] = {
      {K::MouseMove, 10, true, false, false, rt::Cursor::Hand},
      {K::MouseMove, 210, false, false, false, rt::Cursor::Hand},   // inside a button-mode sprite
      {K::MouseMove, 310, false, false, false, rt::Cursor::Arrow},  // a sprite, not a button
      {K::MouseMove, 600, false, false, false, rt::Cursor::Arrow},  // the stage
      {K::MouseDown, 10, true, true, false, rt::Cursor::Hand},
      {K::MouseMove, 110, false, true, false, rt::Cursor::Hand},  // held: the other stays up
      {K::MouseUp, 110, false, false, true, rt::Cursor::Hand},
      {K::MouseMove, 600, false, false, false, rt::Cursor::Arrow},
  };
  for (const auto& s : steps) {
    runtime.post({s.kind, s.x, 10});
    step();
    SCOPED_TRACE(testing::Message() << "pointer at " << s.x);
    EXPECT_EQ(button->over, s.buttonOver);
    EXPECT_EQ(button->pressed, s.buttonPressed);
    EXPECT_EQ(other->over, s.otherOver);
    EXPECT_EQ(runtime.cursor(), s.cursor);
  }

  // A button that comes under a still pointer lights up in that tick.
  runtime.post({K::MouseMove, 410, 10});
  step();
  EXPECT_EQ(runtime.cursor(), rt::Cursor::Arrow);
  // The second button now covers 400 to 450, so the pointer left at 410 is on it. No input is
  // posted, which shows that hover is worked out again in each tick and not just on mouse events.
  other->setX(400);
  step();
  EXPECT_TRUE(other->over);
  EXPECT_EQ(runtime.cursor(), rt::Cursor::Hand);
}

TEST_F(Tick, AClipInButtonModeShowsItsStateFrames) {
  rt::ClipDef d;
  d.className = "Knob";
  d.totalFrames = 3;
  d.labels = {{1, "_up"}, {2, "_over"}, {3, "_down"}};
  rt::Placement face;
  face.name = "face";
  face.make = [] {
    return std::make_shared<rt::Shape>([](cairo_t*) {}, rt::Rectangle(0, 0, 50, 50));
  };
  d.placements.push_back(face);
  runtime.library().define(std::move(d));
  auto knob = runtime.library().create("Knob");
  // A playing clip would move on with each tick. Stopped, it changes frame only through the
  // pointer.
  knob->stop();
  knob->buttonMode = true;
  stage.addChild(knob);

  using K = InputEvent::Kind;
  // With the button held, leaving the clip shows "_over" rather than "_up", and coming back shows
  // "_down" again. "_up" returns when the pointer leaves after the release.
  const struct {
    InputEvent::Kind kind;
    double x;
    const char* frame;
  } steps[] = {
      {K::MouseMove, 10, "_over"}, {K::MouseDown, 10, "_down"}, {K::MouseMove, 300, "_over"},
      {K::MouseMove, 10, "_down"}, {K::MouseUp, 10, "_over"},   {K::MouseMove, 300, "_up"},
  };
  for (const auto& s : steps) {
    runtime.post({s.kind, s.x, 10});
    step();
    EXPECT_EQ(knob->currentFrameLabel(), s.frame) << "pointer at " << s.x;
  }
}

TEST_F(Tick, TheWheelGoesToWhatIsUnderThePointer) {
  auto target = std::make_shared<rt::Sprite>();
  target->addChild(std::make_shared<rt::Shape>([](cairo_t*) {}, rt::Rectangle(0, 0, 50, 50)));
  stage.addChild(target);
  std::vector<int32_t> got;
  // A listener receives the base Event; the cast is valid because wheel input arrives as a
  // MouseEvent, which carries the delta.
  target->addEventListener(MouseEvent::MOUSE_WHEEL, rt::listen(&got, &kKey, [&](Event& e) {
                             got.push_back(static_cast<MouseEvent&>(e).delta);
                           }));
  runtime.post({InputEvent::Kind::MouseWheel, 10, 10, 0, -3});
  // Events rise from the target to its ancestors and not down to children, so a wheel turned over
  // the stage must not reach the sprite.
  runtime.post({InputEvent::Kind::MouseWheel, 300, 300, 0, 3});  // over the stage only
  step();
  EXPECT_EQ(got, std::vector<int32_t>{-3});
}

TEST_F(Tick, AHandlerThatDestroysItsScreenAndThrowingCodeDoNotStopTheFrame) {
  testsupport::allowCaughtErrors();
  defineClip("Screen", 2, {2});
  auto screen = runtime.library().create("Screen");
  screen->addChild(std::make_shared<rt::Shape>([](cairo_t*) {}, rt::Rectangle(0, 0, 100, 100)));
  stage.addChild(screen);
  // Watches the clip without owning it, so the test can tell whether it was destroyed.
  std::weak_ptr<MovieClip> weak = screen;
  // The handler captures the test's pointer by reference. A copy would make the clip own itself
  // through its own listener, and it would not be destroyed by the reset below.
  screen->addEventListener(MouseEvent::MOUSE_DOWN, rt::listen(&log, &kKey, [&](Event&) {
                             stage.removeChild(screen);
                             screen.reset();  // the last owner lets go mid-dispatch
                             throw std::runtime_error("handler failed");
                           }));
  const char k = 0;
  stage.addEventListener(MouseEvent::MOUSE_DOWN, record(&k, "stage down"));
  stage.addEventListener(Event::ENTER_FRAME,
                         rt::listen(&k, &k, [](Event&) { throw std::runtime_error("update"); }));
  runtime.post({InputEvent::Kind::MouseDown, 5, 5});
  step();
  EXPECT_TRUE(weak.expired());
  // The press still bubbles to the stage although its target was removed and its handler threw.
  // "Screen:2" is missing because the clip was gone before its next frame.
  EXPECT_EQ(log, (std::vector<std::string>{"stage down"}));
  // One line for the failed handler and one for the failed enterFrame listener: each is caught
  // separately.
  EXPECT_EQ(runtime.log().lines().size(), 2u);
}

// A file of the content that fails when it is needed ends the frame from wherever the frame runs
// code, reaches the host as the fault itself and is never logged as a caught error. Held by code
// on the way, it still ends that frame, and the runtime never ticks again.
TEST(ContentFault, EndsTheTickFromAnywhereAndIsNeverCaught) {
  static const char k = 0;
  // Declared at test scope because the listeners and scripts below keep a reference to it and call
  // it after arm() has returned.
  auto raise = [] {
    rt::failContent("pictures/A.png", "damaged: its image data cannot be decoded");
  };
  // Each case arms one place where a tick runs code. The last one catches rt::Error inside the
  // listener, and the tick is still expected to end with the fault.
  const struct {
    const char* where;
    std::function<void(rt::Runtime&)> arm;
  } cases[] = {
      {"listener",
       [&](rt::Runtime& r) {
         r.stage().addEventListener(Event::ENTER_FRAME,
                                    rt::listen(&k, &k, [&](Event&) { raise(); }));
       }},
      {"timeout", [&](rt::Runtime&) { rt::setTimeout(raise, 0); }},
      {"frame script",
       [&](rt::Runtime& r) {
         rt::ClipDef d;
         d.className = "Faulty";
         d.totalFrames = 2;
         d.scripts[2] = [&](MovieClip&) { raise(); };
         r.library().define(std::move(d));
         r.stage().addChild(r.library().create("Faulty"));
       }},
      {"held by a guard on the way",
       [&](rt::Runtime& r) {
         r.stage().addEventListener(Event::ENTER_FRAME, rt::listen(&k, &k, [&](Event&) {
                                      try {
                                        raise();
                                      } catch (const rt::Error&) {
                                      }
                                    }));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    // A new runtime per case, because one that has met a fault refuses further ticks.
    auto clock = std::make_shared<rt::ManualClock>();
    rt::Runtime runtime(clock);
    runtime.install();
    c.arm(runtime);
    try {
      for (int i = 0; i < 3; ++i) {  // a clip's frame 2 comes by the second tick
        clock->advance(1000.0 / 45);
        runtime.tick();
      }
      // Reached when none of the three ticks threw.
      ADD_FAILURE() << "the ticks went on";
    } catch (const rt::ContentFault& fault) {
      EXPECT_EQ(fault.file(), "pictures/A.png");
      EXPECT_STREQ(fault.what(), "pictures/A.png: damaged: its image data cannot be decoded");
    }
    // Ticks again without moving the clock or arming anything: the fault comes from the runtime's
    // own memory of it, so a host that ignored the first one cannot go on.
    EXPECT_THROW(runtime.tick(), rt::ContentFault);
    EXPECT_TRUE(runtime.log().lines().empty());
  }
}

TEST_F(Tick, KeysGoToTheStageAndKeyDownAlsoToTheApplication) {
  const char k1 = 0, k2 = 0, k3 = 0;
  stage.addEventListener(rt::KeyboardEvent::KEY_DOWN, rt::listen(&log, &k1, [this](Event& e) {
                           auto& key = static_cast<rt::KeyboardEvent&>(e);
                           log.push_back("down " + std::to_string(key.keyCode));
                         }));
  stage.addEventListener(rt::KeyboardEvent::KEY_UP, record(&k2, "up"));
  runtime.application().addEventListener(rt::KeyboardEvent::KEY_DOWN,
                                         rt::listen(&log, &k3, [this](Event& e) {
                                           // Marks the event as handled on the first press; the
                                           // expected log shows that the repeat is delivered to
                                           // both listeners all the same.
                                           e.preventDefault();
                                           log.push_back("app down");
                                         }));
  runtime.post({InputEvent::Kind::KeyDown, 0, 0, rt::Keyboard::BACK});
  runtime.post({InputEvent::Kind::KeyDown, 0, 0, rt::Keyboard::BACK});  // auto-repeat
  runtime.post({InputEvent::Kind::KeyUp, 0, 0, rt::Keyboard::BACK});
  step();
  std::string back = "down " + std::to_string(rt::Keyboard::BACK);
  EXPECT_EQ(log, (std::vector<std::string>{back, "app down", back, "app down", "up"}));
  // Addresses are compared, since the static accessor must give the installed runtime's own
  // object, not an equal one.
  EXPECT_EQ(&rt::NativeApplication::nativeApplication(), &runtime.application());
}

}  // namespace

namespace {

TEST(Services, RandomIsSeededUniformAndScriptable) {
  rt::Random a(42), b(42), c(43);
  double first = a.next();
  EXPECT_EQ(first, b.next());
  EXPECT_NE(first, c.next());
  // Starting at the far ends lets the first draw replace both values.
  double lo = 1, hi = 0;
  for (int i = 0; i < 100000; ++i) {
    double v = a.next();
    // An assertion that ends the test, so one bad generator does not report up to 100000 failures.
    ASSERT_GE(v, 0.0);
    ASSERT_LT(v, 1.0);
    lo = std::min(lo, v), hi = std::max(hi, v);
  }
  // With 100000 draws about 100 should fall below 0.001, so an even spread passes easily and one
  // squeezed towards the middle fails.
  EXPECT_LT(lo, 0.001);
  EXPECT_GT(hi, 0.999);

  b.script({0.5, 0.999});
  EXPECT_EQ(b.next(), 0.5);
  EXPECT_EQ(b.next(), 0.999);
  rt::Random d(42);
  // Skips the one draw b had made before it was scripted. The next values agree only if the two
  // scripted numbers used up nothing from the generator.
  d.next();
  EXPECT_EQ(b.next(), d.next());  // the generator resumes where it was
}

TEST(Services, GlobalsRouteToTheInstalledRuntime) {
  auto clock = std::make_shared<rt::ManualClock>();
  rt::Runtime runtime(clock, 7);
  runtime.install();
  // The fraction is cut, not rounded: 22.9 reads as 22.
  clock->set(22.9);
  EXPECT_EQ(rt::getTimer(), 22);
  // Seeded like the runtime, so its first number must be the first that rt::random() hands out.
  rt::Random same(7);
  EXPECT_EQ(rt::random(), same.next());
  rt::trace("_hash: 1");
  EXPECT_EQ(runtime.log().lines(), (std::vector<std::string>{"_hash: 1"}));
}

}  // namespace
