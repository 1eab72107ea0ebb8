/*
 * Resets a pooled particle for its next use and starts its animation again to suit the repeat
 * setting.
 */
#include "particleSystem/Particle.h"

#include "G.h"
#include "rendering/Animation.h"
#include "rendering/Screen.h"

namespace particleSystem {

void Particle::_adjustAnimSeq() {
  if (!anim) return;
  auto* seq = anim->currentSequence();
  if (!seq) return;
  if (animRepeat > 0) {
    if (seq->maxIndex == 1) {
      seq->loop = false;
      seq->frameDuration = 1;
    } else {
      // A repeat of 1 plays once and 2 loops without counting; 0 leaves the sequence's own loop
      // flag alone.
      seq->loop = animRepeat > 1;
    }
  }
  anim->play(seq->id, 0, false);
}

void Particle::onAcquire() {
  firstFrame = true;
  // Moved only when set, so a use without animation does not lose the spare one.
  if (anim) _lastAnim = std::move(anim);
  anim = nullptr;
  animRepeat = 0;
  text.reset();
  torque = 0;
  layerID = "FX";
  ttl = 10;
  time = 0;
  vx = 0;
  vy = 0;
  damp = 0;
  invx = 1;
  invy = 1;
  angVel = 0;
  angle = 0;
  fade = false;
  alpha = 1;
  baseAlpha = 1;
  accelX = 0;
  accelY = 0;
  gravTo.reset();
  gravToC = 0;
  rotation = 0;
}

void Particle::onDestroy() {
  if (auto* screen = G::screen()) screen->freeGfx(*this);
  gravTo.reset();
}

}  // namespace particleSystem
