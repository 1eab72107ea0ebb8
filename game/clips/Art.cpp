/*
 * Cuts single pictures out of packed sheets and wraps them as sprites and buttons, and makes
 * vector shapes and text fields. A picture is the whole sheet's bitmap seen through a scroll
 * rectangle, so a change of frame only moves that rectangle. piece() builds the bitmap-in-a-sprite
 * nesting that showFrame() relies on, and the button makers pick frame numbers and end in piece().
 */
#include "clips/Art.h"

#include "clipart/Sheets.h"
#include "clipart/Vector.h"

namespace clips {

std::shared_ptr<rt::Sprite> Art::piece(const std::string& sheet, int frame) const {
  const clipart::Sheet& s = clipart::sheet(sheet);
  clipart::Cell c = clipart::cell(s, frame);
  auto bmp = std::make_shared<rt::Bitmap>(assets_->bitmap(clipart::packPath(s)),
                                          rt::PixelSnapping::Auto, true);
  bmp->setScrollRect(rt::Rectangle(c.x, c.y, c.w, c.h));
  // Puts the sheet's origin on the holder's (0, 0), which leaves the holder's own transform free
  // for keyframes. With an origin of (20, 30) the bitmap sits at (-20, -30).
  bmp->timelineSetTransform(-s.originX, -s.originY, 1, 1, 0, 1);
  auto holder = std::make_shared<rt::Sprite>();
  holder->addChild(bmp);
  return holder;
}

void Art::showFrame(rt::DisplayObject& piece, const clipart::Sheet& s, int frame) {
  auto* holder = dynamic_cast<rt::DisplayObjectContainer*>(&piece);
  // Anything not built like a piece() result, a container with one child, is left unchanged
  // without an error. The origin belongs to the sheet, not the frame, so the bitmap's offset needs
  // no update as long as the piece came from `s`.
  if (!holder || holder->numChildren() != 1) return;
  clipart::Cell c = clipart::cell(s, frame);
  holder->getChildAt(0)->setScrollRect(rt::Rectangle(c.x, c.y, c.w, c.h));
}

std::shared_ptr<rt::Shape> Art::shape(rt::Shape::Drawing drawing, rt::Rectangle bounds) const {
  return std::make_shared<rt::Shape>(std::move(drawing), bounds);
}

std::shared_ptr<rt::TextField> Art::text(double width, double height, double size, uint32_t colour,
                                         rt::TextAlign align, bool bold, bool wrap) {
  rt::TextFormat fmt;
  fmt.font = "DejaVu Sans";
  fmt.size = size;
  fmt.color = colour;
  fmt.bold = bold;
  fmt.align = align;
  auto tf = std::make_shared<rt::TextField>(width, height, fmt);
  tf->setWordWrap(wrap);
  tf->multiline = wrap;
  tf->selectable = false;
  return tf;
}

std::shared_ptr<rt::SimpleButton> Art::button(const std::string& sheet, int upFrame, int downFrame,
                                              int overFrame, rt::Rectangle hit) const {
  auto hitShape = shape(
      [hit](cairo_t* cr) { clipart::fillRect(cr, hit.x, hit.y, hit.width, hit.height, 0); }, hit);
  // The constructor takes up, over, down, while this method's parameters run up, down, over.
  return std::make_shared<rt::SimpleButton>(piece(sheet, upFrame), piece(sheet, overFrame),
                                            piece(sheet, downFrame), hitShape);
}

std::shared_ptr<rt::SimpleButton> Art::textButton(int label, rt::Rectangle hit) const {
  using clipart::ButtonLook;
  return button("button", clipart::textButtonFrame(label, ButtonLook::Up),
                clipart::textButtonFrame(label, ButtonLook::Down),
                clipart::textButtonFrame(label, ButtonLook::Over), hit);
}

std::shared_ptr<rt::SimpleButton> Art::roundButton(const std::string& sheet,
                                                   rt::Rectangle hit) const {
  using clipart::ButtonLook;
  return button(sheet, clipart::roundButtonFrame(ButtonLook::Up),
                clipart::roundButtonFrame(ButtonLook::Down),
                clipart::roundButtonFrame(ButtonLook::Over), hit);
}

}  // namespace clips
