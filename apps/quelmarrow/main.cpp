// Quelmarrow: the game in a desktop window.
#include <cstdio>
#include <string>

#include "Program.h"
#include "rt/sdlhost.h"

int main(int argc, char** argv) {
  rt::SdlHostOptions options;
  options.assetsRoot = QM_ART_PACK_DIR;
  std::string error;
  if (!rt::parseSdlHostArgs(argc, argv, options, error)) {
    std::fprintf(stderr,
                 "quelmarrow: %s\n"
                 "usage: quelmarrow [--fullscreen] [--mute] [--seed N] [--save-dir DIR] "
                 "[--assets DIR] [--ticks N]\n",
                 error.c_str());
    return 2;
  }
  rt::SdlHost host(options);
  int status = host.run(&program::makeDocument);
  program::shutdown();
  return status;
}
