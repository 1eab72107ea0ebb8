/*
 * Connects script calls to the platform's game services for scores and the leaderboard. Two flags
 * guard the path: gameCenterAvailable is worked out once in make(), and userAuthenticated follows
 * the sign-in result. The script functions check the first, and reportScore and showLeaderboard
 * check the second, showing an alert when the player is not signed in. Callbacks from the services
 * hold the module or the alerts weakly, since they may come late.
 */
#include "native/GameCenterANE.h"

#include <sstream>

#include "native/GameConfig.h"

namespace native {

namespace {

rt::ExtValue disposeFn(GameCenterANE&, std::span<const rt::ExtValue>) {
  return {};
}
rt::ExtValue loginFn(GameCenterANE&, std::span<const rt::ExtValue>) {
  return {};
}
rt::ExtValue commitScoreFn(GameCenterANE& m, std::span<const rt::ExtValue> args) {
  uint32_t score = 0;
  // A missing argument, or one that cannot be read as an unsigned integer, ends the call without
  // reporting or alerting.
  if (args.empty() || !rt::readUint32(args[0], score)) return {};
  if (m.gameCenterAvailable) m.reportScore(score);
  return {};
}
rt::ExtValue showLeaderboardFn(GameCenterANE& m, std::span<const rt::ExtValue>) {
  if (m.gameCenterAvailable) {
    std::weak_ptr<GameCenterANE> weak = m.shared_from_this();
    // The leaderboard is opened from the main thread's queue, so this function returns before
    // anything is shown.
    ANExtension::platform().mainThread->post([weak] {
      if (auto self = weak.lock()) self->showLeaderboard();
    });
  }
  // The answer is true in every case, even when Game Center is unavailable; it does not tell
  // whether a leaderboard will appear.
  return rt::newBool(true);
}

void unavailableAlert() {
  auto& p = ANExtension::platform();
  // Capturing the reference is fine here because runAndWait returns only after the job has run.
  p.mainThread->runAndWait([&p] {
    if (p.alerts) p.alerts->show("Game Center Unavailable", "Player is not signed in", "OK");
  });
}

}  // namespace

std::shared_ptr<GameCenterANE> GameCenterANE::make() {
  std::shared_ptr<GameCenterANE> m(new GameCenterANE());
  m->userAuthenticated = false;
  m->gameCenterAvailable = isGameCenterAvailable();
  return m;
}

// Compares versions number by number and not as text, so 4.10 counts as newer than 4.9. A part
// that is not a number counts as 0.
bool GameCenterANE::versionAtLeast(const std::string& version, const std::string& minimum) {
  auto parts = [](const std::string& v) {
    std::vector<long> out;
    std::stringstream in(v);
    std::string part;
    while (std::getline(in, part, '.')) {
      try {
        out.push_back(std::stol(part));
      } catch (...) {
        out.push_back(0);
      }
    }
    return out;
  };
  auto a = parts(version), b = parts(minimum);
  const size_t n = std::max(a.size(), b.size());
  // The shorter version is filled up with zeros, so 4 equals 4.0. For 5 against 4.1 this compares
  // {5, 0} with {4, 1}, and the first number decides.
  a.resize(n, 0);
  b.resize(n, 0);
  return a >= b;
}

// Needs a platform, a game service, the gameKit flag and system version 4.1 or later.
// makeDesktopPlatform sets no game service, so there the answer is false.
bool GameCenterANE::isGameCenterAvailable() {
  if (!ANExtension::hasPlatform()) return false;
  auto& p = ANExtension::platform();
  return p.gameServices && p.settings.device.gameKit &&
         versionAtLeast(p.settings.device.systemVersion, "4.1");
}

// Sets userAuthenticated at once when there is no local player or the player is already signed in;
// otherwise the flag changes when the service calls back.
void GameCenterANE::authenticateLocalUser() {
  if (!gameCenterAvailable) return;
  auto& services = ANExtension::platform().gameServices;
  if (!services->hasLocalPlayer()) {
    userAuthenticated = false;
    return;
  }
  if (services->authenticated()) {
    userAuthenticated = true;
    return;
  }
  std::weak_ptr<GameCenterANE> weak = shared_from_this();
  services->authenticate([weak](bool signedIn) {
    if (auto self = weak.lock()) self->userAuthenticated = signedIn;
  });
}

void GameCenterANE::reportScore(int64_t score) {
  if (!userAuthenticated) {
    unavailableAlert();
    return;
  }
  auto& p = ANExtension::platform();
  std::weak_ptr<AlertPresenter> alerts = p.alerts;
  // The flag passed to this callback means failure, the opposite sense to the one in authenticate.
  p.gameServices->reportScore(GameConfig::getLeaderBoardId(), score, [alerts](bool failed) {
    auto a = alerts.lock();
    if (!a) return;
    a->show("",
            failed ? "Sorry, We can not report score to Game Center. Please try it again later."
                   : "Congratulation! We have reported your score to Game Center!",
            "OK");
  });
}

void GameCenterANE::showLeaderboard() {
  if (!userAuthenticated) {
    unavailableAlert();
    return;
  }
  std::weak_ptr<GameCenterANE> weak = shared_from_this();
  ANExtension::platform().gameServices->presentLeaderboard(GameConfig::getLeaderBoardId(), [weak] {
    if (auto self = weak.lock()) self->leaderboardViewControllerDidFinish();
  });
}

void GameCenterANE::leaderboardViewControllerDidFinish() {
  // Runs from a later callback, so the service is tested again before use.
  if (auto& s = ANExtension::platform().gameServices) s->dismissLeaderboard();
}

void GameCenterANE::registerFuncs(std::span<rt::NamedFunction> entries) {
  // All four entries share ownership of the module through self. The span must have room for four.
  auto self = shared_from_this();
  entries[0] = bridge<GameCenterANE>("GC_dispose", self, &disposeFn);
  entries[1] = bridge<GameCenterANE>("GC_login", self, &loginFn);
  entries[2] = bridge<GameCenterANE>("GC_commitScore", self, &commitScoreFn);
  entries[3] = bridge<GameCenterANE>("GC_showLeaderboard", self, &showLeaderboardFn);
}

}  // namespace native
