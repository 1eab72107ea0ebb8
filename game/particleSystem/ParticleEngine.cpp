#include "particleSystem/ParticleEngine.h"

#include <cmath>

#include "G.h"
#include "entities/Imp.h"
#include "rendering/Screen.h"
#include "rt/display.h"
#include "utils/Math2.h"
#include "utils/Time.h"

namespace particleSystem {

using utils::Math2;

ParticleEngine::ParticleEngine() = default;

Particle& ParticleEngine::begin(double x, double y, double repeat) {
  // With all particles live, the pool takes back the newest one and hands it out again. Its
  // bitmap goes back first, as for a killed particle, so the new use starts unrotated and on top.
  if (_pool.free.empty() && !_pool.used.empty())
    if (auto* screen = G::screen()) screen->freeGfx(*_pool.used.last()->data);
  auto particle = _pool.acquire();
  particle->x = x;
  particle->y = y;
  particle->animRepeat = repeat;
  return *particle;
}

ParticleConfig& ParticleEngine::finish(Particle& p, const rendering::FrameList& frames,
                                       int32_t frameTicks) {
  p.anim->addSequence("particleAnim", frames, frameTicks, false);
  p.anim->play("particleAnim", 0, false);
  p._adjustAnimSeq();
  return p.config;
}

ParticleConfig& ParticleEngine::addAnim(double x, double y, const data::ImageAssetClass* image,
                                        const rendering::FrameList& frames, double repeat,
                                        int32_t frameW, int32_t frameH, int32_t frameTicks) {
  Particle& p = begin(x, y, repeat);
  p.anim = animationFor(p, image, frameW, frameH, nullptr);
  return finish(p, frames, frameTicks);
}

ParticleConfig& ParticleEngine::addAnim(double x, double y, std::shared_ptr<rt::BitmapData> image,
                                        const rendering::FrameList& frames, double repeat, int32_t,
                                        int32_t, int32_t frameTicks) {
  Particle& p = begin(x, y, repeat);
  // A picture is cut in square frames of its height; the frame size given is not used.
  p.anim = animationFor(p, nullptr, 0, 0, std::move(image));
  return finish(p, frames, frameTicks);
}

std::shared_ptr<rendering::Animation> ParticleEngine::animationFor(
    Particle& p, const data::ImageAssetClass* image, int32_t frameW, int32_t frameH,
    std::shared_ptr<rt::BitmapData> picture) {
  auto anim = std::move(p._lastAnim);
  if (!anim || anim.use_count() > 1)
    return std::make_shared<rendering::Animation>(image, frameW, frameH, std::move(picture));
  anim->reuse(image, frameW, frameH, std::move(picture));
  return anim;
}

ParticleConfig& ParticleEngine::addPixel(double x, double y) {
  Particle& p = begin(x, y, 0);  // a repeat of 0 is the reset value
  p.pixel = std::make_shared<rt::BitmapData>(1, 1, false, 0xFFFFFFFF);
  return p.config;
}

void ParticleEngine::killParticle(const std::shared_ptr<Particle>& particle) {
  // Held here: the release below must not be the particle's last owner while it is ended.
  auto keep = particle;
  _pool.release(keep);
  keep->onDestroy();
  if (auto* screen = G::screen()) screen->freeGfx(*keep);
}

void ParticleEngine::update() {
  const double dt = utils::Time::elapsed();
  int32_t count = 0;
  auto* node = _pool.used.first().get();
  while (node) {
    // Taken first: killing the particle unlinks its node.
    auto* next = node->next.get();
    const std::shared_ptr<Particle>& particle = node->data;
    Particle& p = *particle;
    node = next;

    if (p.firstFrame) {
      p.onCreate();
      p.firstFrame = false;
    }
    p.time += dt;
    if (p.time >= p.ttl) {
      killParticle(particle);
      continue;
    }
    p.vx += p.accelX * dt;
    p.vy += p.accelY * dt;
    p.x += p.vx * dt * p.invx;
    p.y += p.vy * dt * p.invy;
    if (p.damp != 0 && !std::isnan(p.damp)) {
      p.vx = Math2::dampen(p.vx, p.damp, dt);
      p.vy = Math2::dampen(p.vy, p.damp, dt);
    }
    if (p.fade) p.alpha = p.baseAlpha * (1 - p.time / p.ttl);
    if (p.torque != 0 && !std::isnan(p.torque)) p.rotation += p.torque;
    if (p.gravTo) {
      double pull = Math2::randNum(0.5, 1.5);
      p.gravToC += pull;
      if (p.gravToC > 99) p.gravToC = 99;
      p.accelX *= 0.97;
      p.accelY *= 0.95;
      p.vx += (p.gravTo->x - p.x) / (100 - p.gravToC);
      p.vy += (p.gravTo->y - p.y) / (100 - p.gravToC);
      p.vx *= 0.95;
      p.vy *= 0.95;
      if (p.gravTo->x == IMP_X) ++count;
      if (std::abs(p.x - p.gravTo->x) < 2 && std::abs(p.y - p.gravTo->y) < 2) {
        killParticle(particle);
        continue;
      }
    }
    if (!p.anim) continue;
    if (p.angVel != 0 && !std::isnan(p.angVel)) p.angle += p.angVel * dt;
    p.anim->update();
  }
  if (count == 0 && _impSuckersPrev > 0) suckersGone();
  _impSuckersPrev = count;
}

void ParticleEngine::suckersGone() {
  if (auto* imp = G::imp()) imp->endSuck();
}

}  // namespace particleSystem
