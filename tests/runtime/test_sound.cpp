// Sound on the null backend: lengths from the WAV header, completions in virtual time delivered
// only when drained, silent stops, loops, and the global volume.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TempDir.h"
#include "WithoutPermissionOverride.h"
#include "rt/sound.h"

namespace {

namespace fs = std::filesystem;

void put16(std::ofstream& o, uint16_t v) {
  o.put(char(v & 255)).put(char(v >> 8));
}
void put32(std::ofstream& o, uint32_t v) {
  put16(o, uint16_t(v & 0xFFFF));
  put16(o, uint16_t(v >> 16));
}

// A 16-bit PCM WAV of `frames` frames; `extraChunk` puts a LIST chunk before the data.
void writeWav(const fs::path& p, int rate, int channels, uint32_t frames, int bits = 16,
              bool extraChunk = false) {
  std::ofstream o(p, std::ios::binary);
  const uint32_t data = frames * uint32_t(channels) * 2;
  o.write("RIFF", 4);
  put32(o, 36 + data + (extraChunk ? 12 : 0));
  o.write("WAVEfmt ", 8);
  put32(o, 16);
  put16(o, 1);
  put16(o, uint16_t(channels));
  put32(o, uint32_t(rate));
  put32(o, uint32_t(rate * channels * 2));
  put16(o, uint16_t(channels * 2));
  put16(o, uint16_t(bits));
  if (extraChunk) {
    o.write("LIST", 4);
    put32(o, 4);
    o.write("INFO", 4);
  }
  o.write("data", 4);
  put32(o, data);
  for (uint32_t i = 0; i < frames * uint32_t(channels); ++i) put16(o, uint16_t(int16_t(i % 7 - 3)));
}

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock = std::make_shared<rt::ManualClock>();
    backend = std::make_shared<rt::NullAudioBackend>(clock);
    rt::SoundMixer::setBackend(backend);
  }
  void TearDown() override { rt::SoundMixer::setBackend(nullptr); }

  // A sound of `ms` milliseconds (stereo, 44100 Hz).
  static rt::Sound sound(double ms, const std::string& name = "tone") {
    const auto frames = size_t(ms * 44.1);
    return rt::Sound(rt::SoundAsset::fromSamples(name, 44100, 2, std::vector<int16_t>(frames * 2)));
  }
  // Counts SOUND_COMPLETE on a channel into `log` as `tag`.
  static void onComplete(const std::shared_ptr<rt::SoundChannel>& ch, std::vector<std::string>& log,
                         std::string tag) {
    static const char key = 0;
    ch->addEventListener(
        rt::Event::SOUND_COMPLETE,
        rt::listen(ch.get(), &key, [&log, tag](rt::Event&) { log.push_back(tag); }));
  }
  void at(double ms) {
    clock->set(ms);
    rt::SoundMixer::deliverCompletions();
  }

  std::shared_ptr<rt::ManualClock> clock;
  std::shared_ptr<rt::NullAudioBackend> backend;
  std::vector<std::string> done;
};

TEST(SoundAssetTest, ReadsLengthAndLayoutFromTheHeader) {
  testsupport::TempDir dir("qm-sound");
  writeWav(dir / "stereo.wav", 44100, 2, 44100);
  writeWav(dir / "mono.wav", 44100, 1, 22050, 16, /*extraChunk=*/true);
  auto stereo = rt::SoundAsset::load("stereo", dir / "stereo.wav");
  EXPECT_EQ(stereo->channels(), 2);
  EXPECT_EQ(stereo->sampleRate(), 44100);
  EXPECT_DOUBLE_EQ(stereo->lengthMs(), 1000);
  auto mono = rt::SoundAsset::load("mono", dir / "mono.wav");
  EXPECT_EQ(mono->channels(), 1);
  EXPECT_DOUBLE_EQ(mono->lengthMs(), 500);
  ASSERT_EQ(mono->samples().size(), 22050u);
  EXPECT_EQ(mono->samples()[0], -3);
  EXPECT_EQ(mono->samples()[6], 3);
}

TEST(SoundAssetTest, RejectsFilesThatAreNot16BitPcmWav) {
  testsupport::TempDir dir("qm-sound");
  writeWav(dir / "eight.wav", 44100, 1, 100, 8);
  std::ofstream(dir / "text.wav") << "not a sound at all";
  std::ofstream(dir / "cut.wav") << "RIFF";
  writeWav(dir / "locked.wav", 44100, 1, 100);
  fs::permissions(dir / "locked.wav", fs::perms::none);
  const struct {
    const char* name;
    const char* fault;
  } cases[] = {
      {"eight.wav", "not 16-bit"},
      {"text.wav", "not a RIFF/WAVE file"},
      {"cut.wav", "not a RIFF/WAVE file"},
      {"missing.wav", "missing"},
      {"locked.wav", "cannot be read (Permission denied)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      testsupport::WithoutPermissionOverride asAnyone;
      rt::SoundAsset::load("x", dir / c.name);
      ADD_FAILURE() << "loaded";
    } catch (const rt::Error& e) {
      EXPECT_EQ(e.what(), "sound " + (dir / c.name).string() + ": " + c.fault);
    }
  }
}

// Past the rates the mixer resamples, its buffers grow without bound: a header that says 1 Hz
// asked it for hundreds of gigabytes.
TEST(SoundAssetTest, TakesOnlyRatesTheMixerResamples) {
  testsupport::TempDir dir("qm-sound");
  for (int rate : {4000, 44100, 192000}) {
    writeWav(dir / "ok.wav", rate, 2, 100);
    EXPECT_EQ(rt::SoundAsset::load("ok", dir / "ok.wav")->sampleRate(), rate);
  }
  for (int rate : {1, 3999, 192001, 500000}) {
    SCOPED_TRACE(rate);
    writeWav(dir / "odd.wav", rate, 2, 100);
    std::string fault;
    EXPECT_EQ(rt::SoundAsset::read("odd", dir / "odd.wav", fault), nullptr);
    EXPECT_EQ(fault,
              "plays at " + std::to_string(rate) + " Hz; sounds must play at 4000 to 192000 Hz");
  }
}

TEST_F(SoundTest, CompletesAtItsRealLengthInVirtualTimeOnlyWhenDrained) {
  auto s = sound(1000);
  auto ch = s.play(50, 0, rt::SoundTransform(0.5));
  onComplete(ch, done, "tone");
  at(949);
  EXPECT_TRUE(done.empty());
  clock->set(5000);  // ended long ago, but nothing is delivered until the drain
  EXPECT_TRUE(done.empty());
  rt::SoundMixer::deliverCompletions();
  EXPECT_EQ(done, std::vector<std::string>{"tone"});
  rt::SoundMixer::deliverCompletions();
  EXPECT_EQ(done.size(), 1u);
  EXPECT_FALSE(ch->playing());
}

TEST_F(SoundTest, ABackendKeepingNoCallsStillEndsSoundsAtTheirLength) {
  // The silent backend of a window without an audio device plays as long as the game runs.
  backend = std::make_shared<rt::NullAudioBackend>(clock, false);
  rt::SoundMixer::setBackend(backend);
  auto s = sound(1000);
  onComplete(s.play(), done, "first");
  auto stopped = s.play();
  stopped->setSoundTransform(rt::SoundTransform(0.5));
  stopped->stop();
  at(1000);
  EXPECT_EQ(done, std::vector<std::string>{"first"});
  EXPECT_TRUE(backend->calls().empty());
}

TEST_F(SoundTest, LoopsRestartAtTheStartOffset) {
  auto s = sound(1000);
  auto ch = s.play(50, 3);
  onComplete(ch, done, "loop");
  at(2849);
  EXPECT_TRUE(done.empty());
  EXPECT_DOUBLE_EQ(ch->position(), 50 + (2849 - 2 * 950));
  at(2850);
  EXPECT_EQ(done.size(), 1u);
  EXPECT_EQ(backend->lines().at(1), "0 start #1 tone from=50 plays=3 volume=1 pan=0");
}

TEST_F(SoundTest, StopRaisesNoCompletionAndAnUnheldChannelStillCompletes) {
  auto a = sound(500, "a"), b = sound(800, "b");
  auto stopped = a.play(50);
  onComplete(stopped, done, "a");
  {
    auto dropped = b.play(50);  // nobody keeps this channel
    onComplete(dropped, done, "b");
  }
  clock->set(100);
  stopped->stop();
  stopped->stop();
  at(2000);
  EXPECT_EQ(done, std::vector<std::string>{"b"});
}

TEST_F(SoundTest, CompletionsArriveInTheOrderTheSoundsEnded) {
  auto longer = sound(900, "long"), shorter = sound(300, "short");
  auto c1 = longer.play(50);
  auto c2 = shorter.play(50);
  onComplete(c1, done, "long");
  onComplete(c2, done, "short");
  at(1000);
  EXPECT_EQ(done, (std::vector<std::string>{"short", "long"}));
}

TEST_F(SoundTest, GlobalVolumeMultipliesEveryChannel) {
  auto s = sound(1000);
  auto a = s.play(50, 0, rt::SoundTransform(0.5));
  auto b = s.play(50, 0, rt::SoundTransform(1));
  rt::SoundMixer::setSoundTransform(rt::SoundTransform(0));
  EXPECT_EQ(backend->effectiveVolume(1), 0);
  EXPECT_EQ(backend->effectiveVolume(2), 0);
  rt::SoundMixer::setSoundTransform(rt::SoundTransform(0.5));
  a->setSoundTransform(rt::SoundTransform(0.3));
  EXPECT_DOUBLE_EQ(backend->effectiveVolume(1), 0.15);
  EXPECT_DOUBLE_EQ(backend->effectiveVolume(2), 0.5);
  EXPECT_DOUBLE_EQ(a->soundTransform().volume, 0.3);
  EXPECT_DOUBLE_EQ(rt::SoundMixer::soundTransform().volume, 0.5);
  EXPECT_EQ(a->leftPeak() + a->rightPeak(), 0);
}

TEST_F(SoundTest, WithoutABackendPlayStillAnswersASilentChannel) {
  rt::SoundMixer::setBackend(nullptr);
  auto ch = sound(100).play(50);
  ASSERT_NE(ch, nullptr);
  EXPECT_FALSE(ch->playing());
  ch->stop();
  ch->setSoundTransform(rt::SoundTransform(0.2));
  EXPECT_EQ(ch->leftPeak(), 0);
}

TEST_F(SoundTest, LibraryMakesOnlyRegisteredNames) {
  testsupport::TempDir dir("qm-sound");
  fs::create_directories(dir / "sounds");
  writeWav(dir / "sounds" / "punch.wav", 44100, 2, 4410);
  rt::SoundLibrary::clear();
  rt::SoundLibrary::defineFromPack(dir.path(), {"punch", "absent"});
  EXPECT_EQ(rt::SoundLibrary::create("voice1"), nullptr);
  auto punch = rt::SoundLibrary::create("punch");
  ASSERT_NE(punch, nullptr);
  EXPECT_DOUBLE_EQ(punch->length(), 100);
  EXPECT_EQ(rt::SoundLibrary::create("punch")->asset(), punch->asset());
  // A sound of the pack is part of the program's content: one that fails stops the program,
  // named as the pack names it.
  try {
    rt::SoundLibrary::create("absent");
    ADD_FAILURE() << "made";
  } catch (const rt::ContentFault& fault) {
    EXPECT_STREQ(fault.what(), "sounds/absent.wav: missing");
  }
  rt::SoundLibrary::clear();
}

}  // namespace

// A channel that ended with nobody holding it is the channel of a later play, without the
// listeners of its last one; a channel somebody holds is never handed out again.
TEST_F(SoundTest, AChannelNobodyHoldsIsReusedWithoutItsListeners) {
  auto s = sound(300, "s");
  const rt::SoundChannel* first = nullptr;
  {
    auto ch = s.play(50);
    first = ch.get();
    onComplete(ch, done, "first");
  }
  at(1000);
  ASSERT_EQ(done, std::vector<std::string>{"first"});
  auto again = s.play(50);
  EXPECT_EQ(again.get(), first) << "the ended channel is reused";
  EXPECT_TRUE(again->playing());
  onComplete(again, done, "again");
  at(2000);
  EXPECT_EQ(done, (std::vector<std::string>{"first", "again"}))
      << "the first play's listener is gone";

  // `again` is still held here: the next play gets a channel of its own.
  auto third = s.play(50);
  EXPECT_NE(third.get(), again.get());
  EXPECT_FALSE(again->playing());
  EXPECT_TRUE(third->playing());
}

// A voice that restarts its sound stops the last play and lets it go: that channel is spare
// for a later play too, without its listeners, and never while somebody still holds it.
TEST_F(SoundTest, AChannelStoppedAndLetGoIsReusedWithoutItsListeners) {
  auto s = sound(300, "s");
  auto ch = s.play(50);
  std::weak_ptr<rt::SoundChannel> first = ch;
  onComplete(ch, done, "first");
  ch->stop();
  auto held = s.play(50);
  EXPECT_NE(held, ch) << "the stopped channel is still held";
  ch.reset();
  auto again = s.play(50);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again, first.lock()) << "the stopped channel is reused once let go";
  EXPECT_TRUE(again->playing());
  EXPECT_DOUBLE_EQ(again->position(), 50);
  onComplete(again, done, "again");
  at(1000);
  EXPECT_EQ(done, std::vector<std::string>{"again"}) << "the stopped play's listener is gone";
}
