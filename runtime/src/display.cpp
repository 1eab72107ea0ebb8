/*
 * Implements the display tree: transforms, bounds, masks, child lists and button states.
 * Coordinates climb from content through contentToParent at each level; bounds and point
 * conversions are built on that. Owning pointers run downwards, from container to child, object to
 * mask and button to state, while the links back are raw pointers or counts, which setters and
 * destructors must keep in step. setMask, addChildAt and setState use reaches to refuse links that
 * would make painting loop, and they do so before changing anything.
 */
#include "rt/display.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>

#include "detail.h"

namespace rt {

namespace {

// Cosine and sine of a rotation in degrees, exact for the right angles.
void rotationCosSin(double deg, double& cs, double& sn) {
  // fmod keeps the sign, so -90 is lifted to 270 and 450 becomes 90, and both meet the exact
  // cases. Through cos and sin a right angle would leave tiny residues in the matrix.
  double r = std::fmod(deg, 360.0);
  if (r < 0) r += 360.0;
  if (r == 0) {
    cs = 1, sn = 0;
  } else if (r == 90) {
    cs = 0, sn = 1;
  } else if (r == 180) {
    cs = -1, sn = 0;
  } else if (r == 270) {
    cs = 0, sn = -1;
  } else {
    double rad = deg * std::numbers::pi / 180.0;
    cs = std::cos(rad), sn = std::sin(rad);
  }
}

// From the object's content (what a scrollRect shifts) to its parent's coordinates.
Matrix contentToParent(const DisplayObject& o) {
  // The shift comes first, in content units, before scale and rotation: with a scrollRect at x 30
  // and the object at x 100, unscaled and unrotated, content x 30 goes to 0 and then to 100.
  Matrix m = o.matrix();
  if (const auto& sr = o.scrollRect()) {
    Matrix shift(1, 0, 0, 1, -sr->x, -sr->y);
    shift.concat(m);
    return shift;
  }
  return m;
}

// What the object shows in its content coordinates: a scrollRect replaces the content's bounds.
Rectangle ownBounds(const DisplayObject& o) {
  if (const auto& sr = o.scrollRect()) return *sr;
  return o.localBounds();
}

// The upright box around the four moved corners. A 10 by 20 rectangle at the origin turned by 90
// degrees gives x -20, y 0, width 20, height 10.
Rectangle transformRect(const Matrix& m, const Rectangle& r) {
  if (r.isEmpty()) return {};
  if (m.isTranslationOnly()) return {r.x + m.tx, r.y + m.ty, r.width, r.height};
  Point p[4] = {m.transformPoint({r.x, r.y}), m.transformPoint({r.right(), r.y}),
                m.transformPoint({r.x, r.bottom()}), m.transformPoint({r.right(), r.bottom()})};
  double l = p[0].x, t = p[0].y, rr = p[0].x, b = p[0].y;
  for (const Point& q : p) {
    l = std::min(l, q.x), t = std::min(t, q.y);
    rr = std::max(rr, q.x), b = std::max(b, q.y);
  }
  return {l, t, rr - l, b - t};
}

// Whether painting `from` paints `target`: through children, button states and masks.
bool reaches(const DisplayObject* from, const DisplayObject* target) {
  // There is no guard against loops here: the walk ends because the callers refuse a link that
  // would close one.
  if (!from) return false;
  if (from == target) return true;
  if (reaches(from->mask().get(), target)) return true;
  if (auto* c = dynamic_cast<const DisplayObjectContainer*>(from)) {
    for (const auto& ch : c->children())
      if (reaches(ch.get(), target)) return true;
  } else if (auto* b = dynamic_cast<const SimpleButton*>(from)) {
    for (const auto* s : {&b->upState(), &b->overState(), &b->downState(), &b->hitTestState()})
      if (reaches(s->get(), target)) return true;
  }
  return false;
}

// Whether `o` is, or is inside, an object that masks another or that is a button's state: only
// there can an object added below `o` lead back to it.
bool withinMaskOrState(const DisplayObject* o) {
  // Climbs parents alone, so addChildAt asks this first and spares an ordinary add the walk
  // through the child's whole subtree.
  for (; o; o = o->parent())
    if (o->isMask() || o->heldAsButtonState()) return true;
  return false;
}

}  // namespace

// --- DisplayObject ---

DisplayObject::DisplayObject() {
  // Relaxed order is enough: the numbers need to be distinct, and order nothing else between
  // threads.
  static std::atomic<uint64_t> next{1};
  serial_ = next.fetch_add(1, std::memory_order_relaxed);
}

DisplayObject::~DisplayObject() {
  // The mask may outlive this object, so its raw pointer back is cleared, unless it already names
  // another object.
  if (mask_ && mask_->maskedBy_ == this) mask_->maskedBy_ = nullptr;
}

void DisplayObject::setX(double v) {
  x_ = v;
  touchedByCode_ = true;
}
void DisplayObject::setY(double v) {
  y_ = v;
  touchedByCode_ = true;
}
void DisplayObject::setScaleX(double v) {
  scaleX_ = v;
  touchedByCode_ = true;
}
void DisplayObject::setScaleY(double v) {
  scaleY_ = v;
  touchedByCode_ = true;
}
void DisplayObject::setRotation(double deg) {
  // Read back as written, like the other properties: the game never reads a rotation back, so
  // it is not normalised to -180..180.
  rotation_ = deg;
  touchedByCode_ = true;
}
// Alpha has no field of its own: it is the colour transform's multiplier, so setColorTransform
// replaces it too. The alpha offset stays as it was.
void DisplayObject::setAlpha(double v) {
  ct_.alphaMultiplier = v;
  touchedByCode_ = true;
}

void DisplayObject::setColorTransform(const ColorTransform& ct) {
  ct_ = ct;
  touchedByCode_ = true;
}

void DisplayObject::setMask(std::shared_ptr<DisplayObject> m) {
  // Painting the object paints its mask: a mask that holds the object, itself or through other
  // masks, would be painted without end.
  if (m && reaches(m.get(), this))
    throw ArgumentError("A mask cannot contain the object it masks.", 2150);
  // Setting the same mask again works: the link back is cleared here and set again below.
  if (mask_ && mask_->maskedBy_ == this) mask_->maskedBy_ = nullptr;
  // Owned here before it is taken from its former object below, so that reset cannot destroy it.
  mask_ = std::move(m);
  if (mask_) {
    // A mask masks one object at a time.
    if (mask_->maskedBy_ && mask_->maskedBy_ != this) mask_->maskedBy_->mask_.reset();
    mask_->maskedBy_ = this;
  }
}

// Null when the topmost ancestor is not a Stage, as in a detached subtree.
Stage* DisplayObject::stage() const {
  const DisplayObject* o = this;
  while (o->parent_) o = o->parent_;
  return dynamic_cast<Stage*>(const_cast<DisplayObject*>(o));
}

// Scales, then rotates, then moves. With scaleX 2 and rotation 90, the point (1, 0) lands at (x, y
// + 2).
Matrix DisplayObject::matrix() const {
  double cs, sn;
  rotationCosSin(rotation_, cs, sn);
  return Matrix(scaleX_ * cs, scaleX_ * sn, -scaleY_ * sn, scaleY_ * cs, x_, y_);
}

// Goes from content coordinates to those of the topmost ancestor, applying the nearest parent
// first. Nothing is cached, so each call costs the depth of the tree.
Matrix DisplayObject::concatenatedMatrix() const {
  Matrix m = contentToParent(*this);
  for (const DisplayObject* p = parent_; p; p = p->parent_) m.concat(contentToParent(*p));
  return m;
}

// A null target gives bounds in the topmost ancestor's coordinates. Otherwise the target's inverse
// is joined on before the box is taken, so the corners are boxed once, in the target's space.
Rectangle DisplayObject::getBounds(const DisplayObject* targetSpace) const {
  Matrix m = concatenatedMatrix();
  if (targetSpace) m.concat(targetSpace->concatenatedMatrix().inverted());
  return transformRect(m, ownBounds(*this));
}

Point DisplayObject::localToGlobal(const Point& p) const {
  return concatenatedMatrix().transformPoint(p);
}

Point DisplayObject::globalToLocal(const Point& p) const {
  return concatenatedMatrix().inverted().transformPoint(p);
}

// Writes the same fields as the setters but leaves touchedByCode_ alone, so timeline placement is
// not taken for code's. The other parts of the colour transform are kept.
void DisplayObject::timelineSetTransform(double x, double y, double sx, double sy, double rot,
                                         double alpha) {
  x_ = x, y_ = y, scaleX_ = sx, scaleY_ = sy, rotation_ = rot;
  ct_.alphaMultiplier = alpha;
}

EventDispatcher* DisplayObject::propagationParent() const {
  return parent_;
}

// --- DisplayObjectContainer ---

DisplayObjectContainer::~DisplayObjectContainer() {
  // Children held elsewhere live on, so their raw parent pointers are cleared. childRemoved is not
  // called for them.
  for (auto& c : children_)
    if (c->parent_ == this) c->parent_ = nullptr;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChild(
    std::shared_ptr<DisplayObject> child) {
  return addChildAt(std::move(child), numChildren());
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChildAt(
    std::shared_ptr<DisplayObject> child, int index) {
  if (!child) throw TypeError("Parameter child must be non-null.", 2007);
  if (child.get() == this)
    throw ArgumentError("An object cannot be added as a child of itself.", 2024);
  if (auto* asContainer = dynamic_cast<DisplayObjectContainer*>(child.get());
      asContainer && asContainer->contains(this))
    throw ArgumentError("An object cannot be added as a child of one of its own children.", 2150);
  // Nor inside a mask or button state it holds.
  if (withinMaskOrState(this) && reaches(child.get(), this))
    throw ArgumentError("An object cannot be added inside a mask or button state that it holds.",
                        2150);
  // On this path the index is not checked but clamped below, and childRemoved is not called.
  if (child->parent_ == this) {
    // Already here: only its place changes (added again = moved to the top).
    auto it = std::find(children_.begin(), children_.end(), child);
    children_.erase(it);
  } else {
    if (index < 0 || index > numChildren())
      throw Error("The supplied index is out of bounds.", 2006);
    // Leaves through the old parent's removeChild, so its childRemoved runs. The parameter keeps
    // the child alive between the two lists.
    if (child->parent_) child->parent_->removeChild(child.get());
  }
  // After the erase above the list is one shorter: moving a child to index 3 of three gives 2, the
  // top.
  index = std::clamp(index, 0, numChildren());
  children_.insert(children_.begin() + index, child);
  child->parent_ = this;
  return child;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChild(
    const std::shared_ptr<DisplayObject>& child) {
  return removeChild(child.get());
}

// Matches by identity; null throws the same error as a stranger.
std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChild(DisplayObject* child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [child](const auto& c) { return c.get() == child; });
  if (!child || it == children_.end())
    throw ArgumentError("The supplied DisplayObject must be a child of the caller.", 2025);
  return removeChildAt(static_cast<int>(it - children_.begin()));
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChildAt(int index) {
  if (index < 0 || index >= numChildren())
    throw Error("The supplied index is out of bounds.", 2006);
  std::shared_ptr<DisplayObject> c = std::move(children_[static_cast<size_t>(index)]);
  children_.erase(children_.begin() + index);
  // Detached before the hook runs: childRemoved sees neither the slot in the list nor a parent on
  // the child. The local pointer keeps the child alive meanwhile.
  c->parent_ = nullptr;
  childRemoved(c.get());
  return c;
}

// Goes from the top down, so no sibling has to shift, and childRemoved runs for each removal.
void DisplayObjectContainer::removeChildren() {
  while (!children_.empty()) removeChildAt(numChildren() - 1);
}

// The reference points into the child list: copy the pointer before adding or removing children.
const std::shared_ptr<DisplayObject>& DisplayObjectContainer::getChildAt(int index) const {
  if (index < 0 || index >= numChildren())
    throw Error("The supplied index is out of bounds.", 2006);
  return children_[static_cast<size_t>(index)];
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == child) return static_cast<int>(i);
  throw ArgumentError("The supplied DisplayObject must be a child of the caller.", 2025);
}

// An object contains itself; null gives false. Masks and button states are not followed.
bool DisplayObjectContainer::contains(const DisplayObject* obj) const {
  for (const DisplayObject* o = obj; o; o = o->parent_)
    if (o == this) return true;
  return false;
}

// With duplicate names the lowest child wins.
std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildByName(std::string_view name) const {
  for (const auto& c : children_)
    if (c->name() == name) return c;
  return nullptr;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::findPath(std::string_view dotted) const {
  const DisplayObjectContainer* at = this;
  std::shared_ptr<DisplayObject> found;
  for (;;) {
    // For "menu.ok" the dot is at 4: "menu" is looked up, five characters are dropped and "ok" is
    // sought inside it. The last name has no dot, and substr then takes all that is left.
    size_t dot = dotted.find('.');
    found = at->getChildByName(dotted.substr(0, dot));
    if (!found || dot == std::string_view::npos) return found;
    at = dynamic_cast<const DisplayObjectContainer*>(found.get());
    // A name further down the path needs a container here; anything else ends the search with
    // null.
    if (!at) return nullptr;
    dotted.remove_prefix(dot + 1);
  }
}

Rectangle DisplayObjectContainer::localBounds() const {
  Rectangle r;
  for (const auto& c : children_) {
    // Hidden children and masks add nothing to the bounds. For the others ownBounds recurses,
    // except that a scrollRect stands in for the whole subtree.
    if (!c->visible() || c->isMask()) continue;
    r = r.unionWith(transformRect(contentToParent(*c), ownBounds(*c)));
  }
  return r;
}

void DisplayObjectContainer::missingChild(std::string_view name) const {
  throw TypeError(
      "Cannot access a property or method of a null object reference (" + std::string(name) + ").",
      1009);
}

// --- Shape ---

void Shape::setDrawing(Drawing d, Rectangle bounds, Look look) {
  // The bounds are taken as given, not measured from the drawing.
  drawing_ = std::move(d);
  bounds_ = bounds;
  look_ = look;
  invalidateContent();
}

// --- SimpleButton ---

SimpleButton::SimpleButton(std::shared_ptr<DisplayObject> up, std::shared_ptr<DisplayObject> over,
                           std::shared_ptr<DisplayObject> down,
                           std::shared_ptr<DisplayObject> hit) {
  // The compositor's as<> casts on this tag alone, without a dynamic_cast.
  setKind(Kind::Button);
  setUpState(std::move(up));
  setOverState(std::move(over));
  setDownState(std::move(down));
  setHitTestState(std::move(hit));
}

SimpleButton::~SimpleButton() {
  // The count goes up once per slot: an object used as both up and hit state holds 2 from this
  // button, and gives back both here.
  for (auto* s : {&upState_, &overState_, &downState_, &hitTestState_})
    if (*s) --(*s)->heldAsButtonState_;
}

// The old state is released before the new one is counted, so setting the same object again leaves
// its count unchanged.
void SimpleButton::setState(std::shared_ptr<DisplayObject>& slot,
                            std::shared_ptr<DisplayObject> s) {
  if (s && reaches(s.get(), this))
    throw ArgumentError("A button state cannot contain the button.", 2150);
  if (slot) --slot->heldAsButtonState_;
  slot = std::move(s);
  if (slot) ++slot->heldAsButtonState_;
}

// Follows the state now showing, so the bounds can change with it; the hit state is not consulted
// as such. No state gives an empty rectangle.
Rectangle SimpleButton::localBounds() const {
  const auto& s = currentState();
  if (!s) return {};
  return transformRect(contentToParent(*s), ownBounds(*s));
}

bool SimpleButton::hitsLocal(double x, double y) const {
  // Without a hit state the up state takes the pointer, whichever state is showing.
  const auto& s = hitTestState_ ? hitTestState_ : upState_;
  if (!s) return false;
  Point local(x, y);
  // A state's parent coordinates are the button's own, so the point goes in unchanged; its stage
  // position is passed along for masks.
  return detail::covers(*s, local, localToGlobal(local));
}

}  // namespace rt
