// The real program on the headless host, started into a round without the tutorial: the round's
// player, diner and belt on the real in-round display, driven frame by frame.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "G.h"
#include "Game.h"
#include "Program.h"
#include "RealProgram.h"
#include "dataAccessors/daDish.h"
#include "dataAccessors/daDishes.h"
#include "entities/Conveyor.h"
#include "entities/Diner.h"
#include "entities/Dish.h"
#include "entities/Player.h"
#include "rt/headless.h"
#include "states/QuelmarrowState.h"
#include "ui/DINER.h"
#include "ui/UI.h"
#include "workers/performanceLog.h"

namespace gametest {

// A clip's pixels drawn on a clear 200x200 picture with its origin at (x, y): how a clip made
// anew and one made over are compared.
inline std::vector<uint32_t> drawnPixels(const rt::DisplayObject& clip, double x, double y) {
  auto out = std::make_shared<rt::BitmapData>(200, 200, true, 0);
  rt::Matrix at(1, 0, 0, 1, x, y);
  out->draw(clip, &at);
  std::vector<uint32_t> argb;
  for (int row = 0; row < 200; ++row)
    for (int col = 0; col < 200; ++col) argb.push_back(out->getPixel32(col, row));
  return argb;
}

class RoundHost : public RealProgram {
 protected:
  void SetUp() override {
    RealProgram::SetUp();
    host->step();
    // A returning player: no tutorial, so the belt runs and patrons come by chance.
    G::tutorialPlayed = true;
    auto title = ui::UI::_getInstance()->mainUI()->gfx;
    auto b = title->getChildByName("btn_start")->getBounds(&host->runtime().stage());
    host->click(b.x + b.width / 2, b.y + b.height / 2);
    host->step();
    ASSERT_TRUE(host->stepUntil([] { return ui::UI::_getInstance()->screens().size() == 1; }, 60));
    ASSERT_NE(G::QMState(), nullptr);
  }
  states::QuelmarrowState& round() { return *G::QMState(); }
  entities::Player& player() { return *round().player; }
  entities::Conveyor& belt() { return *round().conveyor; }
  entities::Diner& diner() { return *round().diner; }
  std::shared_ptr<rt::MovieClip> display() { return G::diner()->gfx; }
  workers::performanceLog& ledger() { return *G::pLog(); }

  // A new round with the given number on the same display, built as the game builds one.
  void newRound(int32_t number) {
    G::round = number;
    G::game()->setState(std::make_shared<states::QuelmarrowState>());
  }

  // A dish id of the shipped documents.
  static int32_t someDishId() { return dataAccessors::daDishes::dishesList().front()->id(); }

  // A food dish released onto the belt at once, at x on the grill in state "ACROSS".
  std::shared_ptr<entities::Dish> dishOnGrill(double x, int32_t id = someDishId()) {
    auto dish = std::make_shared<entities::Dish>(id);
    dish->init();
    dish->state = "ACROSS";
    dish->gfx->setX(x);
    dish->gfx->setY(388);
    return dish;
  }

  // The cook button's middle on the stage.
  rt::Point cookButton() {
    auto b = display()->getChildByName("make_btn")->getBounds(&host->runtime().stage());
    return {b.x + b.width / 2, b.y + b.height / 2};
  }
  void press() {
    auto c = cookButton();
    host->press(c.x, c.y);
  }
  void release() {
    auto c = cookButton();
    host->release(c.x, c.y);
  }
};

}  // namespace gametest
