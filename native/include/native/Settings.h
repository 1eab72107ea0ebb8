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

  // Reads a settings text. A malformed text or a value of the wrong type raises
  // std::runtime_error saying where (line and column, or the key) and what was wrong, never
  // quoting a value.
  static Settings fromJson(const std::string& text);
  // The same for a file; the message starts with the file's path.
  static Settings load(const std::filesystem::path& file);
  // The user's file: quelmarrow/native-settings.json under $XDG_CONFIG_HOME or ~/.config (empty
  // when neither is known).
  static std::filesystem::path userFile();
  // The user's settings. Without a file: empty settings, that is offline (no keys, no addresses,
  // no demonstration fill). A file that cannot be read or used gives empty settings too, and
  // `problem` says which file and what was wrong (empty otherwise). The sample that ships with
  // the sources is documentation and is never read here.
  static Settings loadUser(std::string& problem);
};

}  // namespace native
