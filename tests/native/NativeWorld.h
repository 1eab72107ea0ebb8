// A runtime on a manual clock with the native extension registered over the desktop stand-ins,
// some of them swapped for fakes that write one shared trace, so a test can check the order of
// effects across clients. Main-thread work and status events run only when the test pumps.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "native/ANExtension.h"
#include "native/ChartBoostAd.h"
#include "native/DesktopPlatform.h"
#include "native/GameStatus.h"
#include "native/Settings.h"
#include "native/VirtualKeyPad.h"
#include "rt/extension.h"
#include "rt/runtime.h"

namespace nativetest {

using Trace = std::vector<std::string>;

// Writes each call as one line into the shared trace and shows nothing. It holds the trace by
// reference, so the trace must outlive it.
class FakeInterstitials : public native::InterstitialClient {
 public:
  explicit FakeInterstitials(Trace& t) : trace(t) {}
  void start(const std::string& id, const std::string& sig,
             std::weak_ptr<native::InterstitialListener> l) override {
    // Held weakly, so the fake does not keep the listener alive; a test must lock it before
    // calling back.
    listener = l;
    trace.push_back("start " + id + " " + sig);
  }
  void cacheMoreApps(const std::string& loc) override { trace.push_back("cacheMoreApps " + loc); }
  void cacheInterstitial(const std::string& loc) override {
    trace.push_back("cacheInterstitial " + loc);
  }
  void showInterstitial(const std::string& loc) override {
    trace.push_back("showInterstitial " + loc);
  }
  void showMoreApps(const std::string& loc) override { trace.push_back("showMoreApps " + loc); }
  void setRequestInFirstSession(bool b) override {
    trace.push_back(std::string("firstSession ") + (b ? "yes" : "no"));
  }
  Trace& trace;
  std::weak_ptr<native::InterstitialListener> listener;
};

class FakeAnalytics : public native::AnalyticsClient {
 public:
  explicit FakeAnalytics(Trace& t) : trace(t) {}
  // The optional last argument is ignored and does not show in the trace.
  void start(const std::string& key, int32_t policy, const std::optional<std::string>&) override {
    trace.push_back("analytics start " + key + " " + std::to_string(policy));
  }
  void refresh() override { trace.push_back("refresh"); }
  std::optional<std::string> value(const std::string& key) const override {
    auto it = values.find(key);
    // Before arrive() the map is empty, so every key reads as absent.
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  // The online configuration arrives.
  void arrive(std::map<std::string, std::string> v) {
    // The map is replaced whole before the notice goes out, so a listener that reads value() in
    // answer sees the new values, and keys missing from the new map are gone.
    values = std::move(v);
    notifyArrived();
  }
  Trace& trace;
  std::map<std::string, std::string> values;
};

// Keeps counts and last values in fields instead of the trace. A test sets all itself to say that
// nothing more can be loaded.
class FakePromoList : public native::PromoListClient {
 public:
  void setLoadListener(std::weak_ptr<native::PromoLoadListener> l) override { listener = l; }
  void setRequestCount(int n) override { count = n; }
  void requestFirst() override { ++requests; }
  void requestMore() override { ++requests; }
  bool allLoaded() const override { return all; }
  void click(const native::PromoterRecord&, int row) override { clicked = row; }
  std::weak_ptr<native::PromoLoadListener> listener;
  // First and further requests add to the same counter; clicked stays -1 until a row is clicked.
  int count = 0, requests = 0, clicked = -1;
  bool all = false;
};

class FakeUrls : public native::UrlOpener {
 public:
  std::vector<std::string> opened;

 protected:
  // Only the launch step is replaced. It records the address and reports success, so no browser
  // opens.
  bool launch(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
};

// The sample's structure with test values.
inline native::Settings testSettings() {
  native::Settings s;
  s.umengAppKey = "appkey0000000000000000ab";
  s.bannerAdUnit = "test-unit--1111222233334444/5555666677";
  s.fullScreenAdUnit = "test-unit--1111222233334444/0000000001";
  s.umengPopKey = "12345";
  s.chartBoostCategories = {{"id0", "sig0"}, {"id1", "sig1"}, {"id2", "sig2"}};
  // Counts from zero, so 2 picks the last pair and interstitials start with id2 and sig2.
  s.chartBoostRow = 2;
  s.appStoreUrlFormat = "https://store.test/dev/{}";
  s.developerPath = "us";
  s.device.idiom = native::Idiom::Phone;
  // Expected frames in the tests follow from this size: a banner 320 wide at the right edge starts
  // at 568 - 320 = 248.
  s.device.width = 568;
  s.device.height = 320;
  return s;
}

// Installs a runtime and registers an extension that static calls then find, so tests keep one
// world alive at a time.
class NativeWorld {
 public:
  explicit NativeWorld(native::Settings settings = testSettings(), bool fakes = true)
      : runtime(clock) {
    runtime.install();
    platform = native::makeDesktopPlatform(std::move(settings), urls);
    if (fakes) {
      interstitials = std::make_shared<FakeInterstitials>(trace);
      analytics = std::make_shared<FakeAnalytics>(trace);
      platform->interstitials = interstitials;
      platform->analytics = analytics;
    }
    // Captures this, so the world must stay where it was built. promo is null until a list is
    // asked for, and a later request replaces it.
    platform->makePromoList = [this](const std::string&) {
      promo = std::make_shared<FakePromoList>();
      return promo;
    };
    native::registerExtension(platform);
  }
  ~NativeWorld() {
    // The context goes first, while the extension is still registered and the platform, fakes and
    // trace its teardown may reach still exist.
    if (ctx) ctx->dispose();
    native::unregisterExtension();
    native::VirtualKeyPad::reset();
  }

  std::shared_ptr<rt::ExtensionContext> open() {
    // Gives null while another context is live, and ctx is overwritten with it; dispose the first
    // one before opening a second.
    ctx = rt::ExtensionContext::createExtensionContext("com.air.native", "");
    return ctx;
  }
  // Runs the main-thread queue and delivers queued status events.
  void pump() {
    // The queue runs before the drain, so events sent by main-thread work arrive in the same pump.
    platform->mainThread->pump();
    rt::ExtensionContext::drainStatusEvents();
  }
  const std::vector<std::string>& log() { return runtime.log().lines(); }
  bool logged(const std::string& line) {
    // Matches a whole line, not part of one.
    return std::find(log().begin(), log().end(), line) != log().end();
  }
  std::vector<std::string> tableNames() {
    std::vector<std::string> n;
    for (const auto& f : native::ANExtension::functionTable()) n.push_back(f.name);
    return n;
  }

  // Members are built in this order and destroyed in reverse: the clock must precede the runtime
  // that takes it, and the trace must precede the fakes that refer to it.
  std::shared_ptr<rt::ManualClock> clock = std::make_shared<rt::ManualClock>();
  rt::Runtime runtime;
  Trace trace;
  std::shared_ptr<FakeUrls> urls = std::make_shared<FakeUrls>();
  std::shared_ptr<native::Platform> platform;
  std::shared_ptr<FakeInterstitials> interstitials;
  std::shared_ptr<FakeAnalytics> analytics;
  std::shared_ptr<FakePromoList> promo;
  std::shared_ptr<rt::ExtensionContext> ctx;
};

}  // namespace nativetest
