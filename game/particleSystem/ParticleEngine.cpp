#include "particleSystem/ParticleEngine.h"

namespace particleSystem {

ParticleConfig& ParticleEngine::addAnim(double x, double y, const data::ImageAssetClass* image,
                                        FrameList frames, double repeat, int32_t frameW,
                                        int32_t frameH, int32_t frameTicks) {
  // With all particles live the newest one is taken over.
  if (_live.size() == MAX_PARTICLES) {
    _live.pop_back();
    _configs.pop_back();
  }
  _live.push_back(Particle{x, y, image, std::move(frames), repeat, frameW, frameH, frameTicks, {}});
  _configs.emplace_back(_live.back().motion);
  return _configs.back();
}

}  // namespace particleSystem
