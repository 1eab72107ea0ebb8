// The game's facade over the real native side: status events, the key pad, disposal, the board
// choice of Game Center, and the facade without a context.
#include <gtest/gtest.h>

#include "MyInterface.h"
#include "NativeWorld.h"
#include "native/VirtualKeyPad.h"
#include "nativeas/Bundle.h"
#include "rt/sound.h"

namespace {

using nativetest::NativeWorld;

// Adds the facade's static bundle to the world. The base constructor has already registered the
// extension, so the bundle made here finds a context, and the base destructor runs only after the
// bundle has been let go.
struct FacadeWorld : NativeWorld {
  explicit FacadeWorld(native::Settings s = nativetest::testSettings())
      : NativeWorld(std::move(s)) {
    bundle = nativeas::Bundle::getInstance();
    // Kept in the base's own field, so that ~NativeWorld disposes it. Do not call open() on this
    // world as well: while this context is live it gets null, which would overwrite the field.
    ctx = nativeas::Bundle::extCtx;
  }
  ~FacadeWorld() {
    // This reference goes first, so that the member does not keep the bundle alive past
    // Bundle::reset().
    bundle.reset();
    nativeas::Bundle::reset();
  }
  std::shared_ptr<nativeas::Bundle> bundle;
};

// The vk_ functions are in the context's table only with this switch on.
native::Settings withPad() {
  auto s = nativetest::testSettings();
  s.useKeyPad = true;
  return s;
}

TEST(Facade, StatusEventsReachTheirListenersAfterTheDrain) {
  FacadeWorld w;
  std::vector<std::string> got;
  w.bundle->_gs->SetListenGameStatus([&](const std::string& l) { got.push_back("status " + l); });
  w.bundle->_vk->SetKeyEventListener(
      [&](int32_t c) { got.push_back("up " + std::to_string(c)); },
      [&](int32_t c) { got.push_back("down " + std::to_string(c)); });
  // Gets the code and level of all four events sent below, those for the key pad and the game
  // status included.
  w.bundle->_umupf->SetListener(
      [&](const std::string& c, const std::string& l) { got.push_back("any " + c + " " + l); });
  auto native = w.ctx->native();
  native::GameStatus::Instance()->Pause();
  native->dispatchStatusEventAsync("KeyDownEvent", "37");
  // The level is no number: the key listener is to get code 0, while the general listener gets the
  // text unchanged.
  native->dispatchStatusEventAsync("KeyUpEvent", "abc");
  native->dispatchStatusEventAsync("Other", "x");
  EXPECT_TRUE(got.empty());  // nothing arrives before the drain
  w.pump();
  // Listener order: key pad, analytics, game status.
  EXPECT_EQ(got, (std::vector<std::string>{"any GameStatus Pause", "status Pause", "down 37",
                                           "any KeyDownEvent 37", "up 0", "any KeyUpEvent abc",
                                           "any Other x"}));
}

TEST(Facade, GameCenterBoardChoiceAndRegister) {
  auto s = nativetest::testSettings();
  s.useGameCenter = true;
  FacadeWorld w(s);
  std::vector<std::string> calls;
  rt::ExtensionContext::setCallObserver([&](const std::string&, const std::string& name,
                                            const std::vector<rt::ExtValue>& args,
                                            const std::string&) {
    // rt::toString puts quotes round a string but not a number, so a score of 6 for the weekly
    // board reads GC_commitScore 6 "weekly".
    std::string line = name;
    for (const auto& a : args) line += " " + rt::toString(a);
    calls.push_back(line);
  });
  auto gc = w.bundle->_gc;
  // A zero score makes no native call: the first one expected below is for 5, which names no board
  // because none is registered yet.
  gc->commitScore(0);
  gc->commitScore(5);
  auto fn = std::make_shared<const std::function<void(const nativeas::GameCenter::Message&)>>(
      [](const nativeas::GameCenter::Message&) {});
  // The first registration makes "weekly" the board for later calls that name none. The second,
  // with the same function, also answers true but leaves one entry in onEventGroup.
  EXPECT_TRUE(gc->register_("weekly", fn));
  EXPECT_TRUE(gc->register_("weekly", fn));
  gc->commitScore(6);
  // A board named here counts for this call alone: showLeaderboard still asks for "weekly".
  gc->commitScore(7, "daily");
  EXPECT_TRUE(gc->showLeaderboard());
  // The observer is static and holds a reference to the local calls, so it must be cleared before
  // the test returns.
  rt::ExtensionContext::setCallObserver(nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"GC_commitScore 5", "GC_commitScore 6 \"weekly\"",
                                             "GC_commitScore 7 \"daily\"",
                                             "GC_showLeaderboard \"weekly\""}));
  EXPECT_EQ(gc->onEventGroup.size(), 1u);
  EXPECT_TRUE(w.logged("already has registered!"));
  EXPECT_TRUE(w.logged("register old counter: 1"));
}

TEST(Facade, BundleDisposeDisposesEveryPartWhenOneThrows) {
  FacadeWorld w;  // Game Center off: its dispose call is refused
  // A copy of the pointer, because dispose clears Bundle::extCtx and the context must still be
  // there to be asked whether it was disposed.
  auto ctx = w.ctx;
  // The refused GC_dispose still surfaces as an error, but the checks below need the other parts,
  // the context and the native modules to be gone as well.
  EXPECT_THROW(w.bundle->dispose(), rt::ArgumentError);
  EXPECT_TRUE(w.logged("GameCenter dispose"));
  EXPECT_EQ(nativeas::UmUPF::extContext, nullptr);
  EXPECT_EQ(nativeas::GameCenter::extContext, nullptr);
  EXPECT_TRUE(ctx->disposed());
  EXPECT_EQ(nativeas::Bundle::extCtx, nullptr);
  // Dispose clears the context but leaves the static instance pointing at the same bundle.
  EXPECT_EQ(nativeas::Bundle::instance, w.bundle);
  EXPECT_TRUE(native::ANExtension::modules().empty());
}

TEST(Facade, KeyPadPlacesShowsAndHides) {
  FacadeWorld w(withPad());
  const auto& keys = native::VirtualKeyPad::keys();
  ASSERT_EQ(keys.size(), 5u);
  // 568 x 320 landscape phone, 64-point keys.
  EXPECT_EQ(keys[0]->frame(), (native::Frame{10, 246, 64, 64}));   // left, corner 0
  // Corner 1 measures its offset from the bottom right: x = 568 - 85 - 64 = 419 and y = 320 - 10 -
  // 64 = 246.
  EXPECT_EQ(keys[4]->frame(), (native::Frame{419, 246, 64, 64}));  // space, corner 1 (85, 10)
  auto root = w.platform->screen->rootView();
  // The root view may hold other views already, so the keys are counted against this number.
  const int before = root->numChildren();
  w.bundle->_vk->ShowVirKeyBoard();
  // Showing a pad already shown must not add its five keys again; hiding it twice below is equally
  // harmless.
  w.bundle->_vk->ShowVirKeyBoard();
  EXPECT_EQ(root->numChildren(), before + 5);
  std::vector<int32_t> ups;
  w.bundle->_vk->SetKeyEventListener([&](int32_t c) { ups.push_back(c); }, nullptr);
  w.bundle->_vk->HideVirKeyBoard();
  w.bundle->_vk->HideVirKeyBoard();
  w.pump();
  // No key was held, so hiding sends no key-up.
  EXPECT_TRUE(ups.empty());
  EXPECT_EQ(root->numChildren(), before);
}

TEST(Facade, KeyPadDisposeHidesHeldKeysFirst) {
  FacadeWorld w(withPad());
  auto root = w.platform->screen->rootView();
  const int before = root->numChildren();
  std::vector<std::string> got;
  w.bundle->_vk->SetKeyEventListener(
      [&](int32_t c) { got.push_back("up " + std::to_string(c)); },
      [&](int32_t c) { got.push_back("down " + std::to_string(c)); });
  w.bundle->_vk->ShowVirKeyBoard();
  auto space = native::VirtualKeyPad::keys()[4];
  // A point 30 in from the space key's corner at (419, 246), well inside its 64 by 64 frame.
  w.runtime.post({rt::InputEvent::Kind::MouseDown, 419 + 30, 246 + 30});
  w.runtime.tick();
  // Events are delivered only by the pump that follows, so the key-up sent while hiding must reach
  // the listener even though the pad is already disposed.
  w.bundle->_vk->dispose();
  w.pump();
  EXPECT_EQ(got, (std::vector<std::string>{"down 32", "up 32"}));
  EXPECT_EQ(root->numChildren(), before);
  EXPECT_FALSE(native::VirtualKeyPad::shown());
  // Unlike hiding, which keeps the keys for the next show, dispose drops them.
  EXPECT_TRUE(native::VirtualKeyPad::keys().empty());
  EXPECT_TRUE(w.logged("handleKeyUpMsg keyCode : 32"));
}

TEST(Facade, HidingTheKeyPadReleasesOnlyKeysHeldNow) {
  FacadeWorld w(withPad());
  std::vector<std::string> got;
  w.bundle->_vk->SetKeyEventListener(
      [&](int32_t c) { got.push_back("up " + std::to_string(c)); },
      [&](int32_t c) { got.push_back("down " + std::to_string(c)); });
  const struct {
    const char* what;
    double releaseX;  // where the touch ends before the pad hides; < 0: still held
    std::vector<std::string> sent;
  } cases[] = {
      {"held", -1, {"down 32", "up 32"}},
      {"released on the key", 449, {"down 32", "up 32"}},
      {"released off the key", 100, {"down 32"}},
  };
  for (const auto& c : cases) {
    got.clear();
    w.bundle->_vk->ShowVirKeyBoard();
    w.runtime.post({rt::InputEvent::Kind::MouseDown, 449, 276});  // on the space key
    // Space covers x from 419 to 483, so 449 ends the touch on the key and 100 off it. Ending it
    // off the key sends no key-up, and hiding afterwards must not send one either, since the key
    // is no longer held.
    if (c.releaseX >= 0) w.runtime.post({rt::InputEvent::Kind::MouseUp, c.releaseX, 276});
    w.runtime.tick();
    w.bundle->_vk->HideVirKeyBoard();
    w.pump();
    EXPECT_EQ(got, c.sent) << c.what;
    // Ends the touch still down, so that the next case starts with no button pressed. The three
    // cases share one world and one set of keys.
    if (c.releaseX < 0) {
      w.runtime.post({rt::InputEvent::Kind::MouseUp, 100, 276});
      w.runtime.tick();
    }
  }
}

TEST(Facade, WithoutAContext) {
  // Drops a bundle left in the static by an earlier test, which getInstance would otherwise
  // return.
  nativeas::Bundle::reset();
  rt::ManualClock clock;
  rt::Runtime runtime(std::make_shared<rt::ManualClock>());
  runtime.install();
  auto bundle = nativeas::Bundle::getInstance();  // nothing registered
  EXPECT_EQ(bundle->_ad, nullptr);
  EXPECT_EQ(runtime.log().lines().back(), "DO NOT call new to initialize Bundle!!!");
  // Facade objects made without a context: some do nothing, others raise after logging.
  nativeas::Ad ad(nullptr);
  ad.SetAdPosition(1);
  ad.showHalfAd();
  nativeas::ActivateInterface(nullptr).handleActivate();
  auto vk = nativeas::VirKeyManager::create(nullptr);
  vk->ShowVirKeyBoard();
  vk->HideVirKeyBoard();
  vk->dispose();
  auto um = nativeas::UmUPF::create(nullptr);
  um->sharetofb();
  EXPECT_THROW(um->GetMoreGame(), rt::TypeError);
  auto gc = nativeas::GameCenter::create(nullptr);
  // Zero returns before the context is needed, so it passes where 5 raises.
  gc->commitScore(0);
  EXPECT_THROW(gc->commitScore(5), rt::TypeError);
  EXPECT_THROW(gc->login(), rt::TypeError);
  EXPECT_THROW(gc->showLeaderboard(), rt::TypeError);
  // The line is written before the missing context raises the error, so the log still tells which
  // call failed.
  EXPECT_EQ(runtime.log().lines().back(), "GameCenter showLeaderboard");
  // An activation sends nothing.
  rt::Event activate(rt::Event::ACTIVATE);
  rt::NativeApplication::nativeApplication().broadcastEvent(activate);
  nativeas::Bundle::reset();
}

TEST(Facade, GatewayRelaysStatusAndClampsScores) {
  auto s = nativetest::testSettings();
  s.useGameCenter = true;
  NativeWorld w(s);
  // Drops a gateway left by an earlier test, so that instance() makes one over this world's
  // registered extension.
  MyInterface::shutdown();
  auto* gateway = MyInterface::instance();
  std::vector<std::string> calls;
  rt::ExtensionContext::setCallObserver([&](const std::string&, const std::string& name,
                                            const std::vector<rt::ExtValue>& args,
                                            const std::string&) {
    calls.push_back(name + (args.empty() ? "" : " " + rt::toString(args[0])));
  });
  // These three advertisement calls together make one native call, the one that sets position 1.
  gateway->setAdPos(MyInterface::CT);
  gateway->initAd();
  gateway->exitAds();
  // A negative score makes no native call, while 3 goes through unchanged.
  gateway->submitScore(-5);
  gateway->submitScore(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"ad_SetAdPosition 1", "GC_commitScore 3"}));
  rt::ExtensionContext::setCallObserver(nullptr);

  auto backend = std::make_shared<rt::NullAudioBackend>(w.clock);
  rt::SoundMixer::setBackend(backend);
  auto native = nativeas::Bundle::extCtx->native();
  native->dispatchStatusEventAsync("GameStatus", "Pause");
  w.pump();
  EXPECT_EQ(rt::SoundMixer::soundTransform().volume, 0);
  // Must neither bring the sound back nor ask the application to exit; only Resume restores the
  // volume to 1.
  native->dispatchStatusEventAsync("GameStatus", "ondestroy");
  w.pump();
  EXPECT_EQ(rt::SoundMixer::soundTransform().volume, 0);
  native->dispatchStatusEventAsync("GameStatus", "Resume");
  w.pump();
  EXPECT_EQ(rt::SoundMixer::soundTransform().volume, 1);
  EXPECT_FALSE(rt::NativeApplication::nativeApplication().exitRequested());

  // A relayed key reaches the stage as a key event with its code.
  std::vector<uint32_t> keys;
  static const char k = 0;
  w.runtime.stage().addEventListener(rt::KeyboardEvent::KEY_DOWN,
                                     rt::listen(&keys, &k, [&](rt::Event& e) {
                                       keys.push_back(static_cast<rt::KeyboardEvent&>(e).keyCode);
                                     }));
  // interfaceKeyDown sends its event to this stage. The pointer leads into the world, so the
  // gateway is shut down before w is destroyed.
  gateway->myStage = &w.runtime.stage();
  gateway->interfaceKeyDown(77);
  EXPECT_EQ(keys, std::vector<uint32_t>{77});
  MyInterface::shutdown();
  // The mixer's backend is static, so it is taken out here rather than left for the next test.
  rt::SoundMixer::setBackend(nullptr);
}

}  // namespace
