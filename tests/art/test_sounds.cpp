// The sounds of the art pack: every sound of the game's sound table is there as a 16-bit stereo
// WAV, opens with its 50 ms lead-in (every play starts 50 ms in), is audible right after it, and
// the music loops are long and wrap without a click.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr std::size_t kLeadIn = kRate / 20;  // 50 ms

enum class Use { Effect, Music, MusicLoop };

struct Expected {
  const char* id;
  Use use;
};

// The game's sound table, in its order, with how each sound is played.
const Expected kSounds[] = {
    {"critic", Use::MusicLoop},    {"critic_intro", Use::Music},  {"punch", Use::Effect},
    {"appear1", Use::Effect},      {"appear2", Use::Effect},      {"appear3", Use::Effect},
    {"spring1", Use::Effect},      {"spring2", Use::Effect},      {"spring3", Use::Effect},
    {"endRound1", Use::MusicLoop}, {"endRound2", Use::MusicLoop}, {"charge", Use::Effect},
    {"inspector", Use::MusicLoop}, {"gameplay1", Use::MusicLoop}, {"gameplay2", Use::MusicLoop},
    {"drop1", Use::Effect},        {"drop2", Use::Effect},        {"drop3", Use::Effect},
    {"money", Use::Effect},        {"CNB", Use::Effect},          {"title", Use::MusicLoop},
};

void PrintTo(const Expected& e, std::ostream* os) {
  *os << e.id;
}

std::filesystem::path soundsDir() {
  return std::filesystem::path(QM_ART_PACK_DIR) / "sounds";
}

uint32_t le32(const std::vector<char>& b, std::size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + i]);
  return v;
}
uint16_t le16(const std::vector<char>& b, std::size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

// A WAV read chunk by chunk, as a player would; `error` says what is wrong with it.
struct Wav {
  std::string error;
  int format = 0, channels = 0, rate = 0, bits = 0;
  std::vector<int16_t> left, right;

  std::size_t frames() const { return left.size(); }
  double seconds() const { return static_cast<double>(frames()) / kRate; }
  int peak(std::size_t from, std::size_t to) const {
    int p = 0;
    for (std::size_t i = from; i < std::min(to, frames()); ++i)
      p = std::max({p, std::abs(static_cast<int>(left[i])), std::abs(static_cast<int>(right[i]))});
    return p;
  }
};

Wav readWav(const std::filesystem::path& file) {
  Wav w;
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(b.data() + 8, "WAVE", 4)) {
    w.error = "not a RIFF/WAVE file";
    return w;
  }
  if (le32(b, 4) + 8 != b.size()) w.error = "RIFF size does not match the file";
  bool haveFmt = false;
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const uint32_t size = le32(b, at + 4);
    if (at + 8 + size > b.size()) {
      w.error = "chunk runs past the end";
      return w;
    }
    if (!std::memcmp(b.data() + at, "fmt ", 4) && size >= 16) {
      w.format = le16(b, at + 8), w.channels = le16(b, at + 10);
      w.rate = static_cast<int>(le32(b, at + 12)), w.bits = le16(b, at + 22);
      haveFmt = true;
    } else if (!std::memcmp(b.data() + at, "data", 4) && haveFmt && w.channels == 2 &&
               w.bits == 16) {
      for (std::size_t i = at + 8; i + 4 <= at + 8 + size; i += 4) {
        w.left.push_back(static_cast<int16_t>(le16(b, i)));
        w.right.push_back(static_cast<int16_t>(le16(b, i + 2)));
      }
    }
    at += 8 + size + (size & 1);
  }
  if (!haveFmt) w.error = "no fmt chunk";
  return w;
}

class SoundFile : public testing::TestWithParam<Expected> {};

TEST_P(SoundFile, IsStereoPcmWithLeadInAndAudibleAfterIt) {
  const Expected e = GetParam();
  const auto file = soundsDir() / (std::string(e.id) + ".wav");
  ASSERT_TRUE(std::filesystem::exists(file)) << file;
  const Wav w = readWav(file);
  ASSERT_EQ(w.error, "") << file;
  EXPECT_EQ(w.format, 1);
  EXPECT_EQ(w.channels, 2);
  EXPECT_EQ(w.rate, kRate);
  EXPECT_EQ(w.bits, 16);
  ASSERT_GT(w.frames(), kLeadIn + kRate / 10) << "shorter than lead-in plus 100 ms";

  // The lead-in is never heard, so anything in it would be lost; the sound itself starts
  // right after it (within 10 ms), not later.
  EXPECT_LE(w.peak(0, kLeadIn), 8) << "the first 50 ms must be silent";
  EXPECT_GT(w.peak(kLeadIn, kLeadIn + kRate / 100), 300)
      << "nothing in the first 10 ms after the lead-in";
  EXPECT_GT(w.peak(kLeadIn, w.frames()), 32767 / 4) << "too quiet to be the sound";
  EXPECT_LT(w.peak(kLeadIn, w.frames()), 32767) << "clipped";

  switch (e.use) {
    case Use::MusicLoop:
      EXPECT_GT(w.seconds(), 15.0);
      EXPECT_LT(w.seconds(), 31.0);
      break;
    case Use::Music:
      // The critic's theme replaces the announcement 3500 ms after it starts 50 ms in.
      EXPECT_GE(w.seconds(), 3.55);
      EXPECT_LT(w.seconds(), 6.0);
      break;
    case Use::Effect:
      EXPECT_LT(w.seconds(), 4.0);
      break;
  }
}

std::vector<Expected> loops() {
  std::vector<Expected> out;
  for (const Expected& e : kSounds)
    if (e.use == Use::MusicLoop) out.push_back(e);
  return out;
}

class MusicLoop : public testing::TestWithParam<Expected> {};

TEST_P(MusicLoop, WrapsWithoutAClick) {
  const Expected e = GetParam();
  const Wav w = readWav(soundsDir() / (std::string(e.id) + ".wav"));
  ASSERT_EQ(w.error, "");
  ASSERT_GT(w.frames(), kLeadIn + 2);
  // The loop runs from the end back to 50 ms in: that step must look like any other step of
  // the music, not a jump.
  for (const auto* ch : {&w.left, &w.right}) {
    std::vector<int> steps;
    for (std::size_t i = kLeadIn + 1; i < ch->size(); ++i)
      steps.push_back(std::abs((*ch)[i] - (*ch)[i - 1]));
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
    const int p99 = steps[steps.size() * 99 / 100];
    EXPECT_LE(std::abs(ch->back() - (*ch)[kLeadIn]), p99) << e.id;
  }
}

const auto kName = [](const testing::TestParamInfo<Expected>& i) {
  return std::string(i.param.id);
};
INSTANTIATE_TEST_SUITE_P(AllSounds, SoundFile, testing::ValuesIn(kSounds), kName);
INSTANTIATE_TEST_SUITE_P(Loops, MusicLoop, testing::ValuesIn(loops()), kName);

TEST(SoundManifest, ListsEverySoundInTableOrderWithItsLength) {
  std::ifstream in(soundsDir() / "manifest.json");
  ASSERT_TRUE(in) << "no manifest";
  const nlohmann::json m = nlohmann::json::parse(in);
  ASSERT_TRUE(m.is_array());
  ASSERT_EQ(m.size(), std::size(kSounds));
  for (std::size_t i = 0; i < m.size(); ++i) {
    const Expected& e = kSounds[i];
    SCOPED_TRACE(e.id);
    EXPECT_EQ(m[i].at("id"), e.id);
    EXPECT_EQ(m[i].at("file"), std::string(e.id) + ".wav");
    EXPECT_EQ(m[i].at("kind"), e.use == Use::Effect ? "effect" : "music");
    EXPECT_EQ(m[i].at("loop"), e.use == Use::MusicLoop);
    const Wav w = readWav(soundsDir() / m[i].at("file").get<std::string>());
    EXPECT_NEAR(m[i].at("lengthMs").get<double>(), w.seconds() * 1000.0, 1.0);
  }
}

TEST(SoundManifest, NoOtherSoundFilesInThePack) {
  // The game loads exactly the table's rows; a stray file named like a voice line would
  // suggest otherwise.
  for (const auto& f : std::filesystem::directory_iterator(soundsDir())) {
    if (f.path().extension() != ".wav") continue;
    const std::string id = f.path().stem().string();
    EXPECT_TRUE(std::any_of(std::begin(kSounds), std::end(kSounds), [&](const Expected& e) {
      return id == e.id;
    })) << id;
  }
}

}  // namespace
