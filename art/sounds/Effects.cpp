/*
 * Builds each effect from layers of oscillators and filtered noise. A layer is rendered as its own
 * mono buffer or summed sample by sample, then mixed in at an offset in seconds. Every effect
 * leaves through finish, which fades the ends, copies the signal to both channels and normalizes
 * it. Layer gains therefore matter relative to each other, and absolute level matters only ahead
 * of saturate. Noise seeds are fixed, so a given variant renders the same each time.
 */
#include "Effects.h"

#include <cmath>

#include "Dsp.h"

namespace qmsound::effects {

using namespace dsp;

namespace {

constexpr float kEffectPeak = 0.89f;

StereoBuffer finish(Mono m) {
  // Fading comes before normalizing, so the peak is measured on the samples that are really kept.
  declick(m);
  StereoBuffer out(m.size());
  for (std::size_t i = 0; i < m.size(); ++i) {
    out.left[i] = static_cast<float>(m[i]);
    out.right[i] = static_cast<float>(m[i]);
  }
  out.normalize(kEffectPeak);
  return out;
}

// A struck metal or glass tone: a few partials, the higher ones dying faster.
Mono bell(double hz, double seconds, const std::vector<double>& ratios, double tau) {
  Mono m = silence(seconds);
  // Each partial needs its own phase, since all of them advance at different rates within one
  // sample.
  std::vector<Phase> phases(ratios.size());
  for (std::size_t i = 0; i < m.size(); ++i) {
    const double t = timeOf(i);
    double s = 0;
    for (std::size_t k = 0; k < ratios.size(); ++k) {
      // With tau 0.3, the third partial (k = 2) fades with 0.3 / 2.2, about 0.14 s, and starts at
      // a third of the first one's level.
      const double partialTau = tau / (1.0 + 0.6 * static_cast<double>(k));
      s +=
          phases[k].sine(hz * ratios[k]) * decay(t, 0, partialTau) / (1.0 + static_cast<double>(k));
    }
    m[i] = s * rampUp(t, 0.002);
  }
  // The decay has not reached zero when the buffer ends. Without this tail fade the layer would
  // click when it stops in the middle of a longer mix, where finish does not reach.
  declick(m, 0, 0.03);
  return m;
}

// The low body of an impact: a sine falling in pitch under a fast decay.
Mono thump(double fromHz, double toHz, double sweep, double tau, double seconds) {
  Mono m = silence(seconds);
  Phase p;
  for (std::size_t i = 0; i < m.size(); ++i) {
    const double t = timeOf(i);
    // The pitch reaches toHz after `sweep` seconds and stays there while the decay goes on.
    m[i] = p.sine(glide(t, fromHz, toHz, sweep)) * decay(t, 0, tau) * rampUp(t, 0.001);
  }
  declick(m, 0, 0.03);
  return m;
}

// Filtered noise with an envelope: whooshes, clicks, sizzles.
Mono noiseBurst(uint32_t seed, Biquad::Kind kind, double fromHz, double toHz, double q,
                double attack, double tau, double seconds) {
  Mono m = silence(seconds);
  Noise n(seed);
  Biquad f(kind);
  for (std::size_t i = 0; i < m.size(); ++i) {
    const double t = timeOf(i);
    // The ramp ends at 1 exactly where the decay starts from 1, so the two halves join without a
    // step. An attack of 0 goes straight to the decay.
    const double env = t < attack ? rampUp(t, attack) : decay(t, attack, tau);
    m[i] = f.process(n.next(), glide(t, fromHz, toHz, seconds), q) * env;
  }
  declick(m, 0, 0.03);
  return m;
}

}  // namespace

// A buzzing tone, a band of noise and random crackles all rise together over the full length, with
// u running from 0 to 1 as the common measure of progress.
StereoBuffer charge() {
  const double seconds = 3.5;
  Mono m = silence(seconds);
  Phase saw1, saw2, sub, trem;
  Noise roar(11), crackle(12);
  Biquad tone(Biquad::Kind::LowPass), flame(Biquad::Kind::BandPass), pops(Biquad::Kind::HighPass);
  double popEnv = 0;
  for (std::size_t i = 0; i < m.size(); ++i) {
    const double t = timeOf(i);
    const double u = t / seconds;
    const double hz = glide(t, 55, 190, seconds);
    // The second saw is 1.2 % sharp, so the pair beats slowly, about 1.2 times a second at 100 Hz.
    // The sine sits an octave below.
    const double buzz = 0.5 * (saw1.saw(hz) + saw2.saw(hz * 1.012)) + 0.4 * sub.sine(hz * 0.5);
    const double body = tone.process(buzz, glide(t, 250, 3200, seconds), 2.0);
    const double air = flame.process(roar.next(), glide(t, 350, 2600, seconds), 0.9);
    // Crackles get denser as the flame builds.
    if (crackle.next() > 1.0 - (0.0006 + 0.004 * u)) popEnv = 1.0;
    // A trigger sets the envelope to 1 and it halves about every 86 samples. Noise spans a width
    // of 2, so the chance of a trigger per sample is half the threshold's margin: 0.0003 at the
    // start, 0.0023 at the end.
    popEnv *= 0.992;
    const double pop = pops.process(crackle.next(), 2500, 0.7) * popEnv;
    // Keeps the gain between 0.75 and 1 while the flutter quickens from 6 to 16 Hz.
    const double wobble = 1.0 - 0.25 * (0.5 + 0.5 * trem.sine(6 + 10 * u));
    m[i] = (0.55 * body + 1.6 * air + 0.5 * pop) * wobble * (0.45 + 0.55 * u) * rampUp(t, 0.12);
  }
  // Must run before finish: the level of the mix at this point decides how hard it is driven.
  saturate(m, 1.5);
  declick(m, 0.0015, 0.15);  // held longer than the game ever holds it, then let go softly
  return finish(std::move(m));
}

StereoBuffer punch() {
  Mono m = thump(170, 42, 0.16, 0.13, 0.6);
  mixInto(m, noiseBurst(21, Biquad::Kind::LowPass, 3000, 800, 0.8, 0.001, 0.035, 0.2), 0, 0.9);
  // The sizzle of the flaming fist on the grill.
  Mono sizzle = noiseBurst(22, Biquad::Kind::HighPass, 3500, 5000, 0.7, 0.02, 0.12, 0.55);
  // Random grains break up the steady hiss. About 0.75 % of samples restart the envelope, and the
  // 0.4 floor keeps some sizzle between grains.
  Noise grain(23);
  double env = 0;
  for (double& s : sizzle) {
    if (grain.next() > 0.985) env = 1.0;
    env *= 0.995;
    s *= 0.4 + 0.6 * env;
  }
  mixInto(m, sizzle, 0.015, 0.3);
  saturate(m, 2.0);
  return finish(std::move(m));
}

StereoBuffer drop(int variant) {
  // A falling whoosh down the chute, then the landing.
  const double land = 0.14;
  // The whoosh runs 0.05 s past the landing, so the two overlap instead of leaving a gap.
  Mono m =
      noiseBurst(30 + variant, Biquad::Kind::BandPass, 2400, 500, 1.2, 0.02, 0.08, land + 0.05);
  switch (variant) {
    case 1:
      mixInto(m, thump(190, 85, 0.06, 0.05, 0.2), land, 1.2);
      break;
    case 2:  // a wooden knock
      mixInto(m, thump(140, 70, 0.05, 0.04, 0.2), land, 1.1);
      mixInto(m, bell(430, 0.12, {1.0, 2.3}, 0.03), land, 0.6);
      break;
    default:  // lands with a plate clink
      mixInto(m, thump(220, 100, 0.05, 0.04, 0.2), land, 1.0);
      mixInto(m, bell(2100, 0.2, {1.0, 1.62, 2.48}, 0.05), land + 0.004, 0.35);
      break;
  }
  return finish(std::move(m));
}

StereoBuffer spring(int variant) {
  struct Shape {
    double baseHz, riseTo, wobbleHz, depth, seconds;
  };
  static constexpr Shape kShapes[] = {
      {210, 260, 17, 0.35, 0.45}, {300, 420, 23, 0.3, 0.38}, {150, 190, 13, 0.42, 0.5}};
  // Variants count from 1 and must not be lower; 4 wraps round to the first shape.
  const Shape& s = kShapes[(variant - 1) % 3];
  Mono m = silence(s.seconds);
  Phase tone, wob;
  Biquad twang(Biquad::Kind::LowPass);
  for (std::size_t i = 0; i < m.size(); ++i) {
    const double t = timeOf(i);
    // The wobble's depth dies away with a 0.12 s time constant, so the pitch swings widely at
    // first and then settles onto the glide.
    const double wobble = 1 + s.depth * decay(t, 0, 0.12) * wob.sine(s.wobbleHz);
    const double hz = glide(t, s.baseHz, s.riseTo, s.seconds) * wobble;
    // A narrow pulse through a resonant filter gives the metallic twang of a coil.
    const double raw = tone.square(hz, 0.2);
    // The cutoff follows the pitch, falling from 4.5 towards 2.5 times hz, so the twang keeps its
    // character as the tone rises.
    const double v = twang.process(raw, hz * (2.5 + 2.0 * decay(t, 0, 0.08)), 4.0);
    m[i] = v * decay(t, 0, s.seconds * 0.35) * rampUp(t, 0.003);
  }
  mixInto(m, noiseBurst(40 + variant, Biquad::Kind::HighPass, 4000, 4000, 0.7, 0.0, 0.006, 0.03), 0,
          0.4);
  return finish(std::move(m));
}

StereoBuffer appear(int variant) {
  Mono m;
  switch (variant) {
    case 1:  // the counter bell
      m = bell(1568, 0.6, {1.0, 2.76, 5.4, 8.93}, 0.3);
      mixInto(m, noiseBurst(51, Biquad::Kind::HighPass, 5000, 5000, 0.7, 0, 0.004, 0.02), 0, 0.3);
      break;
    case 2: {  // a cheerful pop
      m = silence(0.32);
      Phase p;
      for (std::size_t i = 0; i < m.size(); ++i) {
        const double t = timeOf(i);
        const double first = p.sine(glide(t, 280, 900, 0.05)) * decay(t, 0, 0.04);
        m[i] = first * rampUp(t, 0.002);
      }
      // The second chirp is rendered apart because it overlaps the tail of the first, starting
      // 0.08 s in.
      Mono second = silence(0.2);
      Phase q;
      for (std::size_t i = 0; i < second.size(); ++i) {
        const double t = timeOf(i);
        second[i] = q.sine(glide(t, 500, 1300, 0.05)) * decay(t, 0, 0.05) * rampUp(t, 0.002);
      }
      mixInto(m, second, 0.08, 0.8);
      break;
    }
    default:  // the door chime, ding-dong
      m = bell(784, 0.55, {1.0, 2.0, 3.01}, 0.25);
      // The lower note enters while the first still rings and ends at 0.62 s, so mixInto lengthens
      // the buffer.
      mixInto(m, bell(659, 0.45, {1.0, 2.0, 3.01}, 0.22), 0.17, 0.9);
      break;
  }
  return finish(std::move(m));
}

StereoBuffer money() {
  // "Ka": the drawer's clack; "ching": the bright bell of the register.
  Mono m = noiseBurst(61, Biquad::Kind::BandPass, 2800, 1800, 1.5, 0.001, 0.012, 0.05);
  mixInto(m, thump(260, 120, 0.04, 0.03, 0.08), 0, 0.6);
  const std::vector<double> partials{1.0, 1.5, 2.0, 2.52, 3.0};
  mixInto(m, bell(2637, 0.6, partials, 0.28), 0.07, 0.8);
  // The two bells lie 15 Hz apart at the fundamental, which sets the speed of the beating.
  mixInto(m, bell(2652, 0.6, partials, 0.24), 0.072, 0.5);  // a slight beat gives the shimmer
  mixInto(m, bell(3951, 0.45, {1.0, 1.5}, 0.18), 0.075, 0.35);
  return finish(std::move(m));
}

StereoBuffer cnb() {
  Mono m = silence(0.26);
  Phase p;
  for (std::size_t i = 0; i < m.size(); ++i) {
    const double t = timeOf(i);
    // One phase serves both notes, so the waveform carries on without a jump when the pitch steps
    // up at 0.07 s. The first note holds full level and only the second decays.
    const double hz = t < 0.07 ? 988 : 1319;
    const double env = t < 0.07 ? 1.0 : decay(t, 0.07, 0.06);
    m[i] = p.square(hz, 0.25) * env * 0.5;
  }
  return finish(std::move(m));
}

}  // namespace qmsound::effects
