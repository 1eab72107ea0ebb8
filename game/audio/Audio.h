// The sound manager: music, effects and voice lines by id on the channels "FX" (6 voices),
// "VO" (3) and "MUSIC" (1), with the three-step mute cycle and the pause silence.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "audio/AudioChannel.h"
#include "audio/SoundRecord.h"
#include "audio/VolumeSetting.h"

namespace audio {

class Audio {
 public:
  static void init();
  static Audio* _getInstance() { return instance.get(); }
  static void shutdown() { instance.reset(); }

  Audio();

  double voAmp() const;
  double currentMusicPos() const;
  void playMusic(const std::string& id, bool loop = true);
  void stopMusic();
  void playFX(const std::string& id, double volume = 1);
  void playVO(const std::string& id, double volume = 1);
  void stopFX();
  void playLoop(const std::string& id);
  void stopVO();
  void musicVolume(double value);
  void playChannel(const std::string& soundId, const std::string& channelId, bool loop = false,
                   double volume = 1, std::function<void()> onComplete = nullptr,
                   double startMs = 50);
  void pause();
  void unpause();
  void toggleVolume();

  AudioChannel* channel(const std::string& name) const;
  const VolumeSetting& currentSetting() const { return _volumeSettings.front(); }

  int32_t musicPos = 0;

 private:
  static inline std::shared_ptr<Audio> instance;
  std::deque<VolumeSetting> _volumeSettings;
  std::map<std::string, SoundRecord> _sounds;
  std::map<std::string, std::shared_ptr<AudioChannel>> _channels;
};

}  // namespace audio
