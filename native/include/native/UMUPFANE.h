// Analytics, the online configuration and promotion: starts the analytics client, shows the
// promotion pop-up and an interstitial when the configuration first arrives, and opens the
// more-games page. Bridge: "ShowFeaturedGame".
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "native/ANExtension.h"

namespace native {

class UMUPFANE : public ANEDelegate, public std::enable_shared_from_this<UMUPFANE> {
 public:
  static constexpr int POPUP_TAG = 1000;

  static std::shared_ptr<UMUPFANE> make();
  ~UMUPFANE() override;

  void initUmengLib();
  void onlineConfigCallBack();
  void StartCheckPopup();
  void checkCB();
  bool ShowFeaturedGames();
  // True when the online configuration holds `text` under `key`.
  static bool checkParam(const std::string& key, const std::string& text);
  void Dispose() {}

  void registerFuncs(std::span<rt::NamedFunction> entries) override;
  int32_t getFunctionNum() const override { return 1; }

  bool isloaded = false;

 private:
  UMUPFANE() = default;
  uint64_t observation_ = 0;
};

}  // namespace native
