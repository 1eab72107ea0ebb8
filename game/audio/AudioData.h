// The sound table: every sound class the game can play, with its volume in percent.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace audio {

class AudioData {
 public:
  static inline const std::vector<std::pair<std::string, int>> DATA{
      {"critic", 50},    {"critic_intro", 50}, {"punch", 100},    {"appear1", 75},
      {"appear2", 75},   {"appear3", 75},      {"spring1", 75},   {"spring2", 75},
      {"spring3", 75},   {"endRound1", 75},    {"endRound2", 75}, {"charge", 100},
      {"inspector", 50}, {"gameplay1", 30},    {"gameplay2", 30}, {"drop1", 50},
      {"drop2", 50},     {"drop3", 50},        {"money", 100},    {"CNB", 100},
      {"title", 50},
  };
};

}  // namespace audio
