/*
 * Writes each setting straight into the particle and returns itself for chaining. Some setters
 * also change or restart the particle's current sequence, so the order of calls matters:
 * frameDuration() and ttl(), for instance, both set the lifetime and the later one wins.
 */
#include "particleSystem/ParticleConfig.h"

#include <cmath>

#include "particleSystem/Particle.h"
#include "rendering/Animation.h"
#include "utils/Math2.h"

namespace particleSystem {

namespace {

// NaN marks a maximum that was not given: velX(5) sets exactly 5, while velX(5, 9) draws a random
// value from the two.
double valueOrRandom(double v, double max) {
  return std::isnan(max) ? v : utils::Math2::randNum(v, max);
}

}  // namespace

ParticleConfig& ParticleConfig::color(uint32_t) {
  return *this;
}

ParticleConfig& ParticleConfig::fade() {
  _p->fade = true;
  return *this;
}

ParticleConfig& ParticleConfig::frameDuration(double seconds, bool) {
  _p->animRepeat = 0;
  if (_p->isAnim()) {
    if (auto* seq = _p->anim->currentSequence()) {
      seq->frameDuration = seconds;
      _p->anim->setFrameTimer(seconds);
      // maxIndex is the number of frames, so the particle lives one frame longer than its
      // pictures: 4 frames of 0.1 s give 0.5 s.
      _p->ttl = (seq->maxIndex + 1) * seconds;
    }
  }
  return *this;
}

ParticleConfig& ParticleConfig::loop() {
  // With a repeat of 0, _adjustAnimSeq() leaves the loop flag alone, so a later ttl() cannot undo
  // the loop.
  _p->animRepeat = 0;
  if (_p->isAnim())
    if (auto* seq = _p->anim->currentSequence()) seq->loop = true;
  return *this;
}

ParticleConfig& ParticleConfig::alpha(double a, double max) {
  _p->baseAlpha = valueOrRandom(a, max);
  return *this;
}

ParticleConfig& ParticleConfig::ttl(double seconds) {
  _p->ttl = seconds;
  // This also restarts the animation at its first frame.
  _p->_adjustAnimSeq();
  return *this;
}

ParticleConfig& ParticleConfig::angVel(double v, double max) {
  _p->angVel = valueOrRandom(v, max);
  return *this;
}

ParticleConfig& ParticleConfig::gravity(double g) {
  // Adds to the acceleration, whereas accelXY() overwrites it and so has to come first when both
  // are used.
  _p->accelY += g;
  return *this;
}

ParticleConfig& ParticleConfig::gravitate(int32_t x, int32_t y) {
  _p->gravTo = rt::Point(x, y);
  return *this;
}

ParticleConfig& ParticleConfig::accelXY(double ax, double ay) {
  _p->accelX = ax;
  _p->accelY = ay;
  return *this;
}

ParticleConfig& ParticleConfig::velX(double v, double max) {
  _p->vx = valueOrRandom(v, max);
  return *this;
}

ParticleConfig& ParticleConfig::velY(double v, double max) {
  _p->vy = valueOrRandom(v, max);
  return *this;
}

ParticleConfig& ParticleConfig::invertX(bool b) {
  // The sign is applied to the movement in ParticleEngine::update(); the velocity itself keeps its
  // own.
  _p->invx = b ? -1 : 1;
  return *this;
}

ParticleConfig& ParticleConfig::invertY(bool b) {
  _p->invy = b ? -1 : 1;
  return *this;
}

ParticleConfig& ParticleConfig::damp(double d) {
  _p->damp = d;
  return *this;
}

ParticleConfig& ParticleConfig::layerID(const std::string& id) {
  _p->layerID = id;
  return *this;
}

ParticleConfig& ParticleConfig::rotate(double degrees) {
  _p->torque = degrees;
  return *this;
}

}  // namespace particleSystem
