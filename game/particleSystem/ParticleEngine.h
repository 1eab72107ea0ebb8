// The round's particles: at most 25 live at once in a pool that, when all are live, takes over
// the one started most recently. Coins homing in on the imp are counted so the imp can be told
// when the last one is gone.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "particleSystem/Particle.h"
#include "particleSystem/ParticleConfig.h"
#include "rendering/Animation.h"
#include "utils/Pool.h"

namespace data {
class ImageAssetClass;
}

namespace particleSystem {

class ParticleEngine {
 public:
  using ParticleList = utils::Pool<Particle>::List;

  static constexpr int32_t MAX_PARTICLES = 500;
  static constexpr uint32_t POOL_SIZE = 25;
  static inline const std::vector<uint32_t> HUES{0xFFFFFF, 0xFFFF00, 0xFF0000, 0x0000FF, 0x00FF00};
  // The x of the point coins home in on when they fly to the imp.
  static constexpr double IMP_X = 460;

  ParticleEngine();
  virtual ~ParticleEngine() = default;
  ParticleEngine(const ParticleEngine&) = delete;
  ParticleEngine& operator=(const ParticleEngine&) = delete;

  // A particle shown as one opaque white pixel.
  virtual ParticleConfig& addPixel(double x, double y);
  // An animated particle from a catalogue class cut in frames of frameW by frameH ...
  virtual ParticleConfig& addAnim(double x, double y, const data::ImageAssetClass* image,
                                  const rendering::FrameList& frames = {}, double repeat = 1,
                                  int32_t frameW = 0, int32_t frameH = 0, int32_t frameTicks = 1);
  // ... or from a picture, in square frames of its height.
  virtual ParticleConfig& addAnim(double x, double y, std::shared_ptr<rt::BitmapData> image,
                                  const rendering::FrameList& frames = {}, double repeat = 1,
                                  int32_t frameW = 0, int32_t frameH = 0, int32_t frameTicks = 1);
  virtual void killParticle(const std::shared_ptr<Particle>& particle);
  virtual void update();

  // The live particles, oldest first.
  const ParticleList& visibleParticles() const { return _pool.used; }
  const ParticleList& unusedParticles() const { return _pool.free; }
  // Particles homing in on the imp at the last update.
  int32_t impSuckers() const { return _impSuckersPrev; }

 protected:
  // The last coin flying to the imp is gone: the imp stops sucking.
  virtual void suckersGone();

 private:
  // The steps of addAnim around making the animation.
  Particle& begin(double x, double y, double repeat);
  // The particle's animation over that picture: the one of its last use made over, else new.
  static std::shared_ptr<rendering::Animation> animationFor(
      Particle& p, const data::ImageAssetClass* image, int32_t frameW, int32_t frameH,
      std::shared_ptr<rt::BitmapData> picture);
  ParticleConfig& finish(Particle& p, const rendering::FrameList& frames, int32_t frameTicks);

  utils::Pool<Particle> _pool{POOL_SIZE, utils::Pool<Particle>::P_CyclicReuse};
  int32_t _impSuckersPrev = 0;
};

}  // namespace particleSystem
