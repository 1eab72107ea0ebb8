// Quelmarrow: the game in a desktop window.
#include <malloc.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "PackCheck.h"
#include "Program.h"
#include "native/ANExtension.h"
#include "native/DesktopPlatform.h"
#include "rt/core.h"
#include "rt/display.h"
#include "rt/options.h"
#include "rt/sdlhost.h"

namespace {

// The art pack is found from where the program is, never from where it was built, so a copied or
// installed program behaves the same: beside it, in an installed share folder, or in the build
// tree. With none of them there, the first is named in the pack check's message.
std::filesystem::path defaultArtPack(const char* argv0) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) exe = fs::absolute(argv0, ec);
  const fs::path dir = exe.parent_path();
  const fs::path candidates[] = {dir / "art-pack", dir / ".." / "share" / "quelmarrow" / "art-pack",
                                 dir / ".." / ".." / "art-pack"};
  for (const auto& c : candidates)
    if (fs::is_directory(c, ec)) return c.lexically_normal();
  return candidates[0];
}

}  // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
  // Large blocks (pictures, frames) are mapped from the system and unmapped when freed. Left to
  // itself glibc raises this threshold each time such a block is freed and keeps the next ones in
  // its heap, so the memory of a closed screen's pictures stayed with the process.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  // The game's lines go to standard error: a reader of them that goes away (a pipe closed, the
  // launcher that started the game ended) must not end the game with them. Writes then fail.
  std::signal(SIGPIPE, SIG_IGN);
  rt::SdlHostOptions options;
  options.assetsRoot = defaultArtPack(argv[0]);
  rt::OptionReader reader("quelmarrow",
                          "usage: quelmarrow [--fullscreen] [--mute] [--seed N] [--save-dir DIR] "
                          "[--assets DIR] [--ticks N]\n");
  rt::addSdlHostOptions(reader, options);
  if (auto status = reader.readOrExit(argc, argv)) return *status;
  // One line, whether the check finds the fault at start or the game meets it when it needs
  // the file (a picture whose data is damaged behind valid checksums).
  auto damaged = [&](const std::string& fault) {
    std::fprintf(stderr, "quelmarrow: art pack %s: %s\n", options.assetsRoot.string().c_str(),
                 fault.c_str());
    return 1;
  };
  if (auto fault = program::checkArtPack(options.assetsRoot)) return damaged(*fault);
  // The system's fonts are part of the install too.
  try {
    rt::loadFonts();
  } catch (const rt::Error& e) {
    std::fprintf(stderr, "quelmarrow: %s\n", e.what());
    return 1;
  }
  // The native extension is in place before the game opens it: the user's settings file, or
  // offline without one; addresses open in the desktop's browser.
  std::string problem;
  native::Settings settings = native::Settings::loadUser(problem);
  if (!problem.empty())
    std::fprintf(stderr, "quelmarrow: native settings: %s; playing offline\n", problem.c_str());
  native::registerExtension(native::makeDesktopPlatform(
      std::move(settings), std::make_shared<native::DesktopUrlOpener>()));
  rt::SdlHost host(options);
  int status = host.run(&program::makeDocument);
  program::shutdown();
  native::unregisterExtension();
  if (!host.contentFault().empty()) status = damaged(host.contentFault());
  // An exception a frame caught went only to the log and play went on; say so at the end, and
  // let a run that logged one fail, so a smoke run cannot pass over it.
  if (const rt::CaughtErrors& caught = rt::caughtErrors(); caught.count > 0) {
    std::fprintf(stderr, "quelmarrow: %llu error(s) caught and logged; the last: %s\n",
                 static_cast<unsigned long long>(caught.count), caught.last.c_str());
    if (status == 0) status = 1;
  }
  return status;
}
