#include "mcClip.h"

#include "rt/web.h"

mcClip::mcClip() {
  addFrameScript(0, [](rt::MovieClip& clip) { static_cast<mcClip&>(clip).frame1(); });
}

void mcClip::setGameId(int32_t id) {
  Signature s = signature_.value_or(Signature{});
  s.gameId = id;
  signature_ = s;
}

bool mcClip::loadSettings(std::string_view) {
  return false;
}

void mcClip::clearListeners() {
  try {
    // The page gives the address to send to; without a page this raises and nothing is sent.
    rt::ExternalInterface::call("getLittleServer");
  } catch (...) {
  }
}
