// The round's particles: at most 25 live ones.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <variant>
#include <vector>

#include "data/ImageAssetClass.h"
#include "particleSystem/ParticleConfig.h"

namespace particleSystem {

// A frame number, a list of frames, or a frame-list text such as "0-15".
using FrameList = std::variant<int32_t, std::vector<int32_t>, std::string>;

struct Particle {
  double x = 0, y = 0;
  const data::ImageAssetClass* image = nullptr;
  FrameList frames;
  double repeat = 1;
  int32_t frameW = 0, frameH = 0, frameTicks = 1;
  ParticleMotion motion;
};

class ParticleEngine {
 public:
  static constexpr size_t MAX_PARTICLES = 25;
  ParticleConfig& addAnim(double x, double y, const data::ImageAssetClass* image, FrameList frames,
                          double repeat = 1, int32_t frameW = 0, int32_t frameH = 0,
                          int32_t frameTicks = 1);
  void update() {}
  const std::deque<Particle>& visibleParticles() const { return _live; }

 private:
  std::deque<Particle> _live;
  std::deque<ParticleConfig> _configs;
};

}  // namespace particleSystem
