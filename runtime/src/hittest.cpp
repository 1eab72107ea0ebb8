#include <memory>

#include "detail.h"
#include "rt/render.h"

namespace rt {

namespace {

// The point in the object's content coordinates, after its transform and scrollRect; false when
// the object is not hittable there at all (hidden, a mask, clipped out, masked out, or flattened
// to nothing).
bool enter(const DisplayObject& o, const Point& inParent, const Point& stagePoint, Point& local) {
  if (!o.visible() || o.isMask()) return false;
  Matrix m = o.matrix();
  double det = m.a * m.d - m.b * m.c;
  if (det == 0) return false;
  local = m.inverted().transformPoint(inParent);
  if (const auto& sr = o.scrollRect()) {
    // The scrollRect's window starts at the object's origin.
    if (!Rectangle(0, 0, sr->width, sr->height).contains(local.x, local.y)) return false;
    local.x += sr->x;
    local.y += sr->y;
  }
  if (const auto& mask = o.mask()) {
    if (!mask->getBounds(nullptr).contains(stagePoint.x, stagePoint.y)) return false;
  }
  return true;
}

// What a point hits in a subtree: nothing, content that an interactive ancestor must claim
// (a shape or bitmap), or a target.
struct Hit {
  enum Kind { None, Content, Target } kind = None;
  InteractiveObject* target = nullptr;
};

Hit walk(DisplayObject& o, const Point& inParent, const Point& stagePoint) {
  Point local;
  if (!enter(o, inParent, stagePoint, local)) return {};

  if (auto* button = dynamic_cast<SimpleButton*>(&o)) {
    if (button->mouseEnabled && button->hitsLocal(local.x, local.y)) return {Hit::Target, button};
    return {};
  }
  if (auto* container = dynamic_cast<DisplayObjectContainer*>(&o)) {
    if (!container->mouseChildren) {
      // The container answers for everything inside it.
      bool hit = container->hitsLocal(local.x, local.y);
      for (const auto& c : container->children()) {
        if (hit) break;
        hit = detail::covers(*c, local, stagePoint);
      }
      if (hit && container->mouseEnabled) return {Hit::Target, container};
      return {};
    }
    const auto& kids = container->children();
    for (size_t i = kids.size(); i-- > 0;) {
      Hit h = walk(*kids[i], local, stagePoint);
      if (h.kind == Hit::Target) return h;
      if (h.kind == Hit::Content) {
        // A shape or bitmap is claimed by the nearest interactive ancestor; a disabled one lets
        // the point through to what lies below.
        if (container->mouseEnabled) return {Hit::Target, container};
      }
    }
    if (container->hitsLocal(local.x, local.y) && container->mouseEnabled)
      return {Hit::Target, container};
    return {};
  }
  if (!o.hitsLocal(local.x, local.y)) return {};
  if (auto* io = dynamic_cast<InteractiveObject*>(&o))
    return io->mouseEnabled ? Hit{Hit::Target, io} : Hit{};
  return {Hit::Content, nullptr};
}

}  // namespace

namespace detail {

bool covers(const DisplayObject& o, const Point& inParent, const Point& stagePoint) {
  Point local;
  if (!enter(o, inParent, stagePoint, local)) return false;
  if (o.hitsLocal(local.x, local.y)) return true;
  if (auto* container = dynamic_cast<const DisplayObjectContainer*>(&o)) {
    for (const auto& c : container->children())
      if (covers(*c, local, stagePoint)) return true;
  }
  return false;
}

}  // namespace detail

std::shared_ptr<InteractiveObject> hitTest(const Stage& stage, double x, double y) {
  Point p(x, y);
  auto& root = const_cast<Stage&>(stage);
  const auto& kids = root.children();
  for (size_t i = kids.size(); i-- > 0;) {
    Hit h = walk(*kids[i], p, p);
    if (h.kind == Hit::Target) {
      return std::static_pointer_cast<InteractiveObject>(h.target->shared());
    }
    // Loose content directly on the stage belongs to the stage.
    if (h.kind == Hit::Content) break;
  }
  // Empty space (or content nobody else claims) is the stage's.
  return std::static_pointer_cast<InteractiveObject>(root.shared());
}

std::shared_ptr<InteractiveObject> hitTestLayer(const DisplayObjectContainer& layer, double x,
                                                double y) {
  Point p(x, y);
  auto& root = const_cast<DisplayObjectContainer&>(layer);
  if (!root.visible()) return nullptr;
  Point local = root.matrix().inverted().transformPoint(p);
  const auto& kids = root.children();
  for (size_t i = kids.size(); i-- > 0;) {
    Hit h = walk(*kids[i], local, p);
    if (h.kind == Hit::Target)
      return std::static_pointer_cast<InteractiveObject>(h.target->shared());
    if (h.kind == Hit::Content) break;
  }
  return nullptr;
}

}  // namespace rt
