/*
 * Plays sounds on the channels of SDL_mixer, giving out handles that callers use to steer, meter
 * and stop them. open() sets up the device and the callbacks. start() takes a converted copy of
 * the asset, finds a free voice and plays it from an offset. The audio thread measures peaks,
 * limits the mix and queues finished channels, while voices_ is changed on the caller's side
 * alone. A voice whose sound ran out stays taken until collectFinished() reports its handle and
 * frees it, so that call has to be made regularly.
 */
#include "SdlMixerBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace rt {

namespace {
// SDL_mixer's callbacks carry no user data: the one open backend.
std::atomic<SdlMixerBackend*> g_backend{nullptr};
}  // namespace

std::shared_ptr<SdlMixerBackend> SdlMixerBackend::open(int mixerChannels, std::string& error) {
  if (g_backend.load()) {
    error = "the audio device is open already";
    return nullptr;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    error = Mix_GetError();
    return nullptr;
  }
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  // The device may settle on another rate or channel count than was asked for, so conversion,
  // offsets and metering go by what it reports here.
  Mix_QuerySpec(&frequency, &format, &channels);
  const int n = Mix_AllocateChannels(std::max(16, mixerChannels));
  auto backend =
      std::shared_ptr<SdlMixerBackend>(new SdlMixerBackend(n, frequency, format, channels));
  g_backend = backend.get();
  Mix_ChannelFinished(&SdlMixerBackend::onChannelFinished);
  if (backend->limiter_) Mix_SetPostMix(&SdlMixerBackend::postMix, backend.get());
  return backend;
}

SdlMixerBackend::SdlMixerBackend(int channels, int frequency, uint16_t format, int outChannels)
    : frequency_(frequency),
      outChannels_(outChannels),
      format_(format),
      voices_(static_cast<size_t>(channels)),
      generation_(new std::atomic<uint32_t>[static_cast<size_t>(channels)]),
      peaks_(new Peak[static_cast<size_t>(channels)]) {
  for (int i = 0; i < channels; ++i) generation_[static_cast<size_t>(i)] = 0;
  if (format_ == AUDIO_S16SYS) {
    limiter_ = std::make_unique<MixLimiter>(frequency, outChannels);
    headroom_ = MixLimiter::kHeadroom;
  }
}

// The callbacks are taken away before the channels are halted, so halting queues no completions
// and nothing reaches the limiter during teardown. The channels must be silent before release()
// drops the samples they read from.
SdlMixerBackend::~SdlMixerBackend() {
  Mix_ChannelFinished(nullptr);
  Mix_SetPostMix(nullptr, nullptr);
  g_backend = nullptr;
  Mix_HaltChannel(-1);
  for (int i = 0; i < channelCount(); ++i) release(i);
  Mix_CloseAudio();
}

// Can run on the audio thread or inside Mix_HaltChannel. SDL_mixer functions must not be called
// from this callback, so it only notes the channel and its current generation and leaves the
// freeing to collectFinished().
void SdlMixerBackend::onChannelFinished(int channel) {
  SdlMixerBackend* self = g_backend.load();
  if (!self || channel < 0 || channel >= self->channelCount()) return;
  const uint32_t gen = self->generation_[static_cast<size_t>(channel)].load();
  std::lock_guard lock(self->finishedMutex_);
  self->finished_.emplace_back(channel, gen);
}

void SdlMixerBackend::peakEffect(int channel, void* stream, int len, void* udata) {
  auto* self = static_cast<SdlMixerBackend*>(udata);
  if (self->format_ != AUDIO_S16SYS || self->outChannels_ != 2) return;
  const auto* s = static_cast<const int16_t*>(stream);
  int l = 0, r = 0;
  // Works on stereo pairs, with len / 2 turning bytes into samples. Widening to int before abs
  // matters for -32768, whose positive value does not fit in 16 bits; it gives a peak of exactly
  // 1.0.
  for (int i = 0; i + 1 < len / 2; i += 2) {
    l = std::max(l, std::abs(static_cast<int>(s[i])));
    r = std::max(r, std::abs(static_cast<int>(s[i + 1])));
  }
  auto& p = self->peaks_[static_cast<size_t>(channel)];
  p.left = static_cast<float>(l / 32768.0);
  p.right = static_cast<float>(r / 32768.0);
}

// Installed by open() only when limiter_ exists, which is why it is used here without a check.
void SdlMixerBackend::postMix(void* udata, Uint8* stream, int len) {
  auto* self = static_cast<SdlMixerBackend*>(udata);
  self->limiter_->process(reinterpret_cast<int16_t*>(stream),
                          static_cast<size_t>(len) / sizeof(int16_t));
}

std::shared_ptr<const std::vector<uint8_t>> SdlMixerBackend::converted(
    const std::shared_ptr<const SoundAsset>& asset) {
  auto it = prepared_.find(asset);
  if (it != prepared_.end()) return it->second;
  // Past these rates the resampler's buffer grows without bound (1 Hz asks for hundreds of GB).
  if (asset->sampleRate() < SoundAsset::kMinSampleRate ||
      asset->sampleRate() > SoundAsset::kMaxSampleRate)
    throw Error("plays at " + std::to_string(asset->sampleRate()) +
                " Hz, a rate the mixer cannot take");
  const auto& samples = asset->samples();
  const size_t bytes = samples.size() * sizeof(int16_t);
  SDL_AudioCVT cvt;
  const int needed =
      SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(asset->channels()),
                        asset->sampleRate(), format_, static_cast<Uint8>(outChannels_), frequency_);
  auto out = std::make_shared<std::vector<uint8_t>>();
  if (needed <= 0) {
    out->resize(bytes);
    std::memcpy(out->data(), samples.data(), bytes);
  } else {
    // SDL converts in place and the data may grow on the way, so the buffer gets len_mult times
    // the source size and is cut to len_cvt afterwards. A failed conversion leaves it empty, and
    // start() then treats the sound as already at its end.
    out->resize(bytes * static_cast<size_t>(cvt.len_mult));
    std::memcpy(out->data(), samples.data(), bytes);
    cvt.buf = out->data();
    cvt.len = static_cast<int>(bytes);
    if (SDL_ConvertAudio(&cvt) != 0)
      out->clear();
    else
      out->resize(static_cast<size_t>(cvt.len_cvt));
  }
  // The key shares ownership of the asset, so its address cannot pass to another asset while the
  // entry exists.
  prepared_[asset] = out;
  return out;
}

// Does the conversion ahead of time so that start() finds it in the cache; a sample rate out of
// range throws from here.
void SdlMixerBackend::prepare(const std::shared_ptr<const SoundAsset>& asset) {
  converted(asset);
}

int SdlMixerBackend::voiceOf(Handle h) const {
  // Free voices hold handle 0, so without this check a null handle would match the first free
  // channel.
  if (!h) return -1;
  for (int i = 0; i < channelCount(); ++i)
    if (voices_[static_cast<size_t>(i)].handle == h) return i;
  return -1;
}

void SdlMixerBackend::release(int channel) {
  auto& v = voices_[static_cast<size_t>(channel)];
  v.handle = 0;
  if (v.chunk) Mix_FreeChunk(v.chunk);  // not playing: the chunk only points into v.pcm
  v.chunk = nullptr;
  v.pcm.reset();
}

// The voice's volume and the global one are multiplied and clamped before headroom is applied.
// With the limiter's 0.25, full volume gives 128 * 1 * 0.25 = 32, and a global volume of 0.5 makes
// that 16.
void SdlMixerBackend::applyVolume(int channel) {
  const double v = std::clamp(voices_[static_cast<size_t>(channel)].volume * global_, 0.0, 1.0);
  Mix_Volume(channel, static_cast<int>(std::lround(128 * v * headroom_)));
}

AudioBackend::Handle SdlMixerBackend::start(const std::shared_ptr<const SoundAsset>& asset,
                                            double startMs, int plays, double volume, double) {
  auto pcm = converted(asset);
  const size_t frameBytes = static_cast<size_t>(SDL_AUDIO_BITSIZE(format_) / 8 * outChannels_);
  const size_t offsetFrames = static_cast<size_t>(std::llround(startMs * frequency_ / 1000.0));
  // Both sides are whole frames, so left and right cannot swap. For 16-bit stereo at 44100 Hz a
  // frame is 4 bytes, and 500 ms is 22050 frames, or byte 88200.
  const size_t offset = std::min(pcm->size() / frameBytes * frameBytes, offsetFrames * frameBytes);
  if (offset >= pcm->size()) {
    const Handle h = next_++;
    emptyStarts_.push_back(h);
    return h;
  }
  int channel = -1;
  for (int i = 0; i < channelCount(); ++i)
    if (voices_[static_cast<size_t>(i)].handle == 0 && !Mix_Playing(i)) {
      channel = i;
      break;
    }
  // With every channel taken the sound is not played, and the caller gets the null handle.
  if (channel < 0) return 0;

  release(channel);
  auto& v = voices_[static_cast<size_t>(channel)];
  // A chunk that starts at the offset, so every loop restarts there too.
  v.chunk = Mix_QuickLoad_RAW(const_cast<Uint8*>(pcm->data() + offset),
                              static_cast<Uint32>(pcm->size() - offset));
  if (!v.chunk) return 0;
  v.pcm = pcm;
  v.volume = volume;
  v.startMs = startMs;
  v.lengthMs = asset->lengthMs();
  v.startedTicks = SDL_GetTicks();
  v.handle = next_++;
  // A new generation before the channel can finish: completions of its earlier sound go stale.
  generation_[static_cast<size_t>(channel)]++;
  // Keeps the meter from showing the previous sound's level until the first buffer is measured.
  peaks_[static_cast<size_t>(channel)].left = 0;
  peaks_[static_cast<size_t>(channel)].right = 0;
  applyVolume(channel);
  // SDL_mixer counts repeats after the first pass, so 3 plays become 2 loops; zero or fewer plays
  // still give one.
  if (Mix_PlayChannel(channel, v.chunk, std::max(1, plays) - 1) < 0) {
    release(channel);
    return 0;
  }
  // SDL_mixer drops a channel's effects when it finishes, so the meter is registered anew for each
  // sound.
  Mix_RegisterEffect(channel, &SdlMixerBackend::peakEffect, nullptr, this);
  return v.handle;
}

void SdlMixerBackend::stop(Handle h) {
  const int channel = voiceOf(h);
  if (channel < 0) {
    std::erase(emptyStarts_, h);
    return;
  }
  // Forget the sound first: the completion Mix_HaltChannel raises is then dropped.
  voices_[static_cast<size_t>(channel)].handle = 0;
  Mix_HaltChannel(channel);
  release(channel);
}

void SdlMixerBackend::setVolume(Handle h, double volume, double) {
  const int channel = voiceOf(h);
  if (channel < 0) return;
  voices_[static_cast<size_t>(channel)].volume = volume;
  applyVolume(channel);
}

void SdlMixerBackend::setGlobalVolume(double volume) {
  // Free channels are skipped because start() applies the current global volume itself.
  global_ = volume;
  for (int i = 0; i < channelCount(); ++i)
    if (voices_[static_cast<size_t>(i)].handle) applyVolume(i);
}

// Worked out from the clock, not from the device. Each loop covers only the part after the offset:
// a 1000 ms sound started at 200 loops every 800 ms, so after 1000 ms it is at 200 + 200 = 400.
double SdlMixerBackend::positionMs(Handle h) const {
  const int channel = voiceOf(h);
  if (channel < 0) return 0;
  const auto& v = voices_[static_cast<size_t>(channel)];
  const double once = v.lengthMs - v.startMs;
  const double played = SDL_GetTicks() - v.startedTicks;
  return once > 0 ? v.startMs + std::fmod(played, once) : v.startMs;
}

void SdlMixerBackend::peaks(Handle h, double& left, double& right) const {
  left = right = 0;
  const int channel = voiceOf(h);
  if (channel < 0) return;
  // The stored peaks are taken before volume, so it is applied here; headroom is left out, as the
  // limiter stage makes up for it.
  const double v = std::clamp(voices_[static_cast<size_t>(channel)].volume * global_, 0.0, 1.0);
  left = peaks_[static_cast<size_t>(channel)].left * v;
  right = peaks_[static_cast<size_t>(channel)].right * v;
}

void SdlMixerBackend::collectFinished(std::vector<Handle>& out) {
  done_.clear();
  {
    // The lock covers the swap alone. release() calls into SDL_mixer, whose own lock may be held
    // by a callback waiting for this mutex, so calling it in here could deadlock.
    std::lock_guard lock(finishedMutex_);
    done_.swap(finished_);
  }
  out.insert(out.end(), emptyStarts_.begin(), emptyStarts_.end());
  emptyStarts_.clear();
  for (auto [channel, gen] : done_) {
    auto& v = voices_[static_cast<size_t>(channel)];
    // Halted by us (handle cleared) or a channel since given to another sound: not a completion.
    if (!v.handle || gen != generation_[static_cast<size_t>(channel)].load()) continue;
    out.push_back(v.handle);
    release(channel);
  }
}

}  // namespace rt
