// The fluent configuration of one particle: each setter changes the particle and answers the
// same configuration object, which stays with the particle for every use.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

namespace particleSystem {

class Particle;

class ParticleConfig {
 public:
  static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

  explicit ParticleConfig(Particle& p) : _p(&p) {}
  ParticleConfig(const ParticleConfig&) = delete;
  ParticleConfig& operator=(const ParticleConfig&) = delete;

  ParticleConfig& color(uint32_t color);
  ParticleConfig& fade();
  ParticleConfig& frameDuration(double seconds, bool unused = false);
  ParticleConfig& loop();
  ParticleConfig& alpha(double a, double max = NaN);
  ParticleConfig& ttl(double seconds);
  ParticleConfig& angVel(double v, double max = NaN);
  ParticleConfig& gravity(double g = 1);
  ParticleConfig& gravitate(int32_t x, int32_t y);
  ParticleConfig& accelXY(double ax, double ay);
  ParticleConfig& velX(double v, double max = NaN);
  ParticleConfig& velY(double v, double max = NaN);
  ParticleConfig& invertX(bool b = true);
  ParticleConfig& invertY(bool b = true);
  ParticleConfig& damp(double d);
  ParticleConfig& layerID(const std::string& id = "MAIN");
  ParticleConfig& rotate(double degrees);

 private:
  Particle* _p;  // the particle that owns this configuration
};

}  // namespace particleSystem
