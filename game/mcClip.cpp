#include "mcClip.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>

#include <nlohmann/json.hpp>

#include "MD5.h"
#include "rt/core.h"
#include "rt/numbers.h"
#include "rt/userfiles.h"
#include "rt/web.h"

namespace {

// Only a secure address of the hosting page is ever opened; anything else (another scheme,
// blanks or control characters) ends the submission.
bool usableAddress(const std::string& url) {
  static constexpr std::string_view scheme = "https://";
  if (url.size() <= scheme.size()) return false;
  for (size_t k = 0; k < scheme.size(); ++k)
    if (std::tolower(static_cast<unsigned char>(url[k])) != scheme[k]) return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F) return false;
  return true;
}

std::optional<int32_t> int32Field(const nlohmann::json& object, const char* name) {
  auto it = object.find(name);
  if (it == object.end() || !it->is_number_integer()) return std::nullopt;
  if (it->is_number_unsigned()) {
    const auto v = it->get<uint64_t>();
    if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return std::nullopt;
    return static_cast<int32_t>(v);
  }
  const auto v = it->get<int64_t>();
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return static_cast<int32_t>(v);
}

}  // namespace

mcClip::mcClip() {
  addFrameScript(0, [](rt::MovieClip& clip) { static_cast<mcClip&>(clip).frame1(); });
}

bool mcClip::loadSettings(std::string_view json, std::string* why) {
  signature_.reset();
  auto refuse = [why](std::string reason) {
    if (why) *why = std::move(reason);
    return false;
  };
  std::string fault;
  const std::optional<nlohmann::json> parsed = rt::parseSettingsJson(json, fault);
  if (!parsed) return refuse(fault);
  const nlohmann::json& doc = *parsed;
  if (!doc.is_object()) return refuse("not a JSON object");
  const auto id = int32Field(doc, "gameId");
  if (!id) return refuse("\"gameId\" should be a whole number");
  const auto a = int32Field(doc, "windowA");
  if (!a || *a < 3) return refuse("\"windowA\" should be a whole number of at least 3");
  const auto b = int32Field(doc, "windowB");
  if (!b || *b < 3) return refuse("\"windowB\" should be a whole number of at least 3");
  signature_ = Signature{*id, *a, *b};
  return true;
}

bool mcClip::readSettings(const std::filesystem::path& packRoot) {
  signature_.reset();
  std::vector<std::filesystem::path> candidates;
  if (auto folder = rt::userConfigFolder("quelmarrow"))
    candidates.push_back(*folder / "score.json");
  if (!packRoot.empty()) candidates.push_back(packRoot / SETTINGS_FILE);
  for (const auto& file : candidates) {
    std::error_code ec;
    if (std::filesystem::symlink_status(file, ec).type() == std::filesystem::file_type::not_found)
      continue;
    // The first file there is the one used; a broken one is said once and nothing is signed.
    std::string why;
    if (const auto text = rt::readSettingsFile(file, why); text && loadSettings(*text, &why))
      return true;
    // Only the file and the fault are logged, never a value.
    signature_.reset();
    rt::trace("Score settings: " + file.string() + ": " + why + "; scores will not be sent");
    return false;
  }
  return false;
}

std::string mcClip::window(const std::string& timeText, int32_t fromEnd) {
  const int64_t start = static_cast<int64_t>(timeText.size()) - fromEnd;
  const size_t from = start < 0 ? 0 : static_cast<size_t>(start);
  if (from >= timeText.size()) return "";
  return timeText.substr(from, 3);
}

void mcClip::clearListeners() {
  if (!signature_) return;
  const Signature sig = *signature_;
  try {
    // The page gives the address to send to; without a page this raises and nothing is sent.
    const std::string server = rt::ExternalInterface::call("getLittleServer");
    if (!usableAddress(server)) return;
    const std::string gameId = rt::numberToString(local1);
    const double score = local2;
    const double time = rt::toNumber(rt::ExternalInterface::call("getSrvrTime"));
    const std::string timeText = rt::numberToString(time);
    const double a = rt::parseInt(window(timeText, sig.windowA), 10);
    const double b = rt::parseInt(window(timeText, sig.windowB), 10);
    const double check = score + score * (a * b);
    const std::string scoreText = rt::numberToString(score);
    const std::string signedText =
        gameId + "," + scoreText + "," + timeText + "," + rt::numberToString(check);
    const std::string key = MD5(signedText).init();
    const std::string tail = "|timestamp=" + timeText + "|key=" + key;
    rt::URLVariables vars;
    vars.set("attr1", "score=" + scoreText + "|gameId=" + gameId + tail);
    // The log gets the form text without the game's identifier, a constant of the signature.
    rt::trace("score=" + scoreText + "|gameId=*" + tail);
    rt::URLRequest request(server);
    request.data = vars;
    rt::navigateToURL(request, "_self");
  } catch (...) {
    // No hosting page, or an answer that cannot be used: the submission just ends.
  }
}
