// Start-up and the frame loop, with stand-in library clips: what start-up leaves behind, the
// three kinds of frame (paused, round-closing, normal), a new game's music, the device keys and
// activation.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "G.h"
#include "Game.h"
#include "GameWorld.h"
#include "Main.h"
#include "audio/Audio.h"
#include "rendering/Screen.h"
#include "rendering/ScreenBitmap.h"
#include "rt/keyboard.h"
#include "states/QuelmarrowState.h"
#include "states/State.h"
#include "ui/DINER.h"
#include "ui/ENDROUND.h"
#include "ui/TITLE.h"
#include "ui/TRANS.h"
#include "ui/UI.h"
#include "utils/KeyInput.h"
#include "utils/Time.h"
#include "workers/performanceLog.h"

namespace {

using Strings = std::vector<std::string>;

class CountingState : public states::State {
 public:
  void update() override { ++updates; }
  void destroy() override { ++destroyed; }
  int updates = 0, destroyed = 0;
};

class CountingScreen : public rendering::Screen {
 public:
  explicit CountingScreen(rt::Stage& stage) : Screen(stage) {}
  void draw() override { ++draws; }
  void clear() override { ++clears; }
  int draws = 0, clears = 0;
};

class CountingUI : public ui::UIEntity {
 public:
  CountingUI() : UIEntity(std::make_shared<rt::MovieClip>()) {}
  void update() override { ++updates; }
  int updates = 0;
};

class StartupTest : public ::testing::Test {
 protected:
  void start() { main = Main::create(world.stage()); }
  ui::UI& stack() { return *ui::UI::_getInstance(); }
  utils::KeyInput& keys() { return *utils::KeyInput::_getInstance(); }
  void post(rt::InputEvent::Kind kind, uint32_t code = 0) {
    rt::InputEvent e{kind};
    e.keyCode = code;
    world.runtime().post(e);
  }
  void click(const std::shared_ptr<rt::DisplayObject>& target) {
    rt::MouseEvent e(rt::MouseEvent::CLICK);
    target->dispatchEvent(e);
  }
  bool logged(const std::string& line) {
    const auto& lines = world.runtime().log().lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // From the title to a round: the start button, then the wipe played out.
  void startRound() {
    // The first round of a run offers the tutorial, which forbids pausing; these rounds skip it.
    G::needTutorial = false;
    world.frame();  // the title binds its buttons in its first update
    click(stack().mainUI()->gfx->getChildByName("btn_start"));
    for (int i = 0; i < 10; ++i) world.frame();
    ASSERT_EQ(stack().screens().size(), 1u);
    ASSERT_NE(G::diner(), nullptr);
  }

  gametest::GameWorld world;
  std::shared_ptr<Main> main;
};

TEST_F(StartupTest, StartUpLeavesTheTitleOverTheLoadedSave) {
  {
    std::filesystem::create_directories(world.saveFile().parent_path());
    std::ofstream(world.saveFile()) << R"({"collection":["SOCK","BURGER"],"tutPlayed":true})";
  }
  start();

  // The saved state is loaded, and every service exists.
  EXPECT_EQ(G::collection, (rt::TextList{"SOCK", "BURGER"}));
  EXPECT_TRUE(G::tutorialPlayed);
  EXPECT_NE(audio::Audio::_getInstance(), nullptr);
  EXPECT_NE(utils::KeyInput::_getInstance(), nullptr);
  ASSERT_NE(G::game(), nullptr);
  EXPECT_NE(workers::performanceLog::_getInstance(), nullptr);
  EXPECT_NE(G::hs, nullptr);
  EXPECT_EQ(G::game()->state(), nullptr);

  // The title is the one screen, shown without a wipe; it plays its music and forbids pausing.
  ASSERT_EQ(stack().screens().size(), 1u);
  EXPECT_NE(dynamic_cast<ui::TITLE*>(stack().mainUI().get()), nullptr);
  EXPECT_EQ(G::screenGrab, nullptr);
  EXPECT_EQ(world.started(), Strings{"title"});
  EXPECT_EQ(world.backend().calls().back().plays, 100000);
  EXPECT_DOUBLE_EQ(world.backend().calls().back().volume, 0.5);
  EXPECT_FALSE(G::canPause);
  EXPECT_EQ(world.stage().focus.lock().get(), &world.stage());

  // Stage set-up, and its children bottom to top: the stack, the document, the renderer.
  auto& stage = world.stage();
  EXPECT_EQ(stage.align, rt::StageAlign::Top);
  EXPECT_EQ(stage.scaleMode, rt::StageScaleMode::ExactFit);
  EXPECT_EQ(stage.displayState, rt::StageDisplayState::FullScreen);
  EXPECT_EQ(stage.quality, rt::StageQuality::High);
  auto renderer = std::dynamic_pointer_cast<rendering::ScreenBitmap>(G::game()->screen);
  ASSERT_NE(renderer, nullptr);
  ASSERT_EQ(stage.numChildren(), 3);
  EXPECT_EQ(stage.getChildAt(0), stack().sprite());
  EXPECT_EQ(stage.getChildAt(1), main);
  EXPECT_EQ(stage.getChildAt(2), renderer->sprite());
}

TEST_F(StartupTest, DamagedSaveStillStartsTheGame) {
  std::filesystem::create_directories(world.saveFile().parent_path());
  std::ofstream(world.saveFile()) << R"({"collection":["SO)";
  start();
  EXPECT_TRUE(G::collection.empty());
  EXPECT_FALSE(G::tutorialPlayed);
  ASSERT_EQ(stack().screens().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(world.saveFile()));
  int aside = 0;
  for (const auto& e : std::filesystem::directory_iterator(world.saveFile().parent_path()))
    aside += e.path().extension() == ".corrupt";
  EXPECT_EQ(aside, 1);
}

TEST_F(StartupTest, TheThreeKindsOfFrame) {
  start();
  startRound();
  EXPECT_TRUE(G::canPause);
  auto* game = G::game();
  auto screen = std::make_shared<CountingScreen>(world.stage());
  auto state = std::make_shared<CountingState>();
  game->screen = screen;
  game->setState(state);
  auto probe = std::make_shared<CountingUI>();
  stack().addUI(probe);

  // A normal frame: screens, clock, state, one draw of the renderer here, keys.
  world.frame();
  EXPECT_EQ(probe->updates, 1);
  EXPECT_EQ(state->updates, 1);
  EXPECT_EQ(screen->draws, 1);
  EXPECT_DOUBLE_EQ(utils::Time::elapsed(), 0.022);

  // Paused frames: nothing but the pause menu's buttons, the mute key and the keys' frame.
  G::togglePause();
  ASSERT_TRUE(G::paused);
  auto paused = G::diner()->gfx->child<rt::MovieClip>("paused");
  EXPECT_FALSE(paused->getChildByName("btn_p2")->hasEventListener(rt::MouseEvent::CLICK));
  const double elapsedBefore = utils::Time::elapsed();
  for (int i = 0; i < 5; ++i) world.frame();
  EXPECT_EQ(probe->updates, 1);
  EXPECT_EQ(state->updates, 1);
  EXPECT_EQ(screen->draws, 1);
  EXPECT_DOUBLE_EQ(utils::Time::elapsed(), elapsedBefore);
  for (const char* b : {"btn_p1", "btn_p2", "btn_p3"})
    EXPECT_TRUE(paused->getChildByName(b)->hasEventListener(rt::MouseEvent::CLICK)) << b;

  // M cycles the volume while paused; Enter does nothing visible; the key frame still ends.
  post(rt::InputEvent::Kind::KeyDown, 77);
  post(rt::InputEvent::Kind::KeyUp, 77);
  post(rt::InputEvent::Kind::KeyDown, 13);
  world.frame();
  EXPECT_DOUBLE_EQ(audio::Audio::_getInstance()->currentSetting().at("MUSIC"), 0);
  EXPECT_FALSE(keys().wasJustPressed(77));
  EXPECT_FALSE(keys().wasJustPressed(13));
  EXPECT_TRUE(G::paused);
  EXPECT_EQ(stack().screens().size(), 2u);

  // The continue button resumes; the first elapsed step spans the whole pause.
  click(paused->getChildByName("btn_p2"));
  ASSERT_FALSE(G::paused);
  EXPECT_FALSE(keys().isPressed(13));
  world.frame();
  EXPECT_EQ(probe->updates, 2);
  EXPECT_EQ(state->updates, 2);
  EXPECT_EQ(screen->draws, 2);
  EXPECT_NEAR(utils::Time::elapsed(), 7 * 1000.0 / 45 / 1000, 0.0011);

  // M cycles the volume outside a pause too.
  post(rt::InputEvent::Kind::KeyDown, 77);
  post(rt::InputEvent::Kind::KeyUp, 77);
  world.frame();
  EXPECT_DOUBLE_EQ(audio::Audio::_getInstance()->currentSetting().at("FX"), 0);
  EXPECT_EQ(state->updates, 3);

  // The round-closing frame: the end-of-round screen under a wipe, the state dropped, and
  // neither the clock nor the keys' frame moves.
  const double elapsedAtClose = utils::Time::elapsed();
  const int drawsAtClose = screen->draws;
  G::collection = {"SOCK"};
  post(rt::InputEvent::Kind::KeyDown, 65);
  game->nextRound = true;
  world.frame();
  EXPECT_FALSE(game->nextRound);
  EXPECT_EQ(game->state(), nullptr);
  EXPECT_EQ(state->destroyed, 1);
  EXPECT_EQ(state->updates, 3);
  EXPECT_EQ(screen->clears, 1);
  EXPECT_EQ(screen->draws, drawsAtClose);
  ASSERT_EQ(stack().screens().size(), 2u);
  EXPECT_NE(dynamic_cast<ui::ENDROUND*>(stack().mainUI().get()), nullptr);
  EXPECT_NE(dynamic_cast<ui::TRANS*>(stack().topUI().get()), nullptr);
  EXPECT_NE(G::screenGrab, nullptr);
  EXPECT_DOUBLE_EQ(utils::Time::elapsed(), elapsedAtClose);
  // The key pressed before this frame is still just pressed for the next one.
  EXPECT_TRUE(keys().wasJustPressed(65));
  // The end-of-round screen wrote the saved state.
  std::ifstream in(world.saveFile());
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(nlohmann::json::parse(text.str())["collection"], nlohmann::json::array({"SOCK"}));

  // The next frame is a normal one again: its step spans both frames, and it ends the key frame.
  world.frame();
  EXPECT_NEAR(utils::Time::elapsed(), 2 * 1000.0 / 45 / 1000, 0.0011);
  EXPECT_FALSE(keys().wasJustPressed(65));
  EXPECT_EQ(screen->draws, drawsAtClose);
}

TEST_F(StartupTest, NewGameMusicFollowsTheRoundBeforeTheReset) {
  start();
  auto* game = G::game();
  struct Row {
    int32_t lastRound;
    const char* music;
  };
  const Row rows[] = {{1, "gameplay1"}, {4, "gameplay2"}, {7, "gameplay1"}};
  std::shared_ptr<CountingState> previous;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.lastRound);
    G::round = r.lastRound;
    if (previous) game->setState(previous);
    // As the title's start button does: the in-round display first, then the new game.
    stack().changeUI(std::make_shared<ui::DINER>(), true);
    world.backend().clearCalls();
    game->restart();
    EXPECT_EQ(world.started(), Strings{r.music});
    EXPECT_EQ(G::round, 1);
    EXPECT_DOUBLE_EQ(G::wage, 8);
    EXPECT_NE(G::QMState(), nullptr);
    if (previous) {
      EXPECT_EQ(previous->destroyed, 1);
    }
    previous = std::make_shared<CountingState>();
  }
}

TEST_F(StartupTest, DeviceKeysAndActivation) {
  start();
  const auto& exitClip = main->exitClip();
  auto& stage = world.stage();

  // Back shows the exit clip over everything; a second Back keeps one clip, on top.
  post(rt::InputEvent::Kind::KeyDown, rt::Keyboard::BACK);
  world.frame();
  ASSERT_EQ(stage.getChildAt(stage.numChildren() - 1), exitClip);
  EXPECT_DOUBLE_EQ(exitClip->x(), 0);
  EXPECT_DOUBLE_EQ(exitClip->y(), 0);
  const int children = stage.numChildren();
  post(rt::InputEvent::Kind::KeyDown, rt::Keyboard::BACK);
  world.frame();
  EXPECT_EQ(stage.numChildren(), children);
  EXPECT_EQ(stage.getChildAt(stage.numChildren() - 1), exitClip);
  // The device key is no game key.
  EXPECT_FALSE(keys().anyKeyDown());

  // "Yes" and "more" leave the clip and the game running; "no" takes it away.
  click(exitClip->getChildByName("btn_y"));
  EXPECT_TRUE(logged("exitAds"));
  EXPECT_TRUE(stage.contains(exitClip.get()));
  click(exitClip->getChildByName("btn_m"));
  EXPECT_TRUE(stage.contains(exitClip.get()));
  click(exitClip->getChildByName("btn_n"));
  EXPECT_FALSE(stage.contains(exitClip.get()));
  click(exitClip->getChildByName("btn_n"));

  // Menu asks for the advertisement.
  post(rt::InputEvent::Kind::KeyDown, rt::Keyboard::MENU);
  world.frame();
  EXPECT_TRUE(logged("showHalfAd"));

  // Losing the focus mutes everything and getting it back restores it, without pausing.
  G::canPause = true;
  post(rt::InputEvent::Kind::Deactivate);
  world.frame();
  EXPECT_DOUBLE_EQ(world.backend().globalVolume(), 0);
  EXPECT_FALSE(G::paused);
  // Whatever the mute cycle says, activation sets the global volume to 1.
  audio::Audio::_getInstance()->toggleVolume();
  audio::Audio::_getInstance()->toggleVolume();
  post(rt::InputEvent::Kind::Activate);
  world.frame();
  EXPECT_DOUBLE_EQ(world.backend().globalVolume(), 1);
  EXPECT_FALSE(G::paused);
}

}  // namespace
