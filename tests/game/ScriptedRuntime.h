// A runtime on a manual clock whose random draws a test can script.
#pragma once

#include <memory>
#include <vector>

#include "rt/runtime.h"

class ScriptedRuntime {
 public:
  ScriptedRuntime() { runtime_.install(); }
  void script(std::vector<double> draws) { runtime_.random().script(std::move(draws)); }
  rt::Runtime& runtime() { return runtime_; }

 private:
  std::shared_ptr<rt::ManualClock> clock_ = std::make_shared<rt::ManualClock>();
  rt::Runtime runtime_{clock_};
};
