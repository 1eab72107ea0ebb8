// What the native modules need of the phone, as interfaces: the main-thread queue, the screen
// with its views, alerts, the URL opener, the two advertising networks, the analytics and online
// configuration client, the promotion list, Game Center and the share sheet. DesktopPlatform.h
// gives the desktop stand-ins; tests give fakes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "native/Settings.h"

namespace native {

class View;

// The game thread is the main thread: `post` queues work for the next pump (between ticks),
// `runAndWait` runs it at once.
class MainThread {
 public:
  void post(std::function<void()> fn) { queue_.push_back(std::move(fn)); }
  void runAndWait(const std::function<void()>& fn) { fn(); }
  // Runs what was queued before this call, in order.
  void pump();
  size_t pending() const { return queue_.size(); }

 private:
  std::vector<std::function<void()>> queue_;
};

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // Answers false, opening nothing, for anything but an http or https address.
  bool open(const std::string& url);
  static bool allowed(const std::string& url);

 protected:
  virtual bool launch(const std::string& url) = 0;
};

// The screen: the key window and the root view of its root view controller.
class Screen {
 public:
  virtual ~Screen() = default;
  // Called as each context is made: the screen of the running program.
  virtual void prepare() {}
  virtual std::shared_ptr<View> keyWindow() = 0;
  virtual std::shared_ptr<View> rootView() = 0;
};

class AlertPresenter {
 public:
  virtual ~AlertPresenter() = default;
  virtual void show(const std::string& title, const std::string& message,
                    const std::string& button) = 0;
};

// --- the first advertising network: banners and full-screen advertisements ---
struct BannerListener {
  virtual ~BannerListener() = default;
  virtual void adViewDidReceiveAd() = 0;
  virtual void didFailToReceiveAdWithError(const std::string& error) = 0;
  virtual void adViewWillPresentScreen() = 0;
  virtual void adViewWillDismissScreen() = 0;
  virtual void adViewDidDismissScreen() = 0;
  virtual void adViewWillLeaveApplication() = 0;
};

class FullScreenAd;
struct FullScreenAdListener {
  virtual ~FullScreenAdListener() = default;
  virtual void interstitialDidReceiveAd(FullScreenAd& ad) = 0;
  virtual void didFailToReceiveAdWithError(const std::string& error) = 0;
};

class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  void setDelegate(std::weak_ptr<FullScreenAdListener> d) { delegate_ = std::move(d); }
  std::shared_ptr<FullScreenAdListener> delegate() const { return delegate_.lock(); }
  void setAdUnitID(std::string id) { adUnitID_ = std::move(id); }
  const std::string& adUnitID() const { return adUnitID_; }
  virtual void loadRequest() = 0;
  virtual void presentFromRootViewController() = 0;

 private:
  std::weak_ptr<FullScreenAdListener> delegate_;
  std::string adUnitID_;
};

class AdNetworkClient {
 public:
  virtual ~AdNetworkClient() = default;
  // A banner view at (0, 0) of the size; it loads when asked.
  virtual std::shared_ptr<View> makeBanner(double width, double height, const std::string& adUnit,
                                           std::weak_ptr<BannerListener> listener) = 0;
  virtual void loadBanner(const std::shared_ptr<View>& banner) = 0;
  virtual std::shared_ptr<FullScreenAd> makeFullScreenAd() = 0;
};

// --- the second advertising network: interstitials and the more-apps page ---
struct InterstitialListener {
  virtual ~InterstitialListener() = default;
  virtual void didDismissInterstitial(const std::string& location) = 0;
  virtual void didDismissMoreApps(const std::string& location) = 0;
  virtual void didCloseMoreApps(const std::string& location) = 0;
  virtual void didClickMoreApps(const std::string& location) = 0;
};

class InterstitialClient {
 public:
  virtual ~InterstitialClient() = default;
  virtual void start(const std::string& appId, const std::string& signature,
                     std::weak_ptr<InterstitialListener> listener) = 0;
  virtual void cacheMoreApps(const std::string& location) = 0;
  virtual void cacheInterstitial(const std::string& location) = 0;
  virtual void showInterstitial(const std::string& location) = 0;
  virtual void showMoreApps(const std::string& location) = 0;
  virtual void setRequestInFirstSession(bool allowed) = 0;
};

// --- usage analytics and the online configuration ---
class AnalyticsClient {
 public:
  virtual ~AnalyticsClient() = default;
  virtual void start(const std::string& appKey, int32_t policy,
                     const std::optional<std::string>& channel) = 0;
  // Asks for the online configuration; values change only when it arrives, later.
  virtual void refresh() = 0;
  virtual std::optional<std::string> value(const std::string& key) const = 0;
  // "OnlineConfigDidFinishedNotification": observers run on arrival; one may remove itself.
  uint64_t observe(std::function<void()> fn);
  void unobserve(uint64_t id);

 protected:
  void notifyArrived();

 private:
  std::map<uint64_t, std::function<void()>> observers_;
  uint64_t nextId_ = 1;
};

// --- the promotion wall's list ---
using PromoterRecord = std::map<std::string, std::string>;

struct PromoLoadListener {
  virtual ~PromoLoadListener() = default;
  virtual void didLoadDataFinish(const std::vector<PromoterRecord>& records) = 0;
  virtual void didLoadDataFailWithError(const std::string& error) = 0;
};

class PromoListClient {
 public:
  virtual ~PromoListClient() = default;
  virtual void setLoadListener(std::weak_ptr<PromoLoadListener> listener) = 0;
  virtual void setRequestCount(int n) = 0;
  virtual void requestFirst() = 0;
  // Ignored while a request is in flight, so a scroll cannot ask twice for the same page.
  virtual void requestMore() = 0;
  virtual bool allLoaded() const = 0;
  // A tap on a record's row: opens the page the record names under "link" (http or https only);
  // a record that names none opens nothing.
  virtual void click(const PromoterRecord& record, int row) = 0;
};

// --- Game Center and the share sheet ---
class GameServices {
 public:
  virtual ~GameServices() = default;
  virtual bool hasLocalPlayer() const = 0;
  virtual bool authenticated() const = 0;
  virtual void authenticate(std::function<void(bool signedIn)> done) = 0;
  virtual void reportScore(const std::optional<std::string>& board, int64_t score,
                           std::function<void(bool failed)> done) = 0;
  // False when the view cannot be made; `finished` runs when the player closes it.
  virtual bool presentLeaderboard(const std::optional<std::string>& board,
                                  std::function<void()> finished) = 0;
  virtual void dismissLeaderboard() = 0;
};

class ShareService {
 public:
  virtual ~ShareService() = default;
  virtual bool sheetAvailable() const = 0;
  virtual bool facebookAvailable() const = 0;
  // Opens the sheet; `done(true)` when posted, `done(false)` when cancelled.
  virtual void compose(const std::string& text, const std::string& image, const std::string& link,
                       std::function<void(bool posted)> done) = 0;
};

// Every service of one run. Modules reach it through ANExtension::platform().
struct Platform {
  Settings settings;
  std::shared_ptr<MainThread> mainThread;
  std::shared_ptr<Screen> screen;
  std::shared_ptr<AlertPresenter> alerts;
  std::shared_ptr<UrlOpener> urls;
  std::shared_ptr<AdNetworkClient> adNetwork;
  std::shared_ptr<InterstitialClient> interstitials;
  std::shared_ptr<AnalyticsClient> analytics;
  // Makes the promotion list of a pop-up, with the slot key.
  std::function<std::shared_ptr<PromoListClient>(const std::string& slotKey)> makePromoList;
  std::shared_ptr<GameServices> gameServices;  // null: no GameKit
  std::shared_ptr<ShareService> share;
};

}  // namespace native
