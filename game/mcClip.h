// The web score clip: hands a finished game's score to the page hosting the game. It is never
// shown. Without a hosting page the submission ends at its first step and nothing happens.
#pragma once

#include <cstdint>

#include "rt/timeline.h"

class mcClip : public rt::MovieClip {
 public:
  mcClip();
  // The game's identifier at the score service (a setting of the score signature).
  static int32_t gameId() { return gameId_; }
  static void setGameId(int32_t id) { gameId_ = id; }

  void clearListeners();
  void frame1() {}

  int32_t local1 = 0;
  int32_t local2 = 0;

 private:
  static inline int32_t gameId_ = 0;
};
