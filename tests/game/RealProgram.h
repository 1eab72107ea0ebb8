// The real program on the headless host, for screen tests: the art pack's clips, sounds and
// settings, start-up to the title, and helpers to click named children and read the log.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "G.h"
#include "Program.h"
#include "dataAccessors/daDishTypes.h"
#include "dataAccessors/daDishes.h"
#include "rt/headless.h"
#include "ui/UI.h"

namespace gametest {

class RealProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    program::shutdown();
    rt::HeadlessHost::Options o;
    o.assetsRoot = QM_ART_PACK_DIR;
    host = std::make_unique<rt::HeadlessHost>(o);
    host->boot(program::makeDocument);
  }
  void TearDown() override {
    program::shutdown();
    host.reset();
  }

  // The shipped dish list, as a round builds it.
  static void loadDishes() {
    dataAccessors::daDishTypes types;
    dataAccessors::daDishes dishes;
  }

  ui::UI& stack() { return *ui::UI::_getInstance(); }
  // Clicks the middle of a display object, as the player would.
  void clickOn(const std::shared_ptr<rt::DisplayObject>& target) {
    ASSERT_NE(target, nullptr);
    auto b = target->getBounds(&host->runtime().stage());
    host->click(b.x + b.width / 2, b.y + b.height / 2);
  }
  bool logged(const std::string& line) const {
    const auto& lines = host->logLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  std::vector<std::string> started() const {
    std::vector<std::string> out;
    for (const auto& c : host->audio().calls())
      if (c.op == "start") out.push_back(c.sound);
    return out;
  }

  std::unique_ptr<rt::HeadlessHost> host;
};

}  // namespace gametest
