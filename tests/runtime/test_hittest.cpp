#include <gtest/gtest.h>

#include <memory>

#include "rt/display.h"
#include "rt/render.h"

namespace {

using rt::Rectangle;
using rt::Sprite;

std::shared_ptr<rt::Shape> box(double x, double y, double w, double h) {
  return std::make_shared<rt::Shape>([](cairo_t*) {}, Rectangle(x, y, w, h));
}

// A sprite with a filled square of `size` at its origin.
std::shared_ptr<Sprite> pad(double x, double y, double size) {
  auto s = std::make_shared<Sprite>();
  s->addChild(box(0, 0, size, size));
  s->setX(x);
  s->setY(y);
  return s;
}

class HitTest : public ::testing::Test {
 protected:
  std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>();
  rt::DisplayObject* at(double x, double y) { return rt::hitTest(*stage, x, y).get(); }
};

TEST_F(HitTest, TopmostVisibleObjectWinsAndEmptySpaceIsTheStage) {
  auto below = pad(0, 0, 100);
  auto above = pad(50, 50, 100);
  stage->addChild(below);
  stage->addChild(above);
  EXPECT_EQ(at(75, 75), above.get());
  EXPECT_EQ(at(25, 25), below.get());
  EXPECT_EQ(at(300, 300), stage.get());

  above->setAlpha(0);  // transparent objects still catch the pointer
  EXPECT_EQ(at(75, 75), above.get());
  above->setVisible(false);  // hidden ones do not
  EXPECT_EQ(at(75, 75), below.get());
}

TEST_F(HitTest, TargetIsTheDeepestInteractiveObject) {
  auto screen = std::make_shared<Sprite>();
  auto button = pad(10, 10, 20);
  auto text = std::make_shared<rt::TextField>(50, 20);
  text->setX(100);
  screen->addChild(button);
  screen->addChild(text);
  screen->addChild(box(200, 0, 10, 10));  // loose art belongs to the screen
  stage->addChild(screen);

  EXPECT_EQ(at(15, 15), button.get());
  EXPECT_EQ(at(110, 5), text.get());
  EXPECT_EQ(at(205, 5), screen.get());

  screen->mouseChildren = false;  // the container answers for all of it
  EXPECT_EQ(at(15, 15), screen.get());
  EXPECT_EQ(at(110, 5), screen.get());
  screen->mouseChildren = true;

  // Disabled objects let the pointer through to what lies below.
  auto under = pad(0, 0, 300);
  stage->addChildAt(under, 0);
  text->mouseEnabled = false;
  EXPECT_EQ(at(110, 5), under.get());
  button->mouseEnabled = false;
  EXPECT_EQ(at(15, 15), under.get());
}

TEST_F(HitTest, TransformsAndScrollRectsApply) {
  auto rotated = pad(100, 100, 20);
  rotated->setRotation(90);  // covers x 80..100, y 100..120
  stage->addChild(rotated);
  EXPECT_EQ(at(90, 110), rotated.get());
  EXPECT_EQ(at(110, 110), stage.get());

  auto cropped = std::make_shared<Sprite>();
  cropped->addChild(box(0, 0, 200, 200));
  cropped->setX(300);
  cropped->setScrollRect(Rectangle(100, 100, 50, 50));
  stage->addChild(cropped);
  EXPECT_EQ(at(310, 10), cropped.get());
  EXPECT_EQ(at(360, 10), stage.get());  // beyond the window, though the art is there
}

TEST_F(HitTest, MasksAreNeverHitAndClipTheirContent) {
  auto content = pad(0, 0, 100);
  auto maskArt = pad(0, 0, 40);
  stage->addChild(content);
  stage->addChild(maskArt);  // on top, yet never a target
  content->setMask(maskArt);
  EXPECT_EQ(at(20, 20), content.get());
  EXPECT_EQ(at(60, 60), stage.get());  // masked out
  maskArt->setX(50);
  maskArt->setY(50);
  EXPECT_EQ(at(60, 60), content.get());
}

TEST_F(HitTest, AButtonIsHitAsAWholeThroughItsHitState) {
  auto up = pad(0, 0, 10);
  auto hitArea = pad(0, 0, 40);
  auto button = std::make_shared<rt::SimpleButton>(up, nullptr, nullptr, hitArea);
  button->setX(100);
  stage->addChild(button);
  EXPECT_EQ(at(130, 30), button.get());
  EXPECT_EQ(at(150, 30), stage.get());
  button->setHitTestState(nullptr);  // falls back to the up state
  EXPECT_EQ(at(130, 30), stage.get());
  EXPECT_EQ(at(105, 5), button.get());
}

}  // namespace
