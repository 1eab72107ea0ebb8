/*
 * Plays sounds by id through named channels and governs their volume. The constructor builds the
 * channels and a table of sounds, so init() has to run after the sound library is filled. The play
 * methods all go through playChannel(), which looks up both and hands the record to an
 * AudioChannel. The front entry of _volumeSettings is the setting in force.
 */
#include "audio/Audio.h"

#include "Config.h"
#include "audio/AudioData.h"
#include "rt/sound.h"

namespace audio {

void Audio::init() {
  instance = std::make_shared<Audio>();
}

Audio::Audio() {
  _volumeSettings = {{{"FX", 1}, {"MUSIC", 1}, {"VO", 1}},
                     {{"FX", 1}, {"MUSIC", 0}, {"VO", 1}},
                     {{"FX", 0}, {"MUSIC", 0}, {"VO", 0}}};
  _channels["FX"] = std::make_shared<AudioChannel>(6);
  _channels["VO"] = std::make_shared<AudioChannel>(3);
  _channels["MUSIC"] = std::make_shared<AudioChannel>(1);
  for (const auto& [name, percent] : AudioData::DATA) {
    // A class the pack lacks leaves its id out of the table: asking for it plays nothing.
    auto snd = rt::SoundLibrary::create(name);
    // The table holds percentages: 80 becomes a factor of 0.8.
    if (snd) _sounds[name] = SoundRecord{name, std::move(snd), percent / 100.0};
  }
}

AudioChannel* Audio::channel(const std::string& name) const {
  auto it = _channels.find(name);
  return it == _channels.end() ? nullptr : it->second.get();
}

double Audio::voAmp() const {
  return channel("VO")->amp();
}

double Audio::currentMusicPos() const {
  return channel("MUSIC")->getPosition(0) / 1000;
}

void Audio::playMusic(const std::string& id, bool loop) {
  playChannel(id, "MUSIC", loop, 1, nullptr, 50);
}

void Audio::stopMusic() {
  channel("MUSIC")->stopAll();
}

void Audio::playFX(const std::string& id, double volume) {
  playChannel(id, "FX", false, volume, nullptr, 50);
}

void Audio::playVO(const std::string& id, double volume) {
  playChannel(id, "VO", false, volume, nullptr, 50);
}

void Audio::stopFX() {
  channel("FX")->stopAll();
}

// There is no "LOOP" channel: this plays nothing.
void Audio::playLoop(const std::string& id) {
  playChannel(id, "LOOP", true, 1, nullptr, 50);
}

void Audio::stopVO() {
  channel("VO")->stopAll();
}

void Audio::musicVolume(double value) {
  channel("MUSIC")->setVolume(value);
}

void Audio::playChannel(const std::string& soundId, const std::string& channelId, bool loop,
                        double volume, std::function<void()> onComplete, double startMs) {
  if (Config::MUTE) return;
  AudioChannel* ch = channel(channelId);
  if (!ch) return;
  // An unknown sound goes on as null, which AudioChannel::play() ignores before it picks a voice,
  // so nothing is interrupted and onComplete is not called.
  auto it = _sounds.find(soundId);
  ch->play(it == _sounds.end() ? nullptr : &it->second, loop, volume, std::move(onComplete),
           startMs);
}

void Audio::pause() {
  // Only the volume drops to 0: the voices are not stopped, so a sound can run to its end during a
  // pause.
  for (const char* name : {"MUSIC", "VO", "FX"}) channel(name)->setVolume(0);
}

void Audio::unpause() {
  for (const char* name : {"MUSIC", "VO", "FX"})
    channel(name)->setVolume(_volumeSettings.front().at(name));
}

void Audio::toggleVolume() {
  // Rotates the queue: from all on to music off, then all off, then all on again. This sets the
  // master volume and leaves the temporary one alone, so voices silenced by pause() stay silent.
  _volumeSettings.push_back(_volumeSettings.front());
  _volumeSettings.pop_front();
  for (auto& [name, ch] : _channels) ch->setMasterVolume(_volumeSettings.front().at(name));
}

}  // namespace audio
