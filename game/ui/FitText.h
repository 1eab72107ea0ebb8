// A name written into a field too small for it at the art's size: the text shrinks until every
// line shows whole, rather than be cut by the field or the frame around it.
#pragma once

#include <string>

#include "rt/display.h"

namespace ui {

// Writes `text` into `field` at the largest size, from the field's own size down to `smallest` in
// half points, at which it shows whole; at `smallest` when none does.
void setTextShrinkingToFit(rt::TextField& field, std::string text, double smallest);

}  // namespace ui
