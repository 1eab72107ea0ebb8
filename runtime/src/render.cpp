// The compositor: paints a display tree with cairo. Vector shapes and text are rasterised once per
// content version and scale and then only blitted; groups (offscreen surfaces) are made only where
// a mask, or a colour transform or alpha on a container with several leaves, needs them. The blits
// go straight to pixman, cairo's pixel engine: a cairo paint costs a few microseconds of setting
// up whatever its size, and a pixman composite samples a transformed picture the same way for any
// part of the target, so a repaint of a few rectangles gives exactly the pixels of a whole one.
#include <cairo.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "changedboxes.h"
#include "detail.h"
#include "pixels.h"
#include "rt/display.h"
#include "rt/render.h"

namespace rt {

namespace {

// `first` applied, then `second`.
Matrix mul(const Matrix& first, const Matrix& second) {
  return {first.a * second.a + first.b * second.c,
          first.a * second.b + first.b * second.d,
          first.c * second.a + first.d * second.c,
          first.c * second.b + first.d * second.d,
          first.tx * second.a + first.ty * second.c + second.tx,
          first.tx * second.b + first.ty * second.d + second.ty};
}

Matrix translation(double x, double y) {
  return {1, 0, 0, 1, x, y};
}

// `inner` applied, then `outer`.
ColorTransform concatCt(const ColorTransform& inner, const ColorTransform& outer) {
  return {inner.redMultiplier * outer.redMultiplier,
          inner.greenMultiplier * outer.greenMultiplier,
          inner.blueMultiplier * outer.blueMultiplier,
          inner.alphaMultiplier * outer.alphaMultiplier,
          inner.redOffset * outer.redMultiplier + outer.redOffset,
          inner.greenOffset * outer.greenMultiplier + outer.greenOffset,
          inner.blueOffset * outer.blueMultiplier + outer.blueOffset,
          inner.alphaOffset * outer.alphaMultiplier + outer.alphaOffset};
}

const ColorTransform kNoTint{};

void setMatrix(cairo_t* cr, const Matrix& m) {
  const cairo_matrix_t cm{m.a, m.b, m.c, m.d, m.tx, m.ty};
  cairo_set_matrix(cr, &cm);
}

double clamp01(double v) {
  return v < 0 ? 0 : v > 1 ? 1 : v;
}

bool isTranslation(const Matrix& m) {
  return m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1;
}

// The object as the kind it is, or null: a tag check, where the compositor's walks would otherwise
// ask the type system several times for every object of every frame.
template <class T>
const T* as(const DisplayObject& o) {
  using K = DisplayObject::Kind;
  K want;
  if constexpr (std::is_same_v<T, DisplayObjectContainer>)
    want = K::Container;
  else if constexpr (std::is_same_v<T, Bitmap>)
    want = K::Bitmap;
  else if constexpr (std::is_same_v<T, Shape>)
    want = K::Shape;
  else if constexpr (std::is_same_v<T, TextField>)
    want = K::Text;
  else
    want = K::Button;
  static_assert(std::is_same_v<T, DisplayObjectContainer> || std::is_same_v<T, Bitmap> ||
                std::is_same_v<T, Shape> || std::is_same_v<T, TextField> ||
                std::is_same_v<T, SimpleButton>);
  return o.kind() == want ? static_cast<const T*>(&o) : nullptr;
}

// A transform that squashes everything onto a line or a point (a scale of 0), or that is not
// finite, paints nothing. Handed to cairo it would put the context into an error state for good.
bool degenerate(const Matrix& m) {
  const double det = m.a * m.d - m.b * m.c;
  return !(std::isfinite(det) && std::isfinite(m.tx) && std::isfinite(m.ty) &&
           std::abs(det) > 1e-12);
}

// A picture squashed below what 16.16 fixed point can map back (a scale under about 3e-5 on one
// axis) covers a sliver of a pixel at most: it paints nothing, as a zero scale does. Handed to
// cairo it would fail and leave the target in an error state.
bool sliver(const Matrix& m) {
  const double det = m.a * m.d - m.b * m.c;
  const double limit = 32767 * std::abs(det);
  return !(std::abs(m.a) < limit && std::abs(m.b) < limit && std::abs(m.c) < limit &&
           std::abs(m.d) < limit);
}

// Matrices are painted at a fixed precision, finer than any sampler resolves (pixman maps
// pixels in 16.16 fixed point), so that the record of a leaf changes only when its pixels can:
// a position that halves towards 0 for a thousand frames is still after a few.
Matrix quantised(const Matrix& m) {
  auto q = [](double v, double unit) {
    return std::abs(v) < 1e15 ? std::nearbyint(v * unit) / unit : v;
  };
  constexpr double kLinear = 1 << 24, kMove = 1 << 16;
  return {q(m.a, kLinear), q(m.b, kLinear), q(m.c, kLinear),
          q(m.d, kLinear), q(m.tx, kMove),  q(m.ty, kMove)};
}

using repaint::IRect;
using repaint::Leaf;

struct Box {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  void add(double x, double y) {
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  }
  void add(const Box& b) {
    if (b.empty()) return;
    add(b.x0, b.y0), add(b.x1, b.y1);
  }
  void addRect(const Rectangle& r, const Matrix& m) {
    if (r.isEmpty()) return;
    const Point p[4] = {m.transformPoint({r.x, r.y}), m.transformPoint({r.right(), r.y}),
                        m.transformPoint({r.x, r.bottom()}),
                        m.transformPoint({r.right(), r.bottom()})};
    for (const Point& q : p) add(q.x, q.y);
  }
  Box intersect(const Box& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
  IRect pixels() const {
    if (empty()) return {};
    const double lim = 1 << 24;
    return {static_cast<int>(std::floor(std::max(x0, -lim))) - 1,
            static_cast<int>(std::floor(std::max(y0, -lim))) - 1,
            static_cast<int>(std::ceil(std::min(x1, lim))) + 1,
            static_cast<int>(std::ceil(std::min(y1, lim))) + 1};
  }
};

// Colour transforms whose alpha part a plain paint_with_alpha can do leave alpha out of the
// per-pixel pass, so a fading tinted object is not re-tinted every frame.
ColorTransform pixelPart(const ColorTransform& ct, double& paintAlpha) {
  ColorTransform p = ct;
  paintAlpha = 1;
  if (ct.alphaOffset == 0 && ct.alphaMultiplier >= 0 && ct.alphaMultiplier <= 1) {
    paintAlpha = ct.alphaMultiplier;
    p.alphaMultiplier = 1;
  }
  return p;
}

}  // namespace

struct Compositor::Impl {
  uint64_t frame = 0;

  // A rasterised shape or text field at one scale, plus an optional colour-transformed copy.
  struct Raster {
    std::weak_ptr<const DisplayObject> owner;
    uint64_t version = 0;
    cairo_surface_t* surface = nullptr;
    double originX = 0, originY = 0;  // local point at the surface's (0,0)
    bool blank = false;               // nothing drawn at all
    cairo_surface_t* tinted = nullptr;
    ColorTransform tint;
    uint64_t lastUsed = 0;
  };
  // Rasters keep only their inked part: text fields are mostly empty space.
  static void trimToInk(Raster& r, double scale) {
    cairo_surface_t* s = r.surface;
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    int x0 = w, y0 = h, x1 = 0, y1 = 0;
    for (int y = 0; y < h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
      for (int x = 0; x < w; ++x) {
        if (row[x] == 0) continue;
        x0 = std::min(x0, x), x1 = std::max(x1, x + 1);
        y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
      }
    }
    r.blank = x1 <= x0;
    if (r.blank || (x1 - x0) * (y1 - y0) * 4 > w * h * 3) return;
    cairo_surface_t* t = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, x1 - x0, y1 - y0);
    if (cairo_surface_status(t) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(t);  // the untrimmed raster does as well
      return;
    }
    cairo_t* c = cairo_create(t);
    cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(c, s, -x0, -y0);
    cairo_paint(c);
    cairo_destroy(c);
    cairo_surface_destroy(s);
    r.surface = t;
    r.originX += x0 / scale;
    r.originY += y0 / scale;
  }

  // A bitmap's pixels cropped by its scroll rectangle and/or colour-transformed.
  struct Derived {
    std::weak_ptr<const DisplayObject> owner;
    std::weak_ptr<BitmapData> data;
    uint64_t dataVersion = 0;
    IRect crop;
    ColorTransform tint;
    cairo_surface_t* surface = nullptr;
    // A crop shown through a transform: a pixman image onto the crop's own pixels.
    pixman_image_t* view = nullptr;
    IRect viewCrop;
    const cairo_surface_t* viewOf = nullptr;
    uint64_t lastUsed = 0;
  };
  struct Scratch {
    cairo_surface_t* surface;
    cairo_format_t format;
    int w, h;
    bool inUse;
    uint64_t lastUsed;
  };
  struct Key {
    const void* obj;
    int bucket;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return std::hash<const void*>()(k.obj) ^
             (static_cast<size_t>(k.bucket) * 0x9E3779B97F4A7C15u);
    }
  };
  std::unordered_map<Key, Raster, KeyHash> rasters;
  std::unordered_map<const void*, Derived> derived;
  // Entries dropped from the caches, kept to be reused for the next new ones: objects come and
  // go all round (dishes, their shadows at each scale step) and an entry is a heap node.
  static constexpr size_t kSpares = 256;
  std::vector<decltype(rasters)::node_type> spareRasters;
  std::vector<decltype(derived)::node_type> spareDerived;

  // The cache entry for `key`, made from a spare node when there is one.
  template <class Map, class Spares>
  static typename Map::mapped_type& entry(Map& map, Spares& spares,
                                          const typename Map::key_type& key) {
    if (auto it = map.find(key); it != map.end()) return it->second;
    if (spares.empty()) return map[key];
    auto node = std::move(spares.back());
    spares.pop_back();
    node.key() = key;
    node.mapped() = {};
    return map.insert(std::move(node)).position->second;
  }
  std::vector<Scratch> scratch;

  // The root of the current render: masks are placed relative to it.
  const DisplayObject* root = nullptr;
  // Layers being composited around the current object (their surfaces have their own origin).
  int groupDepth = 0;
  Matrix rootView;

  cairo_t* stageCr = nullptr;
  cairo_surface_t* stageTarget = nullptr;

  // A cairo error sticks to the context or surface that met it and turns all later drawing there
  // into nothing, so none is kept: each is reported, once for a run of failing renders.
  bool failedThisRender = false, failedLastRender = false;
  void fail(const char* what, cairo_status_t status) {
    if (!failedThisRender && !failedLastRender)
      detail::reportError("the compositor",
                          std::string(what) + ": " + cairo_status_to_string(status));
    failedThisRender = true;
  }
  bool ok(cairo_t* c, const char* what) {
    const cairo_status_t status = cairo_status(c);
    if (status != CAIRO_STATUS_SUCCESS) fail(what, status);
    return status == CAIRO_STATUS_SUCCESS;
  }
  bool ok(cairo_surface_t* s, const char* what) {
    const cairo_status_t status = cairo_surface_status(s);
    if (status != CAIRO_STATUS_SUCCESS) fail(what, status);
    return status == CAIRO_STATUS_SUCCESS;
  }

  ~Impl() {
    if (retained.frameCr) cairo_destroy(retained.frameCr);
    if (retained.frame) cairo_surface_destroy(retained.frame);
    if (retained.cr) cairo_destroy(retained.cr);
    if (retained.target) cairo_surface_destroy(retained.target);
    for (auto& [k, r] : rasters) release(r);
    for (auto& [k, d] : derived) release(d);
    for (auto& [k, l] : keptLayers)
      if (l.surface) cairo_surface_destroy(l.surface);
    for (auto& s : scratch) cairo_surface_destroy(s.surface);
    for (pixman_image_t* m : alphaMasks)
      if (m) pixman_image_unref(m);
    if (stageCr) cairo_destroy(stageCr);
    if (stageTarget) cairo_surface_destroy(stageTarget);
  }
  static void release(Raster& r) {
    if (r.surface) cairo_surface_destroy(r.surface);
    if (r.tinted) cairo_surface_destroy(r.tinted);
    r.surface = r.tinted = nullptr;
  }
  static void release(Derived& d) {
    if (d.surface) cairo_surface_destroy(d.surface);
    if (d.view) pixman_image_unref(d.view);
    d.surface = nullptr;
    d.view = nullptr;
  }

  // A cleared offscreen surface, or null when none can be made.
  cairo_surface_t* acquire(cairo_format_t format, int w, int h) {
    for (auto& s : scratch) {
      if (!s.inUse && s.format == format && s.w == w && s.h == h) {
        s.inUse = true;
        s.lastUsed = frame;
        clearSurface(s.surface);
        return s.surface;
      }
    }
    cairo_surface_t* made = cairo_image_surface_create(format, w, h);
    if (!ok(made, "making a layer")) {
      cairo_surface_destroy(made);
      return nullptr;
    }
    scratch.push_back({made, format, w, h, true, frame});
    return made;
  }
  // Scratch entries are found again by surface: the vector may have grown meanwhile. One that
  // met an error is dropped, never handed out again.
  void releaseScratch(cairo_surface_t* s, bool sound = true) {
    for (auto it = scratch.begin(); it != scratch.end(); ++it) {
      if (it->surface != s) continue;
      if (sound && cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        it->inUse = false;
      } else {
        cairo_surface_destroy(s);
        scratch.erase(it);
      }
      return;
    }
  }

  // ---- the tree walk ----

  // Where a render paints. While the clip in effect is an upright rectangle (`exact`), the
  // blits go to pixman, which clips by itself and leaves cairo's context unclipped; a turned
  // clip is cairo's, and so is every blit under it. `clip` is the rectangle, or the turned
  // clip's bounds. `only` limits a repaint of what changed to those disjoint boxes.
  struct Canvas {
    cairo_t* cr = nullptr;
    cairo_surface_t* surface = nullptr;
    pixman_image_t* image = nullptr;
    Box clip;
    bool exact = true;
    const std::vector<IRect>* only = nullptr;
    // From the render's device space to this surface's pixels: a layer's surface starts at the
    // layer's corner.
    Matrix place;
    IRect clipPixels() const {
      return clip.empty() ? IRect{} : outerPixels(clip.x0, clip.y0, clip.x1, clip.y1);
    }
  };

  static Canvas canvasOn(cairo_t* cr, const IRect& clip, bool exact,
                         const std::vector<IRect>* only) {
    cairo_surface_t* s = cairo_get_target(cr);
    // Pixman will write behind cairo's back: cairo must not take the surface for a clear one
    // (it would then paint over as if there were nothing under).
    cairo_surface_mark_dirty(s);
    return {cr,
            s,
            pixmanImage(s),
            Box{double(clip.x0), double(clip.y0), double(clip.x1), double(clip.y1)},
            exact,
            only,
            Matrix()};
  }

  static bool touches(const std::vector<IRect>& boxes, const IRect& box) {
    for (const IRect& r : boxes)
      if (!box.intersect(r).empty()) return true;
    return false;
  }

  // The pixels a device rectangle covers at least partly.
  static IRect outerPixels(double x0, double y0, double x1, double y1) {
    const double lim = 1 << 24;
    return {static_cast<int>(std::floor(std::clamp(x0, -lim, lim))),
            static_cast<int>(std::floor(std::clamp(y0, -lim, lim))),
            static_cast<int>(std::ceil(std::clamp(x1, -lim, lim))),
            static_cast<int>(std::ceil(std::clamp(y1, -lim, lim)))};
  }

  // A rectangle in `m`'s space as a device clip: its device bounds, and whether they are the
  // clip itself (it is not turned).
  static Box clipRect(const Rectangle& r, const Matrix& m, bool& upright) {
    Box b;
    b.addRect(r, m);
    upright = m.b == 0 && m.c == 0;
    return b;
  }

  void drawObject(const DisplayObject& o, const Matrix& parentM, const ColorTransform& parentCt,
                  const Canvas& cv) {
    if (!o.visible() || o.isMask()) return;
    const Matrix m = quantised(mul(o.matrix(), parentM));
    if (degenerate(m)) return;
    // Repainting only what changed: a leaf away from every changed box keeps its pixels. (Its
    // part inside the clip is what its record measured.)
    if (cv.only && !isComposite(o) && !touches(*cv.only, leafBox(o, m).intersect(cv.clipPixels())))
      return;
    const ColorTransform& own = o.colorTransform();
    const bool neutral = own == kNoTint;
    const ColorTransform ct = neutral ? parentCt : concatCt(own, parentCt);
    const bool tinted = !neutral && isComposite(o) && leafCount(o, 2) >= 2;
    if (o.mask() && !tinted && groupDepth == 0) {
      // A mask that is a plain rectangle is a clip: no layer to composite.
      Rectangle clip;
      if (rectangularMask(*o.mask(), clip)) {
        bool upright = false;
        Canvas inner = cv;
        inner.clip = cv.clip.intersect(clipRect(clip, Matrix(), upright));
        inner.exact = cv.exact && upright;
        if (inner.clip.empty()) return;
        if (inner.exact) {
          drawClipped(o, m, ct, inner);
          return;
        }
        cairo_save(cv.cr);
        cairo_identity_matrix(cv.cr);
        clipToCanvas(cv);
        cairo_rectangle(cv.cr, clip.x, clip.y, clip.width, clip.height);
        cairo_clip(cv.cr);
        drawClipped(o, m, ct, inner);
        cairo_restore(cv.cr);
        return;
      }
    }
    if (o.mask() || tinted) {
      ++groupDepth;
      drawGroup(o, m, ct, cv);
      --groupDepth;
      return;
    }
    drawClipped(o, m, ct, cv);
  }

  // Whether a mask covers exactly one axis-aligned rectangle, in the render's coordinates: its
  // one shape paints all of its bounds opaque and nothing turns it off the axes.
  bool rectangularMask(const DisplayObject& mask, Rectangle& out) const {
    const DisplayObject* leaf = &mask;
    while (auto* c = as<DisplayObjectContainer>(*leaf)) {
      if (c->numChildren() != 1 || c->scrollRect() || c->mask()) return false;
      leaf = c->getChildAt(0).get();
    }
    auto* shape = as<Shape>(*leaf);
    if (!shape || !shape->opaqueFill || !shape->drawing() || shape->scrollRect()) return false;
    const Matrix mm = maskMatrix(*shape);
    if (mm.b != 0 || mm.c != 0 || degenerate(mm)) return false;
    const Rectangle lb = shape->localBounds();
    const Point a = mm.transformPoint({lb.x, lb.y});
    const Point b = mm.transformPoint({lb.right(), lb.bottom()});
    out =
        Rectangle(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    return true;
  }

  static bool isComposite(const DisplayObject& o) {
    return as<DisplayObjectContainer>(o) || as<SimpleButton>(o);
  }

  // Paintable leaves under `o`, counting no further than `limit`.
  static int leafCount(const DisplayObject& o, int limit) {
    if (auto* c = as<DisplayObjectContainer>(o)) {
      int n = 0;
      for (const auto& ch : c->children()) {
        if (!ch->visible() || ch->isMask()) continue;
        n += leafCount(*ch, limit - n);
        if (n >= limit) break;
      }
      return n;
    }
    if (auto* b = as<SimpleButton>(o)) {
      const auto& s = b->currentState();
      return s && s->visible() ? leafCount(*s, limit) : 0;
    }
    return 1;
  }

  void drawClipped(const DisplayObject& o, const Matrix& m, const ColorTransform& ct,
                   const Canvas& cv) {
    const auto& sr = o.scrollRect();
    if (!sr) {
      paintBody(o, m, ct, cv, nullptr);
      return;
    }
    if (sr->isEmpty()) return;
    const Matrix inner = mul(translation(-sr->x, -sr->y), m);
    if (auto* b = as<Bitmap>(o); b && integral(*sr)) {
      // A whole-pixel window on a bitmap is a crop of its pixels: no clip needed.
      paintBitmap(*b, inner, ct, cv, &*sr);
      return;
    }
    bool upright = false;
    Canvas within = cv;
    within.clip = cv.clip.intersect(clipRect({0, 0, sr->width, sr->height}, m, upright));
    within.exact = cv.exact && upright;
    if (within.clip.empty()) return;
    if (within.exact) {
      paintBody(o, inner, ct, within, nullptr);
      return;
    }
    cairo_save(cv.cr);
    clipToCanvas(cv);
    setMatrix(cv.cr, m);
    cairo_rectangle(cv.cr, 0, 0, sr->width, sr->height);
    cairo_clip(cv.cr);
    paintBody(o, inner, ct, within, nullptr);
    cairo_restore(cv.cr);
  }

  // Hands cairo the clip an exact canvas keeps to itself, before a turned clip goes inside it.
  static void clipToCanvas(const Canvas& cv) {
    if (!cv.exact) return;  // cairo holds it already
    cairo_identity_matrix(cv.cr);
    cairo_rectangle(cv.cr, cv.clip.x0, cv.clip.y0, cv.clip.x1 - cv.clip.x0,
                    cv.clip.y1 - cv.clip.y0);
    cairo_clip(cv.cr);
  }

  static bool integral(const Rectangle& r) {
    return r.x == std::floor(r.x) && r.y == std::floor(r.y) && r.width == std::floor(r.width) &&
           r.height == std::floor(r.height);
  }

  void paintBody(const DisplayObject& o, const Matrix& m, const ColorTransform& ct,
                 const Canvas& cv, const Rectangle* crop) {
    if (auto* c = as<DisplayObjectContainer>(o)) {
      for (const auto& ch : c->children()) drawObject(*ch, m, ct, cv);
    } else if (auto* b = as<Bitmap>(o)) {
      paintBitmap(*b, m, ct, cv, crop);
    } else if (auto* t = as<TextField>(o)) {
      paintVector(o, t->localBounds(), m, ct, cv, true, [t](cairo_t* c) { t->paint(c); });
    } else if (auto* s = as<Shape>(o)) {
      if (s->drawing()) paintVector(o, s->localBounds(), m, ct, cv, false, s->drawing());
    } else if (auto* btn = as<SimpleButton>(o)) {
      if (const auto& state = btn->currentState()) drawObject(*state, m, ct, cv);
    }
  }

  // ---- groups: masks, and colour transforms or alpha on containers ----

  // Device bounds of what `o` paints (its own visibility aside) under matrix `m`, on a surface
  // placed at `place` from the render's device space (a layer's surface has its own origin).
  // A mask's own mask plays no part in its cover (`masked` false).
  Box bounds(const DisplayObject& o, const Matrix& m, const Matrix& place,
             bool masked = true) const {
    Box b;
    if (const auto& sr = o.scrollRect()) {
      b.addRect({0, 0, sr->width, sr->height}, m);
      return b;
    }
    if (auto* c = as<DisplayObjectContainer>(o)) {
      for (const auto& ch : c->children())
        if (ch->visible() && !ch->isMask()) b.add(bounds(*ch, mul(ch->matrix(), m), place));
    } else if (auto* btn = as<SimpleButton>(o)) {
      if (const auto& s = btn->currentState(); s && s->visible())
        b.add(bounds(*s, mul(s->matrix(), m), place));
    } else {
      b.addRect(o.localBounds(), m);
    }
    if (o.mask() && masked)
      b = b.intersect(bounds(*o.mask(), mul(maskMatrix(*o.mask()), place), place, false));
    return b;
  }

  // Where a mask sits: its own chain of transforms up to the render root.
  Matrix maskMatrix(const DisplayObject& mask) const {
    Matrix m;
    for (const DisplayObject* p = &mask; p && p != root; p = p->parent()) {
      m = mul(m, p->matrix());
      if (p->parent() && p->parent() != root) {
        if (const auto& sr = p->parent()->scrollRect()) m = mul(m, translation(-sr->x, -sr->y));
      }
    }
    return quantised(mul(m, rootView));
  }

  // A layer's composed pixels, kept while what decides them holds: the dish being eaten, for one,
  // is still and changes only at each bite.
  struct KeptLayer {
    std::weak_ptr<const DisplayObject> owner;
    bool valid = false;  // the surface holds the layer composed for `digest` at `r`
    uint64_t digest = 0;
    IRect r;
    cairo_surface_t* surface = nullptr;
    uint64_t lastUsed = 0;
  };
  std::unordered_map<const void*, KeptLayer> keptLayers;
  // Each layer's digest in the frame being repainted, by the walk that records the leaves.
  std::vector<std::pair<const DisplayObject*, uint64_t>> layerDigests;

  // The kept layer for `o` and its digest now, when the frame has one.
  KeptLayer* keptLayer(const DisplayObject& o, uint64_t& digest) {
    auto it = std::find_if(layerDigests.begin(), layerDigests.end(),
                           [&o](const auto& d) { return d.first == &o; });
    auto self = o.weak_from_this();
    if (it == layerDigests.end() || self.expired()) return nullptr;
    digest = it->second;
    KeptLayer& k = keptLayers[&o];
    if (k.owner.expired() || k.owner.lock().get() != &o) {
      if (k.surface) cairo_surface_destroy(k.surface);
      k = KeptLayer{};
      k.owner = self;
    }
    k.lastUsed = frame;
    return &k;
  }

  void drawGroup(const DisplayObject& o, const Matrix& m, const ColorTransform& ct,
                 const Canvas& cv) {
    const IRect r = bounds(o, m, cv.place).pixels().intersect(cv.clipPixels());
    if (r.empty()) return;
    // A layer lands only inside its bounds.
    if (cv.only && !touches(*cv.only, r)) return;
    const int w = r.x1 - r.x0, h = r.y1 - r.y0;
    const auto& mask = o.mask();
    // A mask squashed flat lets nothing through.
    if (mask && degenerate(maskMatrix(*mask))) return;
    double alpha = clamp01(ct.alphaMultiplier);
    const ColorTransform tint = ct.isAlphaOnly() ? kNoTint : pixelPart(ct, alpha);
    uint64_t digest = 0;
    KeptLayer* kept = keptLayer(o, digest);
    if (kept && kept->valid && kept->digest == digest && kept->r.x0 == r.x0 && kept->r.y0 == r.y0 &&
        kept->r.x1 == r.x1 && kept->r.y1 == r.y1) {
      if (alpha > 0) blit(cv, kept->surface, translation(r.x0, r.y0), false, alpha);
      return;
    }
    // A layer with a digest is composed straight into what is kept of it.
    cairo_surface_t* group = kept ? keptSurface(*kept, w, h) : nullptr;
    const bool scratchGroup = !group;
    if (!group) group = acquire(CAIRO_FORMAT_ARGB32, w, h);
    if (!group) return;
    auto dropGroup = [&] {
      if (scratchGroup) releaseScratch(group);
    };
    cairo_t* gcr = cairo_create(group);
    const Matrix shift = translation(-r.x0, -r.y0);
    Canvas inner = canvasOn(gcr, {0, 0, w, h}, true, nullptr);
    inner.place = mul(cv.place, shift);
    drawClipped(o, mul(m, shift), kNoTint, inner);
    if (mask) {
      cairo_surface_t* cover = acquire(CAIRO_FORMAT_A8, w, h);
      if (!cover) {
        cairo_destroy(gcr);
        dropGroup();
        return;
      }
      cairo_t* mcr = cairo_create(cover);
      // The mask's own visibility and colour do not matter: only its shape does.
      Canvas onCover = canvasOn(mcr, {0, 0, w, h}, true, nullptr);
      onCover.place = inner.place;
      drawClipped(*mask, mul(maskMatrix(*mask), inner.place), kNoTint, onCover);
      ok(mcr, "drawing a mask");
      cairo_destroy(mcr);
      cairo_surface_flush(group);
      cairo_surface_flush(cover);
      pixman_image_t *groupImage = pixmanImage(group), *coverImage = pixmanImage(cover);
      if (groupImage && coverImage) {
        pixman_image_composite32(PIXMAN_OP_IN_REVERSE, coverImage, nullptr, groupImage, 0, 0, 0, 0,
                                 0, 0, w, h);
      } else {
        cairo_identity_matrix(gcr);
        cairo_set_operator(gcr, CAIRO_OPERATOR_DEST_IN);
        cairo_set_source_surface(gcr, cover, 0, 0);
        cairo_paint(gcr);
      }
      releaseScratch(cover);
    }
    const bool drawn = ok(gcr, "drawing a layer");
    cairo_destroy(gcr);
    if (!drawn) {
      dropGroup();
      return;
    }
    cairo_surface_mark_dirty(group);
    if (tint != kNoTint) applyColorTransform(group, tint);
    if (!scratchGroup) {
      kept->valid = true;
      kept->digest = digest;
      kept->r = r;
    }
    if (alpha > 0) blit(cv, group, translation(r.x0, r.y0), false, alpha);
    dropGroup();
  }

  // The kept layer's surface, cleared, at the layer's size now; null when none can be made.
  cairo_surface_t* keptSurface(KeptLayer& k, int w, int h) {
    k.valid = false;
    if (k.surface && cairo_image_surface_get_width(k.surface) == w &&
        cairo_image_surface_get_height(k.surface) == h) {
      clearSurface(k.surface);
      return k.surface;
    }
    if (k.surface) cairo_surface_destroy(k.surface);
    k.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(k.surface) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(k.surface);
      k.surface = nullptr;
    }
    return k.surface;
  }

  // ---- leaves ----

  // Solid masks of each alpha, made when first needed; none for full alpha. False when the
  // alpha shows nothing.
  pixman_image_t* alphaMasks[256] = {};
  bool alphaMask(double alpha, pixman_image_t*& mask) {
    // As cairo takes an alpha: to 16 bits, then their top 8.
    const auto a = static_cast<uint8_t>(static_cast<uint32_t>(clamp01(alpha) * 65535 + 0.5) >> 8);
    mask = nullptr;
    if (a == 0) return false;
    if (a == 255) return true;
    if (!alphaMasks[a]) {
      const pixman_color_t c{0, 0, 0, static_cast<uint16_t>(a * 257)};
      alphaMasks[a] = pixman_image_create_solid_fill(&c);
    }
    mask = alphaMasks[a];
    return mask != nullptr;
  }

  // Paints the picture `s` through `m` at `alpha` (or copies it, for an opaque picture on whole
  // pixels) onto the canvas, within its clip and, when given, its changed boxes.
  void blit(const Canvas& cv, cairo_surface_t* s, const Matrix& m, bool smooth, double alpha,
            bool copy = false) {
    if (sliver(m)) return;
    const int sw = cairo_image_surface_get_width(s), sh = cairo_image_surface_get_height(s);
    pixman_image_t* image = cv.exact && cv.image ? pixmanImage(s) : nullptr;
    if (image) {
      cairo_surface_flush(s);
      if (pixmanBlit(cv, image, 0, 0, sw, sh, m, smooth, alpha, copy)) return;
    }
    cairoBlit(cv, s, m, smooth, alpha, copy);
  }

  static bool wholeTranslation(const Matrix& m) {
    return isTranslation(m) && m.tx == std::floor(m.tx) && m.ty == std::floor(m.ty) &&
           std::abs(m.tx) < (1 << 24) && std::abs(m.ty) < (1 << 24);
  }

  // Paints the `sw` x `sh` pixels of `image` from (sx, sy) through `m` onto an exact canvas;
  // (sx, sy) must be (0, 0) unless `m` moves by whole pixels only. False when the transform is
  // beyond what pixman takes.
  bool pixmanBlit(const Canvas& cv, pixman_image_t* src, int sx, int sy, int sw, int sh,
                  const Matrix& m, bool smooth, double alpha, bool copy) {
    // Pixel (X, Y) of the canvas shows the picture at T(X - ox + 1/2, Y - oy + 1/2): the origin
    // (ox, oy) is where the picture's box starts, so T stays small however far off it sits.
    IRect box;
    int ox = 0, oy = 0;
    pixman_transform_t t;
    bool moved = false;
    if (wholeTranslation(m)) {
      ox = static_cast<int>(m.tx), oy = static_cast<int>(m.ty);
      box = {ox, oy, ox + sw, oy + sh};
    } else {
      Box b;
      // A smoothed picture fades out over half a texel beyond its edge.
      const double fade = smooth ? 0.5 : 0;
      b.addRect({-fade, -fade, sw + 2 * fade, sh + 2 * fade}, m);
      box = b.pixels();
      ox = box.x0, oy = box.y0;
      const double det = m.a * m.d - m.b * m.c;
      const double ia = m.d / det, ib = -m.b / det, ic = -m.c / det, id = m.a / det;
      const double px = ox - m.tx, py = oy - m.ty;
      pixman_f_transform f{};
      f.m[0][0] = ia, f.m[0][1] = ic, f.m[0][2] = ia * px + ic * py;
      f.m[1][0] = ib, f.m[1][1] = id, f.m[1][2] = ib * px + id * py;
      f.m[2][2] = 1;
      moved = true;
      // Beyond what 16.16 fixed point holds (a picture shrunk almost to nothing) cairo paints.
      if (!pixman_transform_from_pixman_f_transform(&t, &f)) return false;
    }
    const IRect area = box.intersect(cv.clipPixels());
    if (area.empty()) return true;
    pixman_image_set_transform(src, moved ? &t : nullptr);
    pixman_image_set_filter(src, moved && smooth ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST,
                            nullptr, 0);
    pixman_image_set_repeat(src, PIXMAN_REPEAT_NONE);
    ox -= sx, oy -= sy;
    // The clip's columns and rows: whole pixels inside it, and a partly covered one at an edge
    // that falls inside a pixel. Each part is painted with its coverage as alpha.
    Span cols[3], rows[3];
    const int nc = spans(cv.clip.x0, cv.clip.x1, cols), nr = spans(cv.clip.y0, cv.clip.y1, rows);
    for (int j = 0; j < nr; ++j) {
      for (int i = 0; i < nc; ++i) {
        const IRect part = area.intersect({cols[i].a, rows[j].a, cols[i].b, rows[j].b});
        if (part.empty()) continue;
        const double cover = cols[i].cover * rows[j].cover;
        const bool replace = copy && cover >= 1;
        pixman_image_t* mask = nullptr;
        if (!replace && !alphaMask(alpha * cover, mask)) continue;
        const pixman_op_t op = replace ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
        auto composite = [&](const IRect& c) {
          pixman_image_composite32(op, src, mask, cv.image, c.x0 - ox, c.y0 - oy, 0, 0, c.x0, c.y0,
                                   c.x1 - c.x0, c.y1 - c.y0);
        };
        if (!cv.only) {
          composite(part);
        } else {
          for (const IRect& o : *cv.only)
            if (const IRect c = part.intersect(o); !c.empty()) composite(c);
        }
      }
    }
    return true;
  }

  // The same through cairo. On an exact canvas cairo paints the picture whole into a surface of
  // its own, which pixman then blits like any other: a repaint of a few boxes then shows exactly
  // what a whole one does, where cairo under those boxes as a clip would sample otherwise.
  void cairoBlit(const Canvas& cv, cairo_surface_t* s, const Matrix& m, bool smooth, double alpha,
                 bool copy) {
    const int sw = cairo_image_surface_get_width(s), sh = cairo_image_surface_get_height(s);
    if (cv.exact && cv.image) {
      Box b;
      b.addRect({-0.5, -0.5, sw + 1.0, sh + 1.0}, m);
      const IRect area = b.pixels().intersect(cv.clipPixels());
      if (area.empty()) return;
      const int w = area.x1 - area.x0, h = area.y1 - area.y0;
      cairo_surface_t* picture = acquire(CAIRO_FORMAT_ARGB32, w, h);
      if (!picture) return;
      cairo_t* cr = cairo_create(picture);
      setMatrix(cr, mul(m, translation(-area.x0, -area.y0)));
      cairo_set_source_surface(cr, s, 0, 0);
      cairo_pattern_set_filter(cairo_get_source(cr),
                               smooth ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
      cairo_paint(cr);
      const bool drawn = ok(cr, "painting a picture");
      cairo_destroy(cr);
      pixman_image_t* image = drawn ? pixmanImage(picture) : nullptr;
      if (image) {
        cairo_surface_flush(picture);
        // Blended, not copied: the surface holds the fading margin round the picture too.
        pixmanBlit(cv, image, 0, 0, w, h, translation(area.x0, area.y0), false, alpha, false);
      }
      releaseScratch(picture, drawn);
      return;
    }
    {
      cairo_t* cr = cv.cr;
      cairo_save(cr);
      if (cv.exact) {
        // Here the canvas's clip is not on cairo's context yet.
        cairo_identity_matrix(cr);
        cairo_rectangle(cr, cv.clip.x0, cv.clip.y0, cv.clip.x1 - cv.clip.x0,
                        cv.clip.y1 - cv.clip.y0);
        cairo_clip(cr);
        if (cv.only) {
          for (const IRect& o : *cv.only) cairo_rectangle(cr, o.x0, o.y0, o.x1 - o.x0, o.y1 - o.y0);
          cairo_clip(cr);
        }
      }
      setMatrix(cr, m);
      cairo_set_source_surface(cr, s, 0, 0);
      cairo_pattern_set_filter(cairo_get_source(cr),
                               smooth ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
      if (copy) {
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_rectangle(cr, 0, 0, sw, sh);
        cairo_fill(cr);
      } else if (alpha >= 1) {
        cairo_paint(cr);
      } else {
        cairo_paint_with_alpha(cr, alpha);
      }
      cairo_restore(cr);
      cairo_set_source_rgb(cr, 0, 0, 0);
    }
  }

  // Pixels [a, b) of a clip's extent from `lo` to `hi`, each covered `cover`.
  struct Span {
    int a, b;
    double cover;
  };
  static int spans(double lo, double hi, Span out[3]) {
    const IRect px = outerPixels(lo, 0, hi, 0);
    const int a = px.x0, b = px.x1;
    if (b <= a) return 0;
    if (b - a == 1) {
      out[0] = {a, b, hi - lo};
      return 1;
    }
    const int ia = static_cast<int>(std::ceil(lo)), ib = static_cast<int>(std::floor(hi));
    int n = 0;
    if (ia > a) out[n++] = {a, ia, ia - lo};
    if (ib > ia) out[n++] = {ia, ib, 1};
    if (b > ib) out[n++] = {ib, b, hi - ib};
    return n;
  }

  void paintBitmap(const Bitmap& b, const Matrix& m, const ColorTransform& ct, const Canvas& cv,
                   const Rectangle* window) {
    const auto& data = b.bitmapData();
    if (!data || !data->surface() || !ok(data->surface(), "showing a bitmap")) return;
    double alpha = clamp01(ct.alphaMultiplier);
    ColorTransform tint = kNoTint;
    if (!ct.isAlphaOnly()) tint = pixelPart(ct, alpha);
    if (alpha <= 0) return;

    const IRect full{0, 0, data->width(), data->height()};
    IRect crop = full;
    if (window) {
      // Clamped before the cast: the window may lie anywhere.
      auto px = [](double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); };
      crop = IRect{px(window->x), px(window->y), px(window->x + window->width),
                   px(window->y + window->height)}
                 .intersect(full);
      if (crop.empty()) return;
    }
    Matrix pm = mul(translation(crop.x0, crop.y0), m);
    if (b.pixelSnapping == PixelSnapping::Always ||
        (b.pixelSnapping == PixelSnapping::Auto && isTranslation(pm))) {
      pm.tx = std::round(pm.tx);
      pm.ty = std::round(pm.ty);
    }
    // Opaque pixels on whole pixels are a copy, not a blend (the backdrop bitmaps).
    const bool copy = !data->transparent() && alpha >= 1 && tint == kNoTint && isTranslation(pm) &&
                      pm.tx == std::floor(pm.tx) && pm.ty == std::floor(pm.ty);
    cairo_surface_t* src = data->surface();
    const bool cropped = crop.x0 != 0 || crop.y0 != 0 || crop.x1 != full.x1 || crop.y1 != full.y1;
    if (cropped && tint == kNoTint && cv.exact && cv.image && src != cv.surface) {
      // A crop needs no copy of its pixels: moved by whole pixels it is read in place, otherwise
      // through a view onto it, so that resampling sees nothing beyond its edges.
      const bool inPlace = wholeTranslation(pm);
      pixman_image_t* image = inPlace ? pixmanImage(src) : cropView(b, data, crop);
      cairo_surface_flush(src);
      if (image && pixmanBlit(cv, image, inPlace ? crop.x0 : 0, inPlace ? crop.y0 : 0,
                              crop.x1 - crop.x0, crop.y1 - crop.y0, pm, b.smoothing, alpha, copy))
        return;
    }
    bool owned = false;
    if (cropped || tint != kNoTint) {
      src = derivedSurface(b, data, crop, tint, owned);
    } else if (src == cv.surface) {
      // Drawing a bitmap into its own pixels: read from a copy.
      owned = true;
      src = derivedSurface(b, data, crop, tint, owned);
    }
    if (!src) return;
    blit(cv, src, pm, b.smoothing, alpha, copy);
    if (owned) cairo_surface_destroy(src);
  }

  // A pixman image onto a bitmap's crop, kept while the bitmap shows that crop of those pixels;
  // null for a bitmap no one holds.
  pixman_image_t* cropView(const Bitmap& b, const std::shared_ptr<BitmapData>& data,
                           const IRect& crop) {
    auto self = b.weak_from_this();
    if (self.expired()) return nullptr;
    Derived& d = entry(derived, spareDerived, static_cast<const void*>(&b));
    if (d.owner.expired() || d.owner.lock().get() != &b) {
      release(d);
      d = Derived{};
      d.owner = self;
    }
    d.lastUsed = frame;
    cairo_surface_t* s = data->surface();
    if (d.view && d.viewOf == s && d.data.lock() == data && d.viewCrop.x0 == crop.x0 &&
        d.viewCrop.y0 == crop.y0 && d.viewCrop.x1 == crop.x1 && d.viewCrop.y1 == crop.y1)
      return d.view;
    if (d.view) pixman_image_unref(d.view);
    d.view = nullptr;
    if (cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32) return nullptr;
    const int stride = cairo_image_surface_get_stride(s);
    auto* bits = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) +
                                             static_cast<size_t>(crop.y0) * stride) +
                 crop.x0;
    d.view = pixman_image_create_bits_no_clear(PIXMAN_a8r8g8b8, crop.x1 - crop.x0,
                                               crop.y1 - crop.y0, bits, stride);
    d.viewOf = s;
    d.viewCrop = crop;
    if (d.data.lock() != data) {
      // The copy, if any, was of other pixels.
      if (d.surface) cairo_surface_destroy(d.surface);
      d.surface = nullptr;
      d.data = data;
    }
    return d.view;
  }

  cairo_surface_t* derivedSurface(const Bitmap& b, const std::shared_ptr<BitmapData>& data,
                                  const IRect& crop, const ColorTransform& tint, bool& owned) {
    auto self = b.weak_from_this();
    Derived temp;
    Derived* d = &temp;
    if (!owned && !self.expired()) {
      d = &entry(derived, spareDerived, static_cast<const void*>(&b));
      if (d->owner.expired()) {
        release(*d);
        *d = Derived{};
        d->owner = self;
      }
      d->lastUsed = frame;
      if (d->surface && d->data.lock() == data && d->dataVersion == data->version() &&
          d->crop.x0 == crop.x0 && d->crop.y0 == crop.y0 && d->crop.x1 == crop.x1 &&
          d->crop.y1 == crop.y1 && d->tint == tint)
        return d->surface;
    } else {
      owned = true;
    }
    const int w = crop.x1 - crop.x0, h = crop.y1 - crop.y0;
    if (!d->surface || cairo_image_surface_get_width(d->surface) != w ||
        cairo_image_surface_get_height(d->surface) != h) {
      release(*d);
      d->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
      if (!ok(d->surface, "cropping a bitmap")) {
        release(*d);
        return nullptr;
      }
    }
    cairo_t* c = cairo_create(d->surface);
    cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(c, data->surface(), -crop.x0, -crop.y0);
    cairo_paint(c);
    ok(c, "cropping a bitmap");
    cairo_destroy(c);
    if (tint != kNoTint) applyColorTransform(d->surface, tint);
    d->data = data;
    d->dataVersion = data->version();
    d->crop = crop;
    d->tint = tint;
    return d->surface;
  }

  // Raster scales come in steps of 2^(1/8), so a slowly scaling shape re-rasterises rarely.
  static int scaleBucket(const Matrix& m, double& scale) {
    const double s = std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
    if (!(s > 1e-6)) return INT32_MIN;
    int k = std::abs(s - 1) < 1e-9 ? 0 : static_cast<int>(std::lround(std::log2(s) * 8));
    k = std::clamp(k, -48, 24);
    scale = std::exp2(k / 8.0);
    return k;
  }

  template <class Paint>
  void paintVector(const DisplayObject& o, const Rectangle& lb, const Matrix& m,
                   const ColorTransform& ct, const Canvas& cv, bool text, const Paint& paint) {
    if (lb.isEmpty()) return;
    double alpha = clamp01(ct.alphaMultiplier);
    ColorTransform tint = kNoTint;
    if (!ct.isAlphaOnly()) tint = pixelPart(ct, alpha);
    if (alpha <= 0) return;
    double scale = 1;
    const int bucket = scaleBucket(m, scale);
    if (bucket == INT32_MIN) return;

    auto self = o.weak_from_this();
    Raster temp;
    Raster* r = &temp;
    if (!self.expired()) {
      r = &entry(rasters, spareRasters, Key{&o, bucket});
      if (r->owner.expired()) {
        release(*r);
        *r = Raster{};
        r->owner = self;
        r->version = o.contentVersion() + 1;  // forces the first raster
      }
      r->lastUsed = frame;
    }
    if (!r->surface || r->version != o.contentVersion()) {
      release(*r);
      // One pixel of margin keeps antialiased edges whole.
      const double pad = text ? 0 : 1 / scale;
      const double ox = lb.x - pad, oy = lb.y - pad;
      const int w = static_cast<int>(std::ceil(std::min((lb.width + 2 * pad) * scale, 4096.0)));
      const int h = static_cast<int>(std::ceil(std::min((lb.height + 2 * pad) * scale, 4096.0)));
      r->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(w, 1), std::max(h, 1));
      if (!ok(r->surface, "rasterising")) {
        release(*r);
        return;
      }
      cairo_t* c = cairo_create(r->surface);
      cairo_scale(c, scale, scale);
      cairo_translate(c, -ox, -oy);
      paint(c);
      ok(c, "rasterising");
      cairo_destroy(c);
      r->originX = ox;
      r->originY = oy;
      trimToInk(*r, scale);
      r->version = o.contentVersion();
    }
    if (r->blank) {
      if (r == &temp) release(temp);
      return;
    }
    cairo_surface_t* src = r->surface;
    if (tint != kNoTint) {
      if (!r->tinted || r->tint != tint) {
        if (r->tinted) cairo_surface_destroy(r->tinted);
        r->tinted = cairo_surface_create_similar_image(src, CAIRO_FORMAT_ARGB32,
                                                       cairo_image_surface_get_width(src),
                                                       cairo_image_surface_get_height(src));
        if (!ok(r->tinted, "tinting")) {
          cairo_surface_destroy(r->tinted);
          r->tinted = nullptr;
          if (r == &temp) release(temp);
          return;
        }
        cairo_t* c = cairo_create(r->tinted);
        cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(c, src, 0, 0);
        cairo_paint(c);
        cairo_destroy(c);
        applyColorTransform(r->tinted, tint);
        r->tint = tint;
      }
      src = r->tinted;
    }
    Matrix pm =
        mul(mul({1 / scale, 0, 0, 1 / scale, 0, 0}, translation(r->originX, r->originY)), m);
    // Text drawn 1:1 lands on whole pixels, so its raster is copied, never resampled.
    if (text && std::abs(pm.a - 1) < 1e-9 && std::abs(pm.d - 1) < 1e-9 && pm.b == 0 && pm.c == 0) {
      pm = translation(std::round(pm.tx), std::round(pm.ty));
    }
    blit(cv, src, pm, true, alpha);
    if (r == &temp) {
      release(temp);
    } else if (tint == kNoTint && r->tinted) {
      cairo_surface_destroy(r->tinted);
      r->tinted = nullptr;
    }
  }

  // ---- what changed since the last frame ----
  //
  // Every frame the tree is walked once without painting, and each leaf that would paint leaves a
  // record: a key for the leaf at its place in the tree, the device pixels it can touch, and a
  // digest of everything that decides those pixels (its matrix, colour, content version, and the
  // clips, masks and layers around it). Comparing the records with the last frame's gives what
  // changed: a leaf that came, went, changed or moved down past another one repaints its old and
  // its new pixels. Any way of changing the tree shows up here, public fields included.

  struct Context {
    uint64_t key = 0x51ED;    // the path down the tree
    uint64_t state = 0x5EED;  // clips, masks and layers in effect
    IRect clip{INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2};
    bool exact = true;
  };

  static uint64_t mix(uint64_t h, uint64_t v) {
    h = (h ^ v) * 0xFF51AFD7ED558CCDull;
    return h ^ (h >> 32);
  }
  static uint64_t mix(uint64_t h, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return mix(h, bits);
  }
  static uint64_t mix(uint64_t h, const Matrix& m) {
    for (double v : {m.a, m.b, m.c, m.d, m.tx, m.ty}) h = mix(h, v);
    return h;
  }
  static uint64_t mix(uint64_t h, const ColorTransform& ct) {
    for (double v : {ct.redMultiplier, ct.greenMultiplier, ct.blueMultiplier, ct.alphaMultiplier,
                     ct.redOffset, ct.greenOffset, ct.blueOffset, ct.alphaOffset})
      h = mix(h, v);
    return h;
  }
  static uint64_t mix(uint64_t h, const IRect& r) {
    for (int v : {r.x0, r.y0, r.x1, r.y1})
      h = mix(h, static_cast<uint64_t>(static_cast<int64_t>(v)));
    return h;
  }

  // The device pixels a leaf (not a container or button) can touch under `m`: its content, plus
  // the pixel a filtered edge bleeds into, in the content's own units (a raster's pixels).
  static IRect leafBox(const DisplayObject& o, const Matrix& m) {
    Rectangle r;
    double margin = 1;
    if (const auto& sr = o.scrollRect()) {
      r = {0, 0, sr->width, sr->height};
    } else if (auto* b = as<Bitmap>(o)) {
      const auto& data = b->bitmapData();
      if (!data) return {};
      r = {0, 0, double(data->width()), double(data->height())};
    } else if (as<TextField>(o) || as<Shape>(o)) {
      double scale = 1;
      if (scaleBucket(m, scale) == INT32_MIN) return {};
      r = o.localBounds();
      margin = 2 / scale;
    } else {
      return {};
    }
    if (r.isEmpty()) return {};
    Box box;
    box.addRect({r.x - margin, r.y - margin, r.width + 2 * margin, r.height + 2 * margin}, m);
    return box.pixels();
  }

  static bool paintsNothing(const ColorTransform& ct) {
    double alpha = clamp01(ct.alphaMultiplier);
    if (!ct.isAlphaOnly()) pixelPart(ct, alpha);
    return alpha <= 0;
  }

  // Mirrors drawObject.
  void collect(const DisplayObject& o, const Matrix& parentM, const ColorTransform& parentCt,
               Context ctx) {
    if (!o.visible() || o.isMask()) return;
    const Matrix m = quantised(mul(o.matrix(), parentM));
    if (degenerate(m)) return;
    const ColorTransform& own = o.colorTransform();
    const bool neutral = own == kNoTint;
    const ColorTransform ct = neutral ? parentCt : concatCt(own, parentCt);
    const bool tinted = !neutral && isComposite(o) && leafCount(o, 2) >= 2;
    ctx.key = mix(ctx.key, o.serial());
    if (o.mask() && !tinted && groupDepth == 0) {
      Rectangle clip;
      if (rectangularMask(*o.mask(), clip)) {
        Box b;
        b.addRect(clip, Matrix());
        ctx.clip = ctx.clip.intersect(b.pixels());
        // An upright rectangle: pixman clips to it.
        for (double v : {clip.x, clip.y, clip.width, clip.height}) ctx.state = mix(ctx.state, v);
        collectClipped(o, m, ct, ctx);
        return;
      }
    }
    if (o.mask() || tinted) {
      // A layer: what it shows depends on all of its content, its mask and its colour.
      Box area = bounds(o, m, Matrix());
      ctx.state = mix(mix(mix(ctx.state, o.serial()), ct), area.pixels());
      if (const auto& mask = o.mask()) {
        ctx.state = mix(ctx.state, maskDigest(*mask));
        ctx.clip = ctx.clip.intersect(bounds(*mask, maskMatrix(*mask), Matrix(), false).pixels());
      }
      ++groupDepth;
      const size_t mark = leaves.size();
      collectClipped(o, m, kNoTint, ctx);
      --groupDepth;
      uint64_t digest = ctx.state;
      for (size_t i = mark; i < leaves.size(); ++i)
        digest = mix(mix(digest, leaves[i].state), leaves[i].box);
      layerDigests.emplace_back(&o, digest);
      if (auto kept = keptLayers.find(&o); kept != keptLayers.end()) kept->second.lastUsed = frame;
      return;
    }
    collectClipped(o, m, ct, ctx);
  }

  void collectClipped(const DisplayObject& o, const Matrix& m, const ColorTransform& ct,
                      Context& ctx) {
    const auto& sr = o.scrollRect();
    if (!sr) {
      collectBody(o, m, ct, ctx);
      return;
    }
    if (sr->isEmpty()) return;
    // As drawClipped: a turned window is cairo's clip.
    const auto* bitmap = as<Bitmap>(o);
    if (groupDepth == 0 && !(bitmap && integral(*sr)) && (m.b != 0 || m.c != 0)) ctx.exact = false;
    if (!isComposite(o)) {
      // A leaf's window is part of its own record (leafBox and the digest below).
      collectBody(o, m, ct, ctx);
      return;
    }
    const Matrix inner = mul(translation(-sr->x, -sr->y), m);
    Box b;
    b.addRect({0, 0, sr->width, sr->height}, m);
    ctx.clip = ctx.clip.intersect(b.pixels());
    ctx.state = mix(ctx.state, m);
    for (double v : {sr->x, sr->y, sr->width, sr->height}) ctx.state = mix(ctx.state, v);
    collectBody(o, inner, ct, ctx);
  }

  void collectBody(const DisplayObject& o, const Matrix& m, const ColorTransform& ct,
                   Context& ctx) {
    if (auto* c = as<DisplayObjectContainer>(o)) {
      for (const auto& ch : c->children()) collect(*ch, m, ct, ctx);
      return;
    }
    if (auto* btn = as<SimpleButton>(o)) {
      if (const auto& state = btn->currentState()) collect(*state, m, ct, ctx);
      return;
    }
    if (paintsNothing(ct)) return;
    uint64_t content = 0;
    if (auto* b = as<Bitmap>(o)) {
      const auto& data = b->bitmapData();
      if (!data || !data->surface()) return;
      content = mix(mix(reinterpret_cast<uintptr_t>(data.get()), data->version()),
                    static_cast<uint64_t>(data->transparent()) |
                        static_cast<uint64_t>(b->smoothing) << 1 |
                        static_cast<uint64_t>(b->pixelSnapping) << 2);
    } else if (auto* s = as<Shape>(o); s && !s->drawing()) {
      return;
    } else {
      content = o.contentVersion();
    }
    // A leaf with a window has its unshifted matrix here: leafBox measures the window.
    const IRect box = leafBox(o, m).intersect(ctx.clip);
    if (box.empty()) return;
    keepCached(o, m);
    uint64_t state = mix(mix(mix(mix(ctx.state, o.serial()), m), ct), content);
    if (const auto& sr = o.scrollRect())
      for (double v : {sr->x, sr->y, sr->width, sr->height}) state = mix(state, v);
    leaves.push_back({ctx.key, state, box, ctx.exact});
  }

  // What a leaf is painted from stays cached while the leaf is on show, even through frames in
  // which nothing repaints it; otherwise it would be made again the next time a change did.
  void keepCached(const DisplayObject& o, const Matrix& m) {
    if (o.kind() == DisplayObject::Kind::Bitmap) {
      if (auto it = derived.find(&o); it != derived.end()) it->second.lastUsed = frame;
      return;
    }
    double scale = 1;
    const int bucket = scaleBucket(m, scale);
    if (bucket == INT32_MIN) return;
    if (auto it = rasters.find(Key{&o, bucket}); it != rasters.end()) it->second.lastUsed = frame;
  }

  // Everything about a mask that decides its cover: its leaves where they sit.
  uint64_t maskDigest(const DisplayObject& mask) {
    const size_t mark = leaves.size();
    Context ctx;
    ++groupDepth;
    // As drawGroup paints it: the mask's own visibility and colour do not count.
    collectClipped(mask, maskMatrix(mask), kNoTint, ctx);
    --groupDepth;
    uint64_t h = 0x3A5C;
    for (size_t i = mark; i < leaves.size(); ++i) h = mix(mix(h, leaves[i].state), leaves[i].box);
    if (auto* s = as<Shape>(mask)) h = mix(h, uint64_t(s->opaqueFill));
    leaves.resize(mark);
    return h;
  }

  // The records of the frame last painted into the retained target, sorted by key.
  struct Retained {
    cairo_surface_t* target = nullptr;
    cairo_t* cr = nullptr;
    cairo_surface_t* frame = nullptr;  // where changed rectangles are painted
    cairo_t* frameCr = nullptr;
    uint64_t scene = 0;  // background, view and size: a change repaints everything
    repaint::LastFrame last;
    std::vector<IRect> boxes;
    std::vector<IRect> region;  // the changed boxes made disjoint
    repaint::Scratch scratch;
    std::vector<PixelRect> rects;
  } retained;
  std::vector<Leaf> leaves;
  // Records this frame's leaves and answers the boxes that changed since the last one.
  void diff(const IRect& bounds, bool everything) {
    Retained& rt = retained;
    if (everything) {
      rt.boxes.assign(1, bounds);
    } else {
      repaint::changedBoxes(leaves, rt.last, bounds, rt.boxes, rt.scratch);
    }
    rt.last.keep(leaves);
    repaint::mergeBoxes(rt.boxes, rt.scratch);
  }

  const std::vector<PixelRect>& renderChanges(const Stage& stage, const DisplayObject* overlay,
                                              cairo_surface_t* target, const Matrix& view) {
    repaintChanges(stage, overlay, target, view);
    // The digests hold for this frame only: other renders paint their layers afresh.
    layerDigests.clear();
    // A context that met an error paints nothing ever after: it is reported and dropped, and the
    // next frame, on fresh ones, is painted whole.
    Retained& rt = retained;
    const bool targetSound = !rt.cr || ok(rt.cr, "painting the frame");
    const bool frameSound = !rt.frameCr || ok(rt.frameCr, "painting the frame");
    if (!targetSound || !frameSound || (rt.target && !ok(rt.target, "painting the frame"))) {
      dropRetained();
      rt.rects.assign(1, PixelRect{0, 0, cairo_image_surface_get_width(target),
                                   cairo_image_surface_get_height(target)});
    }
    return rt.rects;
  }

  void dropRetained() {
    Retained& rt = retained;
    if (rt.frameCr) cairo_destroy(rt.frameCr);
    if (rt.frame) cairo_surface_destroy(rt.frame);
    if (rt.cr) cairo_destroy(rt.cr);
    if (rt.target) cairo_surface_destroy(rt.target);
    rt.frameCr = rt.cr = nullptr;
    rt.frame = rt.target = nullptr;
  }

  const std::vector<PixelRect>& repaintChanges(const Stage& stage, const DisplayObject* overlay,
                                               cairo_surface_t* target, const Matrix& view) {
    Retained& rt = retained;
    const IRect bounds{0, 0, cairo_image_surface_get_width(target),
                       cairo_image_surface_get_height(target)};
    uint64_t scene = mix(mix(mix(0x57A6E, uint64_t(stage.color)), view), bounds);
    bool everything = rt.target != target || rt.scene != scene;
    if (rt.target != target) {
      if (rt.cr) cairo_destroy(rt.cr);
      if (rt.target) cairo_surface_destroy(rt.target);
      rt.target = cairo_surface_reference(target);
      rt.cr = cairo_create(target);
    }
    rt.scene = scene;

    leaves.clear();
    layerDigests.clear();
    Context top;
    rootView = view;
    root = &stage;
    collectBody(stage, view, kNoTint, top);
    if (overlay) {
      root = overlay;
      Context over;
      over.key = mix(over.key, overlay->serial());
      collectBody(*overlay, view, kNoTint, over);
    }
    root = nullptr;
    diff(bounds, everything);

    rt.rects.clear();
    if (rt.boxes.empty()) return rt.rects;
    for (const IRect& b : rt.boxes) rt.rects.push_back({b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0});

    if (everything) {
      paintFrame(stage, overlay, canvasOn(rt.cr, bounds, true, nullptr), view);
      cairo_surface_flush(target);
      return rt.rects;
    }
    // The changed rectangles may overlap, and a blend must reach each pixel once: their union
    // as disjoint boxes.
    repaint::disjointBoxes(rt.boxes, rt.region, rt.scratch);
    // Pixman paints a part of a leaf exactly as it paints all of it, so the boxes are painted
    // straight into the target. A leaf under a clip of fractional edges is cairo's, whose
    // sampling shifts with the clip: when one touches the boxes, the frame is painted into a
    // frame of its own, those leaves whole, and the boxes are copied over.
    bool direct = true;
    for (const Leaf& leaf : rt.last.leaves)
      if (!leaf.exact && touches(rt.region, leaf.box)) direct = false;
    if (direct) {
      paintFrame(stage, overlay, canvasOn(rt.cr, bounds, true, &rt.region), view);
      cairo_surface_flush(target);
      return rt.rects;
    }
    const int w = bounds.x1, h = bounds.y1;
    if (!rt.frame || cairo_image_surface_get_width(rt.frame) != w ||
        cairo_image_surface_get_height(rt.frame) != h) {
      if (rt.frameCr) cairo_destroy(rt.frameCr);
      if (rt.frame) cairo_surface_destroy(rt.frame);
      rt.frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
      rt.frameCr = cairo_create(rt.frame);
      if (!ok(rt.frameCr, "making a frame")) {
        // Painted whole instead, straight into the target.
        cairo_destroy(rt.frameCr);
        cairo_surface_destroy(rt.frame);
        rt.frameCr = nullptr;
        rt.frame = nullptr;
        paintFrame(stage, overlay, canvasOn(rt.cr, bounds, true, nullptr), view);
        cairo_surface_flush(target);
        rt.rects.assign(1, PixelRect{0, 0, w, h});
        return rt.rects;
      }
    }
    paintFrame(stage, overlay, canvasOn(rt.frameCr, bounds, true, &rt.region), view);
    cairo_surface_flush(rt.frame);
    cairo_surface_flush(target);
    const unsigned char* from = cairo_image_surface_get_data(rt.frame);
    unsigned char* to = cairo_image_surface_get_data(target);
    const int fromStride = cairo_image_surface_get_stride(rt.frame);
    const int toStride = cairo_image_surface_get_stride(target);
    for (const IRect& b : rt.region)
      for (int y = b.y0; y < b.y1; ++y)
        std::memcpy(to + static_cast<size_t>(y) * toStride + static_cast<size_t>(b.x0) * 4,
                    from + static_cast<size_t>(y) * fromStride + static_cast<size_t>(b.x0) * 4,
                    static_cast<size_t>(b.x1 - b.x0) * 4);
    cairo_surface_mark_dirty(target);
    return rt.rects;
  }

  // The background (within the canvas's boxes, when it has them) and the tree over it.
  void paintFrame(const Stage& stage, const DisplayObject* overlay, const Canvas& cv,
                  const Matrix& view) {
    const uint32_t c = stage.color;
    if (cv.image) {
      const pixman_color_t color{static_cast<uint16_t>(((c >> 16) & 0xFF) * 257),
                                 static_cast<uint16_t>(((c >> 8) & 0xFF) * 257),
                                 static_cast<uint16_t>((c & 0xFF) * 257), 0xFFFF};
      cairo_surface_flush(cv.surface);
      auto fill = [&](const IRect& b) {
        const pixman_box32_t box{b.x0, b.y0, b.x1, b.y1};
        pixman_image_fill_boxes(PIXMAN_OP_SRC, cv.image, &color, 1, &box);
      };
      if (cv.only) {
        for (const IRect& b : *cv.only) fill(b.intersect(cv.clipPixels()));
      } else {
        fill(cv.clipPixels());
      }
    } else {
      cairo_identity_matrix(cv.cr);
      cairo_set_operator(cv.cr, CAIRO_OPERATOR_SOURCE);
      cairo_set_source_rgb(cv.cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                           (c & 0xFF) / 255.0);
      cairo_paint(cv.cr);
      cairo_set_operator(cv.cr, CAIRO_OPERATOR_OVER);
      cairo_set_source_rgb(cv.cr, 0, 0, 0);
    }
    renderRoot(stage, cv, view);
    if (overlay) renderRoot(*overlay, cv, view);
  }

  // ---- entry points ----

  // A caller's context: pixman paints under a clip the caller set when it is one rectangle.
  Canvas callersCanvas(cairo_t* cr) {
    cairo_save(cr);
    cairo_identity_matrix(cr);
    double x0, y0, x1, y1;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    Canvas cv = canvasOn(cr, {}, false, nullptr);
    cv.clip = {x0, y0, x1, y1};
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
    if (list->status == CAIRO_STATUS_SUCCESS && list->num_rectangles <= 1) {
      cv.exact = true;
      if (list->num_rectangles == 1) {
        const cairo_rectangle_t& r = list->rectangles[0];
        cv.clip = {r.x, r.y, r.x + r.width, r.y + r.height};
      } else {
        cv.clip = {};
      }
    }
    cairo_rectangle_list_destroy(list);
    cairo_restore(cr);
    if (!cv.image) {
      cv.exact = false;
    } else {
      cv.clip = cv.clip.intersect({0, 0, double(cairo_image_surface_get_width(cv.surface)),
                                   double(cairo_image_surface_get_height(cv.surface))});
    }
    return cv;
  }

  void renderRoot(const DisplayObject& o, const Canvas& cv, const Matrix& view) {
    ++frame;
    failedLastRender = failedThisRender;
    failedThisRender = false;
    if (degenerate(view)) return;
    root = &o;
    rootView = view;
    cairo_save(cv.cr);
    // The root's own transform, colour, visibility and window are the caller's business.
    paintBody(o, view, kNoTint, cv, nullptr);
    cairo_restore(cv.cr);
    root = nullptr;
    // Pixman wrote behind cairo's back.
    cairo_surface_mark_dirty(cv.surface);
  }

  void trim(int keepFrames) {
    const uint64_t keep = static_cast<uint64_t>(std::max(keepFrames, 0));
    auto stale = [&](uint64_t lastUsed) { return lastUsed + keep < frame; };
    // Dropped entries keep their nodes as spares, up to a point.
    auto sweep = [&](auto& map, auto& spares, auto dead) {
      for (auto it = map.begin(); it != map.end();) {
        if (!dead(it->second)) {
          ++it;
          continue;
        }
        release(it->second);
        auto drop = it++;
        if (spares.size() < kSpares)
          spares.push_back(map.extract(drop));
        else
          map.erase(drop);
      }
    };
    sweep(rasters, spareRasters,
          [&](const Raster& r) { return r.owner.expired() || stale(r.lastUsed); });
    sweep(derived, spareDerived, [&](const Derived& d) {
      return d.owner.expired() || d.data.expired() || stale(d.lastUsed);
    });
    for (auto it = keptLayers.begin(); it != keptLayers.end();) {
      if (it->second.owner.expired() || stale(it->second.lastUsed)) {
        if (it->second.surface) cairo_surface_destroy(it->second.surface);
        it = keptLayers.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = scratch.begin(); it != scratch.end();) {
      if (!it->inUse && stale(it->lastUsed)) {
        cairo_surface_destroy(it->surface);
        it = scratch.erase(it);
      } else {
        ++it;
      }
    }
  }
};

Compositor::Compositor() : impl_(std::make_unique<Impl>()) {}
Compositor::~Compositor() = default;

void Compositor::render(const DisplayObject& root, cairo_t* cr, const Matrix& view) {
  impl_->renderRoot(root, impl_->callersCanvas(cr), view);
  impl_->ok(cr, "drawing");
}

void Compositor::renderStage(const Stage& stage, cairo_surface_t* target, const Matrix& view) {
  Impl& im = *impl_;
  if (im.stageTarget != target) {
    if (im.stageCr) cairo_destroy(im.stageCr);
    if (im.stageTarget) cairo_surface_destroy(im.stageTarget);
    im.stageTarget = cairo_surface_reference(target);
    im.stageCr = cairo_create(target);
  }
  cairo_t* cr = im.stageCr;
  const IRect whole{0, 0, cairo_image_surface_get_width(target),
                    cairo_image_surface_get_height(target)};
  im.paintFrame(stage, nullptr, Impl::canvasOn(cr, whole, true, nullptr), view);
  cairo_surface_flush(target);
  if (!im.ok(cr, "drawing the stage")) {
    // The next frame starts on a fresh context.
    cairo_destroy(im.stageCr);
    cairo_surface_destroy(im.stageTarget);
    im.stageCr = nullptr;
    im.stageTarget = nullptr;
  }
}

void Compositor::trimCache(int keepFrames) {
  impl_->trim(keepFrames);
}

size_t Compositor::cachedBytes() const {
  size_t bytes = 0;
  auto add = [&bytes](cairo_surface_t* s) {
    if (s) bytes += size_t(cairo_image_surface_get_stride(s)) * cairo_image_surface_get_height(s);
  };
  for (const auto& [key, r] : impl_->rasters) add(r.surface), add(r.tinted);
  for (const auto& [key, d] : impl_->derived) add(d.surface);
  for (const auto& [key, l] : impl_->keptLayers) add(l.surface);
  for (const auto& s : impl_->scratch) add(s.surface);
  return bytes;
}

const std::vector<PixelRect>& Compositor::renderStageChanges(const Stage& stage,
                                                             const DisplayObject* overlay,
                                                             cairo_surface_t* target,
                                                             const Matrix& view) {
  return impl_->renderChanges(stage, overlay, target, view);
}

}  // namespace rt
