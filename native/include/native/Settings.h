// The per-game settings of the native side, read from a JSON file at start: service keys,
// application ids, ad-unit ids, store addresses, feature switches, the desktop's device
// description and the demonstration fill. Values are never logged.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace native {

enum class Idiom { Phone, Pad, Unknown };

struct Settings {
  int32_t orientation = 0;  // 0 landscape, anything else portrait
  std::optional<std::string> umengAppKey;
  std::optional<std::string> leaderBoardId;
  std::optional<std::string> bannerAdUnit;
  std::optional<std::string> revMobAppId;
  std::optional<std::string> fullScreenAdUnit;
  std::optional<std::string> umengPopKey;
  struct Category {
    std::string appId, signature;
  };
  std::vector<Category> chartBoostCategories;
  int32_t chartBoostRow = 0;
  // One "{}" in the format takes the developer's path.
  std::optional<std::string> appStoreUrlFormat;
  std::optional<std::string> developerPath;
  std::optional<std::string> shareLink;
  bool useGameCenter = false;
  bool useKeyPad = false;

  // The desktop as the phone it stands in for: the root view is the stage, in points.
  struct Device {
    Idiom idiom = Idiom::Phone;
    double width = 700, height = 600;
    double scale = 1;
    std::string systemVersion = "7.0";
    bool gameKit = false;
    bool shareSheet = true;
    bool facebook = false;
  } device;

  // Off by default: ads find no fill, no online configuration arrives and the promotion list has
  // no network. On: every request is served locally so each path can be seen in a window.
  struct Demo {
    bool fill = false;
    std::map<std::string, std::string> onlineConfig;
    std::vector<std::map<std::string, std::string>> promoters;
  } demo;

  // Reads a settings text; a malformed text or a wrong type raises std::runtime_error naming
  // the key (never its value).
  static Settings fromJson(const std::string& text);
  static Settings load(const std::filesystem::path& file);
  // The user's file ($XDG_CONFIG_HOME or ~/.config, quelmarrow/native-settings.json) when there
  // is one, else `sample`; empty settings when neither reads.
  static Settings loadDefault(const std::filesystem::path& sample);
};

}  // namespace native
