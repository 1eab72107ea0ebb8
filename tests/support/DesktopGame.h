// The desktop program (QM_APP) as a player runs it, in a window on a desktop of the test's own,
// driven by the mouse. Its clock runs ten times as fast (libfaketime, QM_FAKETIME_LIB): the frame
// loop paces itself by that clock, so a round that takes a player a minute or more takes seconds,
// with the program itself unchanged.
//
// Include it last (it brings in Xlib).
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "Process.h"
#include "XDesktop.h"

namespace testsupport {

class DesktopGame {
 public:
  // Where the START button is on the title and where the round's PUNCH! button is.
  static constexpr double kStartX = 234, kStartY = 536, kPunchX = 630, kPunchY = 240;

  // Runs `options` (save folder, pack...) with its own settings and data folders under `home`;
  // its standard error goes to `err`.
  DesktopGame(XDesktop& desk, const std::filesystem::path& home, const std::string& options,
              const std::filesystem::path& err)
      : desk_(desk) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's runtime wants to be loaded first; the clock library before it is harmless.
    // Leaks are looked for in the game's other runs: under X, SDL's input-method and GL libraries
    // keep a few blocks to the end (some in a driver already unloaded, so no name to suppress).
    const std::string sanitizer =
        "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0:detect_leaks=0 ";
#else
    const std::string sanitizer;
#endif
    if (!std::filesystem::exists(QM_FAKETIME_LIB))
      throw std::runtime_error(
          "libfaketime is missing (scripts/install-deps.sh installs it): " QM_FAKETIME_LIB);
    process_ = std::make_unique<Process>(
        "env " + sanitizer + "DISPLAY=" + desk.display() +
        " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=" + (home / "config").string() +
        " XDG_DATA_HOME=" + (home / "data").string() +
        " LD_PRELOAD=" QM_FAKETIME_LIB " FAKETIME='+0 x10' " QM_APP " --mute " + options + " 2>" +
        err.string() + " >/dev/null");
  }

  Process& process() {
    return *process_;
  }

  // The window, once it shows; nothing if the program ends or it never shows.
  std::optional<Window> window() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!window_ && !process_->poll() && std::chrono::steady_clock::now() < until)
      window_ = desk_.windowOf(process_->pid(), std::chrono::milliseconds(100));
    return window_;
  }

  // Waits for the title, then clicks START until the title has gone: a click that lands while
  // the window is still being mapped is lost, as a player's would be. False if the title never
  // shows or never goes; stalled() then says where it stopped.
  bool startRound() {
    if (!waitForTitle()) return false;
    for (int tries = 0; tries < 20; ++tries) {
      if (!onWindow([&] { return desk_.click(*window_, kStartX, kStartY); })) {
        stalled_ = process_->poll() ? "the program ended" : "the window went";
        return process_->poll().has_value();
      }
      for (int i = 0; i < 50; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!titleShown()) return true;
      }
    }
    stalled_ = "the title stayed through 20 clicks on START";
    return false;
  }

  // Waits for the title's green START button; false if the program ends first or it never shows.
  bool waitForTitle() {
    if (!window()) {
      stalled_ =
          process_->poll() ? "the program ended before its window showed" : "no window in 30 s";
      return false;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!titleShown()) {
      if (process_->poll()) {
        stalled_ = "the program ended before the title showed";
        return false;
      }
      if (std::chrono::steady_clock::now() > until) {
        stalled_ = "no title in 60 s";
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  // Moves the window, once it shows, to (x, y) of the screen; false if there is no window.
  bool moveWindow(int x, int y) {
    return window() && onWindow([&] { return desk_.moveWindow(*window_, x, y); });
  }

  const std::string& stalled() const {
    return stalled_;
  }

  // Holds PUNCH! briefly, again and again, until the program ends or `limit` passes; its status.
  std::optional<int> punchUntilEnd(std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!process_->poll() && std::chrono::steady_clock::now() < until) {
      if (window_ && onWindow([&] { return desk_.moveTo(*window_, kPunchX, kPunchY); })) {
        desk_.press();
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        desk_.release();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    return process_->poll();
  }

 private:
  // The START button's green, left of where it is clicked.
  bool titleShown() {
    const auto rgb = onWindow([&] { return desk_.pixel(*window_, kStartX - 50, kStartY); });
    if (!rgb) return false;
    const int r = *rgb >> 16 & 0xFF, g = *rgb >> 8 & 0xFF, b = *rgb & 0xFF;
    return g > r + 40 && g > b + 40;
  }

  // Does `use` with the program's window, and once more with the window found again when the
  // first try fails; what the last try answered.
  template <class Use>
  auto onWindow(const Use& use) -> decltype(use()) {
    auto done = use();
    if (!done && refound()) done = use();
    return done;
  }

  // The program's window again, when the one found first has gone while the program runs: the
  // display library may replace the window it made first with one its renderer can draw into.
  bool refound() {
    if (process_->poll()) return false;
    const auto w = desk_.windowOf(process_->pid(), std::chrono::milliseconds(200));
    if (!w || w == window_) return false;
    window_ = w;
    return true;
  }

  XDesktop& desk_;
  std::unique_ptr<Process> process_;
  std::optional<Window> window_;
  std::string stalled_;
};

}  // namespace testsupport
