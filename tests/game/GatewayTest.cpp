// The extension gateway in the real program on the headless host: without a native extension
// start-up completes and the guarded requests log their failures; with a native side that lacks
// the functions, the guarded requests log and play goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "G.h"
#include "Game.h"
#include "MyInterface.h"
#include "Program.h"
#include "rt/extension.h"
#include "rt/headless.h"
#include "ui/TITLE.h"
#include "ui/UI.h"

namespace {

class Gateway : public ::testing::Test {
 protected:
  void boot() {
    program::shutdown();
    rt::HeadlessHost::Options o;
    o.assetsRoot = QM_ART_PACK_DIR;
    host = std::make_unique<rt::HeadlessHost>(o);
    host->boot(program::makeDocument);
    host->step();
  }
  // A native side that only places the banner: every other request is refused.
  void registerBannerOnly() {
    rt::registerExtension("com.air.native",
                          [](const std::string&, const std::shared_ptr<rt::NativeContext>&) {
                            return std::vector<rt::NamedFunction>{
                                {"ad_SetAdPosition", nullptr,
                                 [](rt::NativeContext&, const std::shared_ptr<void>&,
                                    std::span<const rt::ExtValue>) { return rt::ExtValue(); }}};
                          });
  }
  void TearDown() override {
    program::shutdown();
    host.reset();
    rt::unregisterExtension("com.air.native");
  }
  ui::UI& stack() { return *ui::UI::_getInstance(); }
  void clickChild(const std::shared_ptr<rt::MovieClip>& clip, const std::string& name) {
    auto target = clip->getChildByName(name);
    ASSERT_NE(target, nullptr) << name;
    auto b = target->getBounds(&host->runtime().stage());
    host->click(b.x + b.width / 2, b.y + b.height / 2);
  }
  long count(const std::string& line) const {
    const auto& lines = host->logLines();
    return std::count(lines.begin(), lines.end(), line);
  }
  // Back shows the exit dialog on top of the stage.
  std::shared_ptr<rt::MovieClip> exitDialog() {
    host->back();
    host->step();
    auto& stage = host->runtime().stage();
    return std::dynamic_pointer_cast<rt::MovieClip>(stage.getChildAt(stage.numChildren() - 1));
  }

  std::unique_ptr<rt::HeadlessHost> host;
};

TEST_F(Gateway, WithoutAnExtensionStartUpCompletesAndMoreGamesLogs) {
  rt::unregisterExtension("com.air.native");
  boot();
  EXPECT_EQ(count("DO NOT call new to initialize Bundle!!!"), 1);
  ASSERT_NE(dynamic_cast<ui::TITLE*>(stack().mainUI().get()), nullptr);
  clickChild(stack().mainUI()->gfx, "btn_more");
  host->step();
  EXPECT_EQ(count("moreGame"), 1);
  auto dialog = exitDialog();
  ASSERT_NE(dialog, nullptr);
  clickChild(dialog, "btn_m");
  host->step();
  EXPECT_EQ(count("more"), 1);
  // The Menu key's request sends nothing without a context and logs as always.
  host->menu();
  host->step();
  EXPECT_EQ(count("showHalfAd"), 1);
  host->step(30);
  EXPECT_NE(G::game(), nullptr);
}

TEST_F(Gateway, RefusedRequestsAreLoggedAndPlayGoesOn) {
  registerBannerOnly();
  boot();
  // Start-up placed the banner once, at the top centre; initAd sent nothing.
  const auto& calls = host->extensionCalls();
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                          [](const std::string& c) {
                            return c.find("ad_SetAdPosition") != std::string::npos;
                          }),
            1);
  clickChild(stack().mainUI()->gfx, "btn_more");
  host->step();
  EXPECT_EQ(count("moreGame"), 1);

  // A round, then its closing frame: the refused interstitial is logged and the end screen shows.
  G::needTutorial = false;
  clickChild(stack().mainUI()->gfx, "btn_start");
  host->step();
  ASSERT_TRUE(host->stepUntil([&] { return stack().screens().size() == 1; }, 60));
  G::game()->nextRound = true;
  host->step();
  EXPECT_EQ(count("showHalfAd"), 1);
  EXPECT_EQ(G::game()->state(), nullptr);
  host->step(30);
  EXPECT_EQ(count("showHalfAd"), 1);
}

TEST_F(Gateway, InstanceIsMadeOnceWithOneContext) {
  registerBannerOnly();
  boot();
  auto* first = MyInterface::instance();
  EXPECT_EQ(MyInterface::instance(), first);
  ASSERT_NE(first->_ad, nullptr);
  // Without the key pad and Game Center, their operations fail as names without a function.
  EXPECT_THROW(first->highScore(), rt::ArgumentError);
  EXPECT_THROW(first->showKeyBord(), rt::ArgumentError);
  first->submitScore(-1);  // a clamped 0 sends nothing
}

}  // namespace
