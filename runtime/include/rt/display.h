// The display list: shared display objects, containers that own their children, and the leaf
// kinds the game shows (vector shapes drawn with cairo, bitmaps, text fields, buttons).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rt/core.h"
#include "rt/events.h"
#include "rt/geom.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace rt {

class DisplayObjectContainer;
class Stage;

class DisplayObject : public EventDispatcher, public std::enable_shared_from_this<DisplayObject> {
 public:
  DisplayObject();
  ~DisplayObject() override;
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }

  // Positions, scales, rotation (degrees) and alpha read back exactly as written. Setting any of
  // them from code also stops the timeline from driving this object's transform.
  double x() const { return x_; }
  double y() const { return y_; }
  double scaleX() const { return scaleX_; }
  double scaleY() const { return scaleY_; }
  double rotation() const { return rotation_; }
  double alpha() const { return ct_.alphaMultiplier; }
  void setX(double v);
  void setY(double v);
  void setScaleX(double v);
  void setScaleY(double v);
  void setRotation(double deg);
  void setAlpha(double v);

  bool visible() const { return visible_; }
  void setVisible(bool v) { visible_ = v; }

  // The colour transform includes alpha: assigning one also sets alpha.
  const ColorTransform& colorTransform() const { return ct_; }
  void setColorTransform(const ColorTransform& ct);

  const std::optional<Rectangle>& scrollRect() const { return scrollRect_; }
  void setScrollRect(std::optional<Rectangle> r) { scrollRect_ = r; }

  const std::shared_ptr<DisplayObject>& mask() const { return mask_; }
  void setMask(std::shared_ptr<DisplayObject> m);
  bool isMask() const { return maskedBy_ != nullptr; }
  // Whether some button shows or hit-tests through this object.
  bool heldAsButtonState() const { return heldAsButtonState_ > 0; }

  DisplayObjectContainer* parent() const { return parent_; }
  Stage* stage() const;
  std::shared_ptr<DisplayObject> shared() { return shared_from_this(); }

  // Local transform (scale, then rotation, then translation), and the one up to the stage.
  Matrix matrix() const;
  Matrix concatenatedMatrix() const;
  // Bounds of the content in this object's own coordinates, and in another object's.
  virtual Rectangle localBounds() const { return {}; }
  Rectangle getBounds(const DisplayObject* targetSpace) const;
  Point localToGlobal(const Point& p) const;
  Point globalToLocal(const Point& p) const;

  // Does this object's own content (not its children) cover the local point?
  virtual bool hitsLocal(double, double) const { return false; }

  // Changes that invalidate cached raster content bump this.
  uint64_t contentVersion() const { return contentVersion_; }
  // Unique for the life of the program: tells a new object from an old one at the same address.
  uint64_t serial() const { return serial_; }

  // The family an object belongs to, for walks over the whole tree every frame, where asking
  // the type system object by object costs more than the walk.
  enum class Kind : uint8_t { Other, Container, Bitmap, Shape, Text, Button };
  Kind kind() const { return kind_; }

  // --- for the timeline: transforms it applies do not count as code changes ---
  bool touchedByCode() const { return touchedByCode_; }
  void timelineSetTransform(double x, double y, double sx, double sy, double rot, double alpha);

  EventDispatcher* propagationParent() const override;
  std::shared_ptr<EventDispatcher> keepAlive() override { return shared_from_this(); }

 protected:
  void invalidateContent() { ++contentVersion_; }
  void setKind(Kind k) { kind_ = k; }

 private:
  friend class DisplayObjectContainer;
  friend class SimpleButton;
  std::string name_;
  double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
  bool visible_ = true;
  ColorTransform ct_;
  std::optional<Rectangle> scrollRect_;
  std::shared_ptr<DisplayObject> mask_;
  DisplayObject* maskedBy_ = nullptr;
  DisplayObjectContainer* parent_ = nullptr;
  int heldAsButtonState_ = 0;  // how many button states this object is
  bool touchedByCode_ = false;
  uint64_t contentVersion_ = 0;
  uint64_t serial_;
  Kind kind_ = Kind::Other;
};

class InteractiveObject : public DisplayObject {
 public:
  bool mouseEnabled = true;
};

class DisplayObjectContainer : public InteractiveObject {
 public:
  DisplayObjectContainer() { setKind(Kind::Container); }
  ~DisplayObjectContainer() override;
  // Adding a child that is already here moves it to the top; a child of another container is
  // taken from there first.
  std::shared_ptr<DisplayObject> addChild(std::shared_ptr<DisplayObject> child);
  std::shared_ptr<DisplayObject> addChildAt(std::shared_ptr<DisplayObject> child, int index);
  // Throws ArgumentError when `child` is not a child of this container.
  std::shared_ptr<DisplayObject> removeChild(const std::shared_ptr<DisplayObject>& child);
  std::shared_ptr<DisplayObject> removeChild(DisplayObject* child);
  std::shared_ptr<DisplayObject> removeChildAt(int index);
  void removeChildren();
  int numChildren() const { return static_cast<int>(children_.size()); }
  const std::shared_ptr<DisplayObject>& getChildAt(int index) const;
  int getChildIndex(const DisplayObject* child) const;
  // Descendant-or-self.
  bool contains(const DisplayObject* obj) const;
  const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }

  // First child of that name, or null.
  std::shared_ptr<DisplayObject> getChildByName(std::string_view name) const;
  // Named child of kind T; absent or of another kind raises TypeError, the null-object error of
  // using a missing child.
  template <class T>
  std::shared_ptr<T> child(std::string_view name) const {
    auto c = std::dynamic_pointer_cast<T>(getChildByName(name));
    if (!c) missingChild(name);
    return c;
  }
  // As child<T>, but null when absent.
  template <class T>
  std::shared_ptr<T> find(std::string_view name) const {
    return std::dynamic_pointer_cast<T>(getChildByName(name));
  }
  // Dotted path of names: path<TextField>("streak.streakClip.streakTxt").
  template <class T>
  std::shared_ptr<T> path(std::string_view dotted) const {
    auto c = std::dynamic_pointer_cast<T>(findPath(dotted));
    if (!c) missingChild(dotted);
    return c;
  }
  std::shared_ptr<DisplayObject> findPath(std::string_view dotted) const;

  bool mouseChildren = true;
  Rectangle localBounds() const override;

 protected:
  // Hook for subclasses that keep their own bookkeeping of children (timelines).
  virtual void childRemoved(DisplayObject*) {}
  [[noreturn]] void missingChild(std::string_view name) const;

 private:
  friend class MovieClip;
  std::vector<std::shared_ptr<DisplayObject>> children_;
};

class Sprite : public DisplayObjectContainer {
 public:
  // With a mouse, the pointer over a sprite in button mode (or over anything inside it) is a
  // hand.
  bool buttonMode = false;
  bool useHandCursor = true;
};

// Vector art: a cairo drawing callback in local coordinates with its bounds. The compositor
// rasterises it once per scale and reuses the result until the drawing changes.
// A picture that shapes share: every shape given the same look (a family, such as the address of
// something of the art's own, and a variant within it) draws the same over the same bounds, so
// one raster serves them all. A shape without one draws a picture of its own.
struct ShapeLook {
  const void* family = nullptr;
  int variant = 0;
  bool operator==(const ShapeLook&) const = default;
};

class Shape : public DisplayObject {
 public:
  using Drawing = std::function<void(cairo_t*)>;
  using Look = ShapeLook;
  Shape() { setKind(Kind::Shape); }
  Shape(Drawing d, Rectangle bounds, Look look = {})
      : drawing_(std::move(d)), bounds_(bounds), look_(look) {
    setKind(Kind::Shape);
  }
  void setDrawing(Drawing d, Rectangle bounds, Look look = {});
  const Drawing& drawing() const { return drawing_; }
  const Look& look() const { return look_; }
  Rectangle localBounds() const override { return bounds_; }
  bool hitsLocal(double x, double y) const override { return drawing_ && bounds_.contains(x, y); }

  // Set by art whose drawing paints every pixel of its bounds opaque: as a mask such a shape is a
  // plain rectangle, which the compositor can clip to instead of compositing through a layer.
  bool opaqueFill = false;

 private:
  Drawing drawing_;
  Rectangle bounds_;
  Look look_;
};

// Pixels: a premultiplied ARGB32 cairo image surface, shared by every Bitmap that shows it.
class BitmapData {
 public:
  BitmapData(int width, int height, bool transparent = true, uint32_t fillARGB = 0xFFFFFFFF);
  // Takes ownership of one reference to the surface.
  explicit BitmapData(cairo_surface_t* surface);
  ~BitmapData();
  BitmapData(const BitmapData&) = delete;
  BitmapData& operator=(const BitmapData&) = delete;

  static std::shared_ptr<BitmapData> fromPng(const std::string& path);

  int width() const { return width_; }
  int height() const { return height_; }
  bool transparent() const { return transparent_; }
  cairo_surface_t* surface() const { return surface_; }

  // Renders a display object (with its children) into these pixels, as the stage compositor
  // would, optionally through a matrix.
  void draw(const DisplayObject& source, const Matrix* matrix = nullptr, bool smoothing = false);
  void draw(const BitmapData& source, const Matrix* matrix = nullptr, bool smoothing = false);
  void fillRect(const Rectangle& r, uint32_t argb);
  uint32_t getPixel32(int x, int y) const;
  void dispose();
  // Which pixels these are: a new value from one counter for the whole process at every change,
  // so no two sets of pixels ever share one, even at the same address.
  uint64_t version() const { return version_; }
  void markDirty() { version_ = nextVersion(); }

  // Pixel bounds, x0 <= x < x1 and y0 <= y < y1.
  struct Span2D {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool operator==(const Span2D&) const = default;
  };
  // The part of `within` (clamped to these pixels) that holds every pixel not fully transparent;
  // empty when there is none. Sprite sheets are mostly clear space around their pictures, which
  // then need not be painted nor repainted. Kept for the current pixels.
  Span2D inkWithin(Span2D within) const;

 private:
  cairo_surface_t* surface_ = nullptr;
  int width_ = 0, height_ = 0;
  bool transparent_ = true;
  static uint64_t nextVersion();
  uint64_t version_ = nextVersion();
  // inkWithin's answers for inkVersion_, a few hundred at most; room for kInkCells first.
  static constexpr size_t kInkCells = 64;
  mutable std::vector<std::pair<Span2D, Span2D>> inks_;
  mutable Span2D wholeInk_;
  mutable bool wholeInkKnown_ = false;
  mutable uint64_t inkVersion_ = 0;
};

enum class PixelSnapping { Never, Always, Auto };

class Bitmap : public DisplayObject {
 public:
  Bitmap() { setKind(Kind::Bitmap); }
  explicit Bitmap(std::shared_ptr<BitmapData> data, PixelSnapping snapping = PixelSnapping::Auto,
                  bool smoothing = false)
      : pixelSnapping(snapping), smoothing(smoothing), data_(std::move(data)) {
    setKind(Kind::Bitmap);
  }
  const std::shared_ptr<BitmapData>& bitmapData() const { return data_; }
  void setBitmapData(std::shared_ptr<BitmapData> d) { data_ = std::move(d); }
  PixelSnapping pixelSnapping = PixelSnapping::Auto;
  bool smoothing = false;
  Rectangle localBounds() const override;
  bool hitsLocal(double x, double y) const override;

 private:
  std::shared_ptr<BitmapData> data_;
};

enum class TextAlign { Left, Center, Right };

struct TextFormat {
  std::string font = "DejaVu Sans";
  double size = 12;
  uint32_t color = 0x000000;  // RGB
  bool bold = false;
  TextAlign align = TextAlign::Left;
  double leading = 0;
};

// Advance width of one line of text in the runtime's font, as a text field lays it out.
double textWidth(std::string_view text, const TextFormat& format);

// Loads the runtime's font (its regular and bold faces) if it is not loaded yet; raises Error
// naming the font file and what is wrong with it. A program calls it at start, so a missing
// font stops it there rather than at its first text, in the middle of a frame.
void loadFonts();

// A dynamic text field of fixed width and height with the runtime's 2-px gutters. Text is
// UTF-8; lengths are counted in UTF-16 units, as the scripting language counts them.
class TextField : public InteractiveObject {
 public:
  TextField() { setKind(Kind::Text); }
  TextField(double width, double height, TextFormat fmt = {});

  const std::string& text() const { return text_; }
  void setText(std::string_view t);
  size_t length() const;
  // Room, made now, for texts of up to `bytes` bytes on up to `lines` lines: a field whose text
  // changes through play (an order, a price) then takes each one without allocating.
  void reserve(size_t bytes, size_t lines);

  double width() const { return width_; }
  double height() const { return height_; }
  void setWidth(double w);
  void setHeight(double h);
  const TextFormat& defaultTextFormat() const { return format_; }
  void setDefaultTextFormat(const TextFormat& f);
  uint32_t textColor() const { return format_.color; }
  void setTextColor(uint32_t rgb);
  bool wordWrap() const { return wordWrap_; }
  void setWordWrap(bool w);
  bool multiline = true;
  bool selectable = false;

  // Lines after wrapping at the field's width (at least 1).
  int numLines() const;
  // Wrapped lines as laid out (for the compositor and tests).
  const std::vector<std::string>& lines() const;
  // Extent of the laid-out text: its widest line, and its lines' height (gutters excluded).
  double textWidth() const;
  double textHeight() const;
  // Every line shows whole (within the side gutters, below the top one) and no word is broken
  // across lines.
  bool showsAllText() const;

  Rectangle localBounds() const override { return {0, 0, width_, height_}; }
  bool hitsLocal(double x, double y) const override { return localBounds().contains(x, y); }

  // Paints the laid-out text in local coordinates, clipped to the field (the compositor
  // rasterises this once per text, format and scale).
  void paint(cairo_t* cr) const;

 private:
  struct Layout;
  const Layout& layout() const;
  Layout& buffers() const;
  void changed();
  std::string text_;
  double width_ = 100, height_ = 20;
  TextFormat format_;
  bool wordWrap_ = false;
  // Built on demand; any change that moves glyphs has it laid out again, in the same buffers.
  mutable std::shared_ptr<Layout> layout_;
  mutable bool laidOut_ = false;
};

// A button with up, over, down and hit states. The button itself is the event target; its state
// objects are never hit.
class SimpleButton : public InteractiveObject {
 public:
  SimpleButton() { setKind(Kind::Button); }
  SimpleButton(std::shared_ptr<DisplayObject> up, std::shared_ptr<DisplayObject> over,
               std::shared_ptr<DisplayObject> down, std::shared_ptr<DisplayObject> hit);
  ~SimpleButton() override;
  const std::shared_ptr<DisplayObject>& upState() const { return upState_; }
  const std::shared_ptr<DisplayObject>& overState() const { return overState_; }
  const std::shared_ptr<DisplayObject>& downState() const { return downState_; }
  const std::shared_ptr<DisplayObject>& hitTestState() const { return hitTestState_; }
  // A state that holds the button, through children, masks or other buttons' states, would be
  // painted without end: it is refused with ArgumentError and nothing changes.
  void setUpState(std::shared_ptr<DisplayObject> s) { setState(upState_, std::move(s)); }
  void setOverState(std::shared_ptr<DisplayObject> s) { setState(overState_, std::move(s)); }
  void setDownState(std::shared_ptr<DisplayObject> s) { setState(downState_, std::move(s)); }
  void setHitTestState(std::shared_ptr<DisplayObject> s) { setState(hitTestState_, std::move(s)); }
  bool enabled = true;
  bool useHandCursor = true;
  // Set by input handling: `pressed` while a press that began on the button is held, `over` while
  // the pointer is over it. Held and over shows down; held with the pointer dragged off, or over
  // and not held, shows over; otherwise up.
  bool pressed = false;
  bool over = false;
  const std::shared_ptr<DisplayObject>& currentState() const {
    if (pressed && over && downState_) return downState_;
    if ((pressed || over) && overState_) return overState_;
    return upState_;
  }
  Rectangle localBounds() const override;
  bool hitsLocal(double x, double y) const override;

 private:
  void setState(std::shared_ptr<DisplayObject>& slot, std::shared_ptr<DisplayObject> s);
  std::shared_ptr<DisplayObject> upState_, overState_, downState_, hitTestState_;
};

enum class StageAlign { TopLeft, Top };
enum class StageScaleMode { NoScale, ExactFit, ShowAll, NoBorder };
enum class StageDisplayState { Normal, FullScreen, FullScreenInteractive };
enum class StageQuality { Low, Medium, High, Best };

class Stage : public DisplayObjectContainer {
 public:
  Stage(int width = 700, int height = 600) : stageWidth(width), stageHeight(height) {}
  int stageWidth, stageHeight;
  uint32_t color = 0xFFFFFF;
  double frameRate = 45;
  StageAlign align = StageAlign::TopLeft;
  StageScaleMode scaleMode = StageScaleMode::NoScale;
  StageDisplayState displayState = StageDisplayState::Normal;
  StageQuality quality = StageQuality::High;
  // Focus is only stored: key events always go to the stage.
  std::weak_ptr<InteractiveObject> focus;
};

}  // namespace rt
