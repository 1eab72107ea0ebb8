// Sound through SDL_mixer: one mixer channel per playing sound. Completions come from the audio
// thread (and from Mix_HaltChannel itself); they are queued with the channel's generation, and
// only those of sounds still playing in that generation are reported, so a stopped sound or a
// channel since reused never completes the wrong sound.
#pragma once

#include <SDL_mixer.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "MixLimiter.h"
#include "rt/sound.h"

namespace rt {

class SdlMixerBackend : public AudioBackend {
 public:
  // Opens the audio device (SDL's audio subsystem must be initialised). Null, with the reason in
  // `error`, when there is no device.
  static std::shared_ptr<SdlMixerBackend> open(int mixerChannels, std::string& error);
  ~SdlMixerBackend() override;
  SdlMixerBackend(const SdlMixerBackend&) = delete;
  SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

  void prepare(const std::shared_ptr<const SoundAsset>& asset) override;
  Handle start(const std::shared_ptr<const SoundAsset>& asset, double startMs, int plays,
               double volume, double pan) override;
  void stop(Handle h) override;
  void setVolume(Handle h, double volume, double pan) override;
  void setGlobalVolume(double volume) override;
  double positionMs(Handle h) const override;
  void peaks(Handle h, double& left, double& right) const override;
  void collectFinished(std::vector<Handle>& out) override;

  int channelCount() const { return static_cast<int>(voices_.size()); }

 private:
  struct Voice {
    Handle handle = 0;  // 0: free
    std::shared_ptr<const std::vector<uint8_t>> pcm;
    Mix_Chunk* chunk = nullptr;
    double volume = 1;
    double startMs = 0, lengthMs = 0;
    uint32_t startedTicks = 0;
  };
  struct Peak {
    std::atomic<float> left{0}, right{0};
  };

  SdlMixerBackend(int channels, int frequency, uint16_t format, int outChannels);
  static void onChannelFinished(int channel);
  static void peakEffect(int channel, void* stream, int len, void* udata);
  static void postMix(void* udata, Uint8* stream, int len);
  // The asset in the device's format, converted once.
  std::shared_ptr<const std::vector<uint8_t>> converted(
      const std::shared_ptr<const SoundAsset>& asset);
  int voiceOf(Handle h) const;
  void applyVolume(int channel);
  void release(int channel);

  int frequency_, outChannels_;
  uint16_t format_;
  // Only a 16-bit device gets the limiter; any other mixes at the voices' own levels.
  std::unique_ptr<MixLimiter> limiter_;  // audio thread once the device plays
  double headroom_ = 1;
  std::vector<Voice> voices_;
  std::unique_ptr<std::atomic<uint32_t>[]> generation_;
  std::unique_ptr<Peak[]> peaks_;
  // Sounds are made once and kept for the whole run, so converted data is kept by asset.
  std::map<std::shared_ptr<const SoundAsset>, std::shared_ptr<const std::vector<uint8_t>>>
      prepared_;
  std::vector<Handle> emptyStarts_;  // sounds started at or past their end: finished at once
  double global_ = 1;
  Handle next_ = 1;

  std::mutex finishedMutex_;
  std::vector<std::pair<int, uint32_t>> finished_;  // (channel, generation), audio thread
  // The game thread's side of finished_: the two swap, so neither thread allocates in the
  // steady state.
  std::vector<std::pair<int, uint32_t>> done_;
};

}  // namespace rt
