/*
 * Plays one pose of the imp clip at a time and moves its mouth to the loudness of the voice.
 * speak() fills the bubble and starts a countdown that update() runs down once per frame, choosing
 * talk or scream from the current amplitude, until speakEnd() clears the bubble and returns to
 * idle. The jumping and sucking flags keep their poses from being lost between frames.
 */
#include "entities/Imp.h"

#include "G.h"
#include "audio/Audio.h"
#include "rt/numbers.h"
#include "rt/timeline.h"
#include "ui/DINER.h"
#include "utils/Math2.h"

using utils::Math2;

namespace entities {

namespace {

// The speech bubble lives on the in-round display, not in the imp clip.
std::shared_ptr<rt::MovieClip> speechBubble() {
  auto* d = G::diner();
  return d ? d->gfx->child<rt::MovieClip>("impSpeech") : nullptr;
}

}  // namespace

Imp::Imp() : Imp(G::diner() ? G::diner()->gfx->path<rt::MovieClip>("player.imp") : nullptr) {}

Imp::Imp(std::shared_ptr<rt::MovieClip> clip) : gfx(std::move(clip)) {}

void Imp::appear() {
  gfx->gotoAndPlay("appear");
}

void Imp::jump() {
  gfx->gotoAndStop("jump");
  _jumping = true;
}

void Imp::scream() {
  gfx->gotoAndStop("scream");
}

void Imp::laugh() {
  gfx->gotoAndStop("laugh");
}

void Imp::suck() {
  gfx->gotoAndStop("suck");
  _sucking = true;
}

void Imp::endSuck() {
  _sucking = false;
  idle();
}

void Imp::idle() {
  gfx->gotoAndStop("idle");
}

void Imp::speak(const std::string& text) {
  auto bubble = speechBubble();
  size_t length = rt::utf16Length(text);
  if (bubble) {
    bubble->setVisible(true);
    bubble->child<rt::TextField>("txt")->setText(text);
  }
  // Talking time follows the text: 10 updates per UTF-16 unit, so 12 characters last 120. Texts
  // over 30 units use the bubble's second frame.
  _speakC = static_cast<int32_t>(10 * length);
  if (bubble) bubble->gotoAndStop(length <= 30 ? 1 : 2);
}

void Imp::speakEnd() {
  if (auto bubble = speechBubble()) {
    bubble->setVisible(false);
    bubble->child<rt::TextField>("txt")->setText("");
  }
  idle();
}

void Imp::update() {
  if (_jumping) {
    // A jump holds everything else, the speech count included, until its animation ends.
    auto inner = gfx->child<rt::MovieClip>("clip");
    if (inner->currentFrame() == inner->totalFrames()) {
      _jumping = false;
      idle();
    }
    return;
  }
  if (_sucking) gfx->gotoAndStop("suck");
  if (_speakC == 0) return;

  auto* sound = G::audio();
  double a = Math2::translate(sound ? sound->voAmp() : 0, 0, 1, 1, 10);
  if (a > 8) {
    // Holds the scream pose through short dips: loudness 9 sets 45, and quiet frames must bring
    // that below 0 before talk returns.
    _screamC = rt::toInt32(5 * a);
    gfx->gotoAndStop("scream");
  } else {
    _screamC -= 1;
    if (_screamC < 0) gfx->gotoAndStop("talk");
  }
  // Fetched after the pose is chosen, so that the mouth belongs to the pose now showing.
  auto mouth = gfx->child<rt::MovieClip>("clip");
  double frame = a > 8 ? rt::round(Math2::translate(a, 8, 10, 1, 10)) : rt::round(a);
  mouth->gotoAndStop(rt::toInt32(frame));

  _speakC -= 1;
  if (_speakC == 0) speakEnd();
}

}  // namespace entities
