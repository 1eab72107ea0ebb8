// The cook's punching arm, the game's one control: holding the cook button charges a punch,
// releasing it punches the grill one frame after the punch starts. Also drives the cook clip, the
// red over-charge overlay and the charge sounds, binds the pause button and owns the imp.
#pragma once

#include <cstdint>
#include <memory>

#include "entities/Entity.h"
#include "rt/timeline.h"

namespace rt {
class Event;
}

namespace entities {

class Imp;

class Player : public Entity {
 public:
  Player();
  ~Player() override;

  void update() override;
  // Mouse-down on the cook button.
  void onee2(rt::Event& event);
  // Mouse-up on the cook button.
  void onee3(rt::Event& event);
  // Called when play resumes while the button is held; nothing reads the flag it sets.
  void forcePunch();
  Imp* imp() const { return _imp.get(); }

  const double MIN_CHARGE_PER_TICK = 2;
  const double MAX_CHARGE_PER_TICK = 4;
  const double PUNCH_COOLDOWN = 11;

  std::shared_ptr<rt::MovieClip> gfx;
  bool charging = false;
  bool chargeAnimPlayed = false;
  bool shouldPunch = false;
  int32_t punchC = 0;
  double chargePower = 0;
  double overChargePower = 0;

  bool fizzled() const { return _fizzled; }

 private:
  void onpause(rt::Event& event);
  void checkKeys();
  void chargeFist();
  void punching();
  void _fizzleSizzle();
  void updateClip();

  bool _fizzled = false;
  std::shared_ptr<Imp> _imp;
  bool _forcePunch = false;
};

}  // namespace entities
