// The process-wide client object of the second advertising network: interstitials and the
// more-apps page at the location "Default".
#pragma once

#include <memory>
#include <string>

#include "native/Platform.h"

namespace native {

class ChartBoostAd : public InterstitialListener,
                     public std::enable_shared_from_this<ChartBoostAd> {
 public:
  // Made and started on the first call; kept for the rest of the process.
  static std::shared_ptr<ChartBoostAd> Instance();
  static void resetInstance();

  void showInterstitial();
  void showMoreApp();
  void setRequestInFirstSession();

  void didDismissInterstitial(const std::string& location) override;
  void didDismissMoreApps(const std::string& location) override;
  void didCloseMoreApps(const std::string&) override {}
  void didClickMoreApps(const std::string&) override {}

 private:
  void init();
};

}  // namespace native
