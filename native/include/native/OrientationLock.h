// The orientation answers the context initializer installs on the application shell: landscape
// (mask 24) unless the configuration asks for portrait (mask 2), and no autorotation.
#pragma once

#include <cstdint>

namespace native::OrientationLock {

void install();
bool installed();
// Logs "UIInterfaceOrientationMaskLandscape" (or "...Portrait") every time it is asked.
uint32_t supportedInterfaceOrientationsForWindow();
bool shouldAutorotateToInterfaceOrientationForRootViewController();

}  // namespace native::OrientationLock
