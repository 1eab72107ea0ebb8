/*
 * Keeps one shared listener for the platform's interstitial client and passes show and cache
 * requests on to it. Showing uses up what was cached, so each dismissal callback asks for the next
 * item. With no platform or no client, the requests do nothing.
 */
#include "native/ChartBoostAd.h"

#include "native/ANExtension.h"
#include "native/GameConfig.h"

namespace native {

namespace {
const std::string kDefault = "Default";
std::shared_ptr<ChartBoostAd>& singleton() {
  static std::shared_ptr<ChartBoostAd> s;
  return s;
}
InterstitialClient* client() {
  return ANExtension::hasPlatform() ? ANExtension::platform().interstitials.get() : nullptr;
}
}  // namespace

std::shared_ptr<ChartBoostAd> ChartBoostAd::Instance() {
  if (!singleton()) {
    singleton() = std::make_shared<ChartBoostAd>();
    // init needs the shared_ptr to exist already, because weak_from_this() is empty while the
    // constructor runs. It runs here just on the creating call, so the platform has to be
    // installed before that.
    singleton()->init();
  }
  return singleton();
}

void ChartBoostAd::resetInstance() {
  singleton().reset();
}

void ChartBoostAd::init() {
  auto* c = client();
  if (!c) return;
  // Without the configured row the network is not started.
  if (auto category = GameConfig::getCategoryId())
    c->start(category->first, category->second, weak_from_this());
  // Caching comes after start because the desktop client caches nothing until it has been started.
  c->cacheMoreApps(kDefault);
  c->setRequestInFirstSession(true);
}

void ChartBoostAd::showInterstitial() {
  if (auto* c = client()) c->showInterstitial(kDefault);
}

void ChartBoostAd::showMoreApp() {
  if (auto* c = client()) c->showMoreApps(kDefault);
}

void ChartBoostAd::setRequestInFirstSession() {
  if (auto* c = client()) c->setRequestInFirstSession(true);
}

void ChartBoostAd::didDismissInterstitial(const std::string&) {
  if (auto* c = client()) c->cacheInterstitial(kDefault);
}

void ChartBoostAd::didDismissMoreApps(const std::string&) {
  if (auto* c = client()) c->cacheMoreApps(kDefault);
}

}  // namespace native
