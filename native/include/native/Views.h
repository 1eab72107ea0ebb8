// A small view toolkit on the runtime's display list, standing in for the phone's views: frames
// in points, background, rounded border, tag, user interaction and a scale about the centre.
// Views are drawn with cairo on the runtime's overlay.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rt/display.h"

namespace native {

struct Frame {
  double x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Frame&) const = default;
};

// A panel of w x h centred on what the player can reach of an area of areaW x areaH at the
// window's origin: a device larger than the stage has windows reaching past it, and a panel out
// there could never be closed while its cover takes every click.
Frame centredOnStage(double areaW, double areaH, double w, double h);

class View : public rt::Sprite {
 public:
  View();
  static std::shared_ptr<View> make(Frame frame = {});

  const Frame& frame() const { return frame_; }
  virtual void setFrame(Frame f);
  int tag = 0;

  // ARGB; 0 draws no background.
  void setBackground(uint32_t argb);
  void setBorder(double width, uint32_t argb, double radius);
  void setClipsToBounds(bool clip);
  // Off: neither the view nor its subviews take the pointer.
  void setUserInteraction(bool on);
  bool userInteraction() const { return mouseChildren; }
  // A view with nothing drawn lets the pointer through its empty area unless it catches touches
  // (a full-screen view that shields the game below it).
  void setCatchesTouches(bool on);
  // Scale about the frame's centre.
  void setScale(double s);
  double scale() const { return scale_; }

  void addSubview(const std::shared_ptr<View>& v) { addChild(v); }
  void insertSubviewAbove(const std::shared_ptr<View>& v, const std::shared_ptr<View>& sibling);
  void bringSubviewToFront(const std::shared_ptr<View>& v) { addChild(v); }
  void removeFromSuperview();
  std::vector<std::shared_ptr<View>> subviews() const;
  View* superview() const { return dynamic_cast<View*>(parent()); }

  // Extra painting over the background, in the view's own coordinates.
  void setPainter(std::function<void(cairo_t*, const Frame&)> paint);

 protected:
  void redraw();

 private:
  Frame frame_;
  double scale_ = 1;
  uint32_t background_ = 0, borderColor_ = 0;
  double borderWidth_ = 0, radius_ = 0;
  bool clips_ = false, catches_ = false;
  std::function<void(cairo_t*, const Frame&)> painter_;
  std::shared_ptr<rt::Shape> skin_;
};

class Label : public View {
 public:
  static std::shared_ptr<Label> make(Frame frame, std::string text, double size = 15,
                                     bool bold = false, uint32_t rgb = 0xFFFFFF,
                                     rt::TextAlign align = rt::TextAlign::Center);
  const std::string& text() const;
  void setText(std::string t);
  void setFrame(Frame f) override;

 private:
  std::shared_ptr<rt::TextField> field_;
  double size_ = 15;
};

// A rounded-rectangle button acting on a click (touch up inside).
class Button : public View {
 public:
  static std::shared_ptr<Button> make(Frame frame, std::string title, std::function<void()> action);
  const std::string& title() const;
  // What a click does; tests call it directly.
  void press();

 private:
  std::shared_ptr<Label> label_;
  std::function<void()> action_;
};

// Turns while it spins and shows, in steps on the runtime's clock.
class Spinner : public View {
 public:
  static std::shared_ptr<Spinner> make(Frame frame);
  bool spinning = true;
  // Moves the spokes on to where the clock says they are now.
  void turn();
  int step() const { return step_; }

 private:
  int step_ = 0;
};

// A picture by name, drawn with cairo (the desktop has no phone resources); an image address is
// only remembered, as the desktop loads nothing from the network.
class ImageView : public View {
 public:
  static std::shared_ptr<ImageView> make(Frame frame, std::string picture);
  const std::string& picture() const { return picture_; }
  void setImageURL(std::string url) { url_ = std::move(url); }
  const std::string& imageURL() const { return url_; }

 private:
  std::string picture_, url_;
};

}  // namespace native
