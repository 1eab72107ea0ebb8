// The advertising facade: banner placement and the full-screen advertisements of both networks.
#pragma once

#include <cstdint>
#include <memory>

namespace rt {
class ExtensionContext;
}

namespace nativeas {

class Ad {
 public:
  static constexpr int32_t AD_POSITION_LEFT_TOP = 0;
  static constexpr int32_t AD_POSITION_CENTER_TOP = 1;
  static constexpr int32_t AD_POSITION_RIGHT_TOP = 2;
  static constexpr int32_t AD_POSITION_LEFT_BOTTOM = 3;
  static constexpr int32_t AD_POSITION_CENTER_BOTTOM = 4;
  static constexpr int32_t AD_POSITION_RIGHT_BOTTOM = 5;

  static inline std::shared_ptr<rt::ExtensionContext> extCtx;

  explicit Ad(std::shared_ptr<rt::ExtensionContext> ctx);

  // Each sends nothing while there is no context.
  void SetAdPosition(int32_t pos);
  void showFullAd();
  void showHalfAd();
  void InitAds() {}
  void ExitAds() {}
};

}  // namespace nativeas
