/*
 * Provides the basic screen elements on top of the runtime's display objects. A View keeps a frame
 * and a few style values, and its setters end in redraw, which gives the skin shape a cairo
 * drawing of background, painter and border in that order. Label fits text into its frame, Button
 * adds a label and an action, and Spinner and ImageView supply painters. Objects are built through
 * the make functions, which do the set-up that the constructors leave out.
 */
#include "native/Views.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "rt/core.h"
#include "rt/events.h"
#include "rt/runtime.h"

namespace native {

// The smaller of area and stage counts: a 300 by 200 box in a 1024 by 768 area on an 800 by 600
// stage lands at 250, 200. A box larger than the space starts at 0 and not off the edge.
Frame centredOnStage(double areaW, double areaH, double w, double h) {
  if (auto* runtime = rt::Runtime::current()) {
    areaW = std::min(areaW, double(runtime->stage().stageWidth));
    areaH = std::min(areaH, double(runtime->stage().stageHeight));
  }
  return {std::max(0.0, (areaW - w) / 2), std::max(0.0, (areaH - h) / 2), w, h};
}

namespace {

void rgba(cairo_t* cr, uint32_t argb) {
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                        (argb & 0xFF) / 255.0, ((argb >> 24) & 0xFF) / 255.0);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Opposite corners may not overlap, so a radius of 30 on a 100 by 20 box becomes 10.
  r = std::min(r, std::min(w, h) / 2);
  if (r <= 0) {
    cairo_rectangle(cr, x, y, w, h);
    return;
  }
  // Without a new sub-path cairo would draw a line from any earlier point to the first arc. The
  // straight sides need no calls, since cairo joins each arc to the end of the one before.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// The desktop's own drawings of the pictures the phone kept as resources.
void paintPicture(cairo_t* cr, const std::string& name, const Frame& f) {
  const double w = f.width, h = f.height;
  if (name == "Default@2x.png" || name == "Default.png") {
    // Created with a reference of our own; the context takes another in cairo_set_source, so the
    // destroy below releases only ours.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.55, 0.22, 0.12);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.25, 0.10, 0.06);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  } else if (name == "um_no_network.png") {
    cairo_set_line_width(cr, 4);
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
    cairo_arc(cr, w / 2, h / 2, std::min(w, h) / 2 - 3, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_move_to(cr, w * 0.28, h * 0.28);
    cairo_line_to(cr, w * 0.72, h * 0.72);
    cairo_stroke(cr);
  } else if (name == "um_placeholder.png") {
    roundedRect(cr, 0, 0, w, h, 8);
    cairo_set_source_rgb(cr, 0.82, 0.82, 0.84);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.6, 0.6, 0.64);
    cairo_arc(cr, w / 2, h / 2, std::min(w, h) / 5, 0, 2 * M_PI);
    cairo_fill(cr);
  } else if (name.rfind("resource/", 0) == 0) {
    roundedRect(cr, 2, 2, w - 4, h - 4, w / 5);
    cairo_set_source_rgba(cr, 0.1, 0.1, 0.1, 0.55);
    // Keeps the path, which the stroke below uses again for the outline.
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The arrow is drawn pointing right and then turned; y grows downwards, so -M_PI / 2 points
    // up. The first word found wins, and -1 stands for a name with no direction in it.
    double angle = name.find("left") != std::string::npos    ? M_PI
                   : name.find("up") != std::string::npos    ? -M_PI / 2
                   : name.find("down") != std::string::npos  ? M_PI / 2
                   : name.find("right") != std::string::npos ? 0
                                                             : -1;
    // The move and the turn are not undone here; redraw wraps the painter in a save and restore.
    cairo_translate(cr, w / 2, h / 2);
    // Picks out the -1 marker, which gets a flat bar in place of an arrow. The upward angle, about
    // -1.57, lies outside this range.
    if (angle < -0.9 && angle > -1.1) {
      cairo_rectangle(cr, -w * 0.3, h * 0.05, w * 0.6, h * 0.12);
      cairo_fill(cr);
    } else {
      cairo_rotate(cr, angle);
      cairo_move_to(cr, w * 0.25, 0);
      cairo_line_to(cr, -w * 0.15, -h * 0.22);
      cairo_line_to(cr, -w * 0.15, h * 0.22);
      cairo_close_path(cr);
      cairo_fill(cr);
    }
  } else {
    cairo_set_source_rgb(cr, 0.7, 0.7, 0.7);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
  }
}

}  // namespace

View::View() : skin_(std::make_shared<rt::Shape>()) {
  // Added before any subview, so the skin lies beneath them.
  addChild(skin_);
}

std::shared_ptr<View> View::make(Frame frame) {
  auto v = std::make_shared<View>();
  v->setFrame(frame);
  return v;
}

void View::setFrame(Frame f) {
  frame_ = f;
  // Position depends on both frame and scale, so it is worked out again; the clip rectangle below
  // follows the new size for the same reason.
  setScale(scale_);
  if (clips_) setScrollRect(rt::Rectangle(0, 0, f.width, f.height));
  redraw();
}

void View::setBackground(uint32_t argb) {
  background_ = argb;
  redraw();
}

void View::setBorder(double width, uint32_t argb, double radius) {
  borderWidth_ = width;
  borderColor_ = argb;
  radius_ = radius;
  redraw();
}

void View::setClipsToBounds(bool clip) {
  clips_ = clip;
  setScrollRect(clip
                    ? std::optional<rt::Rectangle>(rt::Rectangle(0, 0, frame_.width, frame_.height))
                    : std::nullopt);
}

void View::setUserInteraction(bool on) {
  mouseEnabled = on;
  mouseChildren = on;
}

// A view with nothing to paint normally has no drawing at all. This flag makes redraw keep one
// with the frame's bounds, though it paints nothing.
void View::setCatchesTouches(bool on) {
  catches_ = on;
  redraw();
}

void View::setScale(double s) {
  scale_ = s;
  setScaleX(s);
  setScaleY(s);
  // Shifts by half the lost size so that scaling keeps the centre. With x 10, width 100 and scale
  // 0.5, x becomes 35 and the view spans 35 to 85, still centred on 60.
  setX(frame_.x + frame_.width * (1 - s) / 2);
  setY(frame_.y + frame_.height * (1 - s) / 2);
}

void View::insertSubviewAbove(const std::shared_ptr<View>& v,
                              const std::shared_ptr<View>& sibling) {
  int at = getChildIndex(sibling.get());
  // If the sibling is not a child of this view, the new view goes on top of everything.
  if (at < 0) {
    addChild(v);
    return;
  }
  addChildAt(v, at + 1);
}

void View::removeFromSuperview() {
  if (auto* p = parent()) p->removeChild(this);
}

// Leaves out children that are not Views, such as the skin. The result is a separate list that
// shares ownership, so the caller may remove views while walking it.
std::vector<std::shared_ptr<View>> View::subviews() const {
  std::vector<std::shared_ptr<View>> out;
  for (const auto& c : children())
    if (auto v = std::dynamic_pointer_cast<View>(c)) out.push_back(v);
  return out;
}

void View::setPainter(std::function<void(cairo_t*, const Frame&)> paint) {
  painter_ = std::move(paint);
  redraw();
}

void View::redraw() {
  // Zero for the background means none, so a fully transparent black needs no drawing.
  if (!background_ && !borderWidth_ && !painter_ && !catches_) {
    skin_->setDrawing(nullptr, {});
    return;
  }
  // The drawing works on copies and does not refer to the view, so a changed style value shows
  // only after another redraw.
  const Frame f = frame_;
  const uint32_t bg = background_, bc = borderColor_;
  const double bw = borderWidth_, r = radius_;
  auto paint = painter_;
  skin_->setDrawing(
      [f, bg, bc, bw, r, paint](cairo_t* cr) {
        if (bg) {
          roundedRect(cr, 0, 0, f.width, f.height, r);
          rgba(cr, bg);
          cairo_fill(cr);
        }
        if (paint) {
          // Keeps a painter's transforms and line settings away from the border drawn next.
          cairo_save(cr);
          paint(cr, f);
          cairo_restore(cr);
        }
        if (bw > 0) {
          // A stroke lies half on each side of its path, so the path moves in by half the width to
          // keep the border inside the frame.
          roundedRect(cr, bw / 2, bw / 2, f.width - bw, f.height - bw, r);
          rgba(cr, bc);
          cairo_set_line_width(cr, bw);
          cairo_stroke(cr);
        }
      },
      rt::Rectangle(0, 0, f.width, f.height));
}

// --- Label ---

namespace {

// The widest font size not above `size` at which the text fits the width (the desktop's font is
// wider than the phone's, and a label shrinks rather than cut its text).
double fittingSize(const std::string& text, double size, bool bold, double width) {
  rt::TextFormat format;
  format.bold = bold;
  double s = size;
  // Steps down by half a point and stops at 8 even if the text is still too wide, which setText
  // then handles by wrapping. A size of 8 or less comes back unmeasured.
  for (; s > 8; s -= 0.5) {
    format.size = s;
    if (rt::textWidth(text, format) <= width - 6) break;
  }
  return s;
}

}  // namespace

std::shared_ptr<Label> Label::make(Frame frame, std::string text, double size, bool bold,
                                   uint32_t rgb, rt::TextAlign align) {
  auto l = std::make_shared<Label>();
  rt::TextFormat fmt;
  fmt.size = size;
  fmt.bold = bold;
  fmt.color = rgb;
  fmt.align = align;
  // size_ and field_ must be set before setFrame and setText, which rely on them.
  l->size_ = size;
  l->field_ = std::make_shared<rt::TextField>(frame.width, frame.height, fmt);
  l->field_->mouseEnabled = false;
  l->addChild(l->field_);
  l->setFrame(frame);
  l->setText(std::move(text));
  return l;
}

const std::string& Label::text() const {
  return field_->text();
}

void Label::setText(std::string t) {
  rt::TextFormat fmt = field_->defaultTextFormat();
  // Starts from the size asked for, not the field's current one, so a shorter text can grow back
  // after a long one shrank the label.
  fmt.size = fittingSize(t, size_, fmt.bold, frame().width);
  const bool oneLine = rt::textWidth(t, fmt) <= frame().width - 6;
  field_->setWordWrap(false);
  field_->setDefaultTextFormat(fmt);
  field_->setWidth(frame().width);
  // The phone centres a label's line vertically; the field starts at its top gutter.
  field_->setHeight(std::max(frame().height, fmt.size * 1.3 + 4));
  // In a frame 44 high with size 14, the line takes 18.2, so the field goes to 12.9 - 2 = 10.9.
  // The 2 allows for the gutter.
  field_->setY(std::max(0.0, (frame().height - fmt.size * 1.3) / 2 - 2));
  field_->setText(std::move(t));
  // `t` has been moved from, so the text is read back from the field.
  if (oneLine || field_->text().empty()) return;
  // Too long for one line even at the smallest size: wrap it, smaller still, within the frame.
  field_->setWordWrap(true);
  field_->setHeight(frame().height);
  field_->setY(0);
  // Stops at the first size that shows all the text. If even 5 is too large, the label stays at 5.
  for (double s = fmt.size; s >= 5; s -= 0.5) {
    fmt.size = s;
    field_->setDefaultTextFormat(fmt);
    if (field_->showsAllText()) break;
  }
  field_->setY(std::max(0.0, (frame().height - field_->textHeight()) / 2 - 2));
}

void Label::setFrame(Frame f) {
  View::setFrame(f);
  // The fitted size depends on the width, so a new frame means fitting the text again. The test is
  // needed because setFrame may run before the field exists.
  if (field_) setText(field_->text());
}

// --- Button ---

std::shared_ptr<Button> Button::make(Frame frame, std::string title, std::function<void()> action) {
  auto b = std::make_shared<Button>();
  b->setFrame(frame);
  b->setBackground(0xFFFFFFFF);
  b->setBorder(1, 0xFF8E8E93, 8);
  b->label_ = Label::make({0, 0, frame.width, frame.height}, std::move(title), 14, true, 0x1F5FBF);
  // Lets a click on the title reach the button itself.
  b->label_->setUserInteraction(false);
  b->addSubview(b->label_);
  b->action_ = std::move(action);
  b->buttonMode = true;
  // Weak, because the button owns the listener and a strong pointer would keep it alive for good.
  std::weak_ptr<Button> weak = b;
  static const char key = 0;
  b->addEventListener(rt::MouseEvent::CLICK, rt::listen(b.get(), &key, [weak](rt::Event&) {
                        if (auto self = weak.lock()) self->press();
                      }));
  return b;
}

const std::string& Button::title() const {
  return label_->text();
}

void Button::press() {
  // The action may take the button off the screen; keep it for the call.
  auto keep = shared_from_this();
  // Works on a copy, so the function stays whole even if the call replaces action_.
  auto action = action_;
  if (action) action();
}

// --- Spinner ---

std::shared_ptr<Spinner> Spinner::make(Frame frame) {
  auto s = std::make_shared<Spinner>();
  s->setFrame(frame);
  std::weak_ptr<Spinner> weak = s;
  // The spinner owns this painter, hence the weak pointer. The frame comes in as a parameter; only
  // the step is read from the spinner at drawing time.
  s->setPainter([weak](cairo_t* cr, const Frame& f) {
    auto self = weak.lock();
    cairo_translate(cr, f.width / 2, f.height / 2);
    // The brightest spoke leads, one twelfth of a turn per step.
    if (self) cairo_rotate(cr, self->step_ * M_PI / 6);
    const double r = std::min(f.width, f.height) / 2;
    cairo_set_line_width(cr, r / 5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 12; ++i) {
      // Opacity rises from 0.25 on the first spoke to 1 on the twelfth, which makes the trailing
      // fade.
      cairo_set_source_rgba(cr, 0.5, 0.5, 0.5, 0.25 + 0.75 * i / 11.0);
      cairo_move_to(cr, r * 0.45, 0);
      cairo_line_to(cr, r * 0.9, 0);
      cairo_stroke(cr);
      cairo_rotate(cr, M_PI / 6);
    }
  });
  s->setUserInteraction(false);
  // Without a runtime there are no frame events, so the spinner is drawn but does not turn.
  if (auto* runtime = rt::Runtime::current()) {
    static const char key = 0;
    s->addEventListener(rt::Event::ENTER_FRAME, rt::listen(s.get(), &key, [weak](rt::Event&) {
                          if (auto self = weak.lock()) self->turn();
                        }));
    runtime->addEnterFrameListener(s);
  }
  return s;
}

void Spinner::turn() {
  if (!spinning || !visible()) return;
  // Twelve steps a second on the runtime's clock.
  const int step = int((rt::getTimer() / 83) % 12);
  // Several frames can fall within one step, and they need no new drawing.
  if (step == step_) return;
  step_ = step;
  redraw();
}

// --- ImageView ---

std::shared_ptr<ImageView> ImageView::make(Frame frame, std::string picture) {
  auto v = std::make_shared<ImageView>();
  v->picture_ = picture;
  v->setFrame(frame);
  // An empty name sets no painter, so the view stays blank; a name paintPicture does not know
  // gives a grey box.
  if (!picture.empty())
    v->setPainter([picture](cairo_t* cr, const Frame& f) { paintPicture(cr, picture, f); });
  return v;
}

}  // namespace native
