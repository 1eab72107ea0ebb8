// A small scene that exercises the runtime: shapes, a text field that counts clicks, and a clip
// whose timeline moves a ball.
#pragma once

#include <memory>

#include "rt/runtime.h"

namespace qmh {
std::shared_ptr<rt::DisplayObject> makeDemoScene(rt::Runtime& runtime);
}  // namespace qmh
