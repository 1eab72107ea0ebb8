// The frame scripts of the clip classes: each one either stops the clip or plays on from a
// frame or label. Clip definitions take their scripts from this table, so what a class does on
// which frame is written down once.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "rt/timeline.h"

namespace clips {

// One row of the frame-script table: what a class does on entering one frame.
struct FrameScriptRow {
  int frame = 1;
  bool stop = true;  // stop(); otherwise gotoAndPlay(target)
  rt::FrameRef target = 1;
};

// By class name; classes without scripts are absent.
const std::map<std::string, std::vector<FrameScriptRow>>& frameScripts();
// The scripts of one class as the definition registers them.
std::map<int, rt::FrameScript> scriptsOf(const std::string& className);

}  // namespace clips
