// Makes the display objects the clip definitions place: frames of the drawn sheets of the art
// pack, run-time shapes, text fields and buttons.
#pragma once

#include <memory>
#include <string>

#include "rt/display.h"
#include "rt/runtime.h"

namespace clipart {
struct Sheet;
}

namespace clips {

class Art {
 public:
  explicit Art(rt::Assets& assets) : assets_(&assets) {}

  // A frame of a sheet as a sprite whose origin is the frame's registration point.
  std::shared_ptr<rt::Sprite> piece(const std::string& sheet, int frame = 1) const;
  // Turns a piece of sheet `s` to another of its frames: it then draws what piece() would make
  // for that frame.
  static void showFrame(rt::DisplayObject& piece, const clipart::Sheet& s, int frame);
  std::shared_ptr<rt::Shape> shape(rt::Shape::Drawing drawing, rt::Rectangle bounds) const;
  // A dynamic text field in DejaVu Sans; wrapped fields are multiline.
  static std::shared_ptr<rt::TextField> text(double width, double height, double size,
                                             uint32_t colour, rt::TextAlign align, bool bold,
                                             bool wrap);
  // A button drawn by three frames of a sheet (up, down, over), hit by a rectangle around the
  // registration point.
  std::shared_ptr<rt::SimpleButton> button(const std::string& sheet, int upFrame, int downFrame,
                                           int overFrame, rt::Rectangle hit) const;
  // The labelled button of the "button" sheet, and the one-piece buttons (punch, pause).
  std::shared_ptr<rt::SimpleButton> textButton(int label, rt::Rectangle hit) const;
  std::shared_ptr<rt::SimpleButton> roundButton(const std::string& sheet, rt::Rectangle hit) const;

 private:
  rt::Assets* assets_;
};

}  // namespace clips
