// The one place that decides which document object qm-headless runs.
#pragma once

#include "rt/host.h"

namespace qmh {
rt::DocumentFactory documentFactory();
}  // namespace qmh
