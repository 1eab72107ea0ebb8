// The entry of the extension facade: opens the context for "com.air.native" once and makes one
// object of each facade class on it.
#pragma once

#include <memory>

#include "nativeas/ActivateInterface.h"
#include "nativeas/Ad.h"
#include "nativeas/GameCenter.h"
#include "nativeas/GameStatus.h"
#include "nativeas/UmUPF.h"
#include "nativeas/VirKeyManager.h"
#include "rt/events.h"

namespace rt {
class ExtensionContext;
}

namespace nativeas {

class Bundle : public std::enable_shared_from_this<Bundle> {
 public:
  static constexpr const char* EXTENSION_ID = "com.air.native";

  static inline std::shared_ptr<rt::ExtensionContext> extCtx;
  static inline std::shared_ptr<Bundle> instance;

  // The one Bundle, made with its context on the first call.
  static std::shared_ptr<Bundle> getInstance();
  // Forgets the Bundle and disposes its context, so the next run starts clean (program reset
  // and tests; the game itself never calls it).
  static void reset();

  // Disposes the Game Center, key-pad and analytics facades, then the context. Every step runs
  // even when an earlier one raises; the first error is passed on at the end.
  void dispose();
  // Adds a status listener to the context, when there is one.
  void addEventListener(rt::Listener listener);

  std::shared_ptr<ActivateInterface> _activateif;
  std::shared_ptr<GameCenter> _gc;
  std::shared_ptr<VirKeyManager> _vk;
  std::shared_ptr<UmUPF> _umupf;
  std::shared_ptr<GameStatus> _gs;
  std::shared_ptr<Ad> _ad;

 private:
  // Only getInstance() makes the bundle.
  struct Key {
    explicit Key() = default;
  };

 public:
  explicit Bundle(Key) {}

 private:
  void construct();
  void handleActivate(rt::Event& event);
};

}  // namespace nativeas
