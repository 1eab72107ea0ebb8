// qm-headless's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qmh {

struct Action {
  enum class Kind {
    Snap,
    Tree,
    Press,
    Release,
    Click,
    Key,
    Back,
    Menu,
    Activate,
    Deactivate,
    Move,
    Wheel
  } kind;
  int frame = 0;
  double x = 0, y = 0;
  uint32_t code = 0;
  int32_t lines = 0;  // the wheel's turn
  std::string path;
};

struct Args {
  int frames = 100;
  uint64_t seed = 1;
  std::string saveDir;
  std::string assets;
  std::string settingsPath;  // empty: the sample settings of the build
  std::string logPath, audioLogPath;
  std::vector<Action> actions;  // in command-line order
};

// Answers the usage text.
const char* usage();
// Fills `args`; false with a message in `error` for an unknown flag or a malformed value.
bool parseArgs(int argc, char** argv, Args& args, std::string& error);

}  // namespace qmh
