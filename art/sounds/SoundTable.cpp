/*
 * Pairs each sound id with a deferred way to make it. The entries hold function pointers wrapped
 * in one common callable, so building the table composes and renders nothing; the work happens
 * when a caller invokes an entry with a renderer. Tunes are composed and passed to that renderer,
 * while effects ignore it.
 */
#include "SoundTable.h"

#include "Compositions.h"
#include "Effects.h"

namespace qmsound {

namespace {

// The loop flag is only recorded in the entry. Rendering folds the tail according to the Song's
// own flag, so the two must agree.
SoundEntry tune(std::string id, bool loop, Song (*compose)()) {
  return {std::move(id), true, loop,
          [compose](const MusicRenderer& r) { return r.render(compose()); }};
}

// Numbered tunes are entered as looping, so the composed Song must loop too.
SoundEntry tune(std::string id, Song (*compose)(int), int variant) {
  return {std::move(id), true, true,
          [compose, variant](const MusicRenderer& r) { return r.render(compose(variant)); }};
}

SoundEntry effect(std::string id, StereoBuffer (*make)()) {
  return {std::move(id), false, false, [make](const MusicRenderer&) { return make(); }};
}

SoundEntry effect(std::string id, StereoBuffer (*make)(int), int variant) {
  return {std::move(id), false, false,
          [make, variant](const MusicRenderer&) { return make(variant); }};
}

}  // namespace

const std::vector<SoundEntry>& soundTable() {
  // Built on the first call and kept, so the returned reference stays valid while the program
  // runs.
  static const std::vector<SoundEntry> table = {
      tune("critic", true, music::critic),       tune("critic_intro", false, music::criticIntro),
      effect("punch", effects::punch),           effect("appear1", effects::appear, 1),
      effect("appear2", effects::appear, 2),     effect("appear3", effects::appear, 3),
      effect("spring1", effects::spring, 1),     effect("spring2", effects::spring, 2),
      effect("spring3", effects::spring, 3),     tune("endRound1", music::endRound, 1),
      tune("endRound2", music::endRound, 2),     effect("charge", effects::charge),
      tune("inspector", true, music::inspector), tune("gameplay1", music::gameplay, 1),
      tune("gameplay2", music::gameplay, 2),     effect("drop1", effects::drop, 1),
      effect("drop2", effects::drop, 2),         effect("drop3", effects::drop, 3),
      effect("money", effects::money),           effect("CNB", effects::cnb),
      tune("title", true, music::title),
  };
  return table;
}

}  // namespace qmsound
