// The desktop stand-ins for the phone services: views and alerts on the runtime's overlay,
// offline clients (no fill, no online configuration, no network for the promotion list) or,
// with the settings' demonstration fill, clients served locally; URLs opened through xdg-open.
#pragma once

#include <sys/types.h>

#include <memory>

#include "native/Platform.h"

namespace native {

// Waits for a child process to end, however often a signal interrupts the wait; true when it
// exited with status 0.
bool childSucceeded(pid_t child);

// Opens http and https addresses with the desktop's opener (xdg-open, no shell).
class DesktopUrlOpener : public UrlOpener {
 protected:
  bool launch(const std::string& url) override;
};

// Opens nothing; counts what it was asked (headless runs and tests).
class RecordingUrlOpener : public UrlOpener {
 public:
  std::vector<std::string> opened;

 protected:
  bool launch(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
};

// The platform of one run. Views go on the installed runtime's overlay; the main-thread queue
// is pumped between ticks.
std::shared_ptr<Platform> makeDesktopPlatform(Settings settings, std::shared_ptr<UrlOpener> urls);

}  // namespace native
