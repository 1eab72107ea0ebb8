// Advertisements: full-screen requests on start and activation, offline (no fill) and with the
// demonstration fill, the online switch "ad", the online ad-unit override and re-caching.
#include <gtest/gtest.h>

#include "MyInterface.h"
#include "NativeWorld.h"
#include "native/AdANE.h"
#include "native/ChartBoostAd.h"
#include "native/GameConfig.h"
#include "nativeas/Bundle.h"

namespace {

using nativetest::NativeWorld;

// Overlay views that cover the whole screen (the presented advertisement panels).
int fullScreenPanels(NativeWorld& w) {
  // Only direct children of the key window count, and only at exactly 568 by 320. The root view is
  // left out by identity, since it could have that size too and would then look like a panel.
  int n = 0;
  for (const auto& c : w.platform->screen->keyWindow()->subviews())
    if (c->frame().width == 568 && c->frame().height == 320 &&
        c.get() != w.platform->screen->rootView().get())
      ++n;
  return n;
}

TEST(AdFlow, OfflineRequestsFindNoFill) {
  NativeWorld w(nativetest::testSettings(), false);
  w.open();
  w.pump();
  EXPECT_TRUE(w.logged("error"));
  EXPECT_TRUE(w.logged("adView:didFailToReceiveAdWithError: no fill"));
  EXPECT_EQ(fullScreenPanels(w), 0);
  // The interstitial has nothing cached: nothing is shown.
  w.ctx->call("ad_showHalfAd");
  EXPECT_EQ(fullScreenPanels(w), 0);
}

TEST(AdFlow, DemoFillShowsTheNewestRequestUnlessSwitchedOff) {
  auto settings = nativetest::testSettings();
  settings.demo.fill = true;
  for (const char* ad : {"on", "off", "Off"}) {
    NativeWorld w(settings);
    w.analytics->values = {{"ad", ad}};
    w.open();
    // A second request before the first arrives: only the newest can present.
    w.ctx->call("ad_showFullAd");
    // Both requests are still pending here. A single pump has to settle them into at most one
    // panel.
    w.pump();
    // The match is exact: "off" expects no panel and no received-ad line in the log, while "Off"
    // still counts as on and expects one panel.
    const bool off = std::string(ad) == "off";
    EXPECT_EQ(fullScreenPanels(w), off ? 0 : 1) << ad;
    EXPECT_EQ(w.logged("interstitialDidReceiveAd"), !off);
  }
}

TEST(AdFlow, OneFullScreenStandInAtATime) {
  auto settings = nativetest::testSettings();
  settings.demo.fill = true;
  NativeWorld w(settings, false);  // the desktop's own clients, all filled
  w.open();
  w.pump();
  // The rest of the test depends on a panel being up, so it stops here if there is none.
  ASSERT_EQ(fullScreenPanels(w), 1);
  // Focus gains, the interstitial of a round's end and the more-apps page: all dropped while an
  // advertisement shows.
  for (int i = 0; i < 3; ++i) {
    w.ctx->call("handleActivate");
    // Pumping after every activation lets each request run to its end, so each one has its own
    // chance to add a second panel.
    w.pump();
  }
  w.ctx->call("ad_showHalfAd");
  w.ctx->call("ShowFeaturedGame");
  w.pump();
  EXPECT_EQ(fullScreenPanels(w), 1);
  // Once it is closed the next request shows again.
  auto panel = w.platform->screen->keyWindow()->subviews().back();
  std::shared_ptr<native::Button> close;
  // The walk covers the whole panel and keeps the last button it meets. The function captures
  // itself by reference so that it can recurse.
  std::function<void(const native::View&)> find = [&](const native::View& v) {
    for (const auto& c : v.subviews()) {
      if (auto b = std::dynamic_pointer_cast<native::Button>(c)) close = b;
      find(*c);
    }
  };
  find(*panel);
  ASSERT_NE(close, nullptr);
  close->press();
  // No pump comes between the press and this check: closing has to remove the panel at once.
  EXPECT_EQ(fullScreenPanels(w), 0);
  w.ctx->call("handleActivate");
  w.pump();
  EXPECT_EQ(fullScreenPanels(w), 1);
}

TEST(AdFlow, ActivationSendsHandleActivate) {
  NativeWorld w;
  auto bundle = nativeas::Bundle::getInstance();
  ASSERT_NE(bundle->_activateif, nullptr);
  // Clearing the trace drops whatever setting up recorded, so the later comparison sees the
  // activation alone.
  w.trace.clear();
  // The log is not cleared, so the count is taken first and exactly one more line is expected
  // afterwards.
  const auto before = std::count(w.log().begin(), w.log().end(), "showAdmobFullScreen");
  rt::Event activate(rt::Event::ACTIVATE);
  rt::NativeApplication::nativeApplication().broadcastEvent(activate);
  // Native order: refresh, log, request.
  EXPECT_EQ(w.trace, nativetest::Trace{"refresh"});
  EXPECT_TRUE(w.logged("handleActivate"));
  EXPECT_EQ(std::count(w.log().begin(), w.log().end(), "showAdmobFullScreen"), before + 1);
  // The bundle is reached through a static accessor, so it is reset to keep later tests from
  // meeting this one.
  nativeas::Bundle::reset();
}

TEST(AdFlow, InterstitialAndMoreAppsAreCachedAgainAfterDismissal) {
  NativeWorld w;
  w.open();
  w.trace.clear();
  w.ctx->call("ad_showHalfAd");
  // The world holds the listener weakly. Locking it lets the test make the callbacks an
  // advertisement client would make.
  auto listener = w.interstitials->listener.lock();
  ASSERT_NE(listener, nullptr);
  listener->didDismissInterstitial("Default");
  listener->didDismissMoreApps("Default");
  listener->didCloseMoreApps("Default");
  listener->didClickMoreApps("Default");
  // Three more-apps callbacks were made but only one caching request may follow, so dismissing,
  // closing and clicking must not each ask for their own.
  EXPECT_EQ(w.trace, (nativetest::Trace{"showInterstitial Default", "cacheInterstitial Default",
                                        "cacheMoreApps Default"}));
}

TEST(AdFlow, OnlineAdUnitOverrideIsChecked) {
  const std::string configured = "test-unit--1111222233334444/5555666677";
  const std::string good = "test-unit--9999888877776666/1234567890";
  struct Row {
    // An absent value means the online setting was never supplied, which is a different case from
    // the empty string tried below.
    std::optional<std::string> use, adId;
    bool appKey;
    std::string expected;
  } rows[] = {
      {"yes", good, true, good},
      {"no", good, true, configured},
      {std::nullopt, good, true, configured},
      {"yes", std::nullopt, true, configured},
      {"yes", good, false, configured},
      {"yes", "", true, configured},
      {"yes", "other-unit-9999888877776666/1234567890", true, configured},
      {"yes", "test-unit--99998888777766661234567890", true, configured},
      {"yes", "test-unit--9999888877776666/12345678\n0", true, configured},
  };
  // The override wins only with "yes", an app key and an id shaped like the configured one. The
  // last row has the right length, as 12345678, a newline and 0 make ten characters like
  // 1234567890, so a length check alone would let it through.
  for (const auto& r : rows) {
    auto settings = nativetest::testSettings();
    if (!r.appKey) settings.umengAppKey.reset();
    NativeWorld w(settings);
    if (r.use) w.analytics->values["useOnlineAdId"] = *r.use;
    if (r.adId) w.analytics->values["adId"] = *r.adId;
    EXPECT_EQ(native::AdANE::chooseAdUnit(configured, "adId"), r.expected)
        << r.use.value_or("-") << " " << r.adId.value_or("-") << " " << r.appKey;
  }
}

TEST(AdFlow, StoreAddressAndOpenerAcceptOnlyWebAddresses) {
  struct Row {
    const char* url;
    bool ok;
  } rows[] = {{"https://a.test/x", true},    {"http://a.test/x", true},
              {"file:///etc/passwd", false}, {"javascript:alert(1)", false},
              {"HTTPS://a.test", false},     {"https://a.test/ x", false},
              {"itms-apps://a.test", false}, {"", false}};
  // The scheme must be in lower case, which is why HTTPS is refused, and a space anywhere refuses
  // an otherwise good address.
  for (const auto& r : rows) EXPECT_EQ(native::UrlOpener::allowed(r.url), r.ok) << r.url;

  // Each format breaks one rule: a scheme that is not for the web, two placeholders, or none.
  for (const char* format :
       {"ftp://store.test/{}", "https://store.test/{}/{}", "https://store.test/"}) {
    auto settings = nativetest::testSettings();
    settings.appStoreUrlFormat = format;
    NativeWorld w(settings);
    EXPECT_EQ(native::GameConfig::getAppStoreURL(), std::nullopt) << format;
  }
  // Unchanged settings do give an address, so the refusals above come from the format alone.
  NativeWorld w;
  EXPECT_EQ(native::GameConfig::getAppStoreURL(), "https://store.test/dev/us");
}

TEST(AdFlow, FeaturedGamesDecideOnTheValuesHeldBeforeTheRefresh) {
  NativeWorld w;
  auto ctx = w.open();
  w.trace.clear();
  ctx->call("ShowFeaturedGame");
  EXPECT_EQ(w.urls->opened, std::vector<std::string>{"https://store.test/dev/us"});
  w.analytics->values["more"] = "on";
  ctx->call("ShowFeaturedGame");
  // The first call traces only its refresh, because the store page goes to the opener. The second
  // adds a refresh and the more-apps page, and the opened list stays at one, so a call shows one
  // or the other.
  EXPECT_EQ(w.trace, (nativetest::Trace{"refresh", "refresh", "showMoreApps Default"}));
  EXPECT_EQ(w.urls->opened.size(), 1u);
}

}  // namespace
