/*
 * Holds the level, fade and limiter steps applied to a sound, and the encoder that turns it into a
 * WAV file. Samples stay floating point and may exceed full scale between steps; they are clipped
 * only when converted to 16 bits. The loops take their length from the left channel, so both
 * channels must be kept equally long.
 */
#include "StereoBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace qmsound {

namespace {

// Low byte first, as WAV requires, whatever the host's byte order.
void put16(std::vector<char>& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>(v >> 8));
}

void put32(std::vector<char>& out, uint32_t v) {
  put16(out, static_cast<uint16_t>(v & 0xffff));
  put16(out, static_cast<uint16_t>(v >> 16));
}

void putTag(std::vector<char>& out, const char* tag) {
  out.insert(out.end(), tag, tag + 4);
}

// Scaling by 32767 keeps both signs symmetric: -1 becomes -32767, and 0.5 becomes 16384 after
// rounding.
int16_t toPcm(float s) {
  const float clipped = std::clamp(s, -1.0f, 1.0f);
  return static_cast<int16_t>(std::lround(clipped * 32767.0f));
}

}  // namespace

void StereoBuffer::resize(std::size_t frames) {
  left.resize(frames, 0.0f);
  right.resize(frames, 0.0f);
}

float StereoBuffer::peak() const {
  float p = 0.0f;
  for (float s : left) p = std::max(p, std::fabs(s));
  for (float s : right) p = std::max(p, std::fabs(s));
  return p;
}

// Pools both channels into one figure: a constant 0.5 on the left with a silent right gives about
// 0.354.
float StereoBuffer::rms() const {
  if (frames() == 0) return 0.0f;
  double sum = 0;
  for (std::size_t i = 0; i < frames(); ++i)
    sum += static_cast<double>(left[i]) * left[i] + static_cast<double>(right[i]) * right[i];
  return static_cast<float>(std::sqrt(sum / (2.0 * static_cast<double>(frames()))));
}

void StereoBuffer::limit(float ceiling, std::size_t window, bool circular) {
  const std::size_t n = frames();
  if (n == 0) return;
  const auto wrap = [&](std::ptrdiff_t i) -> std::ptrdiff_t {
    const auto sn = static_cast<std::ptrdiff_t>(n);
    // The remainder of a negative index is negative in C++, hence the added length: -3 in a loop
    // of 10 becomes 7. Without a loop, the edge frame is repeated.
    return circular ? ((i % sn) + sn) % sn : std::clamp<std::ptrdiff_t>(i, 0, sn - 1);
  };
  // The gain each loud sample needs, spread over the window on both sides of it...
  std::vector<float> need(n, 1.0f);
  const auto w = static_cast<std::ptrdiff_t>(window);
  for (std::size_t i = 0; i < n; ++i) {
    // One gain serves both channels, so a loud spot on one side does not shift the stereo image.
    const float p = std::max(std::fabs(left[i]), std::fabs(right[i]));
    if (p <= ceiling) continue;
    const float g = ceiling / p;
    for (std::ptrdiff_t d = -w; d <= w; ++d) {
      float& slot = need[static_cast<std::size_t>(wrap(static_cast<std::ptrdiff_t>(i) + d))];
      // Where windows overlap, the strongest reduction wins.
      slot = std::min(slot, g);
    }
  }
  // ...then averaged over the same window: every value in the average is at most what the loud
  // sample needs, so the peak lands under the ceiling and the gain moves without steps.
  std::vector<float> gain(n);
  double sum = 0;
  for (std::ptrdiff_t d = -w; d <= w; ++d) sum += need[static_cast<std::size_t>(wrap(d))];
  const double count = static_cast<double>(2 * w + 1);
  // A running sum avoids adding up the whole window for each frame. With a window of 1, a ceiling
  // of 0.5 and a lone peak of 1.0 at frame 5, frames 3, 4 and 5 get gains of 0.833, 0.667 and 0.5.
  for (std::size_t i = 0; i < n; ++i) {
    gain[i] = static_cast<float>(sum / count);
    const auto si = static_cast<std::ptrdiff_t>(i);
    sum += need[static_cast<std::size_t>(wrap(si + w + 1))] -
           need[static_cast<std::size_t>(wrap(si - w))];
  }
  for (std::size_t i = 0; i < n; ++i) {
    left[i] *= gain[i];
    right[i] *= gain[i];
  }
}

void StereoBuffer::scale(float gain) {
  for (float& s : left) s *= gain;
  for (float& s : right) s *= gain;
}

void StereoBuffer::normalize(float target) {
  const float p = peak();
  if (p > 0.0f) scale(target / p);
}

void StereoBuffer::fadeOut(std::size_t count) {
  count = std::min(count, frames());
  const std::size_t start = frames() - count;
  for (std::size_t i = 0; i < count; ++i) {
    // Counting from i + 1 makes the last frame exactly silent: four frames get 0.75, 0.5, 0.25 and
    // 0.
    const float g = 1.0f - static_cast<float>(i + 1) / static_cast<float>(count);
    left[start + i] *= g;
    right[start + i] *= g;
  }
}

StereoBuffer StereoBuffer::withLeadIn() const {
  StereoBuffer out(kLeadInFrames + frames());
  std::copy(left.begin(), left.end(), out.left.begin() + kLeadInFrames);
  std::copy(right.begin(), right.end(), out.right.begin() + kLeadInFrames);
  return out;
}

void StereoBuffer::writeWav(const std::filesystem::path& file) const {
  const uint32_t dataBytes = static_cast<uint32_t>(frames() * 4);
  std::vector<char> out;
  out.reserve(44 + dataBytes);
  putTag(out, "RIFF");
  // The RIFF size leaves out its own first 8 bytes: the 44-byte header counts as 36.
  put32(out, 36 + dataBytes);
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 2);
  put32(out, kSampleRate);
  put32(out, kSampleRate * 4);
  put16(out, 4);
  put16(out, 16);
  putTag(out, "data");
  put32(out, dataBytes);
  for (std::size_t i = 0; i < frames(); ++i) {
    put16(out, static_cast<uint16_t>(toPcm(left[i])));
    put16(out, static_cast<uint16_t>(toPcm(right[i])));
  }
  std::ofstream f(file, std::ios::binary | std::ios::trunc);
  f.write(out.data(), static_cast<std::streamsize>(out.size()));
  // A stream that failed to open is still failed here, so a bad path is caught too.
  if (!f) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace qmsound
