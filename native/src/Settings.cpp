/*
 * Builds a Settings value from JSON text, starting with the defaults of a fresh Settings and
 * overwriting what the text supplies. load reads a file and passes its text to fromJson, and both
 * report trouble by throwing. loadUser does the same for the per-user path but turns a failure
 * into a message plus the defaults. For a setting looked up by name, an absent or null key leaves
 * the default in place, while a value of the wrong type throws an error naming the key.
 */
#include "native/Settings.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <type_traits>

#include "rt/userfiles.h"

namespace native {

namespace {

using nlohmann::json;

// Errors name the key and what it should be, never its value: the values are secrets.
[[noreturn]] void bad(const std::string& key, const char* should) {
  throw std::runtime_error("\"" + key + "\" should be " + should);
}

template <class T>
const char* kind() {
  // bool has to be tested first, because is_integral is true for bool as well.
  if constexpr (std::is_same_v<T, bool>)
    return "true or false";
  else if constexpr (std::is_integral_v<T>)
    return "a whole number";
  else if constexpr (std::is_floating_point_v<T>)
    return "a number";
  else
    return "text";
}

// `key` may be dotted ("device.idiom"): the last part is looked up in `j`.
void text(const json& j, const std::string& key, std::optional<std::string>& out) {
  // Without a dot rfind gives npos, and npos + 1 wraps to 0, so the whole key is looked up:
  // "device.idiom" searches for "idiom", "shareLink" for itself.
  auto it = j.find(key.substr(key.rfind('.') + 1));
  if (it == j.end() || it->is_null()) return;
  if (!it->is_string()) bad(key, "text");
  out = it->get<std::string>();
}

// Checks the JSON type before converting, because the library's get would quietly turn 2.7 into 2
// for an int. On an absent or null key `out` keeps its value.
template <class T>
void value(const json& j, const std::string& key, T& out) {
  const std::string leaf = key.substr(key.rfind('.') + 1);
  auto it = j.find(leaf);
  if (it == j.end() || it->is_null()) return;
  bool fits = false;
  // A whole number must fit 32 signed bits: 3000000000 is refused, and so is 2.0, which JSON
  // stores as a float. Unsigned is asked first because is_number_integer is true for both kinds;
  // -5 takes the signed branch.
  if constexpr (std::is_same_v<T, bool>)
    fits = it->is_boolean();
  else if constexpr (std::is_integral_v<T>)
    fits = it->is_number_unsigned()  ? it->template get<uint64_t>() <= INT32_MAX
           : it->is_number_integer() ? it->template get<int64_t>() >= INT32_MIN &&
                                           it->template get<int64_t>() <= INT32_MAX
                                     : false;
  else if constexpr (std::is_floating_point_v<T>)
    fits = it->is_number();
  else
    fits = it->is_string();
  if (!fits) bad(key, kind<T>());
  out = it->template get<T>();
}

// A number that must lie from lo to hi.
void number(const json& j, const std::string& key, double& out, int lo, int hi) {
  // Starts as the current value, so with the key absent the range test runs on the default. `out`
  // changes only after the test has passed.
  double v = out;
  value(j, key, v);
  // Both ends are allowed. The negated form also refuses NaN, for which each comparison is false.
  if (!(v >= lo && v <= hi))
    bad(key, ("a number from " + std::to_string(lo) + " to " + std::to_string(hi)).c_str());
  out = v;
}

// An object that may be absent or null.
const json* section(const json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return nullptr;
  if (!it->is_object()) bad(key, "an object");
  // Points into `j`, so it is valid only while `j` lives unchanged.
  return &*it;
}

// Stricter than the single lookups: a null entry throws here instead of being skipped.
std::map<std::string, std::string> textMap(const json& j, const std::string& key) {
  std::map<std::string, std::string> out;
  if (!j.is_object()) bad(key, "an object of texts");
  for (const auto& [k, v] : j.items()) {
    // This key comes from the text itself, not from a fixed name in the code, so it goes through
    // printableKey before entering the message.
    if (!v.is_string()) bad(key + "." + rt::printableKey(k), "text");
    out[k] = v.get<std::string>();
  }
  return out;
}

}  // namespace

Settings Settings::fromJson(const std::string& textIn) {
  std::string why;
  const std::optional<json> parsed = rt::parseSettingsJson(textIn, why);
  if (!parsed) throw std::runtime_error(why);
  // A reference into `parsed`, which must stay alive until the last lookup below.
  const json& j = *parsed;
  if (!j.is_object()) throw std::runtime_error("not a JSON object");
  Settings s;
  value(j, "orientation", s.orientation);
  text(j, "umengAppKey", s.umengAppKey);
  text(j, "leaderBoardId", s.leaderBoardId);
  text(j, "bannerAdUnit", s.bannerAdUnit);
  text(j, "revMobAppId", s.revMobAppId);
  text(j, "fullScreenAdUnit", s.fullScreenAdUnit);
  text(j, "umengPopKey", s.umengPopKey);
  if (auto it = j.find("chartBoostCategories"); it != j.end() && !it->is_null()) {
    const char* row = "a list of objects with the texts \"appId\" and \"signature\"";
    if (!it->is_array()) bad("chartBoostCategories", row);
    for (const auto& r : *it) {
      // The order matters: contains and [] are meaningful only on an object, and [] on a const
      // object needs the key to exist.
      if (!r.is_object() || !r.contains("appId") || !r.contains("signature") ||
          !r["appId"].is_string() || !r["signature"].is_string())
        bad("chartBoostCategories", row);
      s.chartBoostCategories.push_back(
          {r["appId"].get<std::string>(), r["signature"].get<std::string>()});
    }
  }
  value(j, "chartBoostRow", s.chartBoostRow);
  text(j, "appStoreUrlFormat", s.appStoreUrlFormat);
  text(j, "developerPath", s.developerPath);
  text(j, "shareLink", s.shareLink);
  value(j, "useGameCenter", s.useGameCenter);
  value(j, "useKeyPad", s.useKeyPad);
  if (const json* d = section(j, "device")) {
    std::optional<std::string> idiom;
    text(*d, "device.idiom", idiom);
    // An unfamiliar text is no error: "tv", or "Phone" with a capital, gives Unknown. Without the
    // key the default idiom stays.
    if (idiom)
      s.device.idiom = *idiom == "phone" ? Idiom::Phone
                       : *idiom == "pad" ? Idiom::Pad
                                         : Idiom::Unknown;
    // The device is the size of a screen in points: windows, panels and pop-up tables are
    // laid out in it.
    number(*d, "device.width", s.device.width, 1, 10000);
    number(*d, "device.height", s.device.height, 1, 10000);
    value(*d, "device.scale", s.device.scale);
    value(*d, "device.systemVersion", s.device.systemVersion);
    value(*d, "device.gameKit", s.device.gameKit);
    value(*d, "device.shareSheet", s.device.shareSheet);
    value(*d, "device.facebook", s.device.facebook);
  }
  if (const json* d = section(j, "demo")) {
    value(*d, "demo.fill", s.demo.fill);
    if (auto c = d->find("onlineConfig"); c != d->end() && !c->is_null())
      s.demo.onlineConfig = textMap(*c, "demo.onlineConfig");
    if (auto p = d->find("promoters"); p != d->end() && !p->is_null()) {
      if (!p->is_array()) bad("demo.promoters", "a list of objects of texts");
      // Entries keep the order of the list, and one that is not an object throws inside textMap.
      for (const auto& r : *p) s.demo.promoters.push_back(textMap(r, "demo.promoters"));
    }
  }
  return s;
}

Settings Settings::load(const std::filesystem::path& file) {
  std::string why;
  const std::optional<std::string> text = rt::readSettingsFile(file, why);
  if (!text) throw std::runtime_error(file.string() + ": " + why);
  try {
    return fromJson(*text);
  } catch (const std::exception& e) {
    // fromJson knows nothing of the file, so the path is put in front of its message here.
    throw std::runtime_error(file.string() + ": " + e.what());
  }
}

// The result is empty when there is no configuration folder, which loadUser treats like a missing
// file.
std::filesystem::path Settings::userFile() {
  auto folder = rt::userConfigFolder("quelmarrow");
  return folder ? *folder / "native-settings.json" : std::filesystem::path();
}

// `problem` stays empty when the file loads or does not exist. It is filled only when something is
// there but could not be used.
Settings Settings::loadUser(std::string& problem) {
  problem.clear();
  const std::filesystem::path file = userFile();
  std::error_code ec;
  // symlink_status does not follow links, so a link to a missing target goes on to load and its
  // failure is reported, not passed over as "no file".
  if (file.empty() ||
      std::filesystem::symlink_status(file, ec).type() == std::filesystem::file_type::not_found)
    return Settings{};
  try {
    return load(file);
  } catch (const std::exception& e) {
    problem = e.what();
    return Settings{};
  }
}

}  // namespace native
