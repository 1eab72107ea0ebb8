// One pooled particle: a picture (an animation or a pixel) with motion, age and opacity. The pool
// resets it on every acquisition.
#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "particleSystem/ParticleConfig.h"
#include "rt/geom.h"
#include "utils/IPoolObject.h"

namespace rt {
class BitmapData;
}
namespace rendering {
class Animation;
}

namespace particleSystem {

class Particle : public utils::IPoolObject {
 public:
  static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

  Particle() : config(*this) {}
  Particle(const Particle&) = delete;
  Particle& operator=(const Particle&) = delete;

  // Restarts the animation with the repeat setting: once and hold, or loop.
  virtual void _adjustAnimSeq();
  bool isAnim() const { return anim != nullptr; }
  bool isPixel() const { return anim == nullptr && !text; }

  void onAcquire() override;
  void onRelease() override {}
  void onCreate() override {}
  void onDestroy() override;

  ParticleConfig config;
  std::shared_ptr<rt::BitmapData> pixel;
  double x = NaN;
  double y = NaN;
  bool firstFrame = false;
  std::shared_ptr<rendering::Animation> anim;
  double animRepeat = NaN;
  std::optional<std::string> text;
  double torque = NaN;  // degrees added to rotation per update
  std::string layerID = "FX";
  double ttl = NaN;   // seconds
  double time = NaN;  // age, seconds
  double vx = NaN;    // pixels per second
  double vy = NaN;
  double damp = NaN;
  double invx = NaN;
  double invy = NaN;
  double angVel = NaN;
  double angle = NaN;
  bool fade = false;
  double alpha = NaN;
  double baseAlpha = NaN;
  double accelX = NaN;  // pixels per second squared
  double accelY = NaN;
  std::optional<rt::Point> gravTo;  // homing point
  double gravToC = NaN;
  double rotation = 0;  // degrees

 private:
  friend class ParticleEngine;
  // The animation of the particle's last use, made over for its next one when nothing else
  // holds it: a delivered dish throws bits every few frames and each would otherwise cost a new
  // animation with its sequence and frame list.
  std::shared_ptr<rendering::Animation> _lastAnim;
};

}  // namespace particleSystem
