// Repainting only what changed: for every kind of change that can alter pixels, the frame
// repainted from the last one equals a whole repaint, the change shows, and less than the whole
// stage was repainted. A frame where nothing changed repaints nothing.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SurfacePixels.h"
#include "rt/display.h"
#include "rt/render.h"
#include "rt/timeline.h"

namespace {

using namespace rt;

constexpr int kW = 120, kH = 100;

std::shared_ptr<Bitmap> bitmap(int w, int h, uint32_t argb, double x, double y) {
  auto b = std::make_shared<Bitmap>(std::make_shared<BitmapData>(w, h, true, argb));
  b->setX(x);
  b->setY(y);
  return b;
}

std::shared_ptr<Shape> disc(double r, double x, double y) {
  auto s = std::make_shared<Shape>(
      [r](cairo_t* cr) {
        cairo_arc(cr, 0, 0, r, 0, 6.283185307179586);
        cairo_set_source_rgb(cr, 0.1, 0.6, 0.2);
        cairo_fill(cr);
      },
      Rectangle(-r, -r, 2 * r, 2 * r));
  s->setX(x);
  s->setY(y);
  return s;
}

// One of each kind of thing the compositor paints, small and apart from each other.
struct Scene {
  std::shared_ptr<Stage> stage = std::make_shared<Stage>(kW, kH);
  std::shared_ptr<Sprite> overlay = std::make_shared<Sprite>();
  std::shared_ptr<Bitmap> square = bitmap(10, 10, 0xFFCC2200, 5, 5);
  std::shared_ptr<Shape> shape = disc(6, 30, 12);
  std::shared_ptr<TextField> text = std::make_shared<TextField>(40, 16);
  std::shared_ptr<Sprite> tinted = std::make_shared<Sprite>();  // a layer: tint over two leaves
  std::shared_ptr<Sprite> masked = std::make_shared<Sprite>();
  std::shared_ptr<Bitmap> mask = bitmap(8, 8, 0xFF000000, 64, 4);
  std::shared_ptr<Sprite> window = std::make_shared<Sprite>();
  std::shared_ptr<SimpleButton> button;
  std::shared_ptr<MovieClip> clip;
  std::shared_ptr<Bitmap> under = bitmap(12, 12, 0xFF0000FF, 90, 40);
  std::shared_ptr<Bitmap> over = bitmap(12, 12, 0xFF00FF00, 96, 46);

  Scene() {
    stage->color = 0xEEEEEE;
    stage->addChild(square);
    stage->addChild(shape);
    text->setText("ab");
    text->setX(4);
    text->setY(70);
    stage->addChild(text);
    tinted->addChild(bitmap(8, 8, 0xFF884400, 0, 0));
    tinted->addChild(bitmap(8, 8, 0x80004488, 4, 4));
    tinted->setX(46);
    tinted->setY(4);
    tinted->setColorTransform(ColorTransform(0.5, 1, 1, 1, 40, 0, 0, 0));
    stage->addChild(tinted);
    masked->addChild(bitmap(16, 16, 0xFF663399, 60, 0));
    masked->setMask(mask);
    stage->addChild(masked);
    stage->addChild(mask);
    window->addChild(bitmap(30, 30, 0xFF22AA88, 0, 0));
    window->addChild(bitmap(4, 4, 0xFF000000, 6, 6));
    window->setScrollRect(Rectangle(2, 2, 12, 12));
    window->setX(84);
    window->setY(4);
    stage->addChild(window);
    button = std::make_shared<SimpleButton>(bitmap(10, 10, 0xFF999999, 0, 0), nullptr,
                                            bitmap(10, 10, 0xFF333333, 0, 0), nullptr);
    button->setX(4);
    button->setY(40);
    stage->addChild(button);
    auto def = std::make_shared<ClipDef>();
    def->totalFrames = 2;
    Placement first;
    first.last = 1;
    first.make = [] { return bitmap(10, 10, 0xFFAA0000, 0, 0); };
    Placement second;
    second.first = 2;
    second.make = [] { return bitmap(10, 10, 0xFF00AA00, 2, 0); };
    def->placements = {first, second};
    clip = std::make_shared<MovieClip>(def);
    clip->enterFirstFrame();
    clip->setX(30);
    clip->setY(40);
    stage->addChild(clip);
    stage->addChild(under);
    stage->addChild(over);
    overlay->addChild(bitmap(6, 6, 0xFF00AAFF, 50, 80));
  }
};

std::vector<uint32_t> pixels(cairo_surface_t* s) {
  return testsupport::surfacePixels(s);
}

struct Surface {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
  ~Surface() { cairo_surface_destroy(s); }
};

// Whole repaint through another compositor, so no state is shared with the one under test.
std::vector<uint32_t> whole(const Scene& scene) {
  Compositor compositor;
  Surface frame;
  compositor.renderStage(*scene.stage, frame.s);
  cairo_t* cr = cairo_create(frame.s);
  compositor.render(*scene.overlay, cr);
  cairo_destroy(cr);
  return pixels(frame.s);
}

// Moves a dot across the stage in steps, each repaint of what changed checked against a whole
// repaint; answers how many were alike. The dot is taken away again.
int dotMovesRepaintAsAWhole(Scene& scene, const std::string& what) {
  auto dot = bitmap(3, 3, 0xFF000000, 60, 50);
  scene.stage->addChild(dot);
  Compositor compositor;
  Surface frame;
  compositor.renderStageChanges(*scene.stage, nullptr, frame.s);
  int alike = 0;
  for (int step = 0; step < 12; ++step) {
    dot->setX(3 + step * 8.5);
    dot->setY(2 + step * 7.25);
    compositor.renderStageChanges(*scene.stage, nullptr, frame.s);
    const bool same = pixels(frame.s) == whole(scene);
    EXPECT_TRUE(same) << what << ", step " << step;
    if (!same) break;
    ++alike;
  }
  scene.stage->removeChild(dot);
  return alike;
}

TEST(Repaint, EveryKindOfChangeRepaintsAsAWholeRepaintWould) {
  struct Case {
    const char* what;
    std::function<void(Scene&)> change;
  } cases[] = {
      {"x", [](Scene& s) { s.square->setX(8.5); }},
      {"y", [](Scene& s) { s.shape->setY(20); }},
      {"scale", [](Scene& s) { s.square->setScaleX(1.7); }},
      {"rotation", [](Scene& s) { s.square->setRotation(30); }},
      {"alpha", [](Scene& s) { s.square->setAlpha(0.4); }},
      {"hidden", [](Scene& s) { s.shape->setVisible(false); }},
      {"colour transform",
       [](Scene& s) {
         s.square->setColorTransform({1, 0, 0, 1, 0, 90});
       }},
      {"layer's tint",
       [](Scene& s) {
         s.tinted->setColorTransform({1, 1, 1, 1, 0, 0, 120});
       }},
      {"leaf inside a layer", [](Scene& s) { s.tinted->getChildAt(0)->setX(2); }},
      {"mask moved", [](Scene& s) { s.mask->setX(58); }},
      {"mask removed", [](Scene& s) { s.masked->setMask(nullptr); }},
      {"mask set",
       [](Scene& s) {
         auto cover = bitmap(4, 4, 0xFF000000, 6, 6);
         s.stage->addChild(cover);
         s.stage->getChildAt(0)->setMask(cover);
       }},
      {"scroll rect moved", [](Scene& s) { s.window->setScrollRect(Rectangle(4, 4, 12, 12)); }},
      {"scroll rect resized", [](Scene& s) { s.window->setScrollRect(Rectangle(2, 2, 6, 12)); }},
      {"timeline frame", [](Scene& s) { s.clip->gotoAndStop(2); }},
      {"child added", [](Scene& s) { s.stage->addChild(bitmap(5, 5, 0xFF000000, 70, 70)); }},
      {"child removed", [](Scene& s) { s.stage->removeChild(s.shape); }},
      {"children reordered", [](Scene& s) { s.stage->addChild(s.under); }},
      {"child moved to another parent", [](Scene& s) { s.tinted->addChild(s.square); }},
      {"text", [](Scene& s) { s.text->setText("abc"); }},
      {"text format",
       [](Scene& s) {
         TextFormat f = s.text->defaultTextFormat();
         f.bold = true;
         s.text->setDefaultTextFormat(f);
       }},
      {"text colour", [](Scene& s) { s.text->setTextColor(0xFF0000); }},
      {"bitmap pixels",
       [](Scene& s) {
         s.square->bitmapData()->fillRect({2, 2, 3, 3}, 0xFF0000FF);
       }},
      {"bitmap data swapped",
       [](Scene& s) {
         s.square->setBitmapData(std::make_shared<BitmapData>(6, 6, true, 0xFF00FF00));
       }},
      {"smoothing turned on",
       [](Scene& s) {
         s.square->setX(5.5);
         s.square->setScaleX(1.3);
         s.square->pixelSnapping = PixelSnapping::Never;
       }},
      {"shape drawing",
       [](Scene& s) {
         s.shape->setDrawing(
             [](cairo_t* cr) {
               cairo_rectangle(cr, -4, -4, 8, 8);
               cairo_fill(cr);
             },
             Rectangle(-4, -4, 8, 8));
       }},
      {"button pressed",
       [](Scene& s) {
         s.button->over = true;
         s.button->pressed = true;
       }},
      {"overlay content", [](Scene& s) { s.overlay->getChildAt(0)->setY(70); }},
      {"overlay added", [](Scene& s) { s.overlay->addChild(bitmap(4, 4, 0xFFFF00FF, 10, 88)); }},
      {"container moved", [](Scene& s) { s.window->setX(80); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene scene;
    Compositor compositor;
    Surface frame;
    const auto& first = compositor.renderStageChanges(*scene.stage, scene.overlay.get(), frame.s);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0], (PixelRect{0, 0, kW, kH})) << "a new target is painted whole";
    const auto before = pixels(frame.s);

    c.change(scene);
    const auto& changed = compositor.renderStageChanges(*scene.stage, scene.overlay.get(), frame.s);
    long area = 0;
    for (const PixelRect& r : changed) area += long(r.width) * r.height;
    const auto after = pixels(frame.s);
    EXPECT_NE(after, before) << "the change does not show";
    EXPECT_GT(area, 0);
    EXPECT_LT(area, long(kW) * kH / 2) << "repainted more than the change needs";
    EXPECT_EQ(after, whole(scene));
  }
}

TEST(Repaint, NothingChangedRepaintsNothingAndANewTargetIsPaintedWhole) {
  Scene scene;
  Compositor compositor;
  Surface frame, other;
  compositor.renderStageChanges(*scene.stage, scene.overlay.get(), frame.s);
  EXPECT_TRUE(compositor.renderStageChanges(*scene.stage, scene.overlay.get(), frame.s).empty());
  // The timeline's same frame again, a property set to its own value: no pixel changes.
  scene.clip->gotoAndStop(1);
  scene.square->setX(scene.square->x());
  EXPECT_TRUE(compositor.renderStageChanges(*scene.stage, scene.overlay.get(), frame.s).empty());

  const auto& fresh = compositor.renderStageChanges(*scene.stage, scene.overlay.get(), other.s);
  ASSERT_EQ(fresh.size(), 1u);
  EXPECT_EQ(fresh[0], (PixelRect{0, 0, kW, kH}));
  EXPECT_EQ(pixels(other.s), whole(scene));
  // A new background colour is a new picture everywhere.
  scene.stage->color = 0x000000;
  const auto& recoloured =
      compositor.renderStageChanges(*scene.stage, scene.overlay.get(), other.s);
  ASSERT_EQ(recoloured.size(), 1u);
  EXPECT_EQ(recoloured[0], (PixelRect{0, 0, kW, kH}));
  EXPECT_EQ(pixels(other.s), whole(scene));
}

}  // namespace

// Scaled and turned pictures sample the same under a small repaint as under a whole one, wherever
// the change falls on them.
TEST(Repaint, ScaledPicturesRepaintAsAWholeRepaintWould) {
  auto data = std::make_shared<BitmapData>(90, 70, true, 0);
  cairo_t* cr = cairo_create(data->surface());
  cairo_pattern_t* ramp = cairo_pattern_create_linear(0, 0, 90, 70);
  cairo_pattern_add_color_stop_rgba(ramp, 0, 0.9, 0.2, 0.1, 1);
  cairo_pattern_add_color_stop_rgba(ramp, 1, 0.1, 0.3, 0.8, 0.7);
  cairo_set_source(cr, ramp);
  cairo_paint(cr);
  cairo_pattern_destroy(ramp);
  cairo_destroy(cr);
  data->markDirty();
  int compared = 0;
  for (double scale : {0.85, 0.998, 1.019, 1.5}) {
    for (double rotation : {0.0, 17.0})
      for (bool window : {false, true}) {
        Scene scene;
        scene.stage->removeChildren();
        scene.overlay->removeChildren();
        auto picture = std::make_shared<Bitmap>(data, PixelSnapping::Auto, true);
        picture->setX(3.37);
        picture->setY(2.71);
        picture->setScaleX(scale);
        picture->setScaleY(scale);
        picture->setRotation(rotation);
        if (window) picture->setScrollRect(Rectangle(5, 4, 70, 55));
        scene.stage->addChild(picture);
        compared += dotMovesRepaintAsAWhole(scene, "scale " + std::to_string(scale) + ", turned " +
                                                       std::to_string(rotation) +
                                                       (window ? ", in a window" : ""));
      }
  }
  EXPECT_EQ(compared, 192);
}

// Under a clip with edges inside pixels (a rectangular mask or a window, upright or turned) a
// repaint of part of a picture gives the pixels of a whole one, and those are what cairo paints
// through the same clip.
TEST(Repaint, PicturesUnderFractionalClipsRepaintAsAWholeRepaintWould) {
  auto data = std::make_shared<BitmapData>(60, 50, true, 0xFF3366CC);
  data->fillRect(Rectangle(10, 10, 20, 20), 0x80FFAA00);
  struct Clip {
    const char* name;
    std::function<void(Sprite&)> apply;
    Matrix holder;   // where the clipped sprite sits
    Rectangle clip;  // the clip in the sprite's space
  };
  const Rectangle inside(4.3, 3.6, 41.45, 30.8);
  auto rectMask = [inside](Sprite& s) {
    auto mask = std::make_shared<Shape>(
        [](cairo_t* cr) {
          cairo_rectangle(cr, 0, 0, 1, 1);
          cairo_fill(cr);
        },
        Rectangle(0, 0, 1, 1));
    mask->opaqueFill = true;
    mask->setX(s.x() + inside.x * s.scaleX());
    mask->setY(s.y() + inside.y * s.scaleY());
    mask->setScaleX(inside.width * s.scaleX());
    mask->setScaleY(inside.height * s.scaleY());
    s.parent()->addChild(mask);
    s.setMask(mask);
  };
  auto window = [inside](Sprite& s) { s.setScrollRect(inside); };
  const Clip clips[] = {
      {"rectangular mask", rectMask, {1.5, 0, 0, 1.25, 7.3, 5.45}, inside},
      {"window", window, {0.9, 0, 0, 0.9, 11.62, 9.2}, {0, 0, inside.width, inside.height}},
      {"turned window",
       window,
       {0.95, 0.31, -0.31, 0.95, 30.2, 4.7},
       {0, 0, inside.width, inside.height}},
  };
  for (const Clip& c : clips) {
    Scene scene;
    scene.stage->removeChildren();
    scene.overlay->removeChildren();
    auto holder = std::make_shared<Sprite>();
    holder->setX(c.holder.tx);
    holder->setY(c.holder.ty);
    if (c.holder.b == 0) {
      holder->setScaleX(c.holder.a);
      holder->setScaleY(c.holder.d);
    } else {
      holder->setRotation(std::atan2(c.holder.b, c.holder.a) * 180 / M_PI);
    }
    auto picture = std::make_shared<Bitmap>(data, PixelSnapping::Auto, true);
    picture->setX(0.4);
    picture->setY(0.7);
    holder->addChild(picture);
    scene.stage->addChild(holder);
    c.apply(*holder);
    EXPECT_EQ(dotMovesRepaintAsAWhole(scene, c.name), 12);

    // Cairo's own paint of the picture through the clip, to within rounding.
    const auto mine = whole(scene);
    Surface reference;
    cairo_t* cr = cairo_create(reference.s);
    cairo_set_source_rgb(cr, 0xEE / 255.0, 0xEE / 255.0, 0xEE / 255.0);
    cairo_paint(cr);
    const Matrix m = holder->matrix();
    const cairo_matrix_t cm{m.a, m.b, m.c, m.d, m.tx, m.ty};
    cairo_set_matrix(cr, &cm);
    cairo_rectangle(cr, c.clip.x, c.clip.y, c.clip.width, c.clip.height);
    cairo_clip(cr);
    const Rectangle& sr = holder->scrollRect() ? *holder->scrollRect() : Rectangle();
    cairo_translate(cr, 0.4 - sr.x, 0.7 - sr.y);
    cairo_set_source_surface(cr, data->surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_paint(cr);
    cairo_destroy(cr);
    const auto expected = pixels(reference.s);
    int worst = 0;
    for (size_t i = 0; i < mine.size(); ++i)
      for (int sh = 0; sh < 32; sh += 8)
        worst = std::max(worst,
                         std::abs(int((mine[i] >> sh) & 0xFF) - int((expected[i] >> sh) & 0xFF)));
    EXPECT_LE(worst, 3) << c.name;
  }
}

// Changes the stage `steps` times (`change` is handed the step); after each, a repaint of what
// changed must equal a whole repaint by another compositor.
void changesRepaintAsAWhole(const Stage& stage, int steps, const std::function<void(int)>& change) {
  Compositor compositor;
  Surface frame;
  for (int step = 0; step < steps; ++step) {
    change(step);
    compositor.renderStageChanges(stage, nullptr, frame.s);
    Compositor other;
    Surface full;
    other.renderStage(stage, full.s);
    ASSERT_EQ(pixels(frame.s), pixels(full.s)) << "step " << step;
  }
}

// A smoothed picture fades out over half a texel beyond its edge: magnified as a mask, that is
// pixels of cover beyond its box, which a window around the masked content must not cut away.
TEST(Repaint, AMagnifiedSmoothedMaskRepaintsWhereItsEdgeFades) {
  auto stage = std::make_shared<Stage>(kW, kH);
  stage->color = 0xFFFFFF;
  auto holder = std::make_shared<Sprite>();
  holder->addChild(bitmap(80, 80, 0xFF203040, 0, 0));
  holder->setScrollRect(Rectangle(0, 0, 90, 90));
  auto mask = std::make_shared<Bitmap>(std::make_shared<BitmapData>(2, 2, true, 0xFF000000),
                                       PixelSnapping::Never, true);
  mask->setScaleX(10);
  mask->setScaleY(10);
  holder->addChild(mask);
  holder->setMask(mask);
  stage->addChild(holder);
  changesRepaintAsAWhole(*stage, 8, [&](int step) {
    mask->setX(20 + step * 3.5);
    mask->setY(15 + step * 2.25);
    mask->setRotation(step * 20);
  });
}

// A faded layer inside a turned window is painted by cairo through the window. Its bounds (here
// a window of its own, wider than what it holds) can reach a changed box that none of its
// pictures reach: it must not then be blended again over pixels that were not repainted.
TEST(Repaint, AFadedLayerInATurnedWindowIsBlendedOnceWhereItsPicturesAreNotNearAChange) {
  auto stage = std::make_shared<Stage>(kW, kH);
  stage->color = 0xFFFFFF;
  auto turned = std::make_shared<Sprite>();
  turned->setX(40);
  turned->setRotation(20);
  turned->setScrollRect(Rectangle(0, 0, 70, 70));
  auto layer = std::make_shared<Sprite>();
  layer->setAlpha(0.5);
  layer->addChild(bitmap(6, 30, 0xFF802040, 4, 2));
  auto wide = std::make_shared<Sprite>();
  wide->setScrollRect(Rectangle(0, 0, 60, 60));
  wide->addChild(bitmap(4, 4, 0xFF204080, 0, 0));
  layer->addChild(wide);
  turned->addChild(layer);
  stage->addChild(turned);
  // A change on the stage, over the window but away from the layer's pictures.
  auto dot = bitmap(4, 4, 0xFF000000, 50, 40);
  stage->addChild(dot);
  changesRepaintAsAWhole(*stage, 6, [&](int step) { dot->setX(50 + step * 3); });
}

// A layer that stays as it was is kept composed; whatever changes in it, its mask, its colour or
// where it sits, the repaint shows as a whole repaint does.
TEST(Repaint, AKeptLayerIsRecomposedWhenAnythingInItChanges) {
  Scene scene;
  auto frame = std::make_unique<Surface>();
  Compositor compositor;
  auto inner = scene.masked->getChildAt(0);
  struct Step {
    const char* name;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"nothing", [] {}},
      {"content moved", [&] { inner->setX(inner->x() + 1.5); }},
      {"mask moved", [&] { scene.mask->setY(scene.mask->y() + 1); }},
      {"tint", [&] { scene.masked->setColorTransform(ColorTransform(1, 0.5, 1, 1, 0, 30, 0, 0)); }},
      {"alpha", [&] { scene.masked->setAlpha(0.5); }},
      {"layer moved", [&] { scene.masked->setX(scene.masked->x() - 0.25); }},
      {"content redrawn",
       [&] {
         std::static_pointer_cast<Bitmap>(inner)->bitmapData()->fillRect(Rectangle(2, 2, 4, 4),
                                                                         0xFFFFFFFF);
       }},
  };
  for (const Step& s : steps) {
    s.change();
    // Three frames alike: the second keeps the layer, the third paints what was kept.
    for (int i = 0; i < 3; ++i) {
      scene.tinted->setX(scene.tinted->x() == 46 ? 47 : 46);  // something else keeps changing
      compositor.renderStageChanges(*scene.stage, scene.overlay.get(), frame->s);
      ASSERT_EQ(pixels(frame->s), whole(scene)) << s.name << " " << i;
    }
  }
}

// Pixels are told apart by a version no other pixels ever had: new ones made where freed ones
// were are new.
TEST(Repaint, NewPixelsWhereOldOnesWereFreedAreRepainted) {
  Scene scene;
  auto picture = bitmap(10, 10, 0xFFFF0000, 40, 60);
  scene.stage->addChild(picture);
  Compositor compositor;
  Surface target;
  for (int round = 0; round < 20; ++round) {
    compositor.renderStageChanges(*scene.stage, scene.overlay.get(), target.s);
    const uint64_t was = picture->bitmapData()->version();
    picture->setBitmapData(nullptr);
    picture->setBitmapData(
        std::make_shared<BitmapData>(10, 10, true, round % 2 ? 0xFFFF0000 : 0xFF0000FF));
    EXPECT_NE(picture->bitmapData()->version(), was);
    compositor.renderStageChanges(*scene.stage, scene.overlay.get(), target.s);
    ASSERT_EQ(pixels(target.s), whole(scene)) << round;
  }
}

// A move too small to change a pixel is no change: a position halving towards 0 stops being
// repainted once what the painter sees of it holds still.
TEST(Repaint, AMoveBelowWhatThePainterResolvesRepaintsNothing) {
  Scene scene;
  auto shaken = std::make_shared<Sprite>();
  shaken->addChild(disc(5, 60, 60));
  shaken->addChild(bitmap(6, 6, 0xFF0000FF, 70, 55));
  scene.stage->addChild(shaken);
  Compositor compositor;
  Surface target;
  double y = 3;
  int lastRepaint = 0;
  for (int frame = 1; frame <= 80; ++frame) {
    shaken->setY(y);
    if (!compositor.renderStageChanges(*scene.stage, scene.overlay.get(), target.s).empty())
      lastRepaint = frame;
    ASSERT_EQ(pixels(target.s), whole(scene)) << frame;
    y /= 2;
  }
  EXPECT_LE(lastRepaint, 12);
}

// A picture the painter puts on whole pixels, and text drawn 1:1, paint alike for every move
// that rounds alike: such moves repaint nothing. A half pixel rounds either way once a crop or a
// layer's origin is added, so it always repaints; every frame, in a layer too, equals a whole
// repaint.
TEST(Repaint, MovesThatRoundAlikeOnWholePixelsRepaintNothing) {
  auto sheet = std::make_shared<BitmapData>(20, 10, true, 0x00000000);
  sheet->fillRect(Rectangle(12, 2, 5, 5), 0xFF2266AA);
  struct Step {
    double at;
    bool repaints;
  };
  const std::vector<Step> steps = {{20.3, true},  {20.45, false}, {19.6, false}, {20.5, true},
                                   {20.5, false}, {20.6, true},   {20.9, false}, {-3.5, true},
                                   {-3.2, true},  {-3.4, false},  {-2.6, false}, {-2.5, true}};
  struct Case {
    const char* name;
    std::function<std::shared_ptr<DisplayObject>()> make;
  };
  const std::vector<Case> cases = {
      {"picture", [] { return bitmap(6, 6, 0xFFAA2200, 0, 0); }},
      {"window onto a sheet",
       [&] {
         auto b = std::make_shared<Bitmap>(sheet);
         b->setScrollRect(Rectangle(10, 0, 10, 10));
         return b;
       }},
      {"text",
       [] {
         auto t = std::make_shared<TextField>(30, 16);
         t->setText("ab");
         return t;
       }},
  };
  for (const Case& c : cases) {
    for (const bool inLayer : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (inLayer ? " in a tinted layer" : ""));
      Scene scene;
      auto moved = c.make();
      auto holder = std::make_shared<Sprite>();
      holder->addChild(moved);
      if (inLayer) {
        holder->addChild(bitmap(4, 4, 0xFF000000, 40, 30));
        holder->setColorTransform(ColorTransform(1, 0.5, 1, 1, 0, 30, 0, 0));
      }
      holder->setX(10);
      holder->setY(40);
      scene.stage->addChild(holder);
      Compositor compositor;
      Surface target;
      compositor.renderStageChanges(*scene.stage, scene.overlay.get(), target.s);
      for (const Step& step : steps) {
        moved->setX(step.at);
        moved->setY(step.at / 4);
        const bool repainted =
            !compositor.renderStageChanges(*scene.stage, scene.overlay.get(), target.s).empty();
        ASSERT_EQ(pixels(target.s), whole(scene)) << "at " << step.at;
        // A layer's surface follows its exact bounds, so only the leaves on the stage are held.
        if (!step.repaints && !inLayer) {
          EXPECT_FALSE(repainted) << "at " << step.at;
        }
      }
    }
  }
}

// A picture is mostly clear space around its ink (a sprite sheet's cell, a puff of smoke): a
// move repaints around the ink only, the window onto a sheet included, and a change of its
// pixels that moves the ink is still repainted where the ink was and where it is.
TEST(Repaint, APictureRepaintsAroundItsInkOnly) {
  auto sheet = std::make_shared<BitmapData>(40, 40, true, 0x00000000);
  sheet->fillRect(Rectangle(24, 6, 4, 4), 0xFFAA2200);
  struct Case {
    const char* name;
    std::optional<Rectangle> window;
  };
  for (const Case& c : {Case{"whole picture", std::nullopt},
                        Case{"window onto the sheet", Rectangle(20, 0, 20, 20)},
                        Case{"fractional window", Rectangle(19.5, 0.25, 20, 20)}}) {
    SCOPED_TRACE(c.name);
    Scene scene;
    auto picture = std::make_shared<Bitmap>(sheet);
    picture->setScrollRect(c.window);
    picture->setX(30);
    picture->setY(20);
    scene.stage->addChild(picture);
    Compositor compositor;
    Surface target;
    compositor.renderStageChanges(*scene.stage, scene.overlay.get(), target.s);
    picture->setX(31.5);
    long area = 0;
    for (const auto& r : compositor.renderStageChanges(*scene.stage, scene.overlay.get(), target.s))
      area += long(r.width) * r.height;
    EXPECT_GT(area, 0);
    EXPECT_LT(area, 12 * 12) << "the clear space around the ink is repainted too";
    EXPECT_EQ(pixels(target.s), whole(scene));

    sheet->fillRect(Rectangle(24, 6, 4, 4), 0x00000000);
    sheet->fillRect(Rectangle(30, 12, 4, 4), 0xFF0022AA);
    compositor.renderStageChanges(*scene.stage, scene.overlay.get(), target.s);
    EXPECT_EQ(pixels(target.s), whole(scene));
    sheet->fillRect(Rectangle(30, 12, 4, 4), 0x00000000);
    sheet->fillRect(Rectangle(24, 6, 4, 4), 0xFFAA2200);
  }
}
