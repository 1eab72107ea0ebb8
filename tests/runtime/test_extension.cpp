// The extension seam: synchronous calls, errors for unknown names and disposed contexts, and
// status events that wait for the next drain and then reach every listener, in order.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "rt/extension.h"

namespace {

using rt::ExtValue;

// Fixture with a fake native side. The native callbacks and the status listeners write to the same
// log, so a test can compare the order of events across both sides.
class ExtensionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The registry outlives a single test, so each one starts by emptying it of whatever ran
    // before.
    rt::clearExtensions();
    rt::registerExtension(
        "test.native",
        [this](const std::string& type, const std::shared_ptr<rt::NativeContext>& ctx) {
          log.push_back("init " + type);
          // Keeps the native handle, so that a test can send status events with no call in
          // progress, even from another thread.
          native = ctx;
          // The named function's entry holds this pointer after the local is gone. It comes back
          // as the untyped data argument, which must be cast to the same type, int.
          auto module = std::make_shared<int>(7);
          return std::vector<rt::NamedFunction>{
              {"double", module,
               [this](rt::NativeContext&, const std::shared_ptr<void>& data,
                      std::span<const ExtValue> args) -> ExtValue {
                 uint32_t v = 0;
                 log.push_back("double data=" + std::to_string(*static_cast<int*>(data.get())));
                 // A missing or unreadable argument gives the empty value instead of an exception.
                 if (args.empty() || !rt::readUint32(args[0], v)) return {};
                 // The result is a double whatever the argument's type was, and comparing variants
                 // also compares the alternative held, so the caller has to expect 42.0 for 21u.
                 return double(v * 2);
               }},
              {"emit", nullptr,
               [this](rt::NativeContext& c, const std::shared_ptr<void>&,
                      std::span<const ExtValue> args) -> ExtValue {
                 // Takes strings only: std::get throws on any other alternative.
                 for (const auto& a : args)
                   c.dispatchStatusEventAsync(std::get<std::string>(a), "L");
                 // Logged after the sends, so a listener run from inside the call would leave its
                 // entry before this one.
                 log.push_back("emitted");
                 return rt::newBool(true);
               }},
          };
        },
        [this](rt::NativeContext&) { log.push_back("finalize"); });
  }
  // The registered callbacks capture the fixture, so they must go before it is destroyed.
  void TearDown() override { rt::clearExtensions(); }

  std::shared_ptr<rt::ExtensionContext> make() {
    return rt::ExtensionContext::createExtensionContext("test.native", "");
  }
  // A STATUS listener that records "<who>:<code>".
  void listen(const std::shared_ptr<rt::ExtensionContext>& ctx, const char* who) {
    // The text's address serves as both halves of the listener's identity. Two listeners on one
    // context therefore need different literals, or the second is ignored as a duplicate.
    ctx->addEventListener(
        rt::StatusEvent::STATUS, rt::listen(who, who, [this, who](rt::Event& e) {
          log.push_back(std::string(who) + ":" + static_cast<rt::StatusEvent&>(e).code);
        }));
  }

  std::vector<std::string> log;
  std::shared_ptr<rt::NativeContext> native;
};

TEST_F(ExtensionTest, UnknownIdGivesNoContext) {
  EXPECT_EQ(rt::ExtensionContext::createExtensionContext("com.nobody", ""), nullptr);
  EXPECT_TRUE(log.empty());
}

TEST_F(ExtensionTest, CallsAreSynchronous) {
  auto ctx = make();
  ASSERT_NE(ctx, nullptr);
  // Creating the context has already run the initializer, once, and called none of its functions.
  EXPECT_EQ(log, std::vector<std::string>{"init "});
  EXPECT_EQ(ctx->call("double", 21u), ExtValue(42.0));
  EXPECT_EQ(log.back(), "double data=7");
  EXPECT_EQ(ctx->call("double", -1), ExtValue());  // the native side refuses to read it
  EXPECT_EQ(ctx->call("emit"), ExtValue(true));
}

TEST_F(ExtensionTest, UnknownNameAndDisposedContextRaiseArgumentError) {
  auto ctx = make();
  EXPECT_THROW(ctx->call("GC_login"), rt::ArgumentError);
  ctx->dispose();
  EXPECT_EQ(log.back(), "finalize");
  EXPECT_THROW(ctx->call("double", 1u), rt::ArgumentError);
  // A second dispose is harmless: the finalizer's count stays at 1.
  ctx->dispose();
  EXPECT_EQ(std::count(log.begin(), log.end(), "finalize"), 1);
}

TEST_F(ExtensionTest, StatusEventsWaitForTheDrainAndReachEveryListenerInOrder) {
  auto ctx = make();
  listen(ctx, "first");
  listen(ctx, "second");
  ctx->call("emit", "a", "b");
  EXPECT_EQ(log.back(), "emitted");  // nothing delivered inside the call
  rt::ExtensionContext::drainStatusEvents();
  // The queue gives the outer order and registration the inner one: both listeners see "a" before
  // either sees "b".
  EXPECT_EQ(std::vector<std::string>(log.end() - 4, log.end()),
            (std::vector<std::string>{"first:a", "second:a", "first:b", "second:b"}));
  const size_t n = log.size();
  // The first drain emptied the queue, so this one adds nothing to the log.
  rt::ExtensionContext::drainStatusEvents();
  EXPECT_EQ(log.size(), n);
}

TEST_F(ExtensionTest, AnEventSentDuringTheDrainWaitsForTheNextOne) {
  auto ctx = make();
  static const char key = 0;
  ctx->addEventListener(rt::StatusEvent::STATUS, rt::listen(&key, &key, [&](rt::Event& e) {
                          auto& s = static_cast<rt::StatusEvent&>(e);
                          log.push_back("got " + s.code);
                          // This runs inside the drain. Were "pong" delivered by the same drain,
                          // the first check below would already find "got pong".
                          if (s.code == "ping") native->dispatchStatusEventAsync("pong", "L");
                        }));
  native->dispatchStatusEventAsync("ping", "L");
  rt::ExtensionContext::drainStatusEvents();
  EXPECT_EQ(log.back(), "got ping");
  rt::ExtensionContext::drainStatusEvents();
  EXPECT_EQ(log.back(), "got pong");
}

TEST_F(ExtensionTest, EventsFromAnotherThreadArriveInOrder) {
  auto ctx = make();
  listen(ctx, "l");
  // The thread holds its own reference to the native context. Joining it before the drain means
  // that all 50 events are queued and that no other thread is running when the log is used.
  std::thread worker([n = native] {
    for (int i = 0; i < 50; ++i) n->dispatchStatusEventAsync(std::to_string(i), "L");
  });
  worker.join();
  log.clear();
  rt::ExtensionContext::drainStatusEvents();
  ASSERT_EQ(log.size(), 50u);
  EXPECT_EQ(log.front(), "l:0");
  EXPECT_EQ(log.back(), "l:49");
}

TEST_F(ExtensionTest, OneLiveContextPerExtension) {
  auto ctx = make();
  listen(ctx, "old");
  native->dispatchStatusEventAsync("late", "L");
  // The first context is still live, so creation is refused with null, not an exception.
  EXPECT_EQ(make(), nullptr);
  ctx->dispose();
  rt::ExtensionContext::drainStatusEvents();  // the disposed context's event goes nowhere
  EXPECT_EQ(std::count(log.begin(), log.end(), "old:late"), 0);
  auto second = make();
  ASSERT_NE(second, nullptr);
  second.reset();  // dropping a context disposes it
  // One finalizer run comes from the explicit dispose and one from dropping the second context;
  // ctx is still held, but already disposed.
  EXPECT_EQ(std::count(log.begin(), log.end(), "finalize"), 2);
  EXPECT_NE(make(), nullptr);
}

TEST(ExtensionValues, ReadUint32AcceptsOnlyNonNegativeIntegers) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Each row is the input, whether it is accepted, and the number read. Doubles pass only when
  // whole and within 0 to 4294967295, so 4294967296.0 is refused rather than wrapped to 0. Text
  // and booleans are not converted.
  const std::vector<std::tuple<ExtValue, bool, uint32_t>> cases = {
      {ExtValue(uint32_t(7)), true, 7},
      {ExtValue(int32_t(5)), true, 5},
      {ExtValue(int32_t(-1)), false, 0},
      {ExtValue(3.0), true, 3},
      {ExtValue(3.5), false, 0},
      {ExtValue(-2.0), false, 0},
      {ExtValue(4294967295.0), true, 4294967295u},
      {ExtValue(4294967296.0), false, 0},
      {ExtValue(nan), false, 0},
      {ExtValue(std::string("3")), false, 0},
      {ExtValue(true), false, 0},
      {ExtValue(), false, 0},
  };
  for (const auto& [v, ok, expected] : cases) {
    SCOPED_TRACE(rt::toString(v));
    uint32_t out = 0;
    EXPECT_EQ(rt::readUint32(v, out), ok);
    // The output is compared only on success; its content after a refusal is not part of the
    // contract tested here.
    if (ok) {
      EXPECT_EQ(out, expected);
    }
  }
  EXPECT_EQ(rt::newBool(false), ExtValue(false));
}

}  // namespace
