// A named channel with a fixed number of voices. A sound asked for again restarts in the voice it
// had; otherwise the first free voice plays it, or a busy one drawn at random.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/SoundRecord.h"

namespace rt {
class Event;
}

namespace audio {

class AudioChannel : public std::enable_shared_from_this<AudioChannel> {
 public:
  explicit AudioChannel(int32_t polyphony);

  void stopAll();
  double amp() const;
  void play(const SoundRecord* record, bool loop = false, double volume = 1,
            std::function<void()> onComplete = nullptr, double startMs = 50);
  void soundComplete(rt::Event& event);
  double getPosition(int32_t index) const;
  double masterVolume() const { return _masterVolume; }
  void setMasterVolume(double v);
  double volume() const { return _tempVolume; }
  void setVolume(double value);
  // Applies master x temporary volume to every playing voice.
  void setVolume();
  int32_t getFreeChannelIndex(const std::string& id);

  const std::vector<std::shared_ptr<rt::SoundChannel>>& voices() const { return _channels; }
  const std::vector<std::string>& voiceIds() const { return _channelIDS; }

 private:
  std::vector<std::shared_ptr<rt::SoundChannel>> _channels;
  std::vector<std::string> _channelIDS;  // "" where no id was played
  double _masterVolume = 1;
  double _tempVolume = 1;
  int32_t _polyphony;
  std::function<void()> onComplete;
  double currentVolMod = 1;
};

}  // namespace audio
