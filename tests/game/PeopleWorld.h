// The real program on the headless host with the in-round display as the only screen and the
// round's game data loaded, but no round state: the imp, the diner, its patrons and the display
// can be driven on their own, frame by frame.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "G.h"
#include "Program.h"
#include "RealProgram.h"
#include "dataAccessors/daCritics.h"
#include "dataAccessors/daDishTypes.h"
#include "dataAccessors/daDishes.h"
#include "rt/headless.h"
#include "rt/timeline.h"
#include "ui/DINER.h"
#include "ui/UI.h"
#include "workers/performanceLog.h"

namespace gametest {

class PeopleWorld : public RealProgram {
 protected:
  void SetUp() override {
    RealProgram::SetUp();
    dataAccessors::daDishTypes types;
    dataAccessors::daDishes dishes;
    dataAccessors::daCritics critics;
    workers::performanceLog::_getInstance()->startRound();
    display = std::make_shared<ui::DINER>();
    ui::UI::_getInstance()->changeUI(display, false);
  }
  void TearDown() override {
    display.reset();
    RealProgram::TearDown();
  }

  rt::MovieClip& clip() { return *display->gfx; }
  template <class T = rt::MovieClip>
  std::shared_ptr<T> at(const std::string& path) {
    return display->gfx->path<T>(path);
  }
  std::string text(const std::string& path) { return at<rt::TextField>(path)->text(); }
  std::vector<std::string> started() const {
    std::vector<std::string> out;
    for (const auto& c : host->audio().calls())
      if (c.op == "start") out.push_back(c.sound);
    return out;
  }

  std::shared_ptr<ui::DINER> display;
};

}  // namespace gametest
