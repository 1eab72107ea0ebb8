// The sum of the voices: the limiter on buffers, and a real mix of the pack's loudest sounds
// rendered by SDL_mixer to a file through SDL's disk audio driver.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MixLimiter.h"
#include "SdlMixerBackend.h"
#include "TempDir.h"

namespace {

struct Levels {
  double peak = 0, rmsDb = -200;
  size_t clipped = 0;  // samples at either end of the 16-bit range
};

Levels levels(const int16_t* s, size_t n) {
  Levels l;
  double sum = 0;
  for (size_t i = 0; i < n; ++i) {
    const int v = s[i];
    l.peak = std::max(l.peak, std::abs(v) / 32768.0);
    if (v >= 32767 || v <= -32767) ++l.clipped;
    sum += double(v) * v;
  }
  if (n && sum > 0) l.rmsDb = 10 * std::log10(sum / double(n) / (32768.0 * 32768.0));
  return l;
}

// A stereo sine at `amplitude` of full scale, as the mixer hands it over (at the headroom).
std::vector<int16_t> mixed(double amplitude, int frames, double hz = 440) {
  std::vector<int16_t> s(size_t(frames) * 2);
  for (int f = 0; f < frames; ++f) {
    const double v = amplitude * rt::MixLimiter::kHeadroom * std::sin(2 * M_PI * hz * f / 44100);
    s[size_t(f) * 2] = s[size_t(f) * 2 + 1] = int16_t(std::lround(v * 32767));
  }
  return s;
}

TEST(MixLimiterTest, QuietSumsPassAtTheirLevelAndLoudOnesStayUnderFullScale) {
  struct Row {
    double amplitude;  // of the voices' sum, in full scales
    double peakMin, peakMax;
  } rows[] = {{0.5, 0.49, 0.51},
              {0.88, 0.87, 0.89},
              {1.5, 0.85, rt::MixLimiter::kCeiling + 1e-4},
              {3.99, 0.85, rt::MixLimiter::kCeiling + 1e-4}};
  for (const Row& r : rows) {
    rt::MixLimiter limiter(44100, 2);
    auto s = mixed(r.amplitude, 44100);
    limiter.process(s.data(), s.size());
    // Past the first swing, where the gain has settled.
    const Levels l = levels(s.data() + 4410, s.size() - 4410);
    EXPECT_GE(l.peak, r.peakMin) << r.amplitude;
    EXPECT_LE(l.peak, r.peakMax) << r.amplitude;
    EXPECT_EQ(l.clipped, 0u) << r.amplitude;
  }
}

TEST(MixLimiterTest, TheGainComesBackAfterALoudBurstAndHoldsBothSidesAlike) {
  rt::MixLimiter limiter(44100, 2);
  auto burst = mixed(3, 4410);
  for (size_t i = 1; i < burst.size(); i += 2) burst[i] /= 8;  // the right side much quieter
  limiter.process(burst.data(), burst.size());
  EXPECT_LT(limiter.gain(), 0.35);
  // The quiet side went down with the loud one: the same gain on both.
  const Levels left = levels(burst.data() + 2000, 1), right = levels(burst.data() + 2001, 1);
  EXPECT_NEAR(left.peak / 8, right.peak, 0.002);

  auto quiet = mixed(0.5, 44100);
  limiter.process(quiet.data(), quiet.size());
  EXPECT_GT(limiter.gain(), 0.99);
  EXPECT_NEAR(levels(quiet.data() + quiet.size() - 4410, 4410).peak, 0.5, 0.01);
}

// The loudest the game plays: the music at full level (as after the sound key has gone round
// the settings once) under the six loudest effects, started together.
TEST(MixRenderTest, TheLoudestMixNeverClips) {
  testsupport::TempDir dir("qm-mix");
  const std::string out = (dir / "mix.raw").string();
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  ::setenv("SDL_DISKAUDIODELAY", "0", 1);  // as fast as the machine renders
  if (SDL_Init(SDL_INIT_AUDIO) != 0) GTEST_SKIP() << "no disk audio driver: " << SDL_GetError();
  struct Quit {
    ~Quit() { SDL_Quit(); }
  } quit;

  const std::filesystem::path sounds = std::filesystem::path(QM_ART_PACK_DIR) / "sounds";
  std::vector<std::shared_ptr<const rt::SoundAsset>> assets;
  for (const char* name : {"gameplay1", "punch", "charge", "CNB", "money", "spring3", "appear3"})
    assets.push_back(rt::SoundAsset::load(name, sounds / (std::string(name) + ".wav")));

  std::string error;
  auto mixer = rt::SdlMixerBackend::open(16, error);
  ASSERT_NE(mixer, nullptr) << error;
  for (const auto& a : assets) mixer->prepare(a);
  for (const auto& a : assets) ASSERT_NE(mixer->start(a, 50, 1, 1, 0), 0u);
  // Two seconds of the mix after what the device had written when the sounds started.
  constexpr size_t kWant = 44100 * 4 * 2;
  std::error_code ec;
  const size_t before = std::filesystem::file_size(out, ec);
  for (int waited = 0; waited < 20000; waited += 10) {
    if (std::filesystem::file_size(out, ec) >= before + 2 * kWant && !ec) break;
    SDL_Delay(10);
  }
  mixer.reset();

  std::ifstream in(out, std::ios::binary);
  std::vector<int16_t> s(std::filesystem::file_size(out) / 2);
  in.read(reinterpret_cast<char*>(s.data()), std::streamsize(s.size() * 2));
  size_t first = 0;
  while (first < s.size() && s[first] == 0) ++first;
  ASSERT_GE(s.size() - first, kWant / 2) << "the mix did not render";
  const Levels l = levels(s.data() + first, kWant / 2);
  std::printf("loudest mix: peak %.4f, rms %.1f dBFS, %zu of %zu samples clipped\n", l.peak,
              l.rmsDb, l.clipped, kWant / 2);
  EXPECT_EQ(l.clipped, 0u);
  EXPECT_LE(l.peak, rt::MixLimiter::kCeiling + 1e-3);
  // Held down, not squashed: still a loud mix.
  EXPECT_GT(l.rmsDb, -12);
}

}  // namespace
