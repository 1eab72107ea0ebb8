// Sound as the game's sound manager sees it: a Sound plays into a SoundChannel, which can be
// stopped (silently), re-volumed, asked for its peaks, and raises SOUND_COMPLETE when the sound
// ends by itself. Completions reach the game on its own thread, between ticks. The global
// SoundMixer volume multiplies every channel. Output goes through an AudioBackend: SDL_mixer in
// the real host, NullAudioBackend (virtual time, call log) in tests and tools.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rt/core.h"
#include "rt/events.h"

namespace rt {

struct SoundTransform {
  double volume = 1;
  double pan = 0;
  SoundTransform() = default;
  SoundTransform(double volume_, double pan_ = 0) : volume(volume_), pan(pan_) {}
  bool operator==(const SoundTransform&) const = default;
};

// Decoded 16-bit PCM from a WAV file of the art pack. The header is read when the asset is made;
// the samples are read on first use, so a backend that only needs lengths never loads them.
class SoundAsset {
 public:
  // The sample rates the mixer resamples from: past them its buffers grow without bound (a
  // header saying 1 Hz asks for hundreds of gigabytes) or its filters give up.
  static constexpr int kMinSampleRate = 4000, kMaxSampleRate = 192000;

  // Reads the header of a RIFF/WAVE file (16-bit PCM, one or two channels, a sample rate the
  // mixer takes). Raises Error naming the file when it is missing or not such a file.
  static std::shared_ptr<SoundAsset> load(std::string name, const std::filesystem::path& file);
  // The same; null, with what is wrong in `fault` (without the file's name), instead of raising.
  static std::shared_ptr<SoundAsset> read(std::string name, const std::filesystem::path& file,
                                          std::string& fault);
  // An asset from samples in memory (interleaved, `channels` per frame).
  static std::shared_ptr<SoundAsset> fromSamples(std::string name, int sampleRate, int channels,
                                                 std::vector<int16_t> samples);

  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  uint64_t frames() const { return frames_; }
  double lengthMs() const { return sampleRate_ > 0 ? frames_ * 1000.0 / sampleRate_ : 0; }
  // False for a file cut short: its header declares more samples than it holds (the asset plays
  // what is there).
  bool complete() const { return complete_; }
  // Interleaved samples (loaded from the file on first call; game thread only). Raises Error
  // when the file no longer holds them.
  const std::vector<int16_t>& samples() const;

 private:
  SoundAsset() = default;
  static std::shared_ptr<SoundAsset> readHeader(std::string name,
                                                const std::filesystem::path& file);
  std::string name_;
  std::filesystem::path file_;
  int sampleRate_ = 0, channels_ = 0;
  uint64_t frames_ = 0;
  uint64_t dataOffset_ = 0;
  bool complete_ = true;
  mutable std::optional<std::vector<int16_t>> samples_;
};

// Where sounds are played. Handles are never reused; 0 means "not playing".
class AudioBackend {
 public:
  using Handle = uint64_t;
  virtual ~AudioBackend() = default;
  // Called once per asset when the sound is made, so playing later costs nothing.
  virtual void prepare(const std::shared_ptr<const SoundAsset>&) {}
  // Starts `asset` `startMs` into it, played `plays` times (each repeat restarts at startMs), at
  // `volume` (before the global volume). Returns 0 when it cannot play.
  virtual Handle start(const std::shared_ptr<const SoundAsset>& asset, double startMs, int plays,
                       double volume, double pan) = 0;
  // Stops a sound; it will not be reported as finished.
  virtual void stop(Handle h) = 0;
  virtual void setVolume(Handle h, double volume, double pan) = 0;
  // Multiplies every sound's volume.
  virtual void setGlobalVolume(double volume) = 0;
  virtual double positionMs(Handle h) const = 0;
  // Current amplitude (0..1) of each side.
  virtual void peaks(Handle h, double& left, double& right) const = 0;
  // Appends the sounds that ended by themselves since the last call, in the order they ended
  // (game thread). The caller's buffer is reused from call to call, so a frame in which sounds
  // end allocates nothing.
  virtual void collectFinished(std::vector<Handle>& out) = 0;
  // The same, as a new list.
  std::vector<Handle> takeFinished() {
    std::vector<Handle> out;
    collectFinished(out);
    return out;
  }
};

// One playing sound.
class SoundChannel : public EventDispatcher, public std::enable_shared_from_this<SoundChannel> {
  struct Key {};

 public:
  SoundChannel(Key, std::weak_ptr<AudioBackend> backend, AudioBackend::Handle handle,
               SoundTransform transform);

  // Stops the sound; no SOUND_COMPLETE follows.
  void stop();
  // Milliseconds into the sound.
  double position() const;
  double leftPeak() const;
  double rightPeak() const;
  SoundTransform soundTransform() const { return transform_; }
  void setSoundTransform(const SoundTransform& t);
  bool playing() const { return handle_ != 0; }

  std::shared_ptr<EventDispatcher> keepAlive() override { return shared_from_this(); }

 private:
  friend class Sound;
  friend class SoundMixer;
  void finished();
  // A channel that ended with nobody holding it lets its listeners go, to be reused.
  void retire() { forgetListeners(); }
  // Makes a retired channel the channel of a new playback.
  void reuse(std::weak_ptr<AudioBackend> backend, AudioBackend::Handle handle,
             const SoundTransform& transform);
  std::weak_ptr<AudioBackend> backend_;
  AudioBackend::Handle handle_;
  SoundTransform transform_;
  double lastPosition_ = 0;
};

class Sound {
 public:
  explicit Sound(std::shared_ptr<const SoundAsset> asset);
  // Length in milliseconds.
  double length() const { return asset_ ? asset_->lengthMs() : 0; }
  const std::shared_ptr<const SoundAsset>& asset() const { return asset_; }
  // Starts a playback `startTime` ms in, repeated `loops` times (0 and 1 both play once; each
  // repeat starts again at startTime). Always answers a channel: without a backend, or when the
  // backend is out of voices, the channel is silent and never completes.
  std::shared_ptr<SoundChannel> play(double startTime = 0, int loops = 0,
                                     const SoundTransform& transform = SoundTransform());

 private:
  std::shared_ptr<const SoundAsset> asset_;
};

// The global mixer, and the host's handle on the sound system.
class SoundMixer {
 public:
  static SoundTransform soundTransform();
  // The global volume multiplies every channel's own volume, independently of it.
  static void setSoundTransform(const SoundTransform& t);
  static void stopAll();

  // --- for hosts ---
  // Installs the backend (null: every channel is silent). Stops what the previous one played
  // and resets the global volume to 1.
  static void setBackend(std::shared_ptr<AudioBackend> backend);
  static const std::shared_ptr<AudioBackend>& backend();
  // Raises SOUND_COMPLETE on each channel whose sound ended by itself since the last call, in
  // the order they ended. Hosts run it as a Runtime drain, between ticks.
  static void deliverCompletions();
};

// Sound classes by name: the game makes each sound by its class name. Names are registered one
// by one (never by scanning a folder), each bound to one file.
class SoundLibrary {
 public:
  // Binds a class name to a WAV file. The header is read at the first create(). A fault names
  // the file as `shownAs` (its full path when empty).
  static void define(const std::string& className, const std::filesystem::path& file,
                     const std::string& shownAs = "");
  // Binds each name to <root>/sounds/<name>.wav, shown as sounds/<name>.wav.
  static void defineFromPack(const std::filesystem::path& root,
                             const std::vector<std::string>& classNames);
  static bool has(const std::string& className);
  // A new Sound of that class, or null when no class of that name was registered. A registered
  // name whose file cannot be read, or that the backend cannot take, raises ContentFault: the
  // program's sounds are part of its content.
  static std::shared_ptr<Sound> create(const std::string& className);
  static void clear();
};

// Plays nothing; ends each sound at its real length on the given clock and records every call
// (unless told to keep none: a silent window plays for hours, and nobody reads its calls).
class NullAudioBackend : public AudioBackend {
 public:
  struct Call {
    double atMs = 0;
    std::string op;  // "start", "stop", "volume", "global", "end"
    Handle handle = 0;
    std::string sound;
    double startMs = 0;
    int plays = 0;
    double volume = 0;
    double pan = 0;
  };

  explicit NullAudioBackend(std::shared_ptr<const Clock> clock, bool keepCalls = true);

  Handle start(const std::shared_ptr<const SoundAsset>& asset, double startMs, int plays,
               double volume, double pan) override;
  void stop(Handle h) override;
  void setVolume(Handle h, double volume, double pan) override;
  void setGlobalVolume(double volume) override;
  double positionMs(Handle h) const override;
  void peaks(Handle h, double& left, double& right) const override;
  void collectFinished(std::vector<Handle>& out) override;

  const std::vector<Call>& calls() const { return calls_; }
  // The calls as text lines, e.g. "1000 start #3 punch from=50 plays=1 volume=1 pan=0".
  std::vector<std::string> lines() const;
  void clearCalls() { calls_.clear(); }
  double globalVolume() const { return global_; }
  // Volume a sound would be heard at now (its own times the global), or 0 when not playing.
  double effectiveVolume(Handle h) const;
  size_t playingCount() const { return playing_.size(); }

 private:
  struct Playing {
    std::string sound;
    double startedAt, startMs, lengthMs, endsAt, volume;
  };
  std::shared_ptr<const Clock> clock_;
  // Few at a time, in start order, in a list that keeps its capacity: a start makes no entry.
  std::vector<std::pair<Handle, Playing>> playing_;
  std::vector<std::pair<Handle, Playing>>::iterator find(Handle h);
  std::vector<std::pair<Handle, Playing>>::const_iterator find(Handle h) const;
  std::vector<std::pair<double, Handle>> ended_;  // kept between calls for its capacity
  std::vector<Call> calls_;
  bool keepCalls_;
  double global_ = 1;
  Handle next_ = 1;
};

}  // namespace rt
