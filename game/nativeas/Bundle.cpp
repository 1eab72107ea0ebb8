/*
 * Builds one shared Bundle around a single extension context and hands that context to every
 * facade. getInstance() makes the context, then the object, then the facades, and later calls
 * return the same object. Application activation is passed on to the native side. reset() drops
 * all the shared state, while dispose() shuts the facades down one by one and then the context.
 */
#include "nativeas/Bundle.h"

#include <exception>

#include "rt/core.h"
#include "rt/extension.h"
#include "rt/runtime.h"

namespace nativeas {

std::shared_ptr<Bundle> Bundle::getInstance() {
  if (instance) return instance;
  // Making the context runs the native initializer before any facade object exists.
  if (!extCtx) extCtx = rt::ExtensionContext::createExtensionContext(EXTENSION_ID, "");
  auto bundle = std::make_shared<Bundle>(Key{});
  // Set before construct(), which needs an owning shared_ptr for shared_from_this(); a nested
  // getInstance() call would get this same object.
  instance = bundle;
  bundle->construct();
  return bundle;
}

void Bundle::construct() {
  if (extCtx) {
    _gc = GameCenter::create(extCtx);
    _vk = VirKeyManager::create(extCtx);
    _umupf = UmUPF::create(extCtx);
    _gs = GameStatus::create(extCtx);
    _ad = std::make_shared<Ad>(extCtx);
    _activateif = std::make_shared<ActivateInterface>(extCtx);
  } else {
    rt::trace("DO NOT call new to initialize Bundle!!!");
  }
  // Held weakly: the static `instance` keeps the Bundle alive, not the application.
  rt::NativeApplication::nativeApplication().addEventListener(
      rt::Event::ACTIVATE, rt::listen<&Bundle::handleActivate>(shared_from_this()), false, 0, true);
}

// The local copy keeps the context alive while the statics let go of it, so it is disposed only
// after no facade can reach it through them.
void Bundle::reset() {
  auto ctx = extCtx;
  instance.reset();
  extCtx.reset();
  Ad::extCtx.reset();
  ActivateInterface::extCtx.reset();
  GameCenter::extContext.reset();
  GameStatus::extCtx.reset();
  UmUPF::extContext.reset();
  VirKeyManager::extCtx.reset();
  if (ctx) ctx->dispose();
}

void Bundle::handleActivate(rt::Event&) {
  if (_activateif) _activateif->handleActivate();
}

void Bundle::dispose() {
  // Each step runs even if an earlier one threw; the first exception is kept and rethrown at the
  // end, and later ones are dropped.
  std::exception_ptr first;
  auto step = [&](auto&& fn) {
    try {
      fn();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  };
  step([&] {
    if (!_gc)
      throw rt::TypeError("Cannot access a property or method of a null object reference.", 1009);
    _gc->dispose();
  });
  step([&] {
    if (!_vk)
      throw rt::TypeError("Cannot access a property or method of a null object reference.", 1009);
    _vk->dispose();
  });
  step([&] {
    if (!_umupf)
      throw rt::TypeError("Cannot access a property or method of a null object reference.", 1009);
    _umupf->dispose();
  });
  step([&] {
    if (extCtx) {
      extCtx->dispose();
      extCtx.reset();
    }
  });
  if (first) std::rethrow_exception(first);
}

// Without a context the listener is discarded, not kept for later.
void Bundle::addEventListener(rt::Listener listener) {
  if (extCtx) extCtx->addEventListener(rt::StatusEvent::STATUS, std::move(listener));
}

}  // namespace nativeas
