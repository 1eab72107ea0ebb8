// Every test fails when the runtime caught and logged an error while it ran (a listener, frame
// script or timeout that threw): such an error only reaches the log, so no assertion would see it.
#pragma once

namespace testsupport {

// For a test that provokes caught errors on purpose: the check at its end lets them pass.
void allowCaughtErrors();

}  // namespace testsupport
