// Smoke tests of the real host and the SDL_mixer backend on SDL's dummy drivers. Mixer timing
// is real time here, so the waits are generous and nothing asserts on durations.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "FrameSurface.h"
#include "SdlMixerBackend.h"
#include "TempDir.h"
#include "rt/keyboard.h"
#include "rt/sdlhost.h"
#include "rt/storage.h"

namespace {

namespace fs = std::filesystem;

void useDummyDrivers() {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST(SdlHostTest, RunsTicksAndComposesUnderTheDummyDrivers) {
  useDummyDrivers();
  testsupport::TempDir saves("qm-sdl");
  rt::SdlHostOptions options;
  options.maxTicks = 10;
  options.seed = 3;
  options.saveDir = saves.path();
  rt::SdlHost host(options);
  int made = 0;
  const int status = host.run([&](rt::Runtime& runtime) {
    ++made;
    auto s = std::make_shared<rt::Sprite>();
    s->setName("doc");
    EXPECT_EQ(rt::Runtime::current(), &runtime);
    return s;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(host.ticks(), 10u);
}

// A file of the content that fails when it is needed, at start-up or inside a frame, ends the
// run with status 1 and the fault for the caller to write; the window's loop does not go on.
TEST(SdlHostTest, AContentFaultEndsTheRunWithStatusOne) {
  useDummyDrivers();
  for (int atTick : {0, 3}) {
    SCOPED_TRACE(atTick);
    testsupport::TempDir saves("qm-sdl");
    rt::SdlHostOptions options;
    options.maxTicks = 100;
    options.audio = false;
    options.saveDir = saves.path();
    rt::SdlHost host(options);
    const int status = host.run([&](rt::Runtime& runtime) {
      static const char k = 0;
      if (atTick == 0) rt::failContent("clips/title_bg.png", "damaged");
      runtime.stage().addEventListener(rt::Event::ENTER_FRAME, rt::listen(&k, &k, [&](rt::Event&) {
                                         if (rt::Runtime::current()->tickCount() == 3)
                                           rt::failContent("pictures/COINS.png", "damaged");
                                       }));
      return std::make_shared<rt::Sprite>();
    });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(host.contentFault(),
              atTick == 0 ? "clips/title_bg.png: damaged" : "pictures/COINS.png: damaged");
    EXPECT_EQ(host.ticks(), atTick == 0 ? 0u : 2u);
  }
}

// A run of the host for one tick: its status, whether it made the game, what it wrote on stderr.
struct HostRun {
  int status = 0;
  bool made = false;
  std::string err;
};
HostRun runOneTick() {
  rt::SdlHostOptions options;
  options.maxTicks = 1;
  options.audio = false;
  rt::SdlHost host(options);
  HostRun run;
  testing::internal::CaptureStderr();
  run.status = host.run([&](rt::Runtime&) {
    run.made = true;
    return std::make_shared<rt::Sprite>();
  });
  run.err = testing::internal::GetCapturedStderr();
  return run;
}

TEST(SdlHostTest, WithoutADisplayItSaysSoAndFails) {
  ::setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  const HostRun run = runOneTick();
  EXPECT_NE(run.status, 0);
  EXPECT_FALSE(run.made);
  EXPECT_NE(run.err.find("no display available"), std::string::npos) << run.err;
}

// With no driver asked for and no window system to reach, SDL falls back to drawing off screen:
// the game must not run where no one can see it (a terminal without X, a lost session).
TEST(SdlHostTest, WithNoWindowSystemItSaysSoRatherThanRunUnseen) {
#if defined(__SANITIZE_ADDRESS__)
  // The window systems SDL tries and gives up on keep blocks to the end of the process (its
  // desktop-bus connection, libraries it loaded and let go); the host itself is checked for
  // leaks by the tests above.
  __lsan::ScopedDisabler displayLibraries;
#endif
  testsupport::TempDir runtimeDir("qm-sdl-xdg");
  ::unsetenv("SDL_VIDEODRIVER");
  ::unsetenv("WAYLAND_DISPLAY");
  ::setenv("DISPLAY", ":7319", 1);  // no server there
  ::setenv("XDG_RUNTIME_DIR", runtimeDir.path().c_str(), 1);
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  const std::string fallback = SDL_GetCurrentVideoDriver();
  SDL_Quit();
  if (fallback != "offscreen" && fallback != "dummy")
    GTEST_SKIP() << "SDL reaches a screen here without a window system (" << fallback << ")";

  const HostRun unseen = runOneTick();
  EXPECT_EQ(unseen.status, 1);
  EXPECT_FALSE(unseen.made);
  EXPECT_NE(unseen.err.find("no display available (video: no window system"), std::string::npos)
      << unseen.err;

  // Asked for by name, as the tests and CI do, such a driver still runs the game.
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const HostRun asked = runOneTick();
  EXPECT_EQ(asked.status, 0);
  EXPECT_TRUE(asked.made);
}

// A frame surface cairo cannot make, or one that fell into an error state, is never handed out
// (its pixels would be read from NULL); it is made again, and the failure is logged only once.
TEST(FrameSurfaceTest, AFailedSurfaceIsSkippedOrReplacedAndSaidOnce) {
  rt::Log log;
  rt::FrameSurface frame(log);
  bool fresh = true;
  EXPECT_EQ(frame.get(40000, 10, fresh), nullptr);  // beyond cairo's largest surface
  EXPECT_FALSE(fresh);
  EXPECT_EQ(frame.get(40000, 10, fresh), nullptr);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("Error in window"), std::string::npos) << log.lines()[0];
  EXPECT_NE(log.lines()[0].find("skipped"), std::string::npos) << log.lines()[0];

  cairo_surface_t* made = frame.get(70, 60, fresh);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(fresh);
  EXPECT_EQ(frame.get(70, 60, fresh), made);
  EXPECT_FALSE(fresh);

  rt::Log second;
  rt::FrameSurface replaced(second);
  cairo_surface_t* poisoned = replaced.get(70, 60, fresh);
  ASSERT_NE(poisoned, nullptr);
  cairo_surface_finish(poisoned);
  cairo_surface_mark_dirty(poisoned);  // on a finished surface: puts it in error
  ASSERT_NE(cairo_surface_status(poisoned), CAIRO_STATUS_SUCCESS);
  cairo_surface_t* fixed = replaced.get(70, 60, fresh);
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(cairo_surface_status(fixed), CAIRO_STATUS_SUCCESS);
  EXPECT_TRUE(fresh);
  ASSERT_EQ(second.lines().size(), 1u);
  EXPECT_NE(second.lines()[0].find("replaces"), std::string::npos) << second.lines()[0];
}

TEST(SdlHostTest, KeysUseTheRuntimeCodes) {
  const std::vector<std::pair<SDL_Keycode, uint32_t>> cases = {
      {SDLK_m, 77},
      {SDLK_a, 65},
      {SDLK_RETURN, 13},
      {SDLK_KP_ENTER, 13},
      {SDLK_SPACE, 32},
      {SDLK_ESCAPE, rt::Keyboard::BACK},
      {SDLK_MENU, rt::Keyboard::MENU},
      {SDLK_APPLICATION, rt::Keyboard::MENU},
      {SDLK_F10, rt::Keyboard::MENU},
      {SDLK_LEFT, 37},
      {SDLK_5, 53},
  };
  for (auto [sdl, code] : cases) EXPECT_EQ(rt::runtimeKeyCode(sdl), code) << SDL_GetKeyName(sdl);
}

TEST(SdlHostTest, ArgumentsForPlayers) {
  const char* good[] = {"quelmarrow", "--fullscreen", "--seed", "42", "--save-dir", "/tmp/x"};
  rt::SdlHostOptions o;
  rt::OptionReader reader("quelmarrow", "usage\n");
  rt::addSdlHostOptions(reader, o);
  ASSERT_EQ(reader.read(6, good), rt::OptionReader::Outcome::Go) << reader.error();
  EXPECT_TRUE(o.fullscreen);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.saveDir, "/tmp/x");
  // Refused: a bad number, an unknown option, and an option where a value belongs.
  const std::vector<std::vector<const char*>> bad = {
      {"quelmarrow", "--seed", "-3"},         {"quelmarrow", "--turbo"},
      {"quelmarrow", "--save-dir", "--mute"}, {"quelmarrow", "--assets", "--fullscreen"},
      {"quelmarrow", "--save-dir"},
  };
  for (auto args : bad) {
    rt::SdlHostOptions refused;
    rt::OptionReader refusing("quelmarrow", "usage\n");
    rt::addSdlHostOptions(refusing, refused);
    EXPECT_EQ(refusing.read(int(args.size()), args.data()), rt::OptionReader::Outcome::Refused)
        << args[1];
    EXPECT_FALSE(refusing.error().empty());
    EXPECT_TRUE(refused.audio) << "an option taken as a value still acted";
  }
}

TEST(SdlHostTest, NoPerUserFolderMeansNoSavingAndSaysSo) {
  // SDL finds no folder without XDG_DATA_HOME and HOME, and cannot make one under a file.
  useDummyDrivers();
  testsupport::TempDir dir("qm-sdl");
  std::ofstream(dir / "file") << "x";
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  const std::string data = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"neither set", ""},
      {"folder under a file", (dir / "file" / "data").string()},
  };
  for (const auto& [what, dataHome] : cases) {
    SCOPED_TRACE(what);
    ::unsetenv("HOME");
    if (dataHome.empty())
      ::unsetenv("XDG_DATA_HOME");
    else
      ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    rt::SdlHostOptions options;
    options.maxTicks = 1;
    options.audio = false;
    rt::SdlHost host(options);
    std::string flushed;
    std::vector<std::string> log;
    testing::internal::CaptureStderr();
    host.run([&](rt::Runtime& runtime) {
      auto so = rt::SharedObject::getLocal("QM_SAVE");
      so->data()["x"] = 1;
      flushed = so->flush();
      log = runtime.log().lines();
      return std::make_shared<rt::Sprite>();
    });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(flushed, "failed");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("progress will not be saved"), std::string::npos) << log[0];
    EXPECT_NE(err.find(log[0]), std::string::npos) << err;
  }
  if (!home.empty()) ::setenv("HOME", home.c_str(), 1);
  if (data.empty())
    ::unsetenv("XDG_DATA_HOME");
  else
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
}

TEST(SdlHostTest, AnEmptyDataHomeCountsAsUnset) {
  // Set to nothing, XDG_DATA_HOME must not put the saves at the root of the file system.
  useDummyDrivers();
  testsupport::TempDir home("qm-sdl");
  const char* oldHome = std::getenv("HOME");
  const std::string homeWas = oldHome ? oldHome : "";
  const char* oldData = std::getenv("XDG_DATA_HOME");
  const std::string dataWas = oldData ? oldData : "";
  ::setenv("HOME", home.path().c_str(), 1);
  ::setenv("XDG_DATA_HOME", "", 1);
  rt::SdlHostOptions options;
  options.maxTicks = 1;
  options.audio = false;
  rt::SdlHost host(options);
  fs::path saveRoot;
  host.run([&](rt::Runtime&) {
    saveRoot = rt::SharedObject::root();
    return std::make_shared<rt::Sprite>();
  });
  EXPECT_EQ(saveRoot, home / ".local" / "share" / "quelmarrow" / "quelmarrow");
  EXPECT_TRUE(fs::is_directory(saveRoot));
  if (oldHome)
    ::setenv("HOME", homeWas.c_str(), 1);
  else
    ::unsetenv("HOME");
  if (oldData)
    ::setenv("XDG_DATA_HOME", dataWas.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
}

class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    useDummyDrivers();
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    std::string error;
    mixer = rt::SdlMixerBackend::open(16, error);
    ASSERT_NE(mixer, nullptr) << error;
  }
  void TearDown() override {
    mixer.reset();
    SDL_Quit();
  }
  // Waits (real time) until the backend reports finished sounds or the time runs out.
  std::vector<rt::AudioBackend::Handle> waitFinished(int ms) {
    std::vector<rt::AudioBackend::Handle> all;
    for (int waited = 0; waited < ms; waited += 10) {
      auto f = mixer->takeFinished();
      all.insert(all.end(), f.begin(), f.end());
      if (!all.empty()) break;
      SDL_Delay(10);
    }
    return all;
  }
  static std::shared_ptr<const rt::SoundAsset> tone(double ms, int channels = 2) {
    const auto frames = size_t(ms * 44.1);
    std::vector<int16_t> s(frames * size_t(channels));
    for (size_t i = 0; i < s.size(); ++i) s[i] = int16_t((i % 100) * 200 - 10000);
    return rt::SoundAsset::fromSamples("tone", 44100, channels, std::move(s));
  }
  std::shared_ptr<rt::SdlMixerBackend> mixer;
};

// A rate outside what the resampler takes is refused before it sizes a buffer (1 Hz asked for
// 44100 times the sound's bytes).
TEST_F(MixerTest, RefusesRatesItCannotResample) {
  for (int rate : {1, 3999, 192001, 500000}) {
    SCOPED_TRACE(rate);
    auto odd = rt::SoundAsset::fromSamples("odd", rate, 1, std::vector<int16_t>(1000));
    EXPECT_THROW(mixer->prepare(odd), rt::Error);
  }
  EXPECT_NO_THROW(mixer->prepare(rt::SoundAsset::fromSamples("low", 4000, 1, {1, 2, 3})));
}

TEST_F(MixerTest, ASoundThatEndsCompletesOnce) {
  EXPECT_GE(mixer->channelCount(), 16);
  const auto h = mixer->start(tone(150, 1), 50, 1, 0.5, 0);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(waitFinished(3000), std::vector<rt::AudioBackend::Handle>{h});
  SDL_Delay(50);
  EXPECT_TRUE(mixer->takeFinished().empty());
}

TEST_F(MixerTest, AStoppedSoundNeverCompletes) {
  const auto stopped = mixer->start(tone(150), 50, 1, 1, 0);
  mixer->stop(stopped);
  // The channel is free again; its next sound completes, the halted one does not.
  const auto next = mixer->start(tone(100), 50, 1, 1, 0);
  EXPECT_EQ(waitFinished(3000), std::vector<rt::AudioBackend::Handle>{next});
}

TEST_F(MixerTest, LoopsVolumesAndStartsPastTheEnd) {
  const auto looping = mixer->start(tone(100), 50, 100000, 1, 0);
  mixer->setVolume(looping, 0.25, 0);
  mixer->setGlobalVolume(0);
  EXPECT_EQ(Mix_Volume(0, -1), 0);
  mixer->setGlobalVolume(1);
  EXPECT_EQ(Mix_Volume(0, -1), std::lround(128 * 0.25 * rt::MixLimiter::kHeadroom));
  const auto empty = mixer->start(tone(40), 50, 1, 1, 0);  // nothing left after the offset
  EXPECT_EQ(waitFinished(1000), std::vector<rt::AudioBackend::Handle>{empty});
  SDL_Delay(300);  // the loop goes on
  EXPECT_TRUE(mixer->takeFinished().empty());
  EXPECT_TRUE(Mix_Playing(0));
  mixer->stop(looping);
  EXPECT_FALSE(Mix_Playing(0));
}

}  // namespace
