// A restless player for long random play on the headless host: starts rounds, punches with
// short taps, full charges and over-charges, pauses, pages through the collection and leaves end
// screens, each by pressing the named object at its centre on the stage. The soak test and the
// long-play benchmark both play with it.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "G.h"
#include "rt/headless.h"
#include "ui/DINER.h"
#include "ui/ENDROUND.h"
#include "ui/TITLE.h"
#include "ui/UI.h"

class RandomPlayer {
 public:
  RandomPlayer(rt::HeadlessHost& host, uint32_t seed) : host_(host), rng_(seed) {}

  // One decision before the next frame.
  void act() {
    auto* stack = ui::UI::_getInstance();
    if (!stack || stack->screens().empty()) return;
    auto bottom = stack->mainUI();
    if (stack->screens().size() > 1 && !G::collectionUI) return;  // a wipe is running
    if (dynamic_cast<ui::TITLE*>(bottom.get())) {
      if (chance(0.05)) click(bottom->gfx, "btn_start");
    } else if (dynamic_cast<ui::ENDROUND*>(bottom.get())) {
      if (chance(0.01)) click(bottom->gfx, "end_btn");
    } else if (dynamic_cast<ui::DINER*>(bottom.get())) {
      playRound(bottom->gfx);
    }
  }

 private:
  void playRound(const std::shared_ptr<rt::MovieClip>& gfx) {
    if (G::paused) {
      if (G::collectionUI) {
        if (chance(0.1)) host_.click(pick(0, 699), pick(0, 599));  // turns a page
        if (chance(0.02)) click(gfx, "paused.btn_p2");
      } else if (chance(0.03)) {
        click(gfx, "paused.btn_p1");
      } else if (chance(0.05)) {
        click(gfx, "paused.btn_p2");
      }
      return;
    }
    if (holding_) {
      // Release after a short tap, a full charge or a long over-charge.
      if (--holdFor_ <= 0) {
        if (auto obj = gfx->findPath("make_btn")) {
          const rt::Point c = centre(*obj);
          host_.release(c.x, c.y);
        }
        holding_ = false;
      }
      return;
    }
    if (chance(0.002)) {
      click(gfx, "btn_zt");
    } else if (chance(0.08)) {
      if (auto obj = gfx->findPath("make_btn")) {
        const rt::Point c = centre(*obj);
        host_.press(c.x, c.y);
      }
      holding_ = true;
      holdFor_ = pick(0, 3) == 0 ? pick(60, 200) : pick(1, 40);
    }
  }

  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  rt::Point centre(const rt::DisplayObject& obj) {
    auto b = obj.getBounds(&host_.runtime().stage());
    return {b.x + b.width / 2, b.y + b.height / 2};
  }
  // Clicks what the path names when it shows.
  void click(const std::shared_ptr<rt::MovieClip>& clip, const std::string& path) {
    if (auto obj = clip->findPath(path); obj && obj->visible()) {
      const rt::Point c = centre(*obj);
      host_.click(c.x, c.y);
    }
  }

  rt::HeadlessHost& host_;
  std::mt19937 rng_;
  bool holding_ = false;
  int holdFor_ = 0;
};
