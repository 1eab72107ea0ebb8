/*
 * Places a banner on the root view and requests full-screen ads, with both driven from the context
 * initializer and from four bridge functions. setPosition creates the banner and setAdPosition
 * later moves it, so a move asked for earlier has no effect. A full-screen ad is requested first
 * and presented only when its delegate callback reports it loaded. Both kinds take their id from
 * chooseAdUnit, which may replace the configured one with an online value.
 */
#include "native/AdANE.h"

#include "native/ChartBoostAd.h"
#include "native/GameConfig.h"
#include "native/UMUPFANE.h"
#include "rt/core.h"

namespace native {

namespace {

// A missing or unreadable argument leaves the banner where it is.
rt::ExtValue SetAdPosion(AdANE& m, std::span<const rt::ExtValue> args) {
  uint32_t code = 0;
  if (args.empty() || !rt::readUint32(args[0], code)) return {};
  m.setAdPosition(static_cast<int32_t>(code));
  return {};
}
rt::ExtValue showFullAdFn(AdANE& m, std::span<const rt::ExtValue>) {
  m.showFullScreenAd();
  return {};
}
rt::ExtValue showHalfAdFn(AdANE& m, std::span<const rt::ExtValue>) {
  m.showHalfAd();
  return {};
}
rt::ExtValue handleActivateFn(AdANE& m, std::span<const rt::ExtValue>) {
  m.handleActivate();
  return {};
}

// The root view's extents in the game's orientation.
void rootExtents(double& w, double& h) {
  auto root = ANExtension::platform().screen->rootView();
  const Frame f = root->frame();
  const float longer = float(std::max(f.width, f.height));
  const float shorter = float(std::min(f.width, f.height));
  // Orientation 0 is landscape. A root view of 600 x 700 then gives w = 700 and h = 600, whichever
  // way round the view reports itself.
  const bool landscape = GameConfig::getGameScreenOrientation() == 0;
  w = landscape ? longer : shorter;
  h = landscape ? shorter : longer;
}

}  // namespace

// Null without a platform or a screen, so the other methods use the screen unchecked. init() runs
// once the shared pointer owns the module.
std::shared_ptr<AdANE> AdANE::make() {
  if (!ANExtension::hasPlatform() || !ANExtension::platform().screen) return nullptr;
  std::shared_ptr<AdANE> m(new AdANE());
  m->init();
  return m;
}

void AdANE::init() {
  auto window = ANExtension::platform().screen->keyWindow();
  modalController = View::make();
  fullscreenController = View::make();
  // Neither view takes the pointer, so touches pass to what lies below them in the window.
  modalController->setUserInteraction(false);
  fullscreenController->setUserInteraction(false);
  window->addSubview(modalController);
  window->addSubview(fullscreenController);
  m_admobFullAd.reset();
  adView.reset();
  m_prePos = 0;
}

AdANE::~AdANE() {
  // A request still loading must not report to a module that is gone.
  if (m_admobFullAd) m_admobFullAd->setDelegate({});
  // The parent views hold these too, so dropping the members alone would leave them on screen.
  if (adView) adView->removeFromSuperview();
  if (modalController) modalController->removeFromSuperview();
  if (fullscreenController) fullscreenController->removeFromSuperview();
}

// The online id wins only if an id is configured, analytics and its key exist, and "useOnlineAdId"
// is exactly "yes". With no configured id the result stays empty, whatever is online.
std::optional<std::string> AdANE::chooseAdUnit(const std::optional<std::string>& configured,
                                               const std::string& onlineKey) {
  auto& analytics = ANExtension::platform().analytics;
  if (!configured || !analytics || !GameConfig::getUmengAppkey()) return configured;
  auto use = analytics->value("useOnlineAdId");
  if (!use || *use != "yes") return configured;
  auto online = analytics->value(onlineKey);
  // Online values are checked: only an id of the configured form replaces it.
  if (!online || !GameConfig::isAdUnitForm(*online, *configured)) return configured;
  return online;
}

// Codes 0 to 2 run left, centre, right along the top and 3 to 5 along the bottom; any other code
// means top left. With W = 700, H = 600 and a 320 x 50 banner, code 4 gives x = 190, y = 550.
Frame AdANE::bannerFrame(int32_t code, double W, double H) {
  const Frame size = AdmobView::bannerSize();
  const double w = size.width, h = size.height;
  switch (code) {
    case 0:
      return {0, 0, w, h};
    case 1:
      return {(W - w) / 2, 0, w, h};
    case 2:
      return {W - w, 0, w, h};
    case 3:
      return {0, H - h, w, h};
    case 4:
      return {(W - w) / 2, H - h, w, h};
    case 5:
      return {W - w, H - h, w, h};
    default:
      return {0, 0, w, h};
  }
}

void AdANE::setPosition(int32_t code, float alpha) {
  // The old banner leaves the root view first, or two would show at once.
  if (adView) {
    adView->removeFromSuperview();
    adView.reset();
  }
  m_alpha = alpha;
  auto id = chooseAdUnit(GameConfig::getAdwhirlAppkey(), "adId");
  adView = AdmobView::initWithAppKey(id.value_or(""));
  // The id itself is a per-game secret and stays out of the log.
  rt::trace(id ? "banner ad unit configured" : "banner ad unit none");
  if (!adView) return;
  double W = 0, H = 0;
  rootExtents(W, H);
  adView->setFrame(bannerFrame(code, W, H));
  adView->setAlpha(alpha);
  auto root = ANExtension::platform().screen->rootView();
  root->addSubview(adView);
  root->bringSubviewToFront(adView);
  // Recorded only once a banner is placed, as setAdPosition skips a code equal to this one.
  m_prePos = code;
}

void AdANE::setAdPosition(int32_t code) {
  if (!adView || code == m_prePos) return;
  m_prePos = code;
  double W = 0, H = 0;
  rootExtents(W, H);
  adView->setFrame(bannerFrame(code, W, H));
}

void AdANE::showFullScreenAd() {
  if (GameConfig::getAdmobFullScreenId()) showAdmobFullScreen();
}

void AdANE::showAdmobFullScreen() {
  auto& network = ANExtension::platform().adNetwork;
  // The earlier request is detached before it is dropped, so a late answer from it cannot reach
  // this module.
  if (m_admobFullAd) {
    m_admobFullAd->setDelegate({});
    m_admobFullAd.reset();
  }
  if (!network) return;
  m_admobFullAd = network->makeFullScreenAd();
  if (!m_admobFullAd) return;
  // Set before loadRequest, so an answer that comes during the call is not lost.
  m_admobFullAd->setDelegate(weak_from_this());
  m_admobFullAd->setAdUnitID(
      chooseAdUnit(GameConfig::getAdmobFullScreenId(), "admobId").value_or(""));
  m_admobFullAd->loadRequest();
  rt::trace("showAdmobFullScreen");
}

// The refresh is started first, but nothing here waits for its values before the ad is requested.
void AdANE::handleActivate() {
  if (auto& analytics = ANExtension::platform().analytics) analytics->refresh();
  rt::trace("handleActivate");
  showFullScreenAd();
}

void AdANE::showHalfAd() {
  ChartBoostAd::Instance()->showInterstitial();
}

// The "ad" = "off" switch is tested here, so it stops the showing and not the request.
void AdANE::interstitialDidReceiveAd(FullScreenAd& ad) {
  if (UMUPFANE::checkParam("ad", "off")) return;
  rt::trace("interstitialDidReceiveAd");
  ad.presentFromRootViewController();
}

// Nothing is retried; the failed ad stays held until the next showAdmobFullScreen replaces it.
void AdANE::didFailToReceiveAdWithError(const std::string&) {
  rt::trace("error");
}

// Writes four entries, so the slice cut by getFunctionNum() must hold at least that many.
void AdANE::registerFuncs(std::span<rt::NamedFunction> entries) {
  auto self = shared_from_this();
  entries[0] = bridge<AdANE>("ad_SetAdPosition", self, &SetAdPosion);
  entries[1] = bridge<AdANE>("ad_showFullAd", self, &showFullAdFn);
  entries[2] = bridge<AdANE>("ad_showHalfAd", self, &showHalfAdFn);
  entries[3] = bridge<AdANE>("handleActivate", self, &handleActivateFn);
}

}  // namespace native
