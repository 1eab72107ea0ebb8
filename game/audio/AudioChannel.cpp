/*
 * Keeps a fixed set of voices and the id last played in each, as two vectors sharing an index.
 * play() gets its slot from getFreeChannelIndex(), which stops the voice it displaces, and
 * soundComplete() frees the slot when the sound ends. A sound starts at master x record x
 * requested volume; the later setters replace that with master x temporary volume.
 */
#include "audio/AudioChannel.h"

#include <cmath>

#include "Config.h"
#include "rt/core.h"
#include "rt/numbers.h"

namespace audio {

AudioChannel::AudioChannel(int32_t polyphony)
    : _channels(polyphony), _channelIDS(polyphony), _polyphony(polyphony) {}

void AudioChannel::stopAll() {
  for (auto& voice : _channels) {
    if (voice) {
      voice->stop();
      // The id stays, so the same sound asked for next returns to this slot.
      voice.reset();
    }
  }
}

double AudioChannel::amp() const {
  if (_channels.empty() || !_channels[0]) return 0;
  return _channels[0]->leftPeak() + _channels[0]->rightPeak();
}

void AudioChannel::play(const SoundRecord* record, bool loop, double volume,
                        std::function<void()> onCompleteFn, double startMs) {
  if (!record || !record->snd) return;
  int32_t index = getFreeChannelIndex(record->id);
  currentVolMod = record->volMod;
  // With master 1, volMod 0.8 and volume 0.5 the voice starts at 0.4.
  double v = Config::MUTE ? 0 : _masterVolume * record->volMod * volume;
  auto channel = record->snd->play(startMs, loop ? 100000 : 0, rt::SoundTransform(v, 0));
  if (channel)
    channel->addEventListener(rt::Event::SOUND_COMPLETE,
                              rt::listen<&AudioChannel::soundComplete>(shared_from_this()), false,
                              0, true);
  _channels[index] = channel;
  _channelIDS[index] = record->id;
  // One callback serves the whole channel: a later play() replaces it, or clears it by passing
  // null.
  onComplete = std::move(onCompleteFn);
}

void AudioChannel::soundComplete(rt::Event& event) {
  for (size_t i = 0; i < _channels.size(); ++i) {
    if (_channels[i] && _channels[i].get() == event.target()) {
      _channels[i].reset();
      _channelIDS[i].clear();
      if (onComplete) {
        // Taken out and cleared before the call, so the callback can start another sound with its
        // own callback and not have that one wiped afterwards.
        auto fn = std::move(onComplete);
        onComplete = nullptr;
        fn();
      }
      return;
    }
  }
  // A sound no voice holds any more: the voices stay as they are.
}

double AudioChannel::getPosition(int32_t index) const {
  if (index < 0 || index >= _polyphony || !_channels[index]) return 0;
  return _channels[index]->position();
}

void AudioChannel::setMasterVolume(double v) {
  _masterVolume = v;
  setVolume();
}

void AudioChannel::setVolume(double value) {
  _tempVolume = currentVolMod * value;
  setVolume();
}

void AudioChannel::setVolume() {
  for (auto& voice : _channels)
    if (voice) voice->setSoundTransform(rt::SoundTransform(_masterVolume * _tempVolume, 0));
}

int32_t AudioChannel::getFreeChannelIndex(const std::string& id) {
  for (int32_t i = 0; i < _polyphony; ++i) {
    if (!_channelIDS[i].empty() && _channelIDS[i] == id) {
      if (_channels[i]) _channels[i]->stop();
      return i;
    }
  }
  for (int32_t i = 0; i < _polyphony; ++i)
    if (!_channels[i]) return i;
  // All busy: never the last voice, as the draw is over polyphony - 1.
  double r = rt::random();
  // With 6 voices, r = 0.5 gives floor(2.5) = 2. With a single voice the product is 0, so new
  // music replaces the old.
  int32_t index = rt::toInt32(std::abs(std::floor(r * (_polyphony - 1))));
  if (_channels[index]) _channels[index]->stop();
  return index;
}

}  // namespace audio
