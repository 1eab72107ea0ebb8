// qm-headless: runs the program on the virtual clock, injects input at given frames and writes
// snapshots, display trees and logs.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "Args.h"
#include "Document.h"
#include "PackCheck.h"
#include "Program.h"
#include "native/ANExtension.h"
#include "native/DesktopPlatform.h"
#include "rt/core.h"
#include "rt/headless.h"
#include "rt/keyboard.h"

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

bool writeLines(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream out(path);
  for (const auto& l : lines) out << l << "\n";
  return static_cast<bool>(out);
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
  if (auto fault = program::checkArtPack(options.assetsRoot)) {
    std::fprintf(stderr, "qm-headless: damaged art pack %s: %s\n",
                 options.assetsRoot.string().c_str(), fault->c_str());
    return 1;
  }
  options.logExtensionCalls = !args.logPath.empty();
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
  rt::HeadlessHost host(options);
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
          case K::Snap:
            if (!host.snapshotPng(a.path)) fail("cannot write " + a.path);
            break;
          case K::Tree: {
            std::ofstream out(a.path);
            out << "cursor: " << (host.cursor() == rt::Cursor::Hand ? "hand" : "arrow") << "\n"
                << host.dumpTree();
            if (!out) fail("cannot write " + a.path);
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
  } catch (const std::exception& e) {
    fail(e.what());
  }
  if (!args.logPath.empty() && !writeLines(args.logPath, host.logLines()))
    fail("cannot write " + args.logPath);
  if (!args.audioLogPath.empty() && !writeLines(args.audioLogPath, host.audioLog()))
    fail("cannot write " + args.audioLogPath);
  program::shutdown();
  native::unregisterExtension();
  // An exception the frame loop caught only reaches the log; a run that logged one has failed.
  if (const rt::CaughtErrors& caught = rt::caughtErrors(); caught.count > 0)
    fail(std::to_string(caught.count) + " error(s) caught and logged; the last: " + caught.last);
  return status;
}
