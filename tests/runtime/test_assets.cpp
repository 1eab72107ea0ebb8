// The art pack's picture cache: shared while held, given back past its budget once let go.
#include <cairo.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "rt/core.h"
#include "rt/runtime.h"

namespace {

// A w x h picture of one colour in the pack's folder: w * h * 4 bytes decoded.
void writePicture(const std::filesystem::path& dir, const std::string& name, int w, int h) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 0.8, 0.2, 0.1);
  cairo_paint(cr);
  cairo_destroy(cr);
  ASSERT_EQ(cairo_surface_write_to_png(s, (dir / name).c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(s);
}

class PictureCache : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"a.png", "b.png", "c.png"}) writePicture(dir.path(), name, 10, 10);
    assets.setRoot(dir.path());
  }
  static constexpr size_t kPicture = 10 * 10 * 4;

  testsupport::TempDir dir{"qm-assets"};
  rt::Assets assets;
};

TEST_F(PictureCache, APictureHeldIsSharedAndNeverGivenBack) {
  auto a = assets.bitmap("a.png");
  EXPECT_EQ(assets.bitmap("a.png"), a);
  assets.setPictureBudget(0);
  assets.trimPictures();
  EXPECT_EQ(assets.bitmap("a.png"), a);
  EXPECT_EQ(assets.picturesDecoded(), 1u);
  EXPECT_EQ(assets.cachedPictureBytes(), kPicture);
  EXPECT_EQ(assets.unheldPictureBytes(), 0u);
}

// Budget for one picture nobody holds. Which one stays decoded, after the others are let go in
// the order given, each asked for once unless the case asks for it again.
TEST_F(PictureCache, PicturesLetGoAreGivenBackPastTheBudget) {
  struct Case {
    const char* what;
    std::vector<std::string> asks;  // in order; each is let go at once
    const char* kept;
  } cases[] = {
      {"the most recently used stays", {"a.png", "b.png", "c.png"}, "c.png"},
      {"of two that come and go, the more recent stays",
       {"b.png", "b.png", "a.png", "a.png", "c.png"},
       "a.png"},
      // b keeps coming back (an effect's picture); c was shown once, by a screen since gone.
      {"one that comes and goes outlasts one shown once", {"b.png", "b.png", "c.png"}, "b.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    rt::Assets pack;
    pack.setRoot(dir.path());
    pack.setPictureBudget(kPicture);
    for (const auto& name : c.asks) pack.bitmap(name);
    pack.trimPictures();
    EXPECT_EQ(pack.cachedPictureBytes(), kPicture);
    const uint64_t decoded = pack.picturesDecoded();
    pack.bitmap(c.kept);
    EXPECT_EQ(pack.picturesDecoded(), decoded) << c.kept << " was decoded again";
  }
}

// A picture given back and then wanted again comes and goes: past the budget it outlasts a
// newer one a screen showed once, and is not decoded a third time.
TEST_F(PictureCache, APictureWantedAgainAfterItWasGivenBackIsKeptLonger) {
  assets.setPictureBudget(kPicture);
  assets.bitmap("a.png");
  assets.bitmap("b.png");
  assets.trimPictures();  // a goes
  assets.bitmap("a.png");
  EXPECT_EQ(assets.picturesDecoded(), 3u);
  assets.trimPictures();  // b goes
  assets.bitmap("c.png");
  assets.trimPictures();
  assets.bitmap("a.png");
  EXPECT_EQ(assets.picturesDecoded(), 4u) << "a was decoded again";
  EXPECT_EQ(assets.cachedPictureBytes(), kPicture);
}

// The runtime trims once a tick: a screen's pictures go the tick it lets them go.
TEST_F(PictureCache, TheRuntimeGivesBackWhatWasLetGoEachTick) {
  auto clock = std::make_shared<rt::ManualClock>();
  rt::Runtime runtime(clock);
  runtime.install();
  runtime.assets().setRoot(dir.path());
  runtime.assets().setPictureBudget(0);
  auto shown = runtime.assets().bitmap("a.png");
  runtime.assets().bitmap("b.png");
  runtime.tick();
  EXPECT_EQ(runtime.assets().cachedPictureBytes(), kPicture);
  shown.reset();
  runtime.tick();
  EXPECT_EQ(runtime.assets().cachedPictureBytes(), 0u);
  runtime.assets().bitmap("a.png");
  EXPECT_EQ(runtime.assets().picturesDecoded(), 3u);
}

TEST_F(PictureCache, APictureThatCannotBeDecodedIsAContentFaultEachTimeAndKeepsNothing) {
  std::ofstream(dir.path() / "bad.png") << "not a picture";
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      assets.bitmap("bad.png");
      ADD_FAILURE() << "a damaged picture was served";
    } catch (const rt::ContentFault& fault) {
      EXPECT_EQ(fault.file(), "bad.png");
    }
  }
  EXPECT_THROW(assets.bitmap("missing.png"), rt::ContentFault);
  EXPECT_EQ(assets.cachedPictureBytes(), 0u);
  EXPECT_EQ(assets.picturesDecoded(), 0u);
}

}  // namespace
