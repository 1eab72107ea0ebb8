// Composes a busy 700x600 stage as a round shows it: a full-stage background, 60 bitmaps and 20
// text fields. The bitmaps: 12 dishes (150x150 windows on a strip, smoothed, some tinted, some
// faded), 23 props and patron parts, 25 particles (windows on sheets, turning, fading). A moving
// frame changes positions, turns and tints every frame as a round does; a steady frame changes
// nothing.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "rt/display.h"
#include "rt/render.h"

namespace {

using namespace rt;

// A sheet of `frames` round blobs of `size` px in one row.
std::shared_ptr<BitmapData> sheet(int size, int frames, uint32_t colour) {
  auto d = std::make_shared<BitmapData>(size * frames, size, true, 0);
  cairo_t* cr = cairo_create(d->surface());
  for (int i = 0; i < frames; ++i) {
    cairo_set_source_rgba(cr, ((colour >> 16) & 255) / 255.0, ((colour >> 8) & 255) / 255.0,
                          (colour & 255) / 255.0, 0.6 + 0.4 * i / frames);
    cairo_arc(cr, i * size + size / 2.0, size / 2.0, size / 2.0 - 1 - i % 3, 0, 2 * M_PI);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  d->markDirty();
  return d;
}

struct Scene {
  std::shared_ptr<Stage> stage = std::make_shared<Stage>(700, 600);
  std::vector<std::shared_ptr<Bitmap>> particles, dishes, tinted;
  Compositor compositor;
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 700, 600);
  int frame = 0;

  Scene() {
    stage->color = 0x202020;
    auto wall = std::make_shared<BitmapData>(700, 600, false, 0xFF8D6E63);
    for (int i = 0; i < 14; ++i) wall->fillRect(Rectangle(i * 50, 0, 25, 600), 0xFF795548);
    stage->addChild(std::make_shared<Bitmap>(wall));

    // Patrons and props: 23 bitmaps at whole pixels.
    for (int i = 0; i < 23; ++i) {
      auto b = std::make_shared<Bitmap>(sheet(40 + (i % 4) * 20, 1, 0xFFFFCC80));
      b->setX(20 + (i * 29) % 640);
      b->setY(120 + (i % 3) * 50);
      stage->addChild(b);
    }
    // Dishes on the belt: 150x150 windows on a 900x150 strip; a third tinted, a third faded.
    auto strip = sheet(150, 6, 0xFFD84315);
    for (int i = 0; i < 12; ++i) {
      auto holder = std::make_shared<Sprite>();
      auto b = std::make_shared<Bitmap>(strip, PixelSnapping::Auto, true);
      b->setScrollRect(Rectangle((i % 6) * 150, 0, 150, 150));
      b->setX(-75);
      b->setY(-100);
      holder->addChild(b);
      holder->setX(60 + i * 55.5);
      holder->setY(420);
      if (i % 3 == 1) tinted.push_back(b);
      if (i % 3 == 2) b->setAlpha(0.6);
      stage->addChild(holder);
      dishes.push_back(b);
    }
    // 25 particles: smoke 60, food bits 30, coins 42; turning, fading, nearest (pool bitmaps).
    auto smoke = sheet(60, 16, 0xFF9E9E9E), bits = sheet(30, 9, 0xFF8BC34A),
         coins = sheet(42, 8, 0xFFFFC107);
    for (int i = 0; i < 25; ++i) {
      const auto& s = i % 5 < 2 ? smoke : i % 5 < 4 ? bits : coins;
      const int size = s->height();
      auto b = std::make_shared<Bitmap>(s);
      b->setScrollRect(Rectangle((i % 8) * size, 0, size, size));
      b->setX(100 + (i * 97) % 500);
      b->setY(60 + (i * 53) % 400);
      b->setAlpha(0.3 + (i % 7) * 0.1);
      stage->addChild(b);
      particles.push_back(b);
    }
    // 20 text fields: money, wage, names, orders, the imp's speech.
    for (int i = 0; i < 20; ++i) {
      TextFormat fmt;
      fmt.size = 12 + (i % 4) * 4;
      fmt.bold = i % 2 == 0;
      fmt.color = 0x101010 + i * 0x0A0000;
      fmt.align = i % 3 == 0 ? TextAlign::Center : TextAlign::Left;
      auto t = std::make_shared<TextField>(150, 50, fmt);
      t->setWordWrap(true);
      t->setText(i % 2 ? "$" + std::to_string(12 + i) + ".50"
                       : "A grilled sock with gravy, it\u2019s hot");
      t->setX(10 + (i % 4) * 170);
      t->setY(10 + (i / 4) * 110);
      stage->addChild(t);
    }
  }
  ~Scene() { cairo_surface_destroy(target); }

  void move() {
    ++frame;
    const double step = frame % 2 ? 1 : -1;
    for (size_t i = 0; i < particles.size(); ++i) {
      particles[i]->setRotation(std::fmod(frame * 7.0 + i * 13, 360));
      particles[i]->setY(particles[i]->y() + 0.7 * step);
    }
    for (auto& b : dishes) b->parent()->setX(b->parent()->x() + 1.5 * step);
    // Tints fade by 5 a frame, as a dish cools after a punch.
    for (auto& b : tinted)
      b->setColorTransform(ColorTransform(1, 1, 1, 1, 255 - (frame * 5) % 255));
  }
};

void BM_ComposeMovingFrame(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    scene.move();
    scene.compositor.renderStage(*scene.stage, scene.target);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ComposeMovingFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_ComposeSteadyFrame(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    scene.compositor.renderStage(*scene.stage, scene.target);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ComposeSteadyFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
