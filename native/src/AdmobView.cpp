/*
 * Builds a banner view around an ad view from the platform's ad network and traces what that
 * network reports. initWithAppKey asks for the ad view, starts its load and mounts it in a new
 * AdmobView, which is also the listener for the outcome. The callbacks write a trace line and
 * change no state.
 */
#include "native/AdmobView.h"

#include "native/ANExtension.h"
#include "rt/core.h"

namespace native {

Frame AdmobView::bannerSize() {
  const Idiom idiom = ANExtension::platform().settings.device.idiom;
  if (idiom == Idiom::Phone || idiom == Idiom::Unknown) return {0, 0, 320, 50};
  return {0, 0, 728, 90};
}

std::shared_ptr<AdmobView> AdmobView::initWithAppKey(const std::string& adUnit) {
  auto& p = ANExtension::platform();
  // Without an ad network, or when it makes no ad view, the result is null, so callers must test
  // it.
  if (!p.adNetwork) return nullptr;
  const Frame size = bannerSize();
  auto view = std::make_shared<AdmobView>();
  // The network takes its listener as a weak_ptr, so a view that owns m_adView does not end up
  // owned by it in turn.
  view->m_adView = p.adNetwork->makeBanner(size.width, size.height, adUnit,
                                           std::static_pointer_cast<AdmobView>(view->shared()));
  if (!view->m_adView) return nullptr;
  p.adNetwork->loadBanner(view->m_adView);
  view->addSubview(view->m_adView);
  view->setFrame(size);
  return view;
}

void AdmobView::adViewDidReceiveAd() {
  rt::trace("adViewDidReceiveAd");
}
void AdmobView::didFailToReceiveAdWithError(const std::string& error) {
  rt::trace("adView:didFailToReceiveAdWithError: " + error);
}
void AdmobView::adViewWillPresentScreen() {
  rt::trace("adViewWillPresentScreen");
}
void AdmobView::adViewWillDismissScreen() {
  rt::trace("adViewWillDismissScreen");
}
void AdmobView::adViewDidDismissScreen() {
  rt::trace("adViewDidDismissScreen");
}
void AdmobView::adViewWillLeaveApplication() {
  rt::trace("adViewWillLeaveApplication");
}

}  // namespace native
