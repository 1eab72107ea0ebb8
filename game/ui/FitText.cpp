/*
 * Shrinks a field's type by trial: from size 8 with smallest 7, it tries 8, 7.5, then 7 and stops.
 */
#include "ui/FitText.h"

#include <utility>

namespace ui {

void setTextShrinkingToFit(rt::TextField& field, std::string text, double smallest) {
  field.setText(std::move(text));
  rt::TextFormat format = field.defaultTextFormat();
  while (!field.showsAllText() && format.size - 0.5 >= smallest) {
    format.size -= 0.5;
    field.setDefaultTextFormat(format);
  }
}

}  // namespace ui
