// The sound manager on the null backend: the sound table's volumes, the 50 ms start and the loop
// count, voice choice (same id, first empty voice, a random busy voice that is never the last),
// completion, the mute cycle and pause, and ids the table does not know.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "GameWorld.h"
#include "audio/Audio.h"
#include "audio/AudioData.h"
#include "rt/sound.h"

using audio::Audio;
using audio::AudioChannel;

namespace {

using Strings = std::vector<std::string>;

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override { Audio::init(); }
  Audio& a() { return *Audio::_getInstance(); }
  AudioChannel& fx() { return *a().channel("FX"); }
  AudioChannel& music() { return *a().channel("MUSIC"); }
  rt::NullAudioBackend& backend() { return world.backend(); }

  // The backend handle of the sound in a voice (0 when empty).
  rt::AudioBackend::Handle handleOf(AudioChannel& ch, size_t voice) {
    const auto& v = ch.voices()[voice];
    if (!v || !v->playing()) return 0;
    // The last start call whose volume and sound match is this voice's; handles are in order.
    for (auto it = backend().calls().rbegin(); it != backend().calls().rend(); ++it)
      if (it->op == "start" && it->sound == ch.voiceIds()[voice]) return it->handle;
    return 0;
  }
  double heard(AudioChannel& ch, size_t voice) {
    return backend().effectiveVolume(handleOf(ch, voice));
  }
  Strings ops() {
    Strings out;
    for (const auto& c : backend().calls())
      if (c.op != "global") out.push_back(c.op + " " + c.sound);
    return out;
  }
  // Sounds that end by themselves reach the channels between frames.
  void wait(double ms) {
    world.clock().advance(ms);
    rt::SoundMixer::deliverCompletions();
  }

  gametest::GameWorld world;
};

TEST_F(AudioTest, EveryRowStartsFiftyMillisecondsInAtItsVolume) {
  for (const auto& [id, percent] : audio::AudioData::DATA) {
    SCOPED_TRACE(id);
    a().stopFX();
    backend().clearCalls();
    a().playFX(id);
    ASSERT_EQ(backend().calls().size(), 1u);
    const auto& c = backend().calls()[0];
    EXPECT_EQ(c.op, "start");
    EXPECT_EQ(c.sound, id);
    EXPECT_DOUBLE_EQ(c.startMs, 50);
    EXPECT_EQ(c.plays, 1);
    EXPECT_DOUBLE_EQ(c.volume, percent / 100.0);
    EXPECT_DOUBLE_EQ(c.pan, 0);
  }
  // Some rows as the game must play them, written out rather than read from the table.
  const std::pair<const char*, double> volumes[] = {
      {"critic", 0.5}, {"punch", 1}, {"appear2", 0.75}, {"endRound1", 0.75}, {"gameplay2", 0.3},
      {"drop3", 0.5},  {"money", 1}, {"CNB", 1},        {"title", 0.5},      {"inspector", 0.5}};
  for (const auto& [id, volume] : volumes) {
    a().stopFX();
    backend().clearCalls();
    a().playFX(id);
    ASSERT_EQ(backend().calls().size(), 1u) << id;
    EXPECT_DOUBLE_EQ(backend().calls()[0].volume, volume) << id;
  }
  EXPECT_EQ(audio::AudioData::DATA.size(), 21u);
  // Music loops for good; the caller's volume scales effects.
  backend().clearCalls();
  a().playMusic("gameplay1");
  a().playFX("spring1", 0.5);
  ASSERT_EQ(backend().calls().size(), 2u);
  EXPECT_EQ(backend().calls()[0].plays, 100000);
  EXPECT_DOUBLE_EQ(backend().calls()[0].volume, 0.3);
  EXPECT_DOUBLE_EQ(backend().calls()[1].volume, 0.375);
}

TEST_F(AudioTest, SameIdRestartsInItsVoiceAndOthersTakeTheFirstEmptyOne) {
  a().playFX("punch");
  a().playFX("money");
  a().playFX("charge");
  EXPECT_EQ(fx().voiceIds()[0], "punch");
  EXPECT_EQ(fx().voiceIds()[1], "money");
  EXPECT_EQ(fx().voiceIds()[2], "charge");

  // money again, half-way through: stopped and started afresh in voice 1.
  wait(500);
  backend().clearCalls();
  a().playFX("money");
  EXPECT_EQ(ops(), (Strings{"stop money", "start money"}));
  EXPECT_EQ(fx().voiceIds()[1], "money");
  EXPECT_EQ(backend().playingCount(), 3u);

  // punch and charge end by themselves; their voices are free again, the ids gone.
  wait(500);
  EXPECT_EQ(fx().voices()[0], nullptr);
  EXPECT_EQ(fx().voiceIds()[0], "");
  EXPECT_EQ(fx().voices()[2], nullptr);
  ASSERT_NE(fx().voices()[1], nullptr);
  // Voice 0 is empty, so there is nothing to read the level of.
  EXPECT_DOUBLE_EQ(fx().amp(), 0);
  a().playFX("drop1");
  a().playFX("drop2");
  a().playFX("drop3");
  EXPECT_EQ(fx().voiceIds(), (Strings{"drop1", "money", "drop2", "drop3", "", ""}));
}

TEST_F(AudioTest, StoppedVoicesKeepTheirIds) {
  a().playFX("punch");
  a().playFX("money");
  a().stopFX();
  EXPECT_EQ(fx().voices()[0], nullptr);
  EXPECT_EQ(fx().voices()[1], nullptr);
  EXPECT_EQ(backend().playingCount(), 0u);
  // Stopping raises no completion, so nothing changes when their time would have come.
  wait(2000);
  a().playFX("money");
  EXPECT_EQ(fx().voiceIds(), (Strings{"punch", "money", "", "", "", ""}));
  ASSERT_NE(fx().voices()[1], nullptr);
  EXPECT_EQ(fx().voices()[0], nullptr);
}

TEST_F(AudioTest, AllVoicesBusyTakesARandomOneButNeverTheLast) {
  const Strings six{"appear1", "appear2", "appear3", "spring1", "spring2", "spring3"};
  for (const auto& id : six) a().playFX(id);
  struct Row {
    double draw;
    const char* id;
    size_t voice;
  };
  const Row rows[] = {
      {0.0, "drop1", 0},    {0.2, "drop2", 1}, {0.5, "drop3", 2},
      {0.7999, "money", 3}, {0.8, "punch", 4}, {0.999999, "charge", 4},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    const std::string before = fx().voiceIds()[r.voice];
    world.script({r.draw});
    backend().clearCalls();
    a().playFX(r.id);
    EXPECT_EQ(ops(), (Strings{"stop " + before, std::string("start ") + r.id}));
    EXPECT_EQ(fx().voiceIds()[r.voice], r.id);
    EXPECT_EQ(fx().voiceIds()[5], "spring3");
    EXPECT_EQ(backend().playingCount(), 6u);
  }
  // Music has one voice: a new piece replaces the old one at once, with no draw.
  a().playMusic("title");
  backend().clearCalls();
  world.script({0.9});
  a().playMusic("gameplay1");
  EXPECT_EQ(ops(), (Strings{"stop title", "start gameplay1"}));
  EXPECT_EQ(music().voiceIds()[0], "gameplay1");
}

TEST_F(AudioTest, MuteCycleSetsEveryPlayingSoundToMasterTimesTemporary) {
  a().playMusic("gameplay1");
  a().playFX("spring1");
  EXPECT_DOUBLE_EQ(heard(music(), 0), 0.3);
  EXPECT_DOUBLE_EQ(heard(fx(), 0), 0.75);
  struct Step {
    double music, fx, vo;  // the setting after the press
    double heardMusic, heardFx;
  };
  // The temporary volume starts at 1, so the first press already sets effects to their full
  // level, and music comes back at full level once the cycle is round.
  const Step steps[] = {
      {0, 1, 1, 0, 1},
      {0, 0, 0, 0, 0},
      {1, 1, 1, 1, 1},
      {0, 1, 1, 0, 1},
  };
  for (const Step& s : steps) {
    a().toggleVolume();
    EXPECT_DOUBLE_EQ(a().currentSetting().at("MUSIC"), s.music);
    EXPECT_DOUBLE_EQ(a().currentSetting().at("FX"), s.fx);
    EXPECT_DOUBLE_EQ(a().currentSetting().at("VO"), s.vo);
    EXPECT_DOUBLE_EQ(heard(music(), 0), s.heardMusic);
    EXPECT_DOUBLE_EQ(heard(fx(), 0), s.heardFx);
  }
  // A new piece starts at master x its own level.
  a().playFX("punch");
  EXPECT_DOUBLE_EQ(backend().calls().back().volume, 1.0);
  a().toggleVolume();
  a().playMusic("gameplay2");
  EXPECT_DOUBLE_EQ(backend().calls().back().volume, 0);
}

TEST_F(AudioTest, PauseSilencesAndUnpauseRestores) {
  a().playMusic("gameplay1");
  a().playFX("spring1");
  a().pause();
  EXPECT_DOUBLE_EQ(heard(music(), 0), 0);
  EXPECT_DOUBLE_EQ(heard(fx(), 0), 0);
  EXPECT_EQ(backend().playingCount(), 2u);
  // A sound started while paused is heard at its normal level.
  a().playFX("punch");
  EXPECT_DOUBLE_EQ(heard(fx(), 1), 1.0);
  a().unpause();
  // Back at the last-played level of each channel times the setting.
  EXPECT_DOUBLE_EQ(heard(music(), 0), 0.3);
  EXPECT_DOUBLE_EQ(heard(fx(), 0), 1.0);
  EXPECT_DOUBLE_EQ(heard(fx(), 1), 1.0);

  // With music off in the cycle, unpause leaves the music silent and the effects on.
  a().toggleVolume();
  a().pause();
  a().unpause();
  EXPECT_DOUBLE_EQ(heard(music(), 0), 0);
  EXPECT_DOUBLE_EQ(heard(fx(), 0), 1.0);
  // The music channel's own volume setter scales by the last piece's level.
  a().toggleVolume();
  a().toggleVolume();
  a().musicVolume(0.5);
  EXPECT_DOUBLE_EQ(music().volume(), 0.15);
  EXPECT_DOUBLE_EQ(heard(music(), 0), 0.15);
}

TEST_F(AudioTest, UnknownIdsPlayNothing) {
  a().playFX("punch");
  backend().clearCalls();
  a().playFX("spring");
  a().playVO("tut1");
  a().playMusic("nope");
  a().playLoop("title");
  a().playChannel("punch", "LOOP");
  EXPECT_TRUE(backend().calls().empty());
  EXPECT_EQ(fx().voiceIds(), (Strings{"punch", "", "", "", "", ""}));
  EXPECT_EQ(a().channel("VO")->voiceIds(), (Strings{"", "", ""}));
  EXPECT_DOUBLE_EQ(a().voAmp(), 0);
  EXPECT_EQ(a().channel("LOOP"), nullptr);
}

}  // namespace
