#include "native/ANExtension.h"

#include "native/AdANE.h"
#include "native/ChartBoostAd.h"
#include "native/FaceBookAne.h"
#include "native/GameCenterANE.h"
#include "native/GameConfig.h"
#include "native/GameStatus.h"
#include "native/OrientationLock.h"
#include "native/UMUPFANE.h"
#include "native/VirKeyBoradANE.h"
#include "native/VirtualKeyPad.h"
#include "rt/core.h"
#include "rt/runtime.h"

namespace native {

namespace {

struct State {
  std::shared_ptr<Platform> platform;
  std::vector<std::shared_ptr<ANEDelegate>> modules;
  int32_t count = 0;
  std::vector<rt::NamedFunction> table;
  std::weak_ptr<rt::NativeContext> live;
  uint64_t generation = 0;
};

// Never destroyed. The game may hold its context in a static that is destroyed at exit after
// every static of ours (exit() called anywhere, main left without the orderly shutdown); the
// context's finalizer and the modules it releases then still find the platform they talk to.
// Whatever the state still holds then is the operating system's to reclaim.
State& state() {
  static union Holder {
    Holder() : s() {}
    ~Holder() {}
    State s;
  } holder;
  return holder.s;
}

// The main-thread queue runs between ticks of the running program; a pump installed for an
// earlier context does nothing.
void installPump() {
  rt::Runtime* runtime = rt::Runtime::current();
  if (!runtime) return;
  const uint64_t generation = ++state().generation;
  std::weak_ptr<Platform> weak = state().platform;
  runtime->addDrain([weak, generation] {
    if (generation != state().generation) return;
    if (auto p = weak.lock())
      if (p->mainThread) p->mainThread->pump();
  });
}

void append(const std::shared_ptr<ANEDelegate>& module) {
  // A module that could not be made adds nothing.
  if (!module) return;
  state().count += module->getFunctionNum();
  state().modules.push_back(module);
}

std::vector<rt::NamedFunction> ContextInitializer(const std::string&,
                                                  const std::shared_ptr<rt::NativeContext>& ctx) {
  State& s = state();
  // One context's state at a time: nothing of an earlier context survives into this table.
  s.modules.clear();
  s.table.clear();
  s.count = 0;
  s.live = ctx;
  if (s.platform && s.platform->screen) s.platform->screen->prepare();
  installPump();

  OrientationLock::install();
  auto umupf = UMUPFANE::make();
  ChartBoostAd::Instance();
  auto ad = AdANE::make();
  if (ad) {
    GameConfig::SetAdPosition(*ad);
    append(ad);
  }
  if (umupf) {
    umupf->initUmengLib();
    append(umupf);
  }
  append(FaceBookAne::make());
  if (ad) ad->showFullScreenAd();
  if (GameConfig::isUseKeyPad()) {
    if (auto vk = VirKeyBoradANE::initVirKeyBoardWithContext(ctx)) {
      GameConfig::SetKeyPad(*vk);
      append(vk);
    }
  }
  if (GameConfig::isUseGameCenter()) {
    if (auto gc = GameCenterANE::make()) {
      gc->authenticateLocalUser();
      append(gc);
    }
  }
  GameStatus::initWithFREObject(ctx);

  s.table.resize(size_t(s.count));
  size_t at = 0;
  for (const auto& m : s.modules) {
    const auto n = size_t(m->getFunctionNum());
    m->registerFuncs(std::span<rt::NamedFunction>(s.table).subspan(at, n));
    at += n;
  }
  rt::trace("ContextInitializer...11111111");
  return s.table;
}

void ContextFinalizer(rt::NativeContext&) {
  State& s = state();
  // Modules detach from the clients that still hold them as listeners as they go.
  auto modules = std::move(s.modules);
  s.modules.clear();
  for (auto& m : modules) m.reset();
  s.count = 0;
  s.table.clear();
  s.live.reset();
}

}  // namespace

namespace ANExtension {

ExtensionEntry ExtInitializer() {
  return ExtensionEntry{nullptr, &ContextInitializer, &ContextFinalizer};
}

void ExtFinalizer(void*) {}

Platform& platform() {
  if (!state().platform) throw rt::Error("the native extension has no platform");
  return *state().platform;
}

bool hasPlatform() {
  return state().platform != nullptr;
}

const std::vector<std::shared_ptr<ANEDelegate>>& modules() {
  return state().modules;
}

int32_t functionCount() {
  return state().count;
}

const std::vector<rt::NamedFunction>& functionTable() {
  return state().table;
}

std::shared_ptr<rt::NativeContext> liveContext() {
  return state().live.lock();
}

}  // namespace ANExtension

void registerExtension(std::shared_ptr<Platform> platform) {
  state().platform = std::move(platform);
  auto entry = ANExtension::ExtInitializer();
  rt::registerExtension("com.air.native", entry.contextInitializer, entry.contextFinalizer);
}

void unregisterExtension() {
  rt::unregisterExtension("com.air.native");
  ANExtension::ExtFinalizer(nullptr);
  state().modules.clear();
  state().table.clear();
  state().count = 0;
  state().platform.reset();
  ChartBoostAd::resetInstance();
  GameStatus::resetInstance();
  VirtualKeyPad::reset();
}

}  // namespace native
