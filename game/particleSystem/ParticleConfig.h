// The fluent configuration of one particle: each setter changes the particle and answers the
// same configuration.
#pragma once

#include <cmath>
#include <limits>
#include <optional>

#include "rt/geom.h"

namespace particleSystem {

struct ParticleMotion {
  double vx = 0, vy = 0, accelY = 0, ttl = 10, torque = 0;
  bool fade = false;
  std::optional<rt::Point> gravTo;
};

class ParticleConfig {
 public:
  explicit ParticleConfig(ParticleMotion& p) : _p(&p) {}
  ParticleConfig& velX(double v, double max = std::numeric_limits<double>::quiet_NaN());
  ParticleConfig& velY(double v, double max = std::numeric_limits<double>::quiet_NaN());
  ParticleConfig& gravity(double g = 1);
  ParticleConfig& gravitate(int x, int y);
  ParticleConfig& fade();
  ParticleConfig& rotate(double degrees);
  ParticleConfig& ttl(double seconds);

 private:
  ParticleMotion* _p;
};

}  // namespace particleSystem
