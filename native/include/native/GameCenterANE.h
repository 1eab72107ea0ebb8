// Game Center: sign-in tracking, score report and the leader-board view. Bridge: "GC_dispose",
// "GC_login", "GC_commitScore", "GC_showLeaderboard".
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "native/ANExtension.h"

namespace native {

class GameCenterANE : public ANEDelegate, public std::enable_shared_from_this<GameCenterANE> {
 public:
  static std::shared_ptr<GameCenterANE> make();
  // GameKit present and a system version not lower than "4.1", compared numerically.
  static bool isGameCenterAvailable();
  static bool versionAtLeast(const std::string& version, const std::string& minimum);
  void authenticateLocalUser();
  void reportScore(int64_t score);
  void showLeaderboard();
  void leaderboardViewControllerDidFinish();
  void registerFuncs(std::span<rt::NamedFunction> entries) override;
  int32_t getFunctionNum() const override { return 4; }

  bool gameCenterAvailable = false;
  std::atomic<bool> userAuthenticated{false};

 private:
  GameCenterANE() = default;
};

}  // namespace native
