#include "native/Settings.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace native {

namespace {

using nlohmann::json;

// Errors name the key only: the values are secrets.
[[noreturn]] void bad(const std::string& key) {
  throw std::runtime_error("native settings: \"" + key + "\" has the wrong type");
}

void text(const json& j, const char* key, std::optional<std::string>& out) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  if (!it->is_string()) bad(key);
  out = it->get<std::string>();
}

template <class T>
void value(const json& j, const char* key, T& out) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  try {
    out = it->get<T>();
  } catch (const json::exception&) {
    bad(key);
  }
}

std::map<std::string, std::string> textMap(const json& j, const char* key) {
  std::map<std::string, std::string> out;
  if (!j.is_object()) bad(key);
  for (const auto& [k, v] : j.items()) {
    if (!v.is_string()) bad(std::string(key) + "." + k);
    out[k] = v.get<std::string>();
  }
  return out;
}

}  // namespace

Settings Settings::fromJson(const std::string& textIn) {
  json j;
  try {
    j = json::parse(textIn);
  } catch (const json::exception&) {
    throw std::runtime_error("native settings: not valid JSON");
  }
  if (!j.is_object()) throw std::runtime_error("native settings: not an object");
  Settings s;
  value(j, "orientation", s.orientation);
  text(j, "umengAppKey", s.umengAppKey);
  text(j, "leaderBoardId", s.leaderBoardId);
  text(j, "bannerAdUnit", s.bannerAdUnit);
  text(j, "revMobAppId", s.revMobAppId);
  text(j, "fullScreenAdUnit", s.fullScreenAdUnit);
  text(j, "umengPopKey", s.umengPopKey);
  if (auto it = j.find("chartBoostCategories"); it != j.end() && !it->is_null()) {
    if (!it->is_array()) bad("chartBoostCategories");
    for (const auto& row : *it) {
      if (!row.is_object() || !row.contains("appId") || !row.contains("signature") ||
          !row["appId"].is_string() || !row["signature"].is_string())
        bad("chartBoostCategories");
      s.chartBoostCategories.push_back(
          {row["appId"].get<std::string>(), row["signature"].get<std::string>()});
    }
  }
  value(j, "chartBoostRow", s.chartBoostRow);
  text(j, "appStoreUrlFormat", s.appStoreUrlFormat);
  text(j, "developerPath", s.developerPath);
  text(j, "shareLink", s.shareLink);
  value(j, "useGameCenter", s.useGameCenter);
  value(j, "useKeyPad", s.useKeyPad);
  if (auto it = j.find("device"); it != j.end() && it->is_object()) {
    const json& d = *it;
    std::optional<std::string> idiom;
    text(d, "idiom", idiom);
    if (idiom)
      s.device.idiom = *idiom == "phone" ? Idiom::Phone
                       : *idiom == "pad" ? Idiom::Pad
                                         : Idiom::Unknown;
    value(d, "width", s.device.width);
    value(d, "height", s.device.height);
    value(d, "scale", s.device.scale);
    value(d, "systemVersion", s.device.systemVersion);
    value(d, "gameKit", s.device.gameKit);
    value(d, "shareSheet", s.device.shareSheet);
    value(d, "facebook", s.device.facebook);
  }
  if (auto it = j.find("demo"); it != j.end() && it->is_object()) {
    const json& d = *it;
    value(d, "fill", s.demo.fill);
    if (auto c = d.find("onlineConfig"); c != d.end())
      s.demo.onlineConfig = textMap(*c, "demo.onlineConfig");
    if (auto p = d.find("promoters"); p != d.end()) {
      if (!p->is_array()) bad("demo.promoters");
      for (const auto& r : *p) s.demo.promoters.push_back(textMap(r, "demo.promoters"));
    }
  }
  return s;
}

Settings Settings::load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("native settings: cannot read " + file.string());
  std::ostringstream t;
  t << in.rdbuf();
  return fromJson(t.str());
}

Settings Settings::loadDefault(const std::filesystem::path& sample) {
  std::filesystem::path user;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
    user = std::filesystem::path(xdg) / "quelmarrow" / "native-settings.json";
  else if (const char* home = std::getenv("HOME"); home && *home)
    user = std::filesystem::path(home) / ".config" / "quelmarrow" / "native-settings.json";
  std::error_code ec;
  for (const auto& file : {user, sample}) {
    if (file.empty() || !std::filesystem::is_regular_file(file, ec)) continue;
    try {
      return load(file);
    } catch (const std::exception&) {
      // A broken file counts as none; the next one is tried.
    }
  }
  return Settings{};
}

}  // namespace native
