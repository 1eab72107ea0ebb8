#include "particleSystem/ParticleConfig.h"

#include "utils/Math2.h"

namespace particleSystem {

ParticleConfig& ParticleConfig::velX(double v, double max) {
  _p->vx = std::isnan(max) ? v : utils::Math2::randNum(v, max);
  return *this;
}

ParticleConfig& ParticleConfig::velY(double v, double max) {
  _p->vy = std::isnan(max) ? v : utils::Math2::randNum(v, max);
  return *this;
}

ParticleConfig& ParticleConfig::gravity(double g) {
  _p->accelY += g;
  return *this;
}

ParticleConfig& ParticleConfig::gravitate(int x, int y) {
  _p->gravTo = rt::Point(x, y);
  return *this;
}

ParticleConfig& ParticleConfig::fade() {
  _p->fade = true;
  return *this;
}

ParticleConfig& ParticleConfig::rotate(double degrees) {
  _p->torque = degrees;
  return *this;
}

ParticleConfig& ParticleConfig::ttl(double seconds) {
  _p->ttl = seconds;
  return *this;
}

}  // namespace particleSystem
