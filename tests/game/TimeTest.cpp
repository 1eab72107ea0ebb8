// The frame clock on a manual timer: the first update sees no time pass, reset moves only the
// origin of the total, and a stall between two updates lands in one elapsed step.
#include <gtest/gtest.h>

#include "GameWorld.h"
#include "utils/Time.h"

using utils::Time;

namespace {

TEST(Time, UpdatesAndResets) {
  gametest::GameWorld world;
  struct Row {
    double clockMs;  // where the clock is set before the step
    char op;         // 'u' update, 'r' reset
    double elapsed, total;
  };
  const Row rows[] = {
      // Before the first reset the origin is -1: the total runs a millisecond ahead.
      {1000, 'u', 0, 1001},
      {1022.9, 'u', 0.022, 1023},
      {1045, 'u', 0.023, 1046},
      // reset changes the origin only; the next elapsed is still from the previous update.
      {1050, 'r', 0.023, 1046},
      {1070, 'u', 0.025, 20},
      // A long stall (a pause: the frame loop does not update the clock) is one step.
      {6070, 'u', 5.0, 5020},
      {6070, 'u', 0, 5020},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.op << " at " << r.clockMs);
    world.clock().set(r.clockMs);
    if (r.op == 'u')
      Time::update();
    else
      Time::reset();
    EXPECT_DOUBLE_EQ(Time::elapsed(), r.elapsed);
    EXPECT_DOUBLE_EQ(Time::totalTime(), r.total);
  }
}

TEST(Time, FirstUpdateAfterAResetBeforeAnyUpdate) {
  gametest::GameWorld world;
  world.clock().set(500);
  Time::reset();
  world.clock().set(800);
  Time::update();
  EXPECT_DOUBLE_EQ(Time::elapsed(), 0);
  EXPECT_DOUBLE_EQ(Time::totalTime(), 300);
}

}  // namespace
