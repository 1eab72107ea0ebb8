// Object pools and the linked list they stand on: the policies for an acquire with nothing
// waiting, the order objects come back in, the callbacks a pooled object hears, and misuse that
// must leave both lists intact.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "rt/core.h"
#include "rt/runtime.h"
#include "utils/Pool.h"
#include "utils/linkedlist/LinkedList.h"

namespace {

using utils::Pool;
using utils::linkedlist::LinkedList;

// Follows the owning next links from the first node by raw pointer, so the list must not change
// during the walk. An empty list gives an empty vector.
std::vector<int> values(const LinkedList<int>& list) {
  std::vector<int> out;
  for (auto* n = list.first().get(); n; n = n->next.get()) out.push_back(n->data);
  return out;
}

// Walks backwards too, so a broken back link shows.
std::vector<int> backwards(const LinkedList<int>& list) {
  std::vector<int> out;
  // prev is already a raw pointer, unlike next, so there is no get() here.
  for (auto* n = list.last().get(); n; n = n->prev) out.push_back(n->data);
  return out;
}

TEST(LinkedList, PushShiftUnshiftPopKeepBothDirections) {
  LinkedList<int> list;
  EXPECT_TRUE(list.empty());
  list.push(1);
  EXPECT_TRUE(list.only1());
  list.push(2);
  list.push(3);
  // unshift hands back the value, while push hands back the node, which later tests keep for
  // comparing.
  EXPECT_EQ(list.unshift(0), 0);
  EXPECT_EQ(values(list), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(backwards(list), (std::vector<int>{3, 2, 1, 0}));
  EXPECT_EQ(list.length(), 4u);
  EXPECT_EQ(list.shift(), 0);
  EXPECT_EQ(list.pop(), 3);
  EXPECT_EQ(values(list), (std::vector<int>{1, 2}));
  EXPECT_EQ(backwards(list), (std::vector<int>{2, 1}));

  // Adding at the front of an empty list has to set both ends, or last() would miss the only node.
  LinkedList<int> other;
  other.unshift(7);
  EXPECT_TRUE(other.only1());
  EXPECT_EQ(other.first(), other.last());
}

TEST(LinkedList, ExtractFromEveryPlace) {
  struct Row {
    int extract;
    std::vector<int> left;
  };
  // Head, middle and tail each need different links mended, so each gets a fresh list of 1, 2, 3.
  const Row rows[] = {{1, {2, 3}}, {2, {1, 3}}, {3, {1, 2}}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.extract);
    LinkedList<int> list;
    for (int v : {1, 2, 3}) list.push(v);
    auto node = list.extract(list.findNode(r.extract));
    EXPECT_EQ(node->data, r.extract);
    // An extracted node must come out with both links cleared, so that it no longer leads back
    // into the list.
    EXPECT_EQ(node->prev, nullptr);
    EXPECT_EQ(node->next, nullptr);
    EXPECT_EQ(values(list), r.left);
    EXPECT_EQ(backwards(list), (std::vector<int>(r.left.rbegin(), r.left.rend())));
    EXPECT_EQ(list.length(), 2u);
  }
}

TEST(LinkedList, EmptyListAndForeignNodesAreRefused) {
  LinkedList<int> list;
  // The unary plus turns each lambda into a plain function pointer. The three then share one type,
  // which the braced list needs for its element type to be deduced.
  for (auto op : {+[](LinkedList<int>& l) { l.pop(); }, +[](LinkedList<int>& l) { l.shift(); },
                  +[](LinkedList<int>& l) { l.extract(nullptr); }}) {
    try {
      op(list);
      ADD_FAILURE() << "no error";
    } catch (const rt::Error& e) {
      // pop and shift fail with the message of extract too, and a null node on an empty list is
      // reported as the empty list.
      EXPECT_STREQ(e.what(), "LinkedList.extract(): list is empty");
    }
  }

  // A node of another list: both lists stay as they were.
  LinkedList<int> other;
  list.push(1);
  list.push(2);
  auto foreign = other.push(9);
  EXPECT_THROW(list.extract(foreign), rt::Error);
  EXPECT_THROW(list.injectAfter(list.first(), foreign), rt::Error);
  EXPECT_EQ(values(list), (std::vector<int>{1, 2}));
  EXPECT_EQ(values(other), (std::vector<int>{9}));
}

// With 5, 5, 6 the search from the end passes 6 and stops at the second 5. The values left after
// the removal would be 5, 6 whichever 5 went, so only the comparison with nearEnd tells the two
// apart.
TEST(LinkedList, FindNodeSearchesFromTheEndAndRemoveTakesThatNode) {
  LinkedList<int> list;
  list.push(5);
  auto nearEnd = list.push(5);
  list.push(6);
  EXPECT_EQ(list.findNode(5), nearEnd);
  EXPECT_EQ(list.findNode(4), nullptr);
  EXPECT_EQ(list.remove(5), nearEnd);
  EXPECT_EQ(values(list), (std::vector<int>{5, 6}));
  EXPECT_EQ(list.remove(4), nullptr);
}

// A pooled object that logs what its pool tells it.
struct Logged : utils::IPoolObject {
  // One log shared by all objects, so the order of callbacks between different objects can be
  // checked as well.
  static inline std::vector<std::string> log;
  static inline int made = 0;
  // Ids count constructions from 1, including objects made outside a pool.
  Logged() : id(++made) {}
  void onAcquire() override { log.push_back("acquire " + std::to_string(id)); }
  void onRelease() override { log.push_back("release " + std::to_string(id)); }
  void onCreate() override { log.push_back("create " + std::to_string(id)); }
  void onDestroy() override { log.push_back("destroy " + std::to_string(id)); }
  int id;
};

class PoolTest : public ::testing::Test {
 protected:
  // The statics outlive a test. Without this reset the ids and log lines expected below would
  // depend on which tests ran before.
  void SetUp() override {
    Logged::log.clear();
    Logged::made = 0;
  }
};

TEST_F(PoolTest, GrowthWhenNothingWaits) {
  struct Row {
    const char* name;
    uint32_t policy;
    uint32_t size;
    int acquires;
    const char* info;
  };
  // Doubling 3 adds 3, so four acquires leave 2 free. Half of nothing and twice nothing are both
  // 0, yet those two policies must still make one object. The last two policies never grow: the
  // fourth and fifth acquire leave the total at 3.
  const Row rows[] = {
      // The fourth acquire makes ceil(3 / 2) = 2 new objects.
      {"expand", Pool<Logged>::P_Expand, 3, 4, "[total=5, used=4, free=1]"},
      {"expand from nothing", Pool<Logged>::P_Expand, 0, 1, "[total=1, used=1, free=0]"},
      {"double", Pool<Logged>::P_Double, 3, 4, "[total=6, used=4, free=2]"},
      {"double from nothing", Pool<Logged>::P_Double, 0, 1, "[total=1, used=1, free=0]"},
      {"add one", Pool<Logged>::P_Add1, 3, 5, "[total=5, used=5, free=0]"},
      {"return null", Pool<Logged>::P_ReturnNull, 3, 5, "[total=3, used=3, free=0]"},
      {"cyclic", Pool<Logged>::P_CyclicReuse, 3, 5, "[total=3, used=3, free=0]"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Pool<Logged> pool(r.size, r.policy);
    // The results are dropped, but the objects still count as used because the pool keeps them in
    // its own list.
    for (int i = 0; i < r.acquires; ++i) pool.acquire();
    EXPECT_EQ(pool.getInfo(), r.info);
  }
}

TEST_F(PoolTest, WaitingObjectsComeBackLastInFirstOut) {
  Pool<Logged> pool(3);
  EXPECT_EQ(Logged::log, (std::vector<std::string>{"create 1", "create 2", "create 3"}));
  // Takes object 3, then 2. Releasing 3 puts it at the end of the waiting ones, so the next
  // acquire returns it and it becomes the newest in use, behind 2.
  auto a = pool.acquire();
  auto b = pool.acquire();
  EXPECT_EQ(a->id, 3);  // the object made last waits at the end
  pool.release(a);
  EXPECT_EQ(pool.acquire(), a);
  // In use, oldest first.
  EXPECT_EQ(pool.used.first()->data, b);
  EXPECT_EQ(pool.used.last()->data, a);
}

TEST_F(PoolTest, CyclicReuseHandsOutTheNewestAgain) {
  Pool<Logged> pool(3, Pool<Logged>::P_CyclicReuse);
  auto first = pool.acquire();
  auto second = pool.acquire();
  auto newest = pool.acquire();
  Logged::log.clear();
  EXPECT_EQ(pool.acquire(), newest);
  // The object taken back hears a release before the new acquire, so it can reset itself between
  // two uses.
  EXPECT_EQ(Logged::log, (std::vector<std::string>{"release " + std::to_string(newest->id),
                                                   "acquire " + std::to_string(newest->id)}));
  // The older two keep their places, and the reused object goes back to the end.
  EXPECT_EQ(pool.used.first()->data, first);
  EXPECT_EQ(pool.used.first()->next->data, second);
  EXPECT_EQ(pool.used.last()->data, newest);

  // Nothing made and nothing in use: nothing to take back.
  Pool<Logged> empty(0, Pool<Logged>::P_CyclicReuse);
  EXPECT_EQ(empty.acquire(), nullptr);
}

TEST_F(PoolTest, ReturnNullChangesNothing) {
  Pool<Logged> pool(1, Pool<Logged>::P_ReturnNull);
  auto only = pool.acquire();
  Logged::log.clear();
  EXPECT_EQ(pool.acquire(), nullptr);
  // An acquire that yields null calls no callback either.
  EXPECT_TRUE(Logged::log.empty());
  EXPECT_EQ(pool.getInfo(), "[total=1, used=1, free=0]");
}

TEST_F(PoolTest, ReleasingWhatThePoolDoesNotHoldChangesNothing) {
  Pool<Logged> pool(2);
  auto held = pool.acquire();
  auto stranger = std::make_shared<Logged>();
  Logged::log.clear();
  // Unlike the list, which throws on a foreign node, the pool ignores an unknown or null object
  // without an error.
  pool.release(stranger);
  pool.release(nullptr);
  EXPECT_TRUE(Logged::log.empty());
  EXPECT_EQ(pool.getInfo(), "[total=2, used=1, free=1]");
  EXPECT_EQ(pool.used.first()->data, held);
  // A second release of the same object is a stranger too.
  pool.release(held);
  // If this release counted again, free would read 3 with only two objects made.
  pool.release(held);
  EXPECT_EQ(pool.getInfo(), "[total=2, used=0, free=2]");
}

TEST_F(PoolTest, ShrinkingKeepsTheMinimumWaiting) {
  // A clock moved by hand lets the idle time pass without waiting.
  auto clock = std::make_shared<rt::ManualClock>();
  rt::Runtime runtime(clock);
  runtime.install();
  struct Row {
    uint32_t waiting, amount, minFree;
    uint32_t left;
  };
  // Of 3 waiting none may go below a minimum of 5. From 10, a request for 3 is cut to 2 by the
  // minimum of 8, but is met in full with a minimum of 2. Asking for 9 of 5 removes just the 5.
  const Row rows[] = {{3, 1, 5, 3}, {10, 3, 8, 8}, {10, 3, 2, 7}, {5, 9, 0, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.waiting << " " << r.amount << " " << r.minFree);
    clock->set(0);
    Pool<Logged> pool(r.waiting);
    pool.autoShrink(0.5, r.amount, r.minFree);  // not idle long enough yet
    EXPECT_EQ(pool.free.length(), r.waiting);
    // The idle limit is in seconds and the clock in milliseconds: 501 is just past 0.5 s.
    clock->advance(501);
    pool.autoShrink(0.5, r.amount, r.minFree);
    EXPECT_EQ(pool.free.length(), r.left);
    // The idle timer starts again after the second call even in the first row, where nothing was
    // removed.
    EXPECT_DOUBLE_EQ(pool.acquireTimer(), 0);
  }
  Logged::log.clear();
  Pool<Logged> pool(2);
  // Asking for more than the 2 waiting empties the pool and stops there.
  pool.shrinkFree(5);
  EXPECT_EQ(pool.getInfo(), "[total=0, used=0, free=0]");
}

}  // namespace
