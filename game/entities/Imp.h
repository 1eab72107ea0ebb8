// The talking imp beside the cook: drives the imp clip's animations, the speech bubble on the
// in-round display and the mouth while it talks. A plain object owned by the round's player.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace rt {
class MovieClip;
}

namespace entities {

class Imp {
 public:
  // Takes the `imp` child of the cook clip on the current in-round display.
  Imp();
  // For tests and tools: drive the given imp clip.
  explicit Imp(std::shared_ptr<rt::MovieClip> clip);
  virtual ~Imp() = default;
  Imp(const Imp&) = delete;
  Imp& operator=(const Imp&) = delete;

  virtual void appear();
  virtual void jump();
  virtual void scream();
  virtual void laugh();
  virtual void suck();
  virtual void endSuck();
  virtual void idle();
  virtual void speak(const std::string& text);
  virtual void speakEnd();
  virtual void update();

  std::shared_ptr<rt::MovieClip> gfx;
  int32_t _speakC = 0;
  int32_t _screamC = 0;
  bool _sucking = false;
  bool _jumping = false;
};

}  // namespace entities
