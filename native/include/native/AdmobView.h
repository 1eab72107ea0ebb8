// The view that holds one banner of the first advertising network.
#pragma once

#include <memory>
#include <string>

#include "native/Platform.h"
#include "native/Views.h"

namespace native {

class AdmobView : public View, public BannerListener {
 public:
  // Sizes the banner for the device, makes and loads it at once, and frames itself on it.
  static std::shared_ptr<AdmobView> initWithAppKey(const std::string& adUnit);

  std::shared_ptr<View> m_adView;

  // The banner's reports are only logged.
  void adViewDidReceiveAd() override;
  void didFailToReceiveAdWithError(const std::string& error) override;
  void adViewWillPresentScreen() override;
  void adViewWillDismissScreen() override;
  void adViewDidDismissScreen() override;
  void adViewWillLeaveApplication() override;

  // 320 x 50 on a phone or an unknown device, 728 x 90 otherwise.
  static Frame bannerSize();
};

}  // namespace native
