/*
 * Turns the command line into an Args value: plain settings are stored directly, and each timed
 * option becomes an Action appended to one list. Small parsers split the frame number from the
 * rest of a value and are combined into a reader for each kind of option. Frame numbers are
 * compared with the run length only after the whole line is read, because --frames may come after
 * the actions it limits. On failure args may already be partly filled, so the caller should use it
 * only when parseArgs answers true.
 */
#include "Args.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string_view>

#include "rt/options.h"

namespace qmh {

namespace {

// A stage coordinate: a finite decimal number ("12", "-3.5"), nothing else.
bool coordinate(std::string_view s, double& out) {
  if (s.empty() || s.front() == '+' || s.front() == ' ') return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // The end check refuses trailing text such as "12px", and isfinite refuses "inf" and "nan",
  // which from_chars accepts. The output may have been written even when the answer is false.
  return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

// "F:REST"
bool framed(std::string_view v, int& frame, std::string_view& rest) {
  // Splitting at the first colon leaves later ones in the rest, so "5:C:/a.png" gives frame 5 and
  // the path "C:/a.png".
  const size_t colon = v.find(':');
  if (colon == std::string_view::npos) return false;
  // This is a view into v, so it must be copied if it has to outlive the argument text.
  rest = v.substr(colon + 1);
  const auto f = rt::parseWholeNumber(v.substr(0, colon), 0, INT32_MAX);
  if (f) frame = static_cast<int>(*f);
  return f.has_value();
}

// Splits at the first comma. A second comma stays in the y part, where coordinate refuses it, so
// "1,2,3" fails.
bool point(std::string_view v, double& x, double& y) {
  const size_t comma = v.find(',');
  return comma != std::string_view::npos && coordinate(v.substr(0, comma), x) &&
         coordinate(v.substr(comma + 1), y);
}

}  // namespace

const char* usage() {
  return "usage: qm-headless [options]\n"
         "  --frames N         ticks to run (default 100)\n"
         "  --seed S           random seed (default 1)\n"
         "  --save-dir DIR     folder for saved state (default: a temporary one)\n"
         "  --assets DIR       art pack folder\n"
         "  --settings FILE    native settings (default: the build's sample, offline)\n"
         "  --snap F:PATH      write the stage as PNG after tick F (repeatable)\n"
         "  --tree F:PATH      write the cursor and the display tree after tick F\n"
         "  --press F:X,Y      mouse down at stage point X,Y in tick F+1\n"
         "  --release F:X,Y    mouse up\n"
         "  --click F:X,Y      mouse down and up\n"
         "  --move F:X,Y       the pointer moves there, no button held\n"
         "  --wheel F:X,Y,N    the wheel turns N lines there (N > 0: away from the user)\n"
         "  --key F:CODE       key down and up with that key code\n"
         "  --back F           the Back key\n"
         "  --menu F           the Menu key\n"
         "  --activate F       the window gains focus\n"
         "  --deactivate F     the window loses focus\n"
         "  --log PATH         write the trace lines and the extension's bridge calls\n"
         "  --audio-log PATH   write the audio calls\n"
         "Frames count ticks from start-up: F = 0 is right after start-up.\n";
}

bool parseArgs(int argc, char** argv, Args& args, std::string& error) {
  rt::OptionReader reader("qm-headless", usage());
  int64_t frames = args.frames;
  // An action: "F:REST" read by `rest`, kept in command-line order; each may be given again.
  auto action = [&](const char* name, Action::Kind kind,
                    std::function<bool(std::string_view, Action&)> rest) {
    // The reader runs this callback later, after the action helper has returned, so kind and rest
    // are captured by value. Only args is held by reference, and it outlives the reader.
    reader.custom(
        name,
        [&args, kind, rest](std::string_view v, std::string&) {
          Action a{};
          a.kind = kind;
          // A malformed value returns before the push, so the list holds only fully parsed
          // actions.
          if (!rest(v, a)) return false;
          args.actions.push_back(a);
          return true;
        },
        true);
  };
  auto pointAction = [](std::string_view v, Action& a) {
    std::string_view rest;
    return framed(v, a.frame, rest) && point(rest, a.x, a.y);
  };
  auto output = [](std::string_view v, Action& a) {
    std::string_view rest;
    // A value such as "5:" has a good frame but no path and is refused here, before the run
    // starts.
    if (!framed(v, a.frame, rest) || rest.empty()) return false;
    a.path = std::string(rest);
    return true;
  };
  auto frameOnly = [](std::string_view v, Action& a) {
    const auto f = rt::parseWholeNumber(v, 0, INT32_MAX);
    if (f) a.frame = static_cast<int>(*f);
    return f.has_value();
  };
  reader.number("--frames", 0, INT32_MAX, frames)
      .unsignedNumber("--seed", UINT64_MAX, args.seed)
      .text("--save-dir", args.saveDir)
      .text("--assets", args.assets)
      .text("--settings", args.settingsPath)
      .text("--log", args.logPath)
      .text("--audio-log", args.audioLogPath);
  action("--snap", Action::Kind::Snap, output);
  action("--tree", Action::Kind::Tree, output);
  action("--press", Action::Kind::Press, pointAction);
  action("--release", Action::Kind::Release, pointAction);
  action("--click", Action::Kind::Click, pointAction);
  action("--move", Action::Kind::Move, pointAction);
  // The line count is cut off at the last comma, so that what remains is an ordinary point value.
  // For "3:10,20,-2" pointAction gets "3:10,20" and the wheel turns -2 lines.
  action("--wheel", Action::Kind::Wheel, [pointAction](std::string_view v, Action& a) {
    const size_t comma = v.rfind(',');
    if (comma == std::string_view::npos || !pointAction(v.substr(0, comma), a)) return false;
    const auto lines = rt::parseWholeNumber(v.substr(comma + 1), INT32_MIN, INT32_MAX);
    if (lines) a.lines = static_cast<int32_t>(*lines);
    return lines.has_value();
  });
  action("--key", Action::Kind::Key, [](std::string_view v, Action& a) {
    std::string_view rest;
    if (!framed(v, a.frame, rest)) return false;
    const auto code = rt::parseUnsignedNumber(rest, UINT32_MAX);
    if (code) a.code = static_cast<uint32_t>(*code);
    return code.has_value();
  });
  action("--back", Action::Kind::Back, frameOnly);
  action("--menu", Action::Kind::Menu, frameOnly);
  action("--activate", Action::Kind::Activate, frameOnly);
  action("--deactivate", Action::Kind::Deactivate, frameOnly);
  // Nothing is parsed until this call; the lines above only register the options.
  if (reader.read(argc, argv) != rt::OptionReader::Outcome::Go) {
    error = reader.error();
    return false;
  }
  // This has to come before the loop below, which checks each action against the final run length.
  args.frames = static_cast<int>(frames);
  for (const auto& a : args.actions) {
    // With --frames 100, a snapshot at frame 100 is accepted because it is taken after the last
    // tick, while a click is accepted up to frame 99.
    const bool output = a.kind == Action::Kind::Snap || a.kind == Action::Kind::Tree;
    // Input at frame F arrives in tick F+1, so it must come before the last tick.
    if (output ? a.frame > args.frames : a.frame >= args.frames) {
      error = "frame " + std::to_string(a.frame) + " is outside the " +
              std::to_string(args.frames) + " frames run";
      return false;
    }
  }
  return true;
}

}  // namespace qmh
