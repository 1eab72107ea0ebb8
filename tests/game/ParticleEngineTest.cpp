// The particle engine: at most 25 live particles with the newest taken over, age and fade on the
// frame clock, motion integrated velocity first, homing coins counted until the last one
// flying to the imp is gone, and a particle's reset when it is used again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "EngineWorld.h"
#include "data/ImageAssets.h"
#include "particleSystem/ParticleEngine.h"
#include "rendering/Animation.h"

namespace {

using data::ImageAssets;
using particleSystem::Particle;
using particleSystem::ParticleEngine;

std::vector<Particle*> live(const ParticleEngine& engine) {
  std::vector<Particle*> out;
  for (auto* n = engine.visibleParticles().first().get(); n; n = n->next.get())
    out.push_back(n->data.get());
  return out;
}

std::shared_ptr<rt::BitmapData> strip(int frames, int size = 10) {
  return std::make_shared<rt::BitmapData>(frames * size, size, true, 0);
}

class ParticleEngineTest : public ::testing::Test {
 protected:
  gametest::EngineWorld w;
  ParticleEngine& engine = w.engine();
};

TEST_F(ParticleEngineTest, TheNewestIsTakenOverWhenAllAreLive) {
  std::vector<Particle*> started;
  for (int i = 0; i < 25; ++i) {
    engine.addAnim(i, 0, strip(1)).velX(i);
    started.push_back(live(engine).back());
  }
  EXPECT_EQ(engine.unusedParticles().length(), 0u);
  auto picture = strip(1);
  auto& config = engine.addAnim(100, 50, picture).velX(-7);
  auto now = live(engine);
  ASSERT_EQ(now.size(), 25u);
  // The 25th particle now shows the 26th call's picture and motion; the rest are untouched.
  EXPECT_EQ(now.back(), started.back());
  EXPECT_EQ(&config, &now.back()->config);
  EXPECT_EQ(now.back()->anim->pixels, picture);
  EXPECT_EQ(now.back()->x, 100);
  EXPECT_EQ(now.back()->vx, -7);
  EXPECT_EQ(now.front()->vx, 0);
  EXPECT_EQ(now[23]->vx, 23);
}

TEST_F(ParticleEngineTest, SmokeFromTheGameFillsTheCapAndLivesTenSeconds) {
  for (int i = 0; i < 30; ++i) G::createSmoke(330, 110, 1);
  ASSERT_EQ(engine.visibleParticles().length(), 25u);
  Particle& puff = *engine.visibleParticles().first()->data;
  EXPECT_EQ(puff.ttl, 10);
  EXPECT_FALSE(puff.fade);
  EXPECT_EQ(puff.accelY, -200);
  EXPECT_EQ(puff.anim->currentSequence()->frames.size(), 16u);
  EXPECT_EQ(puff.anim->rect.width, 60);
}

TEST_F(ParticleEngineTest, AgeKillsOnTheUpdateThatReachesTheTimeToLive) {
  engine.addAnim(0, 0, strip(1)).ttl(0.5);
  int updates = 0;
  while (engine.visibleParticles().length() > 0 && updates < 100) {
    w.frame();
    ++updates;
  }
  EXPECT_EQ(updates, 23);
  EXPECT_EQ(engine.unusedParticles().length(), 25u);
}

TEST_F(ParticleEngineTest, MotionAndFadeOnTheFrameClock) {
  auto& config = engine.addAnim(10, 20, strip(1));
  config.velX(30).gravity(1500).fade().rotate(4);
  Particle& p = *live(engine).front();
  w.frame(100);
  // Velocity first, then position with the new velocity.
  EXPECT_DOUBLE_EQ(p.vy, 150);
  EXPECT_DOUBLE_EQ(p.y, 35);
  EXPECT_DOUBLE_EQ(p.x, 13);
  EXPECT_EQ(p.rotation, 4);  // per update, not per second
  for (int i = 1; i < 25; ++i) w.frame(100);
  EXPECT_NEAR(p.time, 2.5, 1e-9);
  EXPECT_NEAR(p.alpha, 0.75, 1e-9);
  // gravity adds; without an argument it adds 1.
  config.gravity().gravity(400);
  EXPECT_DOUBLE_EQ(p.accelY, 1901);
}

TEST_F(ParticleEngineTest, RandomVelocitiesHaveThreeDecimals) {
  w.world.script({0.1234567});
  auto& config = engine.addAnim(0, 0, strip(1)).velX(-250, 250).velY(100);
  (void)config;
  Particle& p = *live(engine).front();
  EXPECT_DOUBLE_EQ(p.vx, -188.272);
  EXPECT_EQ(p.vy, 100);
}

TEST_F(ParticleEngineTest, RepeatOneHoldsTheLastFrameAndAboveOneLoops) {
  engine.addAnim(0, 0, strip(3), std::string("0-2"), 1);
  engine.addAnim(0, 0, strip(3), std::string("0-2"), 2);
  auto ps = live(engine);
  std::vector<int32_t> once, looped;
  for (int i = 0; i < 5; ++i) {
    w.frame(25);
    once.push_back(ps[0]->anim->frame());
    looped.push_back(ps[1]->anim->frame());
  }
  EXPECT_EQ(once, (std::vector<int32_t>{1, 2, 2, 2, 2}));
  EXPECT_EQ(looped, (std::vector<int32_t>{1, 2, 0, 1, 2}));

  // A one-frame sequence with a repeat shows its frame for a second, not looping.
  engine.addAnim(0, 0, strip(3), 2, 5);
  EXPECT_EQ(live(engine).back()->anim->currentSequence()->frameDuration, 1);
  EXPECT_FALSE(live(engine).back()->anim->currentSequence()->loop);
}

TEST_F(ParticleEngineTest, ALongPauseAgesEveryoneAtOnceButAnimatesOneFrame) {
  engine.addAnim(0, 0, strip(4), std::string("0-3"), 1).ttl(1.5).velX(10);
  engine.addAnim(0, 0, strip(4), std::string("0-3"), 1).ttl(3).velX(10);
  Particle& survivor = *live(engine).back();
  w.frame(2000);
  ASSERT_EQ(live(engine).size(), 1u);
  EXPECT_EQ(live(engine).front(), &survivor);
  EXPECT_DOUBLE_EQ(survivor.x, 20);
  EXPECT_EQ(survivor.anim->frame(), 1);
}

TEST_F(ParticleEngineTest, AParticleUsedAgainStartsFresh) {
  engine.addAnim(5, 5, strip(1)).velX(9).fade().gravitate(1, 1).layerID("MAIN").ttl(0.01);
  Particle* p = live(engine).front();
  w.frame();
  ASSERT_EQ(engine.visibleParticles().length(), 0u);
  engine.addAnim(0, 0, strip(1));
  ASSERT_EQ(live(engine).front(), p);  // the waiting list is last in, first out
  EXPECT_EQ(p->alpha, 1);
  EXPECT_EQ(p->ttl, 10);
  EXPECT_EQ(p->vx, 0);
  EXPECT_FALSE(p->fade);
  EXPECT_FALSE(p->gravTo);
  EXPECT_EQ(p->layerID, "FX");
  EXPECT_EQ(p->time, 0);
}

// A delivered dish throws a bit every few frames: a particle used again shows its new picture
// in the animation of its last use, made over, unless something else still holds that one.
TEST_F(ParticleEngineTest, AParticleUsedAgainMakesItsAnimationOver) {
  for (int i = 0; i < 25; ++i) engine.addAnim(0, 0, strip(4)).ttl(0.01);
  std::vector<rendering::Animation*> animations;
  for (Particle* p : live(engine)) animations.push_back(p->anim.get());
  w.frame();
  ASSERT_EQ(engine.visibleParticles().length(), 0u);

  auto picture = strip(3, 20);
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 25; ++i) engine.addAnim(0, 0, picture, i % 3).ttl(0.01);
    for (Particle* p : live(engine)) {
      EXPECT_NE(std::find(animations.begin(), animations.end(), p->anim.get()), animations.end());
      EXPECT_EQ(p->anim->pixels, picture);
      EXPECT_EQ(p->anim->rect.width, 20);
      ASSERT_NE(p->anim->currentSequence(), nullptr);
      EXPECT_EQ(p->anim->currentSequence()->frames.size(), 1u);
    }
    w.frame();
  }
  EXPECT_EQ(engine.unusedParticles().length(), 25u);

  // An animation someone still holds is left as it is; the particle gets a new one.
  engine.addAnim(0, 0, picture, 1).ttl(0.01);
  std::shared_ptr<rendering::Animation> held = live(engine).front()->anim;
  w.frame();
  engine.addAnim(0, 0, strip(4), 2);
  EXPECT_NE(live(engine).front()->anim, held);
  EXPECT_EQ(held->pixels, picture);
  EXPECT_EQ(held->frame(), 1);
}

// Counts the moments the imp is told that no coin is flying to it any more.
class CountingEngine : public ParticleEngine {
 public:
  int suckEnds = 0;

 protected:
  void suckersGone() override { ++suckEnds; }
};

TEST_F(ParticleEngineTest, TheImpHearsOnceWhenTheLastCoinArrives) {
  CountingEngine coins;
  w.world.script(std::vector<double>(2000, 0.5));  // homing pull of exactly 1 per update
  coins.addAnim(400, 300, strip(1)).gravitate(460, 122);
  coins.addAnim(430, 200, strip(1)).gravitate(460, 122);
  coins.addAnim(-300, 600, strip(1)).gravitate(300, 100);  // far off: it arrives last
  auto step = [&] {
    w.clockStep(1000.0 / 45);
    coins.update();
  };
  std::vector<int32_t> counted;
  while (coins.visibleParticles().length() > 1 && counted.size() < 500) {
    step();
    counted.push_back(coins.impSuckers());
  }
  ASSERT_LT(counted.size(), 500u);
  ASSERT_EQ(coins.visibleParticles().first()->data->gravTo->x, 300);
  // Both coins count while they fly; a coin is still counted in the update it arrives in, so
  // the imp hears nothing yet; the particle homing to x 300 never counts.
  EXPECT_EQ(counted.front(), 2);
  EXPECT_EQ(counted.back(), 1);
  EXPECT_EQ(coins.suckEnds, 0);
  step();
  EXPECT_EQ(coins.impSuckers(), 0);
  EXPECT_EQ(coins.suckEnds, 1);
  for (int i = 0; i < 5; ++i) step();
  EXPECT_EQ(coins.suckEnds, 1);
}

}  // namespace
