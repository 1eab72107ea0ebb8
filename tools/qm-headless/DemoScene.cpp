/*
 * Builds a display tree with a background, a click counter, a button, a stripe and a ball moved by
 * a clip timeline. The clip is defined in the runtime's library and then created from there by
 * class name, while the other pieces are built directly. A listener on the button links it to the
 * counter text and writes a trace line for each counted click.
 */
#include "DemoScene.h"

#include <cairo.h>

#include <cmath>

#include "rt/timeline.h"

namespace qmh {

namespace {

// The painter captures its values by copy because it is used after this function returns. The
// rectangle passed beside it must match what is painted, as it states the shape's bounds.
std::shared_ptr<rt::Shape> rect(double w, double h, double r, double g, double b) {
  return std::make_shared<rt::Shape>(
      [=](cairo_t* cr) {
        cairo_set_source_rgb(cr, r, g, b);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_fill(cr);
      },
      rt::Rectangle(0, 0, w, h));
}

// The circle is centred on the origin, so the clip's keys place its centre and the bounds start at
// -radius.
std::shared_ptr<rt::Shape> ball(double radius) {
  return std::make_shared<rt::Shape>(
      [=](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0.9, 0.35, 0.1);
        cairo_arc(cr, 0, 0, radius, 0, 2 * M_PI);
        cairo_fill(cr);
      },
      rt::Rectangle(-radius, -radius, 2 * radius, 2 * radius));
}

// Only the address of this constant is used, as the key for the click listener.
const char kClickKey = 0;

}  // namespace

std::shared_ptr<rt::DisplayObject> makeDemoScene(rt::Runtime& runtime) {
  auto root = std::make_shared<rt::Sprite>();
  root->setName("demo");
  root->addChild(rect(700, 600, 0.96, 0.91, 0.80));

  auto counter = std::make_shared<rt::TextField>(300, 30, rt::TextFormat{"DejaVu Sans", 20});
  counter->setName("counter");
  counter->setX(40);
  counter->setY(40);
  counter->setText("clicks: 0");
  root->addChild(counter);

  auto button = std::make_shared<rt::Sprite>();
  button->setName("button");
  button->addChild(rect(160, 60, 0.2, 0.5, 0.8));
  button->setX(40);
  button->setY(100);
  root->addChild(button);

  auto stripe = rect(700, 40, 0.45, 0.3, 0.2);
  stripe->setY(470);
  root->addChild(stripe);

  // Building the scene again on the same runtime reuses the definition already in its library.
  if (!runtime.library().has("DemoBall")) {
    rt::ClipDef def;
    def.className = "DemoBall";
    def.totalFrames = 45;
    def.labels = {{1, "left"}, {23, "right"}};
    rt::Placement p;
    p.name = "ball";
    p.make = [] { return ball(30); };
    // The keys at frames 1 and 23 match the labels, and the last matches totalFrames, so change
    // them together. At y 440 with radius 30 the ball touches the stripe's top at 470.
    p.keys = {{1, 100, 440, 1, 1, 0, 1, true},
              {23, 600, 440, 1, 1, 0, 1, true},
              {45, 120, 440, 1, 1, 0, 1, false}};
    def.placements.push_back(p);
    runtime.library().define(def);
  }
  auto clip = runtime.library().create("DemoBall");
  clip->setName("mover");
  root->addChild(clip);

  // The listener holds the counter weakly, so it does not keep the field alive. The count is
  // shared so that it lasts from one click to the next.
  std::weak_ptr<rt::TextField> weakCounter = counter;
  auto clicks = std::make_shared<int>(0);
  button->addEventListener(rt::MouseEvent::CLICK,
                           rt::listen(button.get(), &kClickKey, [weakCounter, clicks](rt::Event&) {
                             auto c = weakCounter.lock();
                             if (!c) return;
                             ++*clicks;
                             c->setText("clicks: " + std::to_string(*clicks));
                             rt::trace("click " + std::to_string(*clicks));
                           }));
  return root;
}

}  // namespace qmh
