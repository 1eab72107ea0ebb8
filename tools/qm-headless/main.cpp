// qm-headless: runs the program on the virtual clock, injects input at given frames and writes
// snapshots, display trees and logs.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Args.h"
#include "Document.h"
#include "PackCheck.h"
#include "Program.h"
#include "native/ANExtension.h"
#include "native/DesktopPlatform.h"
#include "rt/core.h"
#include "rt/display.h"
#include "rt/headless.h"
#include "rt/keyboard.h"
#include "rt/userfiles.h"

namespace {

// Opens nothing: where a window's run would open the browser, the log names the site (the rest
// of an address may come from the settings, whose values are never logged).
class LoggedUrls : public native::UrlOpener {
 protected:
  bool launch(const std::string& url) override {
    const size_t host = url.find("://") + 3;
    const size_t path = url.find('/', host);
    rt::trace("open " + url.substr(0, path) + (path == std::string::npos ? "" : "/..."));
    return true;
  }
};

std::optional<std::string> writeLines(const std::string& path,
                                      const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  return rt::writeWholeFile(path, text);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::fputs(qmh::usage(), stdout);
      return 0;
    }
  qmh::Args args;
  std::string error;
  if (!qmh::parseArgs(argc, argv, args, error)) {
    std::fprintf(stderr, "qm-headless: %s\n%s", error.c_str(), qmh::usage());
    return 2;
  }

  if (!args.saveDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(args.saveDir, ec);
    if (ec) {
      std::fprintf(stderr, "qm-headless: cannot make the save folder %s (%s)\n%s",
                   args.saveDir.c_str(), ec.message().c_str(), qmh::usage());
      return 2;
    }
  }

  rt::HeadlessHost::Options options;
  options.seed = args.seed;
  options.saveDir = args.saveDir;
  options.assetsRoot = args.assets.empty() ? std::string(QM_ART_PACK_DIR) : args.assets;
  // The same line whether the check finds the fault or the game meets it when it needs the file.
  auto damaged = [&](const std::string& fault) {
    return "art pack " + options.assetsRoot.string() + ": " + fault;
  };
  if (auto fault = program::checkArtPack(options.assetsRoot)) {
    std::fprintf(stderr, "qm-headless: %s\n", damaged(*fault).c_str());
    return 1;
  }
  try {
    rt::loadFonts();
  } catch (const rt::Error& e) {
    std::fprintf(stderr, "qm-headless: %s\n", e.what());
    return 1;
  }
  options.logExtensionCalls = !args.logPath.empty();
  options.keepAudioCalls = !args.audioLogPath.empty();  // else a long run holds them for no one
  // The composition check compares each composed frame with a whole repaint: the run composes
  // after every step, as the window does, so that there is something to check.
  options.composeEachStep = rt::compositionCheckRequested();
  // The native extension over the settings named, else the build's sample (a headless run reads
  // no user file and opens no browser: addresses it would open are logged instead).
  native::Settings settings;
  const std::string settingsPath =
      args.settingsPath.empty() ? std::string(QM_NATIVE_SETTINGS_SAMPLE) : args.settingsPath;
  try {
    settings = native::Settings::load(settingsPath);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qm-headless: %s\n", e.what());
    if (!args.settingsPath.empty()) return 2;
  }
  auto urls = std::make_shared<LoggedUrls>();
  native::registerExtension(native::makeDesktopPlatform(settings, urls));
  std::unique_ptr<rt::HeadlessHost> made;
  try {
    made = std::make_unique<rt::HeadlessHost>(options);
  } catch (const rt::Error& e) {
    std::fprintf(stderr, "qm-headless: %s\n", e.what());
    return 1;
  }
  rt::HeadlessHost& host = *made;
  int status = 0;
  auto fail = [&](const std::string& what) {
    std::fprintf(stderr, "qm-headless: %s\n", what.c_str());
    status = 1;
  };

  try {
    host.boot(qmh::documentFactory());
    for (int frame = 0; frame <= args.frames; ++frame) {
      if (frame > 0) host.step();
      for (const auto& a : args.actions) {
        if (a.frame != frame) continue;
        using K = qmh::Action::Kind;
        switch (a.kind) {
          case K::Snap: {
            std::string why;
            if (!host.snapshotPng(a.path, &why)) fail("cannot write " + a.path + " (" + why + ")");
            break;
          }
          case K::Tree: {
            const std::string cursor = host.cursor() == rt::Cursor::Hand ? "hand" : "arrow";
            if (auto why = rt::writeWholeFile(a.path, "cursor: " + cursor + "\n" + host.dumpTree()))
              fail("cannot write " + a.path + " (" + *why + ")");
            break;
          }
          case K::Press:
            host.press(a.x, a.y);
            break;
          case K::Release:
            host.release(a.x, a.y);
            break;
          case K::Click:
            host.click(a.x, a.y);
            break;
          case K::Key:
            host.key(a.code);
            break;
          case K::Back:
            host.back();
            break;
          case K::Menu:
            host.menu();
            break;
          case K::Activate:
            host.activate();
            break;
          case K::Deactivate:
            host.deactivate();
            break;
          case K::Move:
            host.move(a.x, a.y);
            break;
          case K::Wheel:
            host.wheel(a.x, a.y, a.lines);
            break;
        }
      }
    }
  } catch (const rt::ContentFault& fault) {
    host.runtime().log().write(damaged(fault.what()));
    fail(damaged(fault.what()));
  } catch (const std::exception& e) {
    fail(e.what());
  }
  if (host.runtime().checkComposition())
    rt::trace("composition checked on " + std::to_string(host.ticks()) + " frames: " +
              std::to_string(host.runtime().compositionMismatches()) + " unlike a whole repaint");
  if (!args.logPath.empty())
    if (auto why = writeLines(args.logPath, host.logLines()))
      fail("cannot write " + args.logPath + " (" + *why + ")");
  if (!args.audioLogPath.empty())
    if (auto why = writeLines(args.audioLogPath, host.audioLog()))
      fail("cannot write " + args.audioLogPath + " (" + *why + ")");
  program::shutdown();
  native::unregisterExtension();
  // An exception the frame loop caught only reaches the log; a run that logged one has failed.
  if (const rt::CaughtErrors& caught = rt::caughtErrors(); caught.count > 0)
    fail(std::to_string(caught.count) + " error(s) caught and logged; the last: " + caught.last);
  return status;
}
