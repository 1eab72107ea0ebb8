// The advertising module: the banner, placed by a position code, and the full-screen
// advertisements of the first network. Bridge: "ad_SetAdPosition", "ad_showFullAd",
// "ad_showHalfAd", "handleActivate".
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "native/ANExtension.h"
#include "native/AdmobView.h"
#include "native/Platform.h"

namespace native {

class AdANE : public ANEDelegate,
              public FullScreenAdListener,
              public std::enable_shared_from_this<AdANE> {
 public:
  static std::shared_ptr<AdANE> make();
  ~AdANE() override;

  void setPosition(int32_t code, float alpha);
  void setAdPosition(int32_t code);
  void showFullScreenAd();
  void showAdmobFullScreen();
  void showRevmobFullScreen() {}
  void handleActivate();
  void showHalfAd();

  void interstitialDidReceiveAd(FullScreenAd& ad) override;
  void didFailToReceiveAdWithError(const std::string& error) override;

  void registerFuncs(std::span<rt::NamedFunction> entries) override;
  int32_t getFunctionNum() const override { return 4; }

  // The banner frame for a code, in the root view's game-orientation extents.
  static Frame bannerFrame(int32_t code, double w, double h);
  // The configured id, or the online one under "onlineKey" when online ids are switched on and
  // it has the configured form.
  static std::optional<std::string> chooseAdUnit(const std::optional<std::string>& configured,
                                                 const std::string& onlineKey);

  std::shared_ptr<AdmobView> adView;
  std::shared_ptr<View> modalController;
  float m_alpha = 0;
  int32_t m_prePos = 0;
  std::shared_ptr<FullScreenAd> m_admobFullAd;
  std::shared_ptr<View> fullscreenController;

 private:
  AdANE() = default;
  void init();
};

}  // namespace native
