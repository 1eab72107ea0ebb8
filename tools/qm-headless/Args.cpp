#include "Args.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <string_view>

namespace qmh {

namespace {

template <class T>
bool number(std::string_view s, T& out) {
  if (s.empty()) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

// "F:REST"
bool framed(std::string_view v, int& frame, std::string_view& rest) {
  const size_t colon = v.find(':');
  if (colon == std::string_view::npos) return false;
  rest = v.substr(colon + 1);
  return number(v.substr(0, colon), frame) && frame >= 0;
}

bool point(std::string_view v, double& x, double& y) {
  const size_t comma = v.find(',');
  return comma != std::string_view::npos && number(v.substr(0, comma), x) &&
         number(v.substr(comma + 1), y);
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
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    static const char* const known[] = {
        "--frames", "--seed", "--save-dir", "--assets",   "--settings",  "--log",  "--audio-log",
        "--snap",   "--tree", "--press",    "--release",  "--click",     "--move", "--wheel",
        "--key",    "--back", "--menu",     "--activate", "--deactivate"};
    if (std::find(std::begin(known), std::end(known), flag) == std::end(known)) {
      error = flag.rfind("--", 0) == 0 ? "unknown option " + flag : "unexpected " + flag;
      return false;
    }
    // A value never starts with "--": "--save-dir --frames 5" forgot the folder.
    if (i + 1 >= argc || std::string_view(argv[i + 1]).starts_with("--")) {
      error = flag + " needs a value";
      return false;
    }
    const std::string_view v = argv[++i];
    auto bad = [&] {
      error = "malformed value for " + flag + ": " + std::string(v);
      return false;
    };
    Action a{};
    std::string_view rest;
    if (flag == "--frames") {
      if (!number(v, args.frames) || args.frames < 0) return bad();
    } else if (flag == "--seed") {
      if (!number(v, args.seed)) return bad();
    } else if (flag == "--save-dir" || flag == "--assets" || flag == "--settings" ||
               flag == "--log" || flag == "--audio-log") {
      if (v.empty()) return bad();
      (flag == "--save-dir"   ? args.saveDir
       : flag == "--assets"   ? args.assets
       : flag == "--settings" ? args.settingsPath
       : flag == "--log"      ? args.logPath
                              : args.audioLogPath) = std::string(v);
    } else if (flag == "--snap" || flag == "--tree") {
      if (!framed(v, a.frame, rest) || rest.empty()) return bad();
      a.kind = flag == "--snap" ? Action::Kind::Snap : Action::Kind::Tree;
      a.path = std::string(rest);
      args.actions.push_back(a);
    } else if (flag == "--press" || flag == "--release" || flag == "--click" || flag == "--move") {
      if (!framed(v, a.frame, rest) || !point(rest, a.x, a.y)) return bad();
      a.kind = flag == "--press"     ? Action::Kind::Press
               : flag == "--release" ? Action::Kind::Release
               : flag == "--move"    ? Action::Kind::Move
                                     : Action::Kind::Click;
      args.actions.push_back(a);
    } else if (flag == "--wheel") {
      const size_t comma = v.rfind(',');
      if (comma == std::string_view::npos || !framed(v.substr(0, comma), a.frame, rest) ||
          !point(rest, a.x, a.y) || !number(v.substr(comma + 1), a.lines))
        return bad();
      a.kind = Action::Kind::Wheel;
      args.actions.push_back(a);
    } else if (flag == "--key") {
      if (!framed(v, a.frame, rest) || !number(rest, a.code)) return bad();
      a.kind = Action::Kind::Key;
      args.actions.push_back(a);
    } else if (flag == "--back" || flag == "--menu" || flag == "--activate" ||
               flag == "--deactivate") {
      if (!number(v, a.frame) || a.frame < 0) return bad();
      a.kind = flag == "--back"       ? Action::Kind::Back
               : flag == "--menu"     ? Action::Kind::Menu
               : flag == "--activate" ? Action::Kind::Activate
                                      : Action::Kind::Deactivate;
      args.actions.push_back(a);
    }
  }
  for (const auto& a : args.actions) {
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
