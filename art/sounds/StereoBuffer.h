// Sample frames of one sound as the builder assembles it, and their 16-bit WAV form.
#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

namespace qmsound {

constexpr int kSampleRate = 44100;
// Every play of a sound starts 50 ms in, so each file opens with exactly this many frames that
// are never heard.
constexpr std::size_t kLeadInFrames = kSampleRate / 20;

class StereoBuffer {
 public:
  StereoBuffer() = default;
  explicit StereoBuffer(std::size_t frames) : left(frames, 0.0f), right(frames, 0.0f) {}

  std::size_t frames() const { return left.size(); }
  void resize(std::size_t frames);
  float peak() const;
  void scale(float gain);
  // Scales so the loudest sample reaches `target` (a silent buffer is left alone).
  void normalize(float target);
  float rms() const;
  // Holds every sample within `ceiling` by dipping the gain smoothly around the loud spots
  // (a look-ahead limiter). `circular` treats the buffer as a loop, so the seam stays clean.
  void limit(float ceiling, std::size_t window, bool circular);
  // Linear fade to silence over the last `frames` frames.
  void fadeOut(std::size_t frames);
  // The same buffer with `kLeadInFrames` of silence in front.
  StereoBuffer withLeadIn() const;
  // 16-bit PCM, 44100 Hz, two channels; rounds to nearest, clips at full scale.
  void writeWav(const std::filesystem::path& file) const;

  std::vector<float> left;
  std::vector<float> right;
};

}  // namespace qmsound
