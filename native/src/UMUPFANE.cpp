/*
 * Starts the analytics client and reacts once to its online configuration, showing a popup and an
 * interstitial unless a parameter turns them off. Apart from that, it answers a bridged call by
 * opening either the list of more apps or the store page, depending on the configured value.
 */
#include "native/UMUPFANE.h"

#include "native/ChartBoostAd.h"
#include "native/GameConfig.h"
#include "native/GameStatus.h"
#include "native/PopUpTableViewTemplate.h"
#include "rt/core.h"

namespace native {

namespace {

rt::ExtValue ShowFeaturedGamesFn(UMUPFANE& m, std::span<const rt::ExtValue>) {
  return rt::newBool(m.ShowFeaturedGames());
}

// Null without a platform or a client, so callers test the result each time.
AnalyticsClient* analytics() {
  return ANExtension::hasPlatform() ? ANExtension::platform().analytics.get() : nullptr;
}

}  // namespace

std::shared_ptr<UMUPFANE> UMUPFANE::make() {
  std::shared_ptr<UMUPFANE> m(new UMUPFANE());
  m->isloaded = false;
  return m;
}

UMUPFANE::~UMUPFANE() {
  if (observation_)
    if (auto* a = analytics()) a->unobserve(observation_);
}

void UMUPFANE::initUmengLib() {
  auto* a = analytics();
  if (!a) return;
  a->start(GameConfig::getUmengAppkey().value_or(""), 0, std::nullopt);
  a->refresh();
  // Weak, so that the observer stored with the client does not keep this object alive.
  std::weak_ptr<UMUPFANE> weak = shared_from_this();
  observation_ = a->observe([weak] {
    if (auto self = weak.lock()) self->onlineConfigCallBack();
  });
}

void UMUPFANE::onlineConfigCallBack() {
  StartCheckPopup();
  checkCB();
  // Once per run: later arrivals show nothing.
  if (observation_)
    if (auto* a = analytics()) a->unobserve(observation_);
  // Zero means no subscription, so the destructor will not cancel it a second time.
  observation_ = 0;
}

void UMUPFANE::StartCheckPopup() {
  if (auto status = GameStatus::Instance(); status && status->getStatus() == 1) return;
  if (checkParam("popup", "off")) return;
  auto& screen = ANExtension::platform().screen;
  if (!screen) return;
  auto root = screen->rootView();
  // The tag marks a popup already on the screen, which prevents a second one.
  for (const auto& v : root->subviews())
    if (v->tag == POPUP_TAG) return;
  auto popup = PopUpTableViewTemplate::make();
  popup->tag = POPUP_TAG;
  root->addSubview(popup);
}

void UMUPFANE::checkCB() {
  if (!checkParam("cb", "off")) ChartBoostAd::Instance()->showInterstitial();
}

// Returns true whichever branch ran, even when there was no store address to open.
bool UMUPFANE::ShowFeaturedGames() {
  auto* a = analytics();
  // The answer below uses the values held before this refresh arrives.
  std::optional<std::string> more = a ? a->value("more") : std::nullopt;
  if (a) a->refresh();
  if (more && *more == "on") {
    ChartBoostAd::Instance()->showMoreApp();
  } else if (auto url = GameConfig::getAppStoreURL()) {
    if (auto& urls = ANExtension::platform().urls) urls->open(*url);
  }
  return true;
}

// A missing client or value gives false, so for both callers silence means "not off" and the popup
// and interstitial still appear.
bool UMUPFANE::checkParam(const std::string& key, const std::string& text) {
  auto* a = analytics();
  if (!a) return false;
  auto v = a->value(key);
  return v && *v == text;
}

void UMUPFANE::registerFuncs(std::span<rt::NamedFunction> entries) {
  entries[0] = bridge<UMUPFANE>("ShowFeaturedGame", shared_from_this(), &ShowFeaturedGamesFn);
}

}  // namespace native
