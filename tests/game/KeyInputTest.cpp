// Key state as the frame loop polls it: auto-repeat filtered, one-frame flags cleared at the end
// of the frame, resets, and codes outside the tables ignored.
#include <gtest/gtest.h>

#include <string>

#include "GameWorld.h"
#include "rt/keyboard.h"
#include "utils/KeyInput.h"

using utils::KeyInput;

namespace {

class KeyInputTest : public ::testing::Test {
 protected:
  void SetUp() override { KeyInput::init(world.stage()); }
  KeyInput& k() { return *KeyInput::_getInstance(); }

  // d = key-down, u = key-up (both through the stage, as the host delivers them), U = the end of
  // a frame, R = resetAllKeys, K = resetKey.
  void run(const std::string& steps, uint32_t code) {
    for (char c : steps) {
      switch (c) {
        case 'd':
          world.keyDown(code);
          break;
        case 'u':
          world.keyUp(code);
          break;
        case 'U':
          k().update();
          break;
        case 'R':
          k().resetAllKeys();
          break;
        case 'K':
          k().resetKey(int32_t(code));
          break;
        default:
          break;
      }
    }
  }

  gametest::GameWorld world;
};

TEST_F(KeyInputTest, KeySequences) {
  struct Row {
    const char* steps;
    bool held, justPressed, justReleased;
  };
  const Row rows[] = {
      {"d", true, true, false},
      // The platform's repeats while held: one press, seen for one frame only.
      {"ddd", true, true, false},
      {"dddUd", true, false, false},
      {"dUdU", true, false, false},
      {"dUu", false, false, true},
      {"dUuU", false, false, false},
      // Released and pressed again: a new press.
      {"dUuUd", true, true, false},
      // Down and up between two frames: the frame sees both, and the key is not held.
      {"du", false, true, true},
      {"duU", false, false, false},
      // Reset while held; the next repeat holds the key again but is no new press.
      {"dUR", false, false, false},
      {"dURd", true, false, false},
      {"dRd", true, false, false},
      {"dRdU", true, false, false},
      // A key-up without its key-down (held before the listeners existed).
      {"u", false, false, true},
      {"ud", true, true, true},
      // resetKey clears the held flag only.
      {"dK", false, true, false},
      {"dKU", false, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.steps);
    run(r.steps, 77);
    EXPECT_EQ(k().isPressed(77), r.held);
    EXPECT_EQ(k().wasJustPressed(77), r.justPressed);
    EXPECT_EQ(k().wasJustReleased(77), r.justReleased);
    EXPECT_EQ(k().anyKeyDown(), r.held);
    // Nothing leaks to a neighbouring code.
    EXPECT_FALSE(k().isPressed(78) || k().wasJustPressed(78) || k().wasJustReleased(78));
    // Let go and end the frame, so the next row starts from a key that is up.
    run("uUR", 77);
  }
}

TEST_F(KeyInputTest, ListQueries) {
  world.keyDown(77);
  world.keyDown(13);
  world.keyUp(13);
  EXPECT_FALSE(k().wasAnyJustPressed({}));
  EXPECT_FALSE(k().isAnyPressed({}));
  EXPECT_FALSE(k().wasAnyJustReleased({}));
  EXPECT_TRUE(k().wasAnyJustPressed({27, 77}));
  EXPECT_FALSE(k().wasAnyJustPressed({27, 80}));
  EXPECT_TRUE(k().isAnyPressed({13, 77}));
  EXPECT_FALSE(k().isAnyPressed({13}));
  EXPECT_TRUE(k().wasAnyJustReleased({88, 13}));

  // resetKeys clears all three flags of the listed codes only.
  k().resetKeys({13});
  EXPECT_FALSE(k().wasJustPressed(13));
  EXPECT_FALSE(k().wasJustReleased(13));
  EXPECT_TRUE(k().wasJustPressed(77));
  EXPECT_TRUE(k().isPressed(77));
}

TEST_F(KeyInputTest, CodesOutsideTheTablesAreIgnored) {
  const uint32_t outside[] = {255, 256, 1000, rt::Keyboard::BACK, rt::Keyboard::MENU, 0xFFFFFFFFu};
  for (uint32_t code : outside) {
    SCOPED_TRACE(code);
    world.keyDown(code);
    world.keyUp(code);
    world.keyDown(code);
    EXPECT_FALSE(k().isPressed(int32_t(code)));
    EXPECT_FALSE(k().wasJustPressed(int32_t(code)));
    EXPECT_FALSE(k().wasJustReleased(int32_t(code)));
    EXPECT_FALSE(k().wasAnyJustPressed({code}));
    EXPECT_FALSE(k().isAnyPressed({code}));
    EXPECT_FALSE(k().wasAnyJustReleased({code}));
  }
  k().resetKeys({rt::Keyboard::BACK, 300});
  k().resetKey(-1);
  k().update();
  EXPECT_FALSE(k().anyKeyDown());
  EXPECT_FALSE(k().wasJustPressed(-1));
  EXPECT_FALSE(k().isPressed(-1));

  // The last code inside the tables works as any other.
  world.keyDown(254);
  EXPECT_TRUE(k().isPressed(254));
  EXPECT_TRUE(k().wasAnyJustPressed({rt::Keyboard::BACK, 254}));
  k().update();
  EXPECT_FALSE(k().wasJustPressed(254));
}

}  // namespace
