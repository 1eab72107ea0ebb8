/*
 * Builds small trees of display objects in memory and checks the rules that hold between a parent,
 * its children and their transforms. The first tests cover child order, parent links and lookup by
 * name; the next cover properties set by code or by a timeline, and masks. The geometry tests then
 * carry bounds and points up and down nested transforms and through a scroll rectangle. Nothing is
 * drawn: shapes get an empty drawing callback and state their bounds outright.
 */
#include <gtest/gtest.h>

#include <memory>

#include "rt/display.h"
#include "rt/timeline.h"

namespace {

using rt::DisplayObject;
using rt::Rectangle;
using rt::Sprite;

std::shared_ptr<rt::Shape> box(double x, double y, double w, double h) {
  return std::make_shared<rt::Shape>([](cairo_t*) {}, Rectangle(x, y, w, h));
}

std::shared_ptr<Sprite> named(const char* name) {
  auto s = std::make_shared<Sprite>();
  s->setName(name);
  return s;
}

// Compares within 1e-9, since bounds that pass through a rotation are floating-point results and
// need not be exact.
void expectRect(const Rectangle& r, double x, double y, double w, double h) {
  EXPECT_NEAR(r.x, x, 1e-9);
  EXPECT_NEAR(r.y, y, 1e-9);
  EXPECT_NEAR(r.width, w, 1e-9);
  EXPECT_NEAR(r.height, h, 1e-9);
}

TEST(DisplayList, AddingAgainMovesToTopAndAddingElsewhereReparents) {
  auto a = std::make_shared<Sprite>(), b = std::make_shared<Sprite>();
  auto x = named("x"), y = named("y"), z = named("z");
  a->addChild(x);
  a->addChild(y);
  a->addChild(z);
  // A child already in the list is moved, not duplicated: x, y, z becomes y, z, x, which puts x at
  // index 2 and y at 0.
  a->addChild(x);
  EXPECT_EQ(a->getChildIndex(x.get()), 2);
  EXPECT_EQ(a->getChildAt(0), y);
  a->addChildAt(x, 0);
  EXPECT_EQ(a->getChildAt(0), x);
  EXPECT_EQ(a->numChildren(), 3);

  // Adding y to b also takes it out of a, so an object has one parent at a time and the old
  // parent's count drops to 2.
  b->addChild(y);
  EXPECT_EQ(y->parent(), b.get());
  EXPECT_EQ(a->numChildren(), 2);
  EXPECT_FALSE(a->contains(y.get()));
  EXPECT_THROW(a->removeChild(y), rt::ArgumentError);
  // Both calls would close a loop in the tree, so they are refused.
  EXPECT_THROW(x->addChild(a), rt::ArgumentError);  // a container inside its own child
  EXPECT_THROW(a->addChild(a), rt::ArgumentError);

  auto removed = b->removeChild(y);
  EXPECT_EQ(removed, y);
  EXPECT_EQ(y->parent(), nullptr);
  a->removeChildren();
  EXPECT_EQ(a->numChildren(), 0);
  EXPECT_EQ(x->parent(), nullptr);
}

TEST(DisplayList, ContainsAndNamedLookups) {
  auto root = std::make_shared<Sprite>();
  auto streak = named("streak");
  auto clip = named("streakClip");
  auto text = std::make_shared<rt::TextField>();
  text->setName("streakTxt");
  root->addChild(streak);
  streak->addChild(clip);
  clip->addChild(text);

  // An object counts as containing itself, and the search goes down through all levels, not just
  // direct children.
  EXPECT_TRUE(root->contains(root.get()));
  EXPECT_TRUE(root->contains(text.get()));
  EXPECT_FALSE(clip->contains(streak.get()));
  EXPECT_FALSE(root->contains(nullptr));

  EXPECT_EQ(root->path<rt::TextField>("streak.streakClip.streakTxt"), text);
  EXPECT_EQ(root->child<Sprite>("streak"), streak);
  // find answers null for a missing name or a wrong kind, where child and path throw a TypeError
  // for either.
  EXPECT_EQ(root->find<rt::MovieClip>("streak"), nullptr);  // another kind
  EXPECT_EQ(root->find<Sprite>("nothing"), nullptr);
  EXPECT_THROW(root->child<Sprite>("nothing"), rt::TypeError);
  EXPECT_THROW(root->child<rt::TextField>("streak"), rt::TypeError);
  EXPECT_THROW(root->path<Sprite>("streak.missing.streakTxt"), rt::TypeError);
  // The text field is reached but holds no children, so a path going on past it fails as a missing
  // name does.
  EXPECT_THROW(root->path<Sprite>("streak.streakClip.streakTxt.deeper"), rt::TypeError);
}

TEST(DisplayObjectProps, StoredExactlyAndAlphaIsTheColourTransform) {
  auto o = std::make_shared<Sprite>();
  EXPECT_FALSE(o->touchedByCode());
  // A placement by the timeline changes the values but leaves the object unmarked; the setters
  // below are what mark it as touched by code.
  o->timelineSetTransform(1, 2, 3, 4, 5, 0.5);
  EXPECT_FALSE(o->touchedByCode());
  EXPECT_EQ(o->alpha(), 0.5);

  o->setX(300.5);
  o->setY(-0.1);
  o->setScaleX(-0.25);
  o->setAlpha(2);
  EXPECT_TRUE(o->touchedByCode());
  EXPECT_EQ(o->x(), 300.5);
  EXPECT_EQ(o->y(), -0.1);
  EXPECT_EQ(o->scaleX(), -0.25);
  EXPECT_EQ(o->alpha(), 2);
  EXPECT_EQ(o->colorTransform().alphaMultiplier, 2);
  // Repeats the same double subtractions beside the object, so exact equality holds only if each
  // value is stored unrounded. From 2, 150 steps of 0.02 end near -1.
  double expected = 2;
  for (int i = 0; i < 150; ++i) {
    o->setAlpha(o->alpha() - 0.02);
    expected -= 0.02;
  }
  EXPECT_EQ(o->alpha(), expected);  // below 0, not clamped, no quantisation
  EXPECT_LT(o->alpha(), 0);

  // Alpha and the transform's alpha multiplier are one value, seen from both sides. Setting alpha
  // afterwards must leave the other multipliers alone, so red stays 0.
  o->setColorTransform(rt::ColorTransform(0, 0, 0, 0.25));
  EXPECT_EQ(o->alpha(), 0.25);
  o->setAlpha(0.75);
  EXPECT_EQ(o->colorTransform().redMultiplier, 0);
  EXPECT_EQ(o->colorTransform().alphaMultiplier, 0.75);
}

TEST(DisplayObjectProps, AMaskKnowsItMasksOneObject) {
  auto content = std::make_shared<Sprite>(), other = std::make_shared<Sprite>();
  auto m = box(0, 0, 10, 10);
  content->setMask(m);
  EXPECT_TRUE(m->isMask());
  EXPECT_EQ(content->mask(), m);
  // The new owner takes the mask away from content, yet it remains a mask until that owner lets it
  // go.
  other->setMask(m);  // taken over by another object
  EXPECT_EQ(content->mask(), nullptr);
  EXPECT_TRUE(m->isMask());
  other->setMask(nullptr);
  EXPECT_FALSE(m->isMask());
}

TEST(Geometry, BoundsAndCoordinatesThroughNestedTransforms) {
  auto stage = std::make_shared<rt::Stage>();
  auto outer = std::make_shared<Sprite>();
  auto inner = std::make_shared<Sprite>();
  auto shape = box(0, 0, 20, 10);
  stage->addChild(outer);
  outer->addChild(inner);
  inner->addChild(shape);
  outer->setX(100);
  outer->setY(50);
  outer->setScaleX(2);
  inner->setRotation(90);  // (x, y) -> (-y, x)
  inner->setX(5);

  // Scale, then rotate, then translate, each level inside its parent.
  expectRect(inner->localBounds(), 0, 0, 20, 10);
  // The 20 x 10 box turned by 90 degrees spans x -10 to 0 and y 0 to 20; inner's x of 5 shifts it
  // to -5 to 5.
  expectRect(outer->localBounds(), -5, 0, 10, 20);
  // With a null target the result is in global coordinates: outer doubles x -5 to 5 and adds 100,
  // giving 90 to 110, and moves y 0 to 20 down by 50.
  expectRect(shape->getBounds(nullptr), 90, 50, 20, 20);
  expectRect(shape->getBounds(outer.get()), -5, 0, 10, 20);
  // The point (20, 0) turns to (0, 20), moves to (5, 20) in outer, and ends at 5 * 2 + 100 = 110
  // and 20 + 50 = 70. globalToLocal must undo the same steps.
  rt::Point g = shape->localToGlobal({20, 0});
  EXPECT_NEAR(g.x, 110, 1e-9);
  EXPECT_NEAR(g.y, 70, 1e-9);
  rt::Point back = shape->globalToLocal(g);
  EXPECT_NEAR(back.x, 20, 1e-9);
  EXPECT_NEAR(back.y, 0, 1e-9);

  // Invisible children and masks do not count.
  auto hidden = box(-1000, -1000, 1, 1);
  hidden->setVisible(false);
  inner->addChild(hidden);
  auto maskShape = box(500, 500, 1, 1);
  inner->addChild(maskShape);
  shape->setMask(maskShape);
  // Counting the hidden box would pull the left edge to -1000, and counting the mask would push
  // the right edge to 501.
  expectRect(inner->localBounds(), 0, 0, 20, 10);
}

TEST(Geometry, ScrollRectShiftsContentToTheOriginAndBoundsToItsSize) {
  auto holder = std::make_shared<Sprite>();
  auto picture = box(0, 0, 200, 100);
  holder->addChild(picture);
  holder->setX(10);
  holder->setScrollRect(Rectangle(50, 20, 40, 30));
  // The scroll rectangle's corner (50, 20) lands on holder's origin, so this point comes out at
  // holder's own position, (10, 0).
  rt::Point g = picture->localToGlobal({50, 20});
  EXPECT_NEAR(g.x, 10, 1e-9);
  EXPECT_NEAR(g.y, 0, 1e-9);
  expectRect(holder->getBounds(nullptr), 10, 0, 40, 30);
  auto parent = std::make_shared<Sprite>();
  parent->addChild(holder);
  // A parent sees the 40 x 30 window too, not the 200 x 100 picture behind it.
  expectRect(parent->localBounds(), 10, 0, 40, 30);
}

}  // namespace
