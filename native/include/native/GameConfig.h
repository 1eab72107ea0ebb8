// The per-game configuration the modules read. Every key, id and address comes from the
// settings file; the code holds none.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace native {

class AdANE;
class VirKeyBoradANE;

namespace GameConfig {

int32_t getGameScreenOrientation();
std::optional<std::string> getUmengAppkey();
std::optional<std::string> getLeaderBoardId();
std::optional<std::string> getAdwhirlAppkey();
std::optional<std::string> getRevMobAppId();
std::optional<std::string> getAdmobFullScreenId();
std::optional<std::string> getUmengPopKey();
// (application id, signature) of the configured row; none when the row does not exist.
std::optional<std::pair<std::string, std::string>> getCategoryId();
// The developer's page: the format with its one "{}" replaced by the path; none unless that
// gives an http or https address.
std::optional<std::string> getAppStoreURL();
int32_t isUseGameCenter();
int32_t isUseKeyPad();
void SetKeyPad(VirKeyBoradANE& module);
void SetAdPosition(AdANE& module);

// An ad-unit id of the configured form: the same 11-character prefix as the configured id, 16
// digits, "/", 10 digits. Online ids must match it before they replace the configured one.
bool isAdUnitForm(const std::string& candidate, const std::string& configured);

}  // namespace GameConfig
}  // namespace native
