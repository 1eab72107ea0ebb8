// The bitmap renderer: each drawn particle keeps one pooled bitmap placed at its frame, given
// back at alpha 0 or when the particle ends; entities are culled with a 5-pixel margin; the
// camera eases toward its target and stays inside its bounds; layers and their containers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineWorld.h"
#include "entities/VisibleEntity.h"
#include "particleSystem/ParticleEngine.h"
#include "rendering/Animation.h"
#include "rendering/Layer.h"

namespace {

using particleSystem::Particle;

std::shared_ptr<rt::BitmapData> strip(int frames, int size) {
  return std::make_shared<rt::BitmapData>(frames * size, size, true, 0);
}

class ScreenBitmapTest : public ::testing::Test {
 protected:
  Particle& newest() { return *w.engine().visibleParticles().last()->data; }
  std::shared_ptr<rt::Bitmap> bitmapOf(const void* item) { return w.screen->bitmapOf(item); }
  std::shared_ptr<rt::Sprite> fx() { return w.screen->layerSprite("FX"); }

  gametest::EngineWorld w;
};

TEST_F(ScreenBitmapTest, AParticleKeepsItsBitmapAtItsFrame) {
  auto& engine = w.engine();
  engine.addAnim(100.6, 50.2, strip(16, 60), std::string("0-15"));
  Particle& puff = newest();
  w.screen->draw();
  auto bitmap = bitmapOf(&puff);
  ASSERT_NE(bitmap, nullptr);
  // Centred on the particle: minus half a 60-pixel frame.
  EXPECT_DOUBLE_EQ(bitmap->x(), 70.6);
  EXPECT_DOUBLE_EQ(bitmap->y(), 20.2);
  EXPECT_EQ(bitmap->bitmapData(), puff.anim->pixels);
  EXPECT_EQ(bitmap->scrollRect(), puff.anim->rect);
  EXPECT_EQ(bitmap->parent(), fx().get());

  w.frame(25);
  EXPECT_EQ(bitmapOf(&puff), bitmap);
  EXPECT_EQ(bitmap->scrollRect()->x, 60);  // the next frame of the sheet
  EXPECT_EQ(fx()->numChildren(), 1);
}

TEST_F(ScreenBitmapTest, TwentyFiveParticlesNeverGrowThePool) {
  auto& engine = w.engine();
  for (int frame = 0; frame < 10; ++frame) {
    for (int i = 0; i < 8; ++i) engine.addAnim(10 * i, 300, strip(9, 30), i).ttl(0.5);
    w.frame();
  }
  EXPECT_EQ(engine.visibleParticles().length(), 25u);
  EXPECT_EQ(w.screen->pool()->getInfo(), "[total=50, used=25, free=25]");
  EXPECT_EQ(fx()->numChildren(), 25);
  // Stacked in the order the particles got their bitmaps.
  std::vector<const rt::DisplayObject*> order;
  for (auto* n = engine.visibleParticles().first().get(); n; n = n->next.get())
    order.push_back(bitmapOf(n->data.get()).get());
  for (int i = 0; i < fx()->numChildren(); ++i) EXPECT_EQ(fx()->getChildAt(i).get(), order[i]);

  // Once every particle has ended, every bitmap is back.
  for (int i = 0; i < 30; ++i) w.frame();
  EXPECT_EQ(w.screen->pool()->getInfo(), "[total=50, used=0, free=50]");
  EXPECT_EQ(fx()->numChildren(), 0);
}

TEST_F(ScreenBitmapTest, RotationOnlyWithTorque) {
  auto& engine = w.engine();
  engine.addAnim(0, 0, strip(1, 30));
  Particle& still = newest();
  still.rotation = 33;
  engine.addAnim(0, 0, strip(1, 30)).rotate(5);
  Particle& spinning = newest();
  w.frame();
  w.frame();
  EXPECT_EQ(bitmapOf(&still)->rotation(), 0);
  EXPECT_EQ(bitmapOf(&spinning)->rotation(), 10);
}

TEST_F(ScreenBitmapTest, AlphaZeroGivesTheBitmapBackAndTheNextParticleMayGetIt) {
  auto& engine = w.engine();
  engine.addAnim(0, 0, strip(1, 30)).rotate(45);
  Particle& first = newest();
  w.frame();
  auto bitmap = bitmapOf(&first);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->rotation(), 45);

  engine.addAnim(0, 0, strip(1, 30)).alpha(0).fade().rotate(45);
  Particle& faded = newest();
  first.alpha = 0;
  w.frame();
  EXPECT_EQ(faded.alpha, 0);
  EXPECT_EQ(bitmapOf(&first), nullptr);
  EXPECT_EQ(bitmapOf(&faded), nullptr);
  EXPECT_EQ(bitmap->rotation(), 0);
  EXPECT_EQ(bitmap->parent(), nullptr);

  engine.addAnim(0, 0, strip(1, 30));
  w.screen->draw();
  EXPECT_EQ(bitmapOf(&newest()), bitmap);
}

TEST_F(ScreenBitmapTest, OnlyTheParticlesOfFXAreDrawn) {
  w.engine().addAnim(0, 0, strip(1, 30)).layerID();
  Particle& hidden = newest();
  EXPECT_EQ(hidden.layerID, "MAIN");
  w.frame();
  w.frame();
  EXPECT_EQ(bitmapOf(&hidden), nullptr);
  EXPECT_GT(hidden.time, 0);  // it still ages
}

TEST_F(ScreenBitmapTest, EntitiesAreCulledWithAFivePixelMargin) {
  auto entity = std::make_shared<entities::VisibleEntity>();
  entity->gfx = std::make_shared<rendering::Animation>(nullptr, 30, 30, strip(1, 30));
  w.state->visibleEntities.push_back(entity);
  struct Row {
    double x;  // the entity's position; its left edge is 15 further left
    bool shown;
  };
  // Left edge at -34 (4 pixels of margin left) is on screen, at -35 off; likewise at 704 and
  // 705 on the right.
  const Row rows[] = {{100, true}, {-19, true},  {-20, false}, {-19, true},
                      {719, true}, {720, false}, {100, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.x);
    entity->pos = rt::Point(r.x, 300);
    w.screen->draw();
    auto bitmap = bitmapOf(entity.get());
    EXPECT_EQ(bitmap != nullptr, r.shown);
    EXPECT_EQ(entity->onScreen, r.shown);
    if (bitmap) {
      EXPECT_EQ(bitmap->x(), r.x - 15);
    }
  }
  EXPECT_EQ(w.screen->pool()->used.length(), 1u);

  // A rotating entity turns in steps of 360 / 8 degrees.
  entity->pos = rt::Point(100, 100);
  entity->rotates = true;
  entity->angle = 1.0;  // 57.3 + 90 degrees: three whole steps of 45
  w.screen->draw();
  EXPECT_EQ(bitmapOf(entity.get())->rotation(), 135);
}

TEST_F(ScreenBitmapTest, CameraEasesBackAndStaysInItsBounds) {
  w.screen->init(1400, 1200);
  w.screen->moveCamTo(100, 50);
  std::vector<double> xs, ys;
  for (int i = 0; i < 3; ++i) {
    w.screen->draw();
    xs.push_back(w.screen->camera().x);
    ys.push_back(w.screen->camera().y);
  }
  EXPECT_DOUBLE_EQ(xs[0], 90);
  EXPECT_DOUBLE_EQ(xs[1], 81);
  EXPECT_DOUBLE_EQ(ys[0], 45);
  EXPECT_NEAR(xs[2], 72.9, 1e-12);

  struct Row {
    rt::Rectangle in;
    double x, y;
  };
  // Bounds (0, 0, 1400, 1200). The left and top tests win even when the rectangle then
  // overhangs the other side.
  const Row rows[] = {
      {{-10, 5, 100, 100}, 0, 5},
      {{-10, -5, 1500, 1300}, 0, 0},
      {{1350, 1150, 100, 100}, 1300, 1100},
      {{20, 30, 100, 100}, 20, 30},
  };
  for (const Row& r : rows) {
    rt::Rectangle rect = r.in;
    w.screen->enforceCamBounds(rect);
    EXPECT_EQ(rect.x, r.x);
    EXPECT_EQ(rect.y, r.y);
  }
}

TEST_F(ScreenBitmapTest, LayersAndTheirContainers) {
  auto& s = *w.screen;
  ASSERT_EQ(s.layers->size(), 1u);
  rendering::Layer* first = s.getLayer("FX");
  EXPECT_EQ(first->width, 700);
  EXPECT_EQ(first->height, 600);
  EXPECT_TRUE(first->streamed);
  auto firstSprite = s.layerSprite("FX");
  s.addLayer("FX", 20, 10);
  EXPECT_EQ(s.layers->size(), 2u);
  EXPECT_EQ(s.getLayer("FX"), first);
  EXPECT_NE(s.layerSprite("FX"), firstSprite);
  EXPECT_EQ(s.sprite()->numChildren(), 2);
  EXPECT_EQ(s.getLayer("NONE"), nullptr);

  // An entity's layer: added, found by id, removed.
  auto entity = std::make_shared<entities::VisibleEntity>();
  entity->id = "e1";
  s.addLayer("OWN");
  s.addToLayer("OWN", entity);
  EXPECT_EQ(entity->layerID, "OWN");
  const std::string id = "e1";
  EXPECT_EQ(s.getLayer("OWN")->findEntity(&id), entity);
  EXPECT_EQ(s.getLayer("OWN")->findEntity(nullptr), nullptr);
  s.removeFromLayer("OWN", std::make_shared<entities::VisibleEntity>());
  EXPECT_EQ(s.getLayer("OWN")->entities()->size(), 1u);
  s.removeFromLayer("OWN", entity);
  EXPECT_TRUE(s.getLayer("OWN")->entities()->empty());

  // Clearing drops the layers and every child; a second clear is harmless.
  s.clear();
  EXPECT_FALSE(s.layers.has_value());
  EXPECT_EQ(s.sprite()->numChildren(), 0);
  s.clear();
  rendering::ScreenBitmap fresh(w.world.stage());
  fresh.clear();
  fresh.draw();
}

}  // namespace
