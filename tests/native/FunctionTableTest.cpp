// The context initializer: modules and their bridge functions by configuration, the order of its
// effects across the clients, and the bridge functions' argument checks.
#include <gtest/gtest.h>

#include "NativeWorld.h"
#include "native/AdANE.h"
#include "native/GameStatus.h"

namespace {

using nativetest::NativeWorld;
using Names = std::vector<std::string>;

TEST(FunctionTable, FollowsTheFeatureSwitches) {
  const Names base = {"ad_SetAdPosition", "ad_showFullAd",    "ad_showHalfAd",
                      "handleActivate",   "ShowFeaturedGame", "sharetofb"};
  Names withPad = base;
  withPad.insert(withPad.end(), {"vk_ShowVirKeyBoard", "vk_HideVirKeyBoard", "vk_Dispose"});
  Names withBoth = withPad;
  withBoth.insert(withBoth.end(),
                  {"GC_dispose", "GC_login", "GC_commitScore", "GC_showLeaderboard"});
  struct Row {
    bool pad, gc;
    Names names;
  } rows[] = {{false, false, base}, {true, false, withPad}, {true, true, withBoth}};
  for (const auto& row : rows) {
    auto settings = nativetest::testSettings();
    settings.useKeyPad = row.pad;
    settings.useGameCenter = row.gc;
    NativeWorld w(settings);
    auto ctx = w.open();
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(w.tableNames(), row.names);
    EXPECT_EQ(native::ANExtension::functionCount(), int32_t(row.names.size()));
    // Each entry's data is the module that wrote it, in list order.
    const auto& table = native::ANExtension::functionTable();
    const auto& modules = native::ANExtension::modules();
    size_t at = 0;
    for (const auto& m : modules)
      for (int i = 0; i < m->getFunctionNum(); ++i, ++at)
        EXPECT_EQ(table[at].data.get(), static_cast<void*>(m.get())) << table[at].name;
    if (!row.gc) {
      // A switched-off feature has no function: calling it is the seam's argument error.
      for (const char* name : {"GC_login", "GC_commitScore", "GC_showLeaderboard", "GC_dispose"})
        EXPECT_THROW(ctx->call(name), rt::ArgumentError) << name;
    }
    if (!row.pad) {
      EXPECT_THROW(ctx->call("vk_ShowVirKeyBoard"), rt::ArgumentError);
    }
  }
}

TEST(FunctionTable, StartUpOrderAcrossClients) {
  NativeWorld w;
  w.open();
  EXPECT_EQ(w.trace,
            (nativetest::Trace{"start id2 sig2", "cacheMoreApps Default", "firstSession yes",
                               "analytics start appkey0000000000000000ab 0", "refresh"}));
  // The banner is placed before analytics starts, the first full-screen request comes after the
  // modules, and the initializer's log line is last.
  const auto& log = w.log();
  auto at = [&](const std::string& l) {
    return std::find(log.begin(), log.end(), l) - log.begin();
  };
  EXPECT_LT(at("banner ad unit configured"), at("showAdmobFullScreen"));
  EXPECT_EQ(log.back(), "ContextInitializer...11111111");
  auto ad = std::dynamic_pointer_cast<native::AdANE>(native::ANExtension::modules()[0]);
  ASSERT_TRUE(ad && ad->adView);
  // 568 x 320 phone: code 2 is the top-right corner, alpha 0.8.
  EXPECT_EQ(ad->adView->frame(), (native::Frame{248, 0, 320, 50}));
  EXPECT_FLOAT_EQ(float(ad->adView->alpha()), 0.8f);
  EXPECT_EQ(ad->m_prePos, 2);
  ASSERT_NE(native::GameStatus::Instance(), nullptr);
  EXPECT_EQ(native::GameStatus::Instance()->getStatus(), 0);
}

TEST(FunctionTable, SetAdPositionReadsAnUnsignedCode) {
  NativeWorld w;
  auto ctx = w.open();
  auto ad = std::dynamic_pointer_cast<native::AdANE>(native::ANExtension::modules()[0]);
  const native::Frame start = ad->adView->frame();
  // No argument, a negative, a fraction, a text and a Boolean change nothing.
  ctx->callWith("ad_SetAdPosition", {});
  for (const rt::ExtValue& bad :
       {rt::ExtValue(-1), rt::ExtValue(1.5), rt::ExtValue(std::string("1")), rt::ExtValue(true)}) {
    EXPECT_EQ(ctx->call("ad_SetAdPosition", bad), rt::ExtValue());
    EXPECT_EQ(ad->adView->frame(), start);
  }
  ctx->call("ad_SetAdPosition", 1);
  EXPECT_EQ(ad->adView->frame(), (native::Frame{124, 0, 320, 50}));
  EXPECT_FLOAT_EQ(float(ad->adView->alpha()), 0.8f);
  EXPECT_EQ(ad->m_prePos, 1);
}

TEST(FunctionTable, BannerFrames) {
  NativeWorld phone;
  struct Row {
    int32_t code;
    native::Frame frame;
  } rows[] = {{0, {0, 0, 320, 50}},   {1, {124, 0, 320, 50}},   {2, {248, 0, 320, 50}},
              {3, {0, 270, 320, 50}}, {4, {124, 270, 320, 50}}, {5, {248, 270, 320, 50}},
              {9, {0, 0, 320, 50}},   {-3, {0, 0, 320, 50}}};
  for (const auto& r : rows)
    EXPECT_EQ(native::AdANE::bannerFrame(r.code, 568, 320), r.frame) << r.code;
}

TEST(FunctionTable, TabletBannerAndPortrait) {
  auto settings = nativetest::testSettings();
  settings.device.idiom = native::Idiom::Pad;
  settings.device.width = 768;  // the root view reports portrait extents; the game is landscape
  settings.device.height = 1024;
  NativeWorld w(settings);
  w.open();
  auto ad = std::dynamic_pointer_cast<native::AdANE>(native::ANExtension::modules()[0]);
  EXPECT_EQ(ad->adView->frame(), (native::Frame{296, 0, 728, 90}));
}

TEST(FunctionTable, FeaturedGameAndLeaderboardAnswerTrue) {
  auto settings = nativetest::testSettings();
  settings.useGameCenter = true;  // but no GameKit on the desktop
  NativeWorld w(settings);
  auto ctx = w.open();
  EXPECT_EQ(ctx->call("ShowFeaturedGame"), rt::ExtValue(true));
  EXPECT_EQ(ctx->call("GC_showLeaderboard"), rt::ExtValue(true));
  EXPECT_EQ(ctx->call("GC_commitScore", 5u), rt::ExtValue());
}

TEST(FunctionTable, OneLiveContextAndACleanSecond) {
  NativeWorld w;
  auto first = w.open();
  EXPECT_EQ(rt::ExtensionContext::createExtensionContext("com.air.native", ""), nullptr);
  first->dispose();
  EXPECT_EQ(native::ANExtension::functionCount(), 0);
  EXPECT_TRUE(native::ANExtension::modules().empty());
  auto second = w.open();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(w.tableNames().size(), 6u);
  EXPECT_THROW(first->call("ad_showHalfAd"), rt::ArgumentError);
  // The first native GameStatus stays the singleton.
  auto gs = native::GameStatus::Instance();
  native::GameStatus::initWithFREObject(second->native());
  EXPECT_EQ(native::GameStatus::Instance(), gs);
}

}  // namespace
