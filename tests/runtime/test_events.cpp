#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "CaughtErrors.h"
#include "rt/display.h"
#include "rt/events.h"
#include "rt/runtime.h"

namespace {

using rt::Event;
using rt::MouseEvent;

// A listener identity that is easy to name in a test.
const char kA = 0, kB = 0, kC = 0;

rt::Listener logTo(std::vector<std::string>& log, const char* key, std::string text) {
  return rt::listen(&log, key, [&log, text](Event&) { log.push_back(text); });
}

TEST(Events, SameListenerTwiceRunsOnceAndRegistrationOrderHolds) {
  rt::EventDispatcher d;
  std::vector<std::string> log;
  d.addEventListener("x", logTo(log, &kA, "a"));
  d.addEventListener("x", logTo(log, &kB, "b"));
  d.addEventListener("x", logTo(log, &kA, "a again"));        // same identity: ignored
  d.addEventListener("x", logTo(log, &kA, "capture"), true);  // capture is another identity
  d.addEventListener("y", logTo(log, &kA, "other type"));
  Event e("x");
  d.dispatchEvent(e);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));

  d.removeEventListener("x", {&log, &kA});
  log.clear();
  d.dispatchEvent(e);
  EXPECT_EQ(log, (std::vector<std::string>{"b"}));
  EXPECT_TRUE(d.hasEventListener("y"));
  EXPECT_FALSE(d.hasEventListener("z"));
  // by identity: the removed one is gone, the capture one and the other type's stay apart
  EXPECT_FALSE(d.hasEventListener("x", {&log, &kA}));
  EXPECT_TRUE(d.hasEventListener("x", {&log, &kA}, true));
  EXPECT_TRUE(d.hasEventListener("x", {&log, &kB}));
  EXPECT_TRUE(d.hasEventListener("y", {&log, &kA}));
  EXPECT_FALSE(d.hasEventListener("y", {&log, &kA}, true));
}

struct Counter {
  int hits = 0;
  void onEvent() { ++hits; }
  void onOther(Event&) { hits += 10; }
};

TEST(Events, MemberListenersHaveIdentityAndDieWithTheirObject) {
  rt::EventDispatcher d;
  auto c = std::make_shared<Counter>();
  d.addEventListener("x", rt::listen<&Counter::onEvent>(c));
  d.addEventListener("x", rt::listen<&Counter::onEvent>(c));  // bound again every frame
  d.addEventListener("x", rt::listen<&Counter::onOther>(c));
  Event e("x");
  d.dispatchEvent(e);
  EXPECT_EQ(c->hits, 11);

  std::weak_ptr<Counter> weak = c;
  c.reset();
  EXPECT_TRUE(weak.expired());  // the listener holds its owner weakly
  d.dispatchEvent(e);           // and then does nothing
}

// An object whose last holder lets go during a dispatch: it lives until its own listener returns,
// and a listener of it later in the same dispatch does not run.
struct SelfDropper {
  std::shared_ptr<SelfDropper>* holder = nullptr;
  std::vector<std::string>* log = nullptr;
  std::string name;
  void drop() {
    holder->reset();
    log->push_back(name);  // still alive here
  }
  void after() { log->push_back(name + " after"); }
};

TEST(Events, AMemberListenersObjectLivesThroughItsCallAndIsDeadAfter) {
  rt::EventDispatcher d;
  std::vector<std::string> log;
  auto o = std::make_shared<SelfDropper>();
  o->holder = &o;
  o->log = &log;
  o->name = "dropped";
  d.addEventListener("x", rt::listen<&SelfDropper::drop>(o));
  d.addEventListener("x", rt::listen<&SelfDropper::after>(o));
  Event e("x");
  d.dispatchEvent(e);
  EXPECT_EQ(o, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"dropped"}));
}

// An object made where a dead one lived must still get its listener: the dead owner's entry is
// not taken for it.
TEST(Events, ANewOwnerAtADeadOwnersAddressIsRegistered) {
  rt::EventDispatcher d;
  Counter counter;
  auto firstLife = std::make_shared<int>(0);
  d.addEventListener("x",
                     rt::listen<&Counter::onEvent>(std::shared_ptr<Counter>(firstLife, &counter)));
  firstLife.reset();
  auto secondLife = std::make_shared<int>(0);
  std::shared_ptr<Counter> second(secondLife, &counter);
  // the dead owner's entry does not count as bound
  EXPECT_FALSE(d.hasEventListener("x", rt::listenerId<&Counter::onEvent>(second)));
  d.addEventListener("x", rt::listen<&Counter::onEvent>(second));
  Event e("x");
  d.dispatchEvent(e);
  EXPECT_EQ(counter.hits, 1);
}

TEST(Events, ChangesDuringDispatchFollowThePerNodeSnapshot) {
  rt::EventDispatcher d;
  std::vector<std::string> log;
  d.addEventListener("x", rt::listen(&log, &kA, [&](Event&) {
                       log.push_back("a");
                       d.removeEventListener("x", {&log, &kB});  // already snapshotted: still runs
                       d.addEventListener("x", logTo(log, &kC, "c"));  // waits for the next event
                     }));
  d.addEventListener("x", logTo(log, &kB, "b"));
  Event e("x");
  d.dispatchEvent(e);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  log.clear();
  d.dispatchEvent(e);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
}

TEST(Events, PhasesRunCaptureTargetBubbleOnAPathFixedAtTheStart) {
  auto root = std::make_shared<rt::Sprite>();
  auto mid = std::make_shared<rt::Sprite>();
  auto leaf = std::make_shared<rt::Sprite>();
  root->addChild(mid);
  mid->addChild(leaf);
  std::vector<std::string> log;
  auto record = [&](const char* key, std::string text) {
    return rt::listen(&log, key, [&log, text](Event& e) {
      log.push_back(text + ":" + std::to_string(static_cast<int>(e.eventPhase())));
    });
  };
  root->addEventListener(MouseEvent::CLICK, record(&kA, "root-capture"), true);
  root->addEventListener(MouseEvent::CLICK, record(&kA, "root"));
  leaf->addEventListener(MouseEvent::CLICK, record(&kA, "leaf-capture"), true);  // not at target
  // The handler tears the tree apart and drops the last outside reference to mid: the event
  // still bubbles along the path it started with.
  leaf->addEventListener(
      MouseEvent::CLICK, rt::listen(&log, &kB, [&](Event& e) {
        log.push_back("leaf:" + std::to_string(static_cast<int>(e.eventPhase())));
        root->removeChild(mid);
        mid.reset();
      }));
  MouseEvent click(MouseEvent::CLICK);
  leaf->dispatchEvent(click);
  EXPECT_EQ(log, (std::vector<std::string>{"root-capture:1", "leaf:2", "root:3"}));
  EXPECT_EQ(click.target(), leaf.get());
}

TEST(Events, AnEventDispatchedByAHandlerLeavesTheOuterPathAsItWas) {
  // root > a > a2 and root > b > b2 > b3. A click from b3 reaches b2, which sends one from a2;
  // that one reaches a, which sends a third from b3; then each goes on up its own path.
  auto root = std::make_shared<rt::Sprite>();
  auto a = std::make_shared<rt::Sprite>(), a2 = std::make_shared<rt::Sprite>();
  auto b = std::make_shared<rt::Sprite>(), b2 = std::make_shared<rt::Sprite>();
  auto b3 = std::make_shared<rt::Sprite>();
  root->addChild(a);
  a->addChild(a2);
  root->addChild(b);
  b->addChild(b2);
  b2->addChild(b3);
  std::vector<std::string> log;
  int depth = 0;
  auto note = [&](rt::Sprite& at, std::string name, int sendsAt, rt::Sprite* from) {
    at.addEventListener(MouseEvent::CLICK, rt::listen(&log, &kA, [&, name, sendsAt, from](Event&) {
                          log.push_back(name + "@" + std::to_string(depth));
                          if (depth != sendsAt) return;
                          ++depth;
                          MouseEvent inner(MouseEvent::CLICK);
                          from->dispatchEvent(inner);
                          --depth;
                        }));
  };
  note(*b2, "b2", 0, a2.get());
  note(*a, "a", 1, b3.get());
  note(*b, "b", -1, nullptr);
  note(*root, "root", -1, nullptr);
  MouseEvent click(MouseEvent::CLICK);
  b3->dispatchEvent(click);
  EXPECT_EQ(log, (std::vector<std::string>{"b2@0", "a@1", "b2@2", "b@2", "root@2", "root@1", "b@0",
                                           "root@0"}));
  EXPECT_EQ(click.target(), b3.get());
}

TEST(Events, StopPropagationFinishesTheNodeAndImmediateStopsAtOnce) {
  auto parent = std::make_shared<rt::Sprite>();
  auto child = std::make_shared<rt::Sprite>();
  parent->addChild(child);
  std::vector<std::string> log;
  child->addEventListener(MouseEvent::CLICK, rt::listen(&log, &kA, [&](Event& e) {
                            log.push_back("first");
                            e.stopPropagation();
                          }));
  child->addEventListener(MouseEvent::CLICK, logTo(log, &kB, "second"));
  parent->addEventListener(MouseEvent::CLICK, logTo(log, &kA, "parent"));
  MouseEvent e(MouseEvent::CLICK);
  child->dispatchEvent(e);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));

  log.clear();
  child->removeEventListener(MouseEvent::CLICK, {&log, &kA});
  child->addEventListener(MouseEvent::CLICK, rt::listen(&log, &kC, [&](Event& ev) {
                            log.push_back("third");
                            ev.stopImmediatePropagation();
                          }));
  child->addEventListener(MouseEvent::CLICK, logTo(log, &kA, "fourth"));
  child->dispatchEvent(e);  // a reused event starts afresh
  EXPECT_EQ(log, (std::vector<std::string>{"second", "third"}));
}

TEST(Events, PreventDefaultOnlyOnCancelableEvents) {
  rt::EventDispatcher d;
  auto prevent = rt::listen(&d, &kA, [](Event& e) { e.preventDefault(); });
  d.addEventListener(rt::KeyboardEvent::KEY_DOWN, prevent);
  d.addEventListener("k", prevent);
  rt::KeyboardEvent key(rt::KeyboardEvent::KEY_DOWN);
  EXPECT_FALSE(d.dispatchEvent(key));
  EXPECT_TRUE(key.isDefaultPrevented());
  Event plain("k");
  EXPECT_TRUE(d.dispatchEvent(plain));
  EXPECT_FALSE(plain.isDefaultPrevented());
}

TEST(Events, AThrowingListenerIsLoggedAndDispatchGoesOn) {
  testsupport::allowCaughtErrors();
  rt::Runtime runtime(std::make_shared<rt::ManualClock>());
  runtime.install();
  rt::EventDispatcher d;
  std::vector<std::string> log;
  d.addEventListener("x", rt::listen(&log, &kA, [](Event&) { throw rt::TypeError("boom"); }));
  d.addEventListener("x", logTo(log, &kB, "after"));
  const uint64_t caughtBefore = rt::caughtErrors().count;
  Event e("x");
  d.dispatchEvent(e);
  EXPECT_EQ(log, (std::vector<std::string>{"after"}));
  ASSERT_EQ(runtime.log().lines().size(), 1u);
  EXPECT_NE(runtime.log().lines()[0].find("boom"), std::string::npos);
  // counted for the checks that fail a test or a headless run on any caught error
  EXPECT_EQ(rt::caughtErrors().count, caughtBefore + 1);
  EXPECT_EQ(rt::caughtErrors().last, runtime.log().lines()[0]);
}

}  // namespace
