#include "native/OrientationLock.h"

#include "native/GameConfig.h"
#include "rt/core.h"

namespace native::OrientationLock {

namespace {
bool locked = false;
}

void install() {
  // The desktop window keeps the stage's landscape aspect; the lock only answers questions.
  locked = true;
}

bool installed() {
  return locked;
}

uint32_t supportedInterfaceOrientationsForWindow() {
  if (GameConfig::getGameScreenOrientation() != 0) {
    rt::trace("UIInterfaceOrientationMaskPortrait");
    return 2;
  }
  rt::trace("UIInterfaceOrientationMaskLandscape");
  return 24;
}

bool shouldAutorotateToInterfaceOrientationForRootViewController() {
  return false;
}

}  // namespace native::OrientationLock
