/*
 * Answers configuration questions from the settings of the installed platform, checking the values
 * that have to fit together or have a certain form. Nothing is cached: each getter reads the
 * current settings and returns a copy. With no platform installed, the getters work on default
 * settings, so callers need not test for one first.
 */
#include "native/GameConfig.h"

#include <cctype>

#include "native/ANExtension.h"
#include "native/AdANE.h"
#include "native/VirKeyBoradANE.h"

namespace native::GameConfig {

namespace {

const Settings& settings() {
  // Static, because the function returns a reference that must stay valid after the call.
  static const Settings none;
  return ANExtension::hasPlatform() ? ANExtension::platform().settings : none;
}

}  // namespace

int32_t getGameScreenOrientation() {
  return settings().orientation;
}
std::optional<std::string> getUmengAppkey() {
  return settings().umengAppKey;
}
std::optional<std::string> getLeaderBoardId() {
  return settings().leaderBoardId;
}
std::optional<std::string> getAdwhirlAppkey() {
  return settings().bannerAdUnit;
}
std::optional<std::string> getRevMobAppId() {
  return settings().revMobAppId;
}
std::optional<std::string> getAdmobFullScreenId() {
  return settings().fullScreenAdUnit;
}
std::optional<std::string> getUmengPopKey() {
  return settings().umengPopKey;
}

std::optional<std::pair<std::string, std::string>> getCategoryId() {
  const auto& s = settings();
  // The row must lie inside the table: with three categories, rows 0 to 2 are valid, while -1 and
  // 3 give nullopt. ChartBoostAd then skips starting its client.
  if (s.chartBoostRow < 0 || size_t(s.chartBoostRow) >= s.chartBoostCategories.size())
    return std::nullopt;
  const auto& row = s.chartBoostCategories[size_t(s.chartBoostRow)];
  return std::make_pair(row.appId, row.signature);
}

std::optional<std::string> getAppStoreURL() {
  const auto& s = settings();
  if (!s.appStoreUrlFormat || !s.developerPath) return std::nullopt;
  // Exactly one placeholder, replaced as text (the format is never given to printf).
  const std::string& format = *s.appStoreUrlFormat;
  const size_t at = format.find("{}");
  // Searches on from just after the first placeholder; a second one, like none at all, gives
  // nullopt.
  if (at == std::string::npos || format.find("{}", at + 2) != std::string::npos)
    return std::nullopt;
  // Joins the text before the placeholder, the developer path and the text after it: "a{}b" with
  // "x" becomes "axb".
  std::string url = format.substr(0, at) + *s.developerPath + format.substr(at + 2);
  // The finished address is checked, not the format alone, since the inserted path could bring in
  // a blank or control character.
  if (!UrlOpener::allowed(url)) return std::nullopt;
  return url;
}

int32_t isUseGameCenter() {
  return settings().useGameCenter ? 1 : 0;
}
int32_t isUseKeyPad() {
  return settings().useKeyPad ? 1 : 0;
}

void SetKeyPad(VirKeyBoradANE& module) {
  const bool pad =
      ANExtension::hasPlatform() && ANExtension::platform().settings.device.idiom == Idiom::Pad;
  // Pads use larger offsets and the images ending in 2x, so the left key is "resource/left2x.png"
  // there and "resource/left.png" elsewhere.
  const uint32_t far = pad ? 145 : 85;
  const std::string suffix = pad ? "2x.png" : ".png";
  module.addVirtualKey("resource/left" + suffix, 37, 0, 10, 10);
  module.addVirtualKey("resource/right" + suffix, 39, 0, far, 10);
  module.addVirtualKey("resource/up" + suffix, 38, 1, 10, far);
  module.addVirtualKey("resource/down" + suffix, 40, 1, 10, 10);
  module.addVirtualKey("resource/space" + suffix, 32, 1, far, 10);
}

void SetAdPosition(AdANE& module) {
  module.setPosition(2, 0.8f);
}

// Checks the form of an ad unit: the first 11 characters must equal those of the configured one,
// followed by 16 digits, a slash at index 27 and 10 digits, which makes 11 + 16 + 1 + 10 = 38.
bool isAdUnitForm(const std::string& candidate, const std::string& configured) {
  if (candidate.size() != 38 || configured.size() < 11) return false;
  if (candidate.compare(0, 11, configured, 0, 11) != 0) return false;
  for (size_t i = 11; i < 38; ++i) {
    // isdigit is undefined for negative values, which a plain char may hold, hence the unsigned
    // type.
    const unsigned char c = static_cast<unsigned char>(candidate[i]);
    if (i == 27 ? c != '/' : !std::isdigit(c)) return false;
  }
  return true;
}

}  // namespace native::GameConfig
