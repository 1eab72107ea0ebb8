// The compositor and bitmaps: paint order, transforms, alpha, colour transforms, windows, masks,
// snapping and filtering, raster caches, bitmap pixels and snapshots, and a golden scene.
// Golden images live in tests/runtime/golden; QM_UPDATE_GOLDEN=1 rewrites them.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CaughtErrors.h"
#include "SurfacePixels.h"
#include "rt/core.h"
#include "rt/display.h"
#include "rt/render.h"
#include "rt/runtime.h"

namespace {

using namespace rt;

std::shared_ptr<BitmapData> solid(int w, int h, uint32_t argb) {
  return std::make_shared<BitmapData>(w, h, true, argb);
}

std::shared_ptr<Bitmap> bitmap(std::shared_ptr<BitmapData> d, double x = 0, double y = 0) {
  auto b = std::make_shared<Bitmap>(std::move(d));
  b->setX(x);
  b->setY(y);
  return b;
}

// A stage rendered into its own surface; pixels read back unpremultiplied as 0xAARRGGBB.
struct Frame {
  cairo_surface_t* surface;
  explicit Frame(int w, int h) : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)) {}
  ~Frame() { cairo_surface_destroy(surface); }
  Frame(const Frame&) = delete;
  uint32_t at(int x, int y) const {
    cairo_surface_flush(surface);
    const unsigned char* d = cairo_image_surface_get_data(surface);
    const uint32_t p =
        *reinterpret_cast<const uint32_t*>(d + y * cairo_image_surface_get_stride(surface) + x * 4);
    const uint32_t a = p >> 24;
    if (a == 0) return 0;
    auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | un((p >> 16) & 0xFF) << 16 | un((p >> 8) & 0xFF) << 8 | un(p & 0xFF);
  }
  int red(int x, int y) const { return (at(x, y) >> 16) & 0xFF; }
  int green(int x, int y) const { return (at(x, y) >> 8) & 0xFF; }
  int blue(int x, int y) const { return at(x, y) & 0xFF; }
};

class Render : public testing::Test {
 protected:
  Render() { stage->color = 0xFFFFFF; }
  std::shared_ptr<Stage> stage = std::make_shared<Stage>(64, 64);
  Compositor compositor;
  Frame frame{64, 64};
  void draw() { compositor.renderStage(*stage, frame.surface); }
};

constexpr uint32_t kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF,
                   kBlack = 0xFF000000;

TEST_F(Render, BackgroundThenChildrenInOrderSkippingInvisible) {
  stage->color = 0x336699;
  stage->addChild(bitmap(solid(20, 20, kRed), 5, 5));
  stage->addChild(bitmap(solid(20, 20, kGreen), 15, 15));
  auto hidden = stage->addChild(bitmap(solid(64, 64, kBlue)));
  hidden->setVisible(false);
  draw();
  EXPECT_EQ(frame.at(0, 0), 0xFF336699u);
  EXPECT_EQ(frame.at(10, 10), kRed);
  EXPECT_EQ(frame.at(20, 20), kGreen);  // the later child is on top
  EXPECT_EQ(frame.at(40, 40), 0xFF336699u);
}

TEST_F(Render, ScaleThenRotateThenTranslateDownTheTree) {
  auto holder = std::make_shared<Sprite>();
  holder->setX(10);
  holder->setY(5);
  stage->addChild(holder);
  auto b = bitmap(solid(10, 4, kBlue), 20, 5);
  b->setScaleX(2);
  b->setRotation(90);
  holder->addChild(b);
  draw();
  // (0..10, 0..4) scaled to (0..20, 0..4), turned a quarter to (-4..0, 0..20), then moved by
  // (20, 5) and the holder's (10, 5): x 26..30, y 10..30.
  EXPECT_EQ(frame.at(28, 20), kBlue);
  EXPECT_EQ(frame.at(27, 11), kBlue);
  EXPECT_EQ(frame.at(31, 20), kWhite);
  EXPECT_EQ(frame.at(28, 8), kWhite);
  EXPECT_EQ(frame.at(28, 31), kWhite);
}

TEST_F(Render, AlphaIsClampedWhenPaintedAndMultipliesDownTheTree) {
  struct Case {
    double child, parent;
    int red;  // red of a black bitmap over white: 255 * (1 - alpha)
  } cases[] = {{2, 1, 0}, {-1, 1, 255}, {0.5, 0.5, 191}, {2, 0.5, 0}, {1, 0, 255}, {-1, -1, 0}};
  for (const Case& c : cases) {
    stage->removeChildren();
    auto holder = std::make_shared<Sprite>();
    holder->setAlpha(c.parent);
    auto b = bitmap(solid(10, 10, kBlack));
    b->setAlpha(c.child);
    holder->addChild(b);
    stage->addChild(holder);
    draw();
    EXPECT_NEAR(frame.red(5, 5), c.red, 2) << c.child << " under " << c.parent;
    EXPECT_DOUBLE_EQ(b->alpha(), c.child);  // stored as set
  }
}

TEST_F(Render, AlphaOnAContainerFadesItsChildrenAsOneLayer) {
  auto holder = std::make_shared<Sprite>();
  holder->addChild(bitmap(solid(20, 20, kRed)));
  holder->addChild(bitmap(solid(20, 20, kGreen), 10, 0));
  holder->setAlpha(0.5);
  stage->addChild(holder);
  draw();
  // Where they overlap only the green one shows, at half strength; no red bleeds through.
  EXPECT_NEAR(frame.red(15, 5), 128, 2);
  EXPECT_NEAR(frame.green(15, 5), 255, 2);
  EXPECT_NEAR(frame.red(5, 5), 255, 2);
  EXPECT_NEAR(frame.green(5, 5), 128, 2);
}

TEST_F(Render, ColorTransformsWorkOnUnpremultipliedColourAndConcatenate) {
  // A child offsets red by 40, its parent halves red: (200 + 40) / 2 = 120 at full or half
  // cover, whether the parent holds one leaf (applied to the leaf) or two (applied to a layer).
  for (bool twoLeaves : {false, true}) {
    for (uint32_t a : {0xFFu, 0x80u}) {
      stage->removeChildren();
      auto holder = std::make_shared<Sprite>();
      holder->setColorTransform(ColorTransform(0.5, 1, 1, 1));
      auto b = bitmap(solid(10, 10, (a << 24) | 0xC80000));
      b->setColorTransform(ColorTransform(1, 1, 1, 1, 40, 0, 0, 0));
      holder->addChild(b);
      if (twoLeaves) holder->addChild(bitmap(solid(10, 10, kBlue), 30, 30));
      stage->addChild(holder);
      Frame over{64, 64};
      stage->color = 0x000000;
      compositor.renderStage(*stage, over.surface);
      // Over black the visible red is the transformed red times the cover.
      EXPECT_NEAR(over.red(5, 5), 120 * static_cast<int>(a) / 255, 2)
          << "two leaves " << twoLeaves << " alpha " << a;
      if (twoLeaves) {
        EXPECT_EQ(over.at(35, 35), kBlue);
      }
    }
  }
}

TEST_F(Render, ColorTransformCanRecolourAndFade) {
  auto b = bitmap(solid(10, 10, kRed));
  b->setColorTransform(ColorTransform(0, 0, 0, 0.25, 0, 0, 255, 0));  // to blue, quarter cover
  stage->addChild(b);
  auto clear = bitmap(solid(10, 10, 0x00000000), 20, 0);
  clear->setColorTransform(ColorTransform(1, 1, 1, 1, 0, 0, 0, 255));  // offsets paint no void
  stage->addChild(clear);
  // Alpha changed per pixel: a quarter-covered red doubled in alpha and turned blue.
  auto faint = bitmap(solid(10, 10, 0x40FF0000), 40, 0);
  faint->setColorTransform(ColorTransform(0, 1, 1, 2, 0, 0, 255, 0));
  stage->addChild(faint);
  auto lighter = bitmap(solid(10, 10, 0xC0000000), 40, 20);
  lighter->setColorTransform(ColorTransform(1, 1, 1, 1, 0, 0, 0, -64));
  stage->addChild(lighter);
  draw();
  EXPECT_NEAR(frame.red(5, 5), 191, 2);
  EXPECT_NEAR(frame.blue(5, 5), 255, 2);
  EXPECT_EQ(frame.at(25, 5), kWhite);
  EXPECT_NEAR(frame.red(45, 5), 127, 2);
  EXPECT_NEAR(frame.blue(45, 5), 255, 2);
  EXPECT_NEAR(frame.red(45, 25), 127, 2);
}

TEST_F(Render, OpaqueBitmapsCopyOrBlendAsTheyShould) {
  stage->color = 0x000000;
  auto data = std::make_shared<BitmapData>(10, 10, false, 0xFF00FF00);
  stage->addChild(bitmap(data, 2, 2));
  auto faded = bitmap(data, 20, 2);
  faded->setAlpha(0.5);
  stage->addChild(faded);
  auto turned = bitmap(data, 45, 2);
  turned->setRotation(45);
  stage->addChild(turned);
  draw();
  EXPECT_EQ(frame.at(1, 1), kBlack);
  EXPECT_EQ(frame.at(2, 2), kGreen);
  EXPECT_EQ(frame.at(11, 11), kGreen);
  EXPECT_EQ(frame.at(12, 12), kBlack);
  EXPECT_NEAR(frame.green(25, 5), 128, 2);
  EXPECT_EQ(frame.at(45, 8), kGreen);
  EXPECT_EQ(frame.at(41, 3), kBlack);  // outside the turned square, not copied over
}

TEST_F(Render, ScrollRectClipsAndShiftsContent) {
  // A bitmap: left half red, right half blue, shown through a window on its right half.
  auto data = solid(20, 10, kRed);
  data->fillRect({10, 0, 10, 10}, kBlue);
  auto b = bitmap(data, 2, 2);
  b->setScrollRect(Rectangle(10, 0, 10, 10));
  stage->addChild(b);
  // A container window: content at (30, 30) inside, window (25, 25, 10, 10), placed at (40, 2).
  auto holder = std::make_shared<Sprite>();
  holder->addChild(bitmap(solid(30, 30, kGreen), 30, 30));
  holder->setScrollRect(Rectangle(25, 25, 10, 10));
  holder->setX(40);
  holder->setY(2);
  stage->addChild(holder);
  draw();
  EXPECT_EQ(frame.at(2, 2), kBlue);
  EXPECT_EQ(frame.at(11, 11), kBlue);
  EXPECT_EQ(frame.at(13, 5), kWhite);
  EXPECT_EQ(frame.at(44, 6), kWhite);  // window 25..30 of the holder is empty
  EXPECT_EQ(frame.at(46, 8), kGreen);
  EXPECT_EQ(frame.at(49, 11), kGreen);
  EXPECT_EQ(frame.at(51, 8), kWhite);  // clipped at the window's edge
  EXPECT_EQ(frame.at(46, 13), kWhite);
}

TEST_F(Render, MaskShowsContentOnlyUnderItsCoverAndIsNotPainted) {
  auto content = std::make_shared<Sprite>();
  content->addChild(bitmap(solid(40, 40, kBlue)));
  stage->addChild(content);
  auto mask = bitmap(solid(10, 10, kRed), 10, 10);
  stage->addChild(mask);
  content->setMask(mask);
  draw();
  EXPECT_EQ(frame.at(15, 15), kBlue);
  EXPECT_EQ(frame.at(5, 5), kWhite);
  EXPECT_EQ(frame.at(25, 15), kWhite);
  // The mask moves like any clip: the cover follows on the next frame.
  mask->setX(25);
  draw();
  EXPECT_EQ(frame.at(15, 15), kWhite);
  EXPECT_EQ(frame.at(30, 15), kBlue);
  EXPECT_EQ(frame.at(50, 15), kWhite);
}

// A rectangular mask is clipped to rather than composited: both ways give the same pixels, and
// a mask inside a moved and scaled clip covers exactly its transformed rectangle.
TEST_F(Render, ARectangularMaskClipsExactlyAsTheCompositedMaskCovers) {
  auto paint = [&](bool opaque, double scale) {
    stage->removeChildren();
    auto holder = std::make_shared<Sprite>();
    holder->setX(7);
    holder->setY(5);
    holder->setScaleX(scale);
    stage->addChild(holder);
    auto content = std::make_shared<Sprite>();
    content->addChild(bitmap(solid(40, 40, kBlue), -4, -4));
    holder->addChild(content);
    auto square = std::make_shared<Shape>(
        [](cairo_t* cr) {
          cairo_rectangle(cr, 0, 0, 20, 16);
          cairo_set_source_rgb(cr, 0, 0, 0);
          cairo_fill(cr);
        },
        Rectangle(0, 0, 20, 16));
    square->opaqueFill = opaque;
    auto mask = std::make_shared<Sprite>();
    mask->addChild(square);
    mask->setX(4);
    mask->setY(6);
    holder->addChild(mask);
    content->setMask(mask);
    draw();
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) pixels.push_back(frame.at(x, y));
    return pixels;
  };
  EXPECT_EQ(paint(false, 1), paint(true, 1));

  // Scaled by 1.5 across: the cover spans x 13 to 43 and y 11 to 27.
  const auto clipped = paint(true, 1.5);
  auto at = [&](int x, int y) { return clipped[y * 64 + x]; };
  EXPECT_EQ(at(13, 11), kBlue);
  EXPECT_EQ(at(42, 26), kBlue);
  EXPECT_EQ(at(12, 11), kWhite);
  EXPECT_EQ(at(43, 20), kWhite);
  EXPECT_EQ(at(20, 27), kWhite);
}

TEST_F(Render, SnappingAndSmoothing) {
  struct Case {
    PixelSnapping snapping;
    double rotation;
    bool crisp;  // pixel 10 fully red and pixel 11 untouched
  } cases[] = {{PixelSnapping::Auto, 0, true},
               {PixelSnapping::Never, 0, false},
               {PixelSnapping::Always, 0, true}};
  for (const Case& c : cases) {
    stage->removeChildren();
    auto b = std::make_shared<Bitmap>(solid(4, 4, kRed), c.snapping, true);
    b->setX(10.4);
    b->setY(10);
    stage->addChild(b);
    draw();
    EXPECT_EQ(frame.at(10, 11) == kRed && frame.at(14, 11) == kWhite, c.crisp)
        << static_cast<int>(c.snapping);
  }
  // Nearest keeps pure colours when scaled up; bilinear blends at the seam.
  auto data = solid(2, 1, kBlack);
  data->fillRect({1, 0, 1, 1}, kWhite);
  for (bool smooth : {false, true}) {
    stage->removeChildren();
    stage->color = 0x0000FF;
    auto b = std::make_shared<Bitmap>(data, PixelSnapping::Auto, smooth);
    b->setScaleX(10);
    b->setScaleY(10);
    stage->addChild(b);
    draw();
    if (smooth) {
      EXPECT_GT(frame.red(9, 5), 20);
      EXPECT_LT(frame.red(9, 5), 235);
    } else {
      EXPECT_EQ(frame.at(9, 5), kBlack);
      EXPECT_EQ(frame.at(10, 5), kWhite);
      EXPECT_EQ(frame.at(0, 9), kBlack);
    }
  }
}

// Painting keeps moves to 1/256 of a pixel; a snapped picture still rounds from where it really
// is, so one a hair short of a half pixel is not put on the next pixel.
TEST_F(Render, ASnappedPictureRoundsFromWhereItReallyIs) {
  struct Case {
    double at;
    int first;  // the first column and row it covers
  } cases[] = {{10.4985, 10}, {10.4999999, 10}, {10.5, 11}, {10.5015, 11}, {10.2, 10}};
  for (const Case& c : cases) {
    for (bool nested : {false, true}) {
      stage->removeChildren();
      auto b = std::make_shared<Bitmap>(solid(4, 4, kRed), PixelSnapping::Auto, true);
      if (nested) {
        auto holder = std::make_shared<Sprite>();
        holder->setX(0.25);
        holder->setY(0.25);
        b->setX(c.at - 0.25);
        b->setY(c.at - 0.25);
        holder->addChild(b);
        stage->addChild(holder);
      } else {
        b->setX(c.at);
        b->setY(c.at);
        stage->addChild(b);
      }
      draw();
      const int f = c.first;
      EXPECT_TRUE(frame.at(f, f) == kRed && frame.at(f + 3, f + 3) == kRed &&
                  frame.at(f - 1, f) == kWhite && frame.at(f, f - 1) == kWhite &&
                  frame.at(f + 4, f) == kWhite && frame.at(f, f + 4) == kWhite)
          << c.at << (nested ? " in a container" : "");
    }
  }
}

TEST_F(Render, ButtonPaintsItsCurrentState) {
  auto up = bitmap(solid(10, 10, kRed));
  auto over = bitmap(solid(10, 10, kGreen));
  auto down = bitmap(solid(10, 10, kBlue));
  auto button = std::make_shared<SimpleButton>(up, over, down, up);
  button->setX(5);
  stage->addChild(button);
  const struct {
    bool pressed, over;
    uint32_t shown;
  } cases[] = {
      {false, false, kRed},
      {false, true, kGreen},  // the pointer rests on it
      {true, true, kBlue},    // held under the pointer
      {true, false, kGreen},  // held, the pointer dragged off
  };
  for (const auto& c : cases) {
    button->pressed = c.pressed;
    button->over = c.over;
    draw();
    EXPECT_EQ(frame.at(8, 5), c.shown) << "pressed " << c.pressed << " over " << c.over;
  }
}

TEST_F(Render, ShapesRasteriseOncePerVersionAndScaleWithoutKeepingObjectsAlive) {
  int drawn = 0;
  auto paint = [&drawn](cairo_t* cr) {
    ++drawn;
    cairo_set_source_rgb(cr, 0, 0.5, 0);
    cairo_rectangle(cr, 0, 0, 10, 10);
    cairo_fill(cr);
  };
  auto shape = std::make_shared<Shape>(paint, Rectangle(0, 0, 10, 10));
  shape->setX(4.5);  // fractional: moving must not re-rasterise either
  stage->addChild(shape);
  for (int i = 0; i < 3; ++i) draw();
  EXPECT_EQ(drawn, 1);
  EXPECT_NEAR(frame.green(9, 5), 128, 2);
  shape->setX(20);
  draw();
  EXPECT_EQ(drawn, 1);
  EXPECT_NEAR(frame.green(25, 5), 128, 2);
  shape->setDrawing(paint, Rectangle(0, 0, 10, 10));
  draw();
  EXPECT_EQ(drawn, 2);
  shape->setScaleX(3);
  shape->setScaleY(3);
  draw();
  EXPECT_EQ(drawn, 3);
  EXPECT_NEAR(frame.green(45, 25), 128, 2);

  std::weak_ptr<Shape> gone = shape;
  stage->removeChild(shape);
  shape.reset();
  EXPECT_TRUE(gone.expired());
  compositor.trimCache(0);
}

// Shapes given one look (every dish's shadow, its bites) share one raster at each scale, drawn
// once however many show it and however often they come and go; a shape given another look, or
// a drawing of its own, draws its own. A look no shape shows is dropped like any raster.
TEST_F(Render, ShapesOfOneLookShareARaster) {
  static const char family = 0;
  int drawn = 0;
  auto paint = [&drawn](cairo_t* cr) {
    ++drawn;
    cairo_arc(cr, 5, 5, 5, 0, 6.283185307179586);
    cairo_set_source_rgb(cr, 0.6, 0.1, 0.1);
    cairo_fill(cr);
  };
  auto make = [&](double x, int variant) {
    auto s = std::make_shared<Shape>(paint, Rectangle(0, 0, 10, 10), Shape::Look{&family, variant});
    s->setX(x);
    s->setY(8);
    stage->addChild(s);
    return s;
  };
  for (int i = 0; i < 4; ++i) make(2 + 12 * i, 0);
  draw();
  EXPECT_EQ(drawn, 1);
  // Pixels as a shape of its own paints them.
  auto own = std::make_shared<Shape>(paint, Rectangle(0, 0, 10, 10));
  own->setX(2);
  own->setY(30);
  stage->addChild(own);
  draw();
  EXPECT_EQ(drawn, 2);
  for (int x = 2; x < 12; ++x)
    for (int y = 0; y < 10; ++y)
      EXPECT_EQ(frame.at(x, 8 + y), frame.at(x, 30 + y)) << x << "," << y;

  // New shapes of the look, the old ones gone: nothing is drawn again.
  stage->removeChildren();
  auto later = make(50, 0);
  draw();
  EXPECT_EQ(drawn, 2);
  // Another variant, another scale: drawn.
  make(30, 1);
  draw();
  EXPECT_EQ(drawn, 3);
  later->setScaleX(2);
  later->setScaleY(2);
  draw();
  EXPECT_EQ(drawn, 4);
  // A drawing of its own takes the shape out of the look.
  later->setDrawing(paint, Rectangle(0, 0, 10, 10));
  draw();
  EXPECT_EQ(drawn, 5);

  stage->removeChildren();
  const size_t held = compositor.cachedBytes();
  draw();
  compositor.trimCache(0);
  EXPECT_LT(compositor.cachedBytes(), held);
  make(2, 0);
  draw();
  EXPECT_EQ(drawn, 6) << "a look no one showed was kept";
}

TEST_F(Render, TextFieldsShowTheirCurrentText) {
  TextFormat fmt;
  fmt.size = 20;
  auto text = std::make_shared<TextField>(60, 30, fmt);
  text->setText("HH");
  stage->addChild(text);
  draw();
  int ink = 0;
  for (int x = 0; x < 60; ++x) ink += frame.at(x, 15) != kWhite;
  EXPECT_GT(ink, 4);
  text->setText("");
  draw();
  for (int x = 0; x < 60; ++x) EXPECT_EQ(frame.at(x, 15), kWhite) << x;
}

// A scale of 0 (a dish shrunk to nothing, a face before it pops up) must not stop the stage from
// being drawn, in this frame or any later one, nor take its layer's siblings with it.
TEST_F(Render, SquashedObjectsPaintNothingAndLeaveTheRestDrawn) {
  auto squashed = bitmap(solid(10, 10, kBlue), 30, 30);
  auto tinted = std::make_shared<Sprite>();
  auto sibling = bitmap(solid(10, 10, kRed), 40, 5);
  auto squashedInLayer = bitmap(solid(10, 10, kBlue), 50, 5);
  squashedInLayer->setScaleY(0);
  tinted->addChild(sibling);
  tinted->addChild(squashedInLayer);
  tinted->setAlpha(0.5);
  stage->addChild(squashed);
  stage->addChild(bitmap(solid(10, 10, kGreen), 5, 5));
  stage->addChild(tinted);
  for (const double scale : {0.0, -0.0, std::nan("")}) {
    SCOPED_TRACE(scale);
    squashed->setScaleX(scale);
    draw();
    EXPECT_EQ(frame.at(8, 8), kGreen);
    EXPECT_EQ(frame.at(33, 33), kWhite);
    EXPECT_NEAR(frame.green(45, 10), 128, 2);  // half of the red over white
    squashed->setScaleX(1);
    draw();
    EXPECT_EQ(frame.at(33, 33), kBlue);
  }
}

// A context in an error state would turn every later frame into nothing: the failure is logged
// and the next frame draws on a fresh context.
TEST(RenderErrors, ACairoFailureIsLoggedAndTheNextFrameDrawsAgain) {
  testsupport::allowCaughtErrors();  // the failure is provoked and its log line checked below
  Runtime runtime(std::make_shared<ManualClock>());
  runtime.install();
  Stage stage(8, 8);
  stage.color = 0x00FF00;
  Compositor compositor;
  cairo_surface_t* broken = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, -1, -1);
  ASSERT_NE(cairo_surface_status(broken), CAIRO_STATUS_SUCCESS);
  compositor.renderStage(stage, broken);
  compositor.renderStage(stage, broken);
  cairo_surface_destroy(broken);
  ASSERT_EQ(runtime.log().lines().size(), 1u) << "a lasting failure is told once";
  EXPECT_EQ(runtime.log().lines()[0].rfind("Error in the compositor: drawing the stage: ", 0), 0u)
      << runtime.log().lines()[0];
  Frame frame(8, 8);
  compositor.renderStage(stage, frame.surface);
  EXPECT_EQ(frame.at(4, 4), kGreen);
  EXPECT_EQ(runtime.log().lines().size(), 1u);
}

// The compositor's copies of what is gone go at the next tick, even when frames are only drawn
// into bitmaps now and then (a screen grab at each wipe) and the stage itself is never composed.
TEST(RenderCaches, WhatIsGoneIsDroppedAtTheNextTick) {
  auto clock = std::make_shared<ManualClock>();
  Runtime runtime(clock);
  runtime.install();
  auto page = std::make_shared<Sprite>();
  for (int i = 0; i < 20; ++i) {
    auto cell = bitmap(solid(40, 40, kRed), i * 2, 0);
    cell->setScrollRect(Rectangle(0, 0, 20, 20));
    // Tinted, so the compositor keeps a tinted copy of each crop.
    cell->setColorTransform(ColorTransform(0.5, 1, 1, 1, 0, 0, 0, 0));
    page->addChild(cell);
    auto label = std::make_shared<TextField>(60, 20);
    label->setText("cell " + std::to_string(i));
    page->addChild(label);
  }
  runtime.stage().addChild(page);
  BitmapData grab(64, 64, false);
  grab.draw(runtime.stage());
  EXPECT_GT(runtime.compositor().cachedBytes(), 20u * 20 * 20 * 4);
  runtime.stage().removeChild(page);
  page.reset();
  clock->advance(1000.0 / 45);
  runtime.tick();
  EXPECT_EQ(runtime.compositor().cachedBytes(), 0u);
}

TEST(BitmapData, PixelsReadBackUnpremultiplied) {
  BitmapData clear(4, 4);
  EXPECT_EQ(clear.getPixel32(1, 1), 0xFFFFFFFFu);  // the default fill is opaque white
  BitmapData d(4, 4, true, 0x00000000);
  EXPECT_EQ(d.getPixel32(0, 0), 0u);
  d.fillRect({1, 1, 2, 2}, 0x80FF8000);
  EXPECT_EQ(d.getPixel32(1, 1), 0x80FF8000u);
  EXPECT_EQ(d.getPixel32(3, 3), 0u);
  EXPECT_EQ(d.getPixel32(-1, 0), 0u);
  EXPECT_EQ(d.getPixel32(4, 0), 0u);
  BitmapData opaque(4, 4, false, 0x00112233);
  EXPECT_EQ(opaque.getPixel32(0, 0), 0xFF112233u);
  opaque.fillRect({0, 0, 1, 1}, 0x10FF0000);
  EXPECT_EQ(opaque.getPixel32(0, 0), 0xFFFF0000u);
  const uint64_t v = d.version();
  d.fillRect({0, 0, 1, 1}, kBlack);
  EXPECT_GT(d.version(), v);
  d.dispose();
  EXPECT_EQ(d.width(), 0);
  EXPECT_EQ(d.getPixel32(1, 1), 0u);
  d.fillRect({0, 0, 1, 1}, kBlack);  // harmless after dispose
}

TEST(BitmapData, DrawsTheLiveTreeWithoutTheStageBackground) {
  auto stage = std::make_shared<Stage>(32, 32);
  stage->color = 0x000000;
  auto holder = std::make_shared<Sprite>();
  holder->setX(4);
  holder->addChild(bitmap(solid(4, 4, kRed), 0, 4));
  stage->addChild(holder);
  BitmapData grab(32, 32, false, 0xFFFFFFFF);
  grab.draw(*stage);
  EXPECT_EQ(grab.getPixel32(5, 5), kRed);
  EXPECT_EQ(grab.getPixel32(20, 20), kWhite);
  // A drawn object is drawn in its own space: the holder's offset does not count, its child's does.
  BitmapData part(32, 32, true, 0);
  Matrix m(1, 0, 0, 1, 10, 0);
  part.draw(*holder, &m);
  EXPECT_EQ(part.getPixel32(11, 5), kRed);
  EXPECT_EQ(part.getPixel32(15, 5), 0u);
}

TEST(BitmapData, DrawsAnotherBitmapThroughAMatrix) {
  auto src = solid(2, 2, kBlue);
  BitmapData dst(8, 8, true, 0);
  Matrix m(2, 0, 0, 2, 3, 1);
  dst.draw(*src, &m);
  EXPECT_EQ(dst.getPixel32(3, 1), kBlue);
  EXPECT_EQ(dst.getPixel32(6, 4), kBlue);
  EXPECT_EQ(dst.getPixel32(7, 4), 0u);
  EXPECT_EQ(dst.getPixel32(2, 1), 0u);
}

TEST(BitmapData, ReadsPngFilesAndNamesTheOneItCannotRead) {
  const auto path = std::filesystem::temp_directory_path() / "qm_h2_bitmap_test.png";
  auto src = solid(3, 2, 0x80FF0000);
  cairo_surface_write_to_png(src->surface(), path.c_str());
  auto back = BitmapData::fromPng(path.string());
  EXPECT_EQ(back->width(), 3);
  EXPECT_EQ(back->height(), 2);
  EXPECT_EQ(back->getPixel32(2, 1), 0x80FF0000u);
  std::filesystem::remove(path);
  try {
    BitmapData::fromPng("/nonexistent/picture.png");
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/picture.png"), std::string::npos);
  }
}

// ---- golden image ----

// Every pixel within `tolerance` per channel, but up to 0.5% of them may differ more (font
// rasterisers of other versions move single edge pixels).
void expectMatchesGolden(cairo_surface_t* s, const std::string& name) {
  const std::filesystem::path file =
      std::filesystem::path(QM_SOURCE_DIR) / "tests/runtime/golden" / (name + ".png");
  if (const char* u = std::getenv("QM_UPDATE_GOLDEN"); u && std::string(u) == "1") {
    std::filesystem::create_directories(file.parent_path());
    ASSERT_EQ(cairo_surface_write_to_png(s, file.c_str()), CAIRO_STATUS_SUCCESS);
    return;
  }
  cairo_surface_t* g = cairo_image_surface_create_from_png(file.c_str());
  ASSERT_EQ(cairo_surface_status(g), CAIRO_STATUS_SUCCESS)
      << file << " is missing: run with QM_UPDATE_GOLDEN=1 to make it";
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  ASSERT_EQ(cairo_image_surface_get_width(g), w);
  ASSERT_EQ(cairo_image_surface_get_height(g), h);
  cairo_surface_flush(s);
  const unsigned char* a = cairo_image_surface_get_data(s);
  const unsigned char* b = cairo_image_surface_get_data(g);
  const int sa = cairo_image_surface_get_stride(s), sb = cairo_image_surface_get_stride(g);
  const bool alpha = cairo_image_surface_get_format(g) == CAIRO_FORMAT_ARGB32;
  int off = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t p = *reinterpret_cast<const uint32_t*>(a + y * sa + x * 4);
      uint32_t q = *reinterpret_cast<const uint32_t*>(b + y * sb + x * 4);
      if (!alpha) q |= 0xFF000000u;
      int worst = 0;
      for (int sh = 0; sh < 32; sh += 8)
        worst = std::max(worst, std::abs(int((p >> sh) & 0xFF) - int((q >> sh) & 0xFF)));
      if (worst > 24) ++off;
    }
  }
  cairo_surface_destroy(g);
  EXPECT_LE(off, w * h / 200) << name << ": " << off << " pixels differ";
}

TEST(RenderGolden, SceneWithEveryKindOfPaint) {
  auto stage = std::make_shared<Stage>(160, 120);
  stage->color = 0xF4E8D0;
  // Vector art: a disc and a stroked square.
  stage->addChild(std::make_shared<Shape>(
      [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0.85, 0.3, 0.1);
        cairo_arc(cr, 20, 20, 18, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.1, 0.2, 0.5);
        cairo_set_line_width(cr, 3);
        cairo_rectangle(cr, 45, 5, 30, 30);
        cairo_stroke(cr);
      },
      Rectangle(0, 0, 80, 40)));
  // A checker bitmap, turned and smoothed, and a tinted copy at half alpha.
  auto checker = solid(16, 16, 0xFF2E7D32);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if ((i + j) % 2) checker->fillRect(Rectangle(i * 4, j * 4, 4, 4), 0xFFFFEB3B);
  auto turned = std::make_shared<Bitmap>(checker, PixelSnapping::Auto, true);
  turned->setX(100);
  turned->setY(8);
  turned->setRotation(30);
  turned->setScaleX(1.5);
  turned->setScaleY(1.5);
  stage->addChild(turned);
  auto tinted = bitmap(checker, 130, 10);
  tinted->setColorTransform(ColorTransform(0.3, 0.3, 1, 0.5, 0, 0, 60, 0));
  stage->addChild(tinted);
  // Text in three alignments.
  const TextAlign aligns[] = {TextAlign::Left, TextAlign::Center, TextAlign::Right};
  for (int i = 0; i < 3; ++i) {
    TextFormat fmt;
    fmt.size = 11;
    fmt.color = i == 1 ? 0xB00020 : 0x202020;
    fmt.bold = i == 1;
    fmt.align = aligns[i];
    auto t = std::make_shared<TextField>(150, 16, fmt);
    t->setText(i == 0 ? "Left it\u2019s" : i == 1 ? "Centre" : "Right");
    t->setX(5);
    t->setY(45 + i * 15);
    stage->addChild(t);
  }
  // A masked, faded container holding two overlapping squares.
  auto holder = std::make_shared<Sprite>();
  holder->addChild(bitmap(solid(30, 30, kBlue), 0, 0));
  holder->addChild(bitmap(solid(30, 30, kRed), 15, 10));
  holder->setX(110);
  holder->setY(70);
  holder->setAlpha(0.7);
  auto mask = std::make_shared<Shape>(
      [](cairo_t* cr) {
        cairo_arc(cr, 0, 0, 20, 0, 2 * M_PI);
        cairo_fill(cr);
      },
      Rectangle(-20, -20, 40, 40));
  mask->setX(132);
  mask->setY(92);
  stage->addChild(mask);
  stage->addChild(holder);
  holder->setMask(mask);

  Compositor compositor;
  Frame frame{160, 120};
  compositor.renderStage(*stage, frame.surface);
  expectMatchesGolden(frame.surface, "scene");
  // A steady second frame paints the same pixels from the caches.
  Frame again{160, 120};
  compositor.renderStage(*stage, again.surface);
  for (int y = 0; y < 120; y += 3)
    for (int x = 0; x < 160; x += 3) ASSERT_EQ(frame.at(x, y), again.at(x, y)) << x << "," << y;
}

}  // namespace

// A mask inside a layer (a tinted container composed on a surface of its own) sits where it sits
// on the stage, not shifted by the layer's corner: the food in a flashing dish stays in view.
TEST_F(Render, AMaskInsideALayerCoversWhereItIsOnTheStage) {
  auto layer = std::make_shared<Sprite>();
  layer->setX(20);
  layer->setY(20);
  layer->setColorTransform(ColorTransform(1, 1, 1, 1, 0, 0, 255, 0));  // a blue flash
  auto food = std::make_shared<Sprite>();
  food->setX(10);
  food->setY(10);
  food->addChild(bitmap(solid(12, 12, kRed)));
  auto cover = bitmap(solid(8, 8, kBlack), 2, 2);
  food->addChild(cover);
  food->setMask(cover);
  layer->addChild(bitmap(solid(4, 4, kGreen)));  // a second leaf makes the container a layer
  layer->addChild(food);
  stage->addChild(layer);
  draw();
  EXPECT_EQ(frame.at(36, 36), 0xFFFF00FFu);  // red under the flash, inside the mask
  EXPECT_EQ(frame.at(31, 31), kWhite);       // the food outside the mask
}

// A turned window inside an upright one (a window or a rectangular mask) shows only where both
// let it through.
TEST_F(Render, ATurnedWindowStaysInsideTheUprightClipAroundIt) {
  for (const bool byMask : {false, true}) {
    SCOPED_TRACE(byMask ? "rectangular mask" : "window");
    stage->removeChildren();
    auto outer = std::make_shared<Sprite>();
    outer->setX(10);
    outer->setY(10);
    auto turned = std::make_shared<Sprite>();
    turned->setRotation(45);
    turned->setScrollRect(Rectangle(0, 0, 30, 30));
    turned->addChild(bitmap(solid(40, 40, kRed)));
    outer->addChild(turned);
    if (byMask) {
      auto cover = std::make_shared<Shape>(
          [](cairo_t* cr) {
            cairo_rectangle(cr, 0, 0, 20, 20);
            cairo_fill(cr);
          },
          Rectangle(0, 0, 20, 20));
      cover->opaqueFill = true;
      cover->setX(10);
      cover->setY(10);
      stage->addChild(cover);
      outer->setMask(cover);
    } else {
      outer->setScrollRect(Rectangle(0, 0, 20, 20));
    }
    stage->addChild(outer);
    draw();
    EXPECT_EQ(frame.at(15, 20), kRed);
    EXPECT_EQ(frame.at(12, 35), kWhite);  // inside the turned window, below the upright one
    EXPECT_EQ(frame.at(10, 45), kWhite);
  }
}

// A mask that holds, through children or other masks, the object it would mask is refused with
// the runtime's error, as an object added inside itself is; nothing changes.
TEST(Masks, ALoopOfMasksIsRefused) {
  auto a = std::make_shared<Sprite>(), b = std::make_shared<Sprite>();
  auto holder = std::make_shared<Sprite>();
  holder->addChild(a);
  EXPECT_THROW(a->setMask(a), ArgumentError);
  EXPECT_THROW(a->setMask(holder), ArgumentError);  // the mask contains the object
  a->setMask(b);
  EXPECT_THROW(b->setMask(a), ArgumentError);  // two masks holding each other
  EXPECT_THROW(b->addChild(holder), ArgumentError);
  auto c = std::make_shared<Sprite>();
  b->setMask(c);
  EXPECT_THROW(c->setMask(a), ArgumentError);  // a longer loop
  EXPECT_EQ(a->mask(), b);
  EXPECT_EQ(b->mask(), c);
  EXPECT_EQ(c->mask(), nullptr);
  EXPECT_EQ(b->numChildren(), 0);
  // A mask inside the object it masks is no loop.
  auto inner = std::make_shared<Sprite>();
  holder->addChild(inner);
  holder->setMask(inner);
  EXPECT_EQ(holder->mask(), inner);
}

// A button paints its state: a state that leads back to the button, through children, masks or
// other buttons, is refused the same way, whichever assignment would close the loop.
TEST(Masks, ALoopThroughAButtonsStateIsRefused) {
  auto square = [] {
    return std::make_shared<Shape>(
        [](cairo_t* cr) {
          cairo_rectangle(cr, 0, 0, 5, 5);
          cairo_fill(cr);
        },
        Rectangle(0, 0, 5, 5));
  };
  Stage stage(10, 10);
  auto holder = std::make_shared<Sprite>();
  auto masked = square();
  stage.addChild(holder);
  holder->addChild(masked);
  auto button = std::make_shared<SimpleButton>();
  masked->setMask(button);
  // The state would hold an object the button masks.
  EXPECT_THROW(button->setUpState(holder), ArgumentError);
  EXPECT_THROW(button->setHitTestState(holder), ArgumentError);
  EXPECT_THROW(button->setUpState(button), ArgumentError);
  EXPECT_EQ(button->upState(), nullptr);
  EXPECT_EQ(button->hitTestState(), nullptr);
  // An object the button masks added into its state, or the button into its own state.
  auto state = std::make_shared<Sprite>();
  button->setUpState(state);
  EXPECT_THROW(state->addChild(masked), ArgumentError);
  EXPECT_THROW(state->addChild(button), ArgumentError);
  auto deeper = std::make_shared<Sprite>();
  state->addChild(deeper);
  EXPECT_THROW(deeper->addChild(button), ArgumentError);
  auto other = std::make_shared<SimpleButton>(nullptr, nullptr, nullptr, nullptr);
  other->setUpState(button);
  EXPECT_THROW(deeper->addChild(other), ArgumentError);  // through another button's state
  EXPECT_EQ(masked->parent(), holder.get());
  EXPECT_EQ(deeper->numChildren(), 0);
  // Sharing a state, or showing a button inside another's state, is no loop.
  auto twin = std::make_shared<SimpleButton>(state, state, nullptr, state);
  deeper->addChild(square());
  EXPECT_EQ(deeper->numChildren(), 1);
  stage.addChild(twin);
  stage.addChild(other);
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 10, 10);
  Compositor compositor;
  compositor.renderStage(stage, target);
  compositor.renderStageChanges(stage, nullptr, target);
  cairo_surface_destroy(target);
}

// Faint and magnified pictures paint as cairo paints them: an alpha below half a level is
// nothing, and a smoothed picture fades out over half a texel beyond its edge.
TEST_F(Render, FaintAlphaAndMagnifiedEdgesAsCairoPaintsThem) {
  auto faint = bitmap(solid(8, 8, kRed), 2, 2);
  faint->setAlpha(0.0019);
  stage->addChild(faint);
  auto big = std::make_shared<Bitmap>(solid(2, 2, kBlue), PixelSnapping::Never, true);
  big->setX(20.25);
  big->setY(20.25);
  big->setScaleX(10);
  big->setScaleY(10);
  big->setRotation(0.001);  // through a transform, not a copy
  stage->addChild(big);
  draw();
  EXPECT_EQ(frame.at(5, 5), kWhite);
  EXPECT_EQ(frame.at(30, 30), kBlue);
  EXPECT_LT(frame.red(42, 30), 200) << "the fade goes past the box a blit of 1 pixel margin had";
  EXPECT_EQ(frame.at(47, 30), kWhite);
}

// A picture squashed below what pixman can map leaves the target working: later frames paint,
// nothing is logged.
TEST(RenderErrors, ASliverPaintsNothingAndLeavesTheTargetWorking) {
  Runtime runtime(std::make_shared<ManualClock>());
  runtime.install();
  Stage stage(32, 32);
  stage.color = 0xFFFFFF;
  auto window = std::make_shared<Sprite>();
  window->setRotation(30);
  window->setScrollRect(Rectangle(0, 0, 40, 40));
  stage.addChild(window);
  for (DisplayObjectContainer* holder : {static_cast<DisplayObjectContainer*>(&stage),
                                         static_cast<DisplayObjectContainer*>(window.get())}) {
    auto sliver = std::make_shared<Bitmap>(solid(20, 20, kRed), PixelSnapping::Never, true);
    sliver->setX(3.5);
    sliver->setScaleY(2e-5);
    holder->addChild(sliver);
  }
  auto dot = bitmap(solid(4, 4, kGreen), 20, 20);
  stage.addChild(dot);
  Compositor compositor;
  Frame frame(32, 32);
  for (int step = 0; step < 3; ++step) {
    dot->setX(20 + step);
    compositor.renderStageChanges(stage, nullptr, frame.surface);
    EXPECT_EQ(frame.at(22 + step, 22), kGreen) << step;
  }
  EXPECT_TRUE(runtime.log().lines().empty()) << runtime.log().lines()[0];
}

// A shape of one colour (a wash, a panel) is painted as a fill of that colour, which must give
// the pixels a blit of the same picture gives, at every alpha and over any colour, under a
// window with whole-pixel edges and one with edges inside pixels.
TEST(RenderFills, AShapeOfOneColourPaintsAsABlitOfItsPixelsWould) {
  constexpr int kW = 48, kH = 40;
  // Under it: a ramp of colours and alphas, so every blend is tried.
  auto under = std::make_shared<BitmapData>(kW, kH, true, 0);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      under->fillRect(Rectangle(x, y, 1, 1), uint32_t(255 - y * 3) << 24 | uint32_t(x * 5) << 16 |
                                                 uint32_t(y * 6) << 8 |
                                                 uint32_t((x * 7 + y * 3) & 0xFF));
  struct Colour {
    double r, g, b, a;
  };
  for (const Colour c :
       {Colour{0.88, 0.1, 0.04, 1}, Colour{0, 0, 0, 0.55}, Colour{0.3, 0.9, 0.6, 0.37}}) {
    auto draw = [c](cairo_t* cr) {
      cairo_rectangle(cr, 0, 0, 30, 22);
      cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
      cairo_fill(cr);
    };
    // The same pixels as a picture.
    auto picture = std::make_shared<BitmapData>(30, 22, true, 0);
    cairo_t* cr = cairo_create(picture->surface());
    draw(cr);
    cairo_destroy(cr);
    picture->markDirty();
    for (const bool fractional : {false, true}) {
      for (double alpha : {1.0, 0.5, 0.013, 0.27, 0.999, 0.73}) {
        SCOPED_TRACE(testing::Message() << "colour alpha " << c.a << ", alpha " << alpha
                                        << (fractional ? ", window edges inside pixels" : ""));
        std::vector<uint32_t> seen[2];
        for (int asPicture = 0; asPicture < 2; ++asPicture) {
          Stage stage(kW, kH);
          stage.color = 0x336699;
          auto holder = std::make_shared<Sprite>();
          holder->setScrollRect(fractional ? Rectangle(0, 0, 40.5, 33.75)
                                           : Rectangle(0, 0, 40, 34));
          holder->addChild(bitmap(under));
          std::shared_ptr<DisplayObject> top;
          if (asPicture) {
            top = bitmap(picture);
          } else {
            top = std::make_shared<Shape>(draw, Rectangle(0, 0, 30, 22));
          }
          top->setX(7);
          top->setY(5);
          top->setAlpha(alpha);
          holder->addChild(top);
          stage.addChild(holder);
          Compositor compositor;
          Frame frame(kW, kH);
          compositor.renderStage(stage, frame.surface);
          seen[asPicture] = testsupport::surfacePixels(frame.surface);
        }
        EXPECT_EQ(seen[0], seen[1]);
      }
    }
  }
}
