// The headless host: virtual time, input between ticks, sound completions and status events
// through the tick, snapshots, the display tree and the save folder.
#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "rt/extension.h"
#include "rt/headless.h"
#include "rt/keyboard.h"
#include "rt/storage.h"
#include "rt/timeline.h"

namespace {

namespace fs = std::filesystem;

// The drawing function copies w and h because it runs after box() has returned. The rectangle
// gives the shape the same bounds as the fill.
std::shared_ptr<rt::Shape> box(double w, double h) {
  return std::make_shared<rt::Shape>(
      [=](cairo_t* cr) {
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_fill(cr);
      },
      rt::Rectangle(0, 0, w, h));
}

// Only the address matters: it is half of a listener's identity.
const char kKey = 0;

// A panel with a red button at (200, 100), 100 x 50, that traces its clicks.
std::shared_ptr<rt::DisplayObject> panel(rt::Runtime&) {
  auto root = std::make_shared<rt::Sprite>();
  // Names form the dotted paths that clickNamed() takes, such as "panel.button", and appear in the
  // tree dump.
  root->setName("panel");
  auto button = std::make_shared<rt::Sprite>();
  button->setName("button");
  button->addChild(box(100, 50));
  button->setX(200);
  button->setY(100);
  // rt::trace() writes to the log that logLines() returns, which is how the tests see a click.
  button->addEventListener(rt::MouseEvent::CLICK,
                           rt::listen(&kKey, &kKey, [](rt::Event&) { rt::trace("clicked"); }));
  root->addChild(button);
  auto label = std::make_shared<rt::TextField>(200, 20);
  label->setName("label");
  label->setText("Hello");
  root->addChild(label);
  return root;
}

TEST(HeadlessHostTest, InputArrivesAtTheNextTickOnTheVirtualClock) {
  rt::HeadlessHost host;
  host.boot(panel);
  EXPECT_EQ(rt::getTimer(), 0);
  host.clickNamed("panel.button");
  // The click is only queued so far; its listener runs within the next step.
  EXPECT_TRUE(host.logLines().empty());
  host.step();
  EXPECT_EQ(host.logLines(), std::vector<std::string>{"clicked"});
  host.click(10, 10);  // empty stage: nothing
  host.step(44);
  // Still one line: (10, 10) lies outside the button, which spans x 200..300 and y 100..150, and
  // nothing else traces clicks.
  EXPECT_EQ(host.logLines().size(), 1u);
  // 1 + 44 = 45 ticks make exactly 1000 ms, so a tick lasts about 22.2 ms of virtual time, however
  // fast the test runs.
  EXPECT_EQ(rt::getTimer(), 1000);
  // An unknown path fails at once in the call, not at the next tick.
  EXPECT_THROW(host.clickNamed("panel.nothing"), rt::ArgumentError);
}

TEST(HeadlessHostTest, KeysAndActivationReachTheApplication) {
  rt::HeadlessHost host;
  host.boot(panel);
  std::vector<std::string> seen;
  auto& app = rt::NativeApplication::nativeApplication();
  app.addEventListener(rt::KeyboardEvent::KEY_DOWN, rt::listen(&seen, &kKey, [&](rt::Event& e) {
                         seen.push_back(std::to_string(static_cast<rt::KeyboardEvent&>(e).keyCode));
                       }));
  app.addEventListener(rt::Event::DEACTIVATE,
                       rt::listen(&seen, &seen, [&](rt::Event&) { seen.push_back("deactivate"); }));
  host.back();
  host.menu();
  host.key(rt::Keyboard::M);
  host.deactivate();
  EXPECT_TRUE(seen.empty());
  host.step();
  // Deactivation was requested last but arrives first: within a tick it goes ahead of the queued
  // keys, which keep their own order.
  EXPECT_EQ(seen, (std::vector<std::string>{"deactivate", std::to_string(rt::Keyboard::BACK),
                                            std::to_string(rt::Keyboard::MENU), "77"}));
}

TEST(HeadlessHostTest, SoundCompletionsAndStatusEventsArriveBetweenTicks) {
  rt::clearExtensions();
  rt::registerExtension(
      "test.host", [](const std::string&, const std::shared_ptr<rt::NativeContext>&) {
        return std::vector<rt::NamedFunction>{
            {"emit", nullptr, [](rt::NativeContext& c, const std::shared_ptr<void>&, auto) {
               c.dispatchStatusEventAsync("GameStatus", "Pause");
               return rt::newBool(true);
             }}};
      });
  // Declared outside the boot function, so that the context and the channel stay alive while the
  // host steps.
  std::shared_ptr<rt::ExtensionContext> ctx;
  std::shared_ptr<rt::SoundChannel> channel;
  rt::HeadlessHost host;
  host.boot([&](rt::Runtime& runtime) {
    ctx = rt::ExtensionContext::createExtensionContext("test.host", "");
    ctx->addEventListener(rt::StatusEvent::STATUS, rt::listen(&kKey, &kKey, [&](rt::Event& e) {
                            rt::trace("status " + static_cast<rt::StatusEvent&>(e).level + " at " +
                                      std::to_string(runtime.tickCount()));
                          }));
    // Sent during boot, before any tick, so the event waits and is delivered in tick 1.
    ctx->call("emit");
    // 100 ms of sound started 50 ms in: it ends at 50 ms, first seen by tick 3 (66.7 ms).
    rt::Sound tone(rt::SoundAsset::fromSamples("tone", 44100, 1, std::vector<int16_t>(4410)));
    channel = tone.play(50, 0, rt::SoundTransform(0.5));
    channel->addEventListener(rt::Event::SOUND_COMPLETE, rt::listen(&ctx, &kKey, [&](rt::Event&) {
                                rt::trace("sound done at " + std::to_string(runtime.tickCount()));
                              }));
    return panel(runtime);
  });
  host.step(5);
  // Tick 2 is at 44.4 ms, just short of the sound's end at 50 ms, so the completion has to wait
  // for tick 3.
  EXPECT_EQ(host.logLines(), (std::vector<std::string>{"status Pause at 1", "sound done at 3"}));
  // The audio log stamps the end with the time the sound ran out, 50, and not with the 66.7 ms of
  // the tick that reported it.
  EXPECT_EQ(host.audioLog(), (std::vector<std::string>{
                                 "0 global 1", "0 start #1 tone from=50 plays=1 volume=0.5 pan=0",
                                 "50 end #1 tone"}));
  EXPECT_EQ(host.extensionCalls(), std::vector<std::string>{"test.host emit() -> true"});
  // Releases the context while its extension is still registered; left to the end of the scope, it
  // would outlive the registration.
  ctx.reset();
  rt::clearExtensions();
}

TEST(HeadlessHostTest, SnapshotAndTreeShowTheStage) {
  rt::HeadlessHost host;
  host.boot(panel);
  host.step();
  // Written into the save folder, so the picture is removed together with the host.
  const fs::path png = host.saveDir() / "shot.png";
  ASSERT_TRUE(host.snapshotPng(png));
  cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
  // Cairo reports a failed load through the surface's status, not a null pointer, so this must
  // hold before the pixels are read.
  ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(s), 700);
  EXPECT_EQ(cairo_image_surface_get_height(s), 600);
  // The stride is in bytes and may exceed four times the width, so the row is found on the byte
  // pointer before the cast to 32-bit pixels. Each pixel reads as 0xAARRGGBB.
  auto pixel = [&](int x, int y) {
    const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    return reinterpret_cast<const uint32_t*>(row)[x];
  };
  // The middle of the button: 200 + 50 across and 100 + 25 down. The next point has nothing drawn
  // on it and shows the white background.
  EXPECT_EQ(pixel(250, 125), 0xFFFF0000u);
  EXPECT_EQ(pixel(600, 500), 0xFFFFFFFFu);
  cairo_surface_destroy(s);

  const std::string tree = host.dumpTree();
  // Each level indents by two spaces, so the panel has two and its button four.
  EXPECT_NE(tree.find("  panel [Sprite] x=0 y=0 alpha=1 visible=true\n"), std::string::npos)
      << tree;
  EXPECT_NE(tree.find("    button [Sprite] x=200 y=100"), std::string::npos) << tree;
  EXPECT_NE(tree.find("label [TextField] x=0 y=0 alpha=1 visible=true text=\"Hello\""),
            std::string::npos)
      << tree;
}

TEST(HeadlessHostTest, SavesGoToATemporaryFolderRemovedWithTheHost) {
  // Outlives the inner block, so the path can still be checked once the host is destroyed.
  fs::path dir;
  {
    rt::HeadlessHost host;
    host.boot(panel);
    dir = host.saveDir();
    EXPECT_EQ(rt::SharedObject::root(), dir);
    auto so = rt::SharedObject::getLocal("QM_SAVE");
    so->data()["tutPlayed"] = true;
    // The file named after the shared object is expected only after this flush.
    so->flush();
    EXPECT_TRUE(fs::exists(dir / "QM_SAVE.json"));
  }
  // The host's destructor has removed the folder along with the save file in it.
  EXPECT_FALSE(fs::exists(dir));
}

}  // namespace
