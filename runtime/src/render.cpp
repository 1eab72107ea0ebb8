// The compositor: walks a display tree and paints it. Groups (offscreen surfaces) are made only
// where a mask, or a colour transform or alpha on a container with several leaves, needs them; a
// repaint of what changed paints only the boxes where the leaves' records differ from the last
// frame's. Blits, caches and scratch surfaces are parts of their own.
#include <cairo.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bitmapcopies.h"
#include "blit.h"
#include "changedboxes.h"
#include "composegeom.h"
#include "keptlayers.h"
#include "pixels.h"
#include "rasters.h"
#include "renderfaults.h"
#include "rt/display.h"
#include "rt/render.h"
#include "scratchsurfaces.h"

namespace rt {

using namespace compose;

struct Compositor::Impl {
  // Renders so far: caches keep what was used lately.
  uint64_t frame = 0;
  Faults faults;
  ScratchSurfaces scratch{frame, faults};
  RasterCache rasters{frame, faults};
  BitmapCopies bitmaps{frame, faults};
  KeptLayers kept{frame};
  Blitter blitter{scratch, faults};

  // ---- the records a walk of the tree leaves ----

  struct Context {
    uint64_t key = 0x51ED;    // the path down the tree
    uint64_t state = 0x5EED;  // clips, masks and layers in effect
    IRect clip{INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2};
    // Pixman paints what lands on the target here: no turned clip outside every layer.
    bool exact = true;
    // How painting clips: the device clip in effect, whether it is an upright rectangle pixman
    // keeps by itself, and the chain of clips cairo is handed otherwise. A layer starts afresh
    // on a surface of its own.
    Box paintClip{-1e300, -1e300, 1e300, 1e300};
    bool paintExact = true;
    int chain = -1;
  };

  // A frame's records, in paint order. A layer's mask comes right after it, then its content.
  struct Op {
    enum Kind : uint8_t { Leaf, Layer } kind;
    bool exact;  // the clip is an upright rectangle
    int chain;   // the clips handed to cairo when not (an index into `clips`), or -1
    const DisplayObject* obj;
    Matrix m;  // device matrix; a leaf's window is not applied yet
    ColorTransform ct;
    Box clip;                     // device clip
    IRect cull;                   // a leaf's device pixels, for a repaint of what changed
    size_t maskEnd = 0, end = 0;  // a layer: its mask's records end, and its content's
  };
  // A clip rectangle `r` in `m`'s space, inside clip `parent`.
  struct ClipNode {
    int parent;
    Matrix m;
    Rectangle r;
  };
  std::vector<Op> ops;
  std::vector<ClipNode> clips;

  // The root of the current render: masks are placed relative to it.
  const DisplayObject* root = nullptr;
  // How many layers (or masks' covers) the walk is inside: each is painted on a surface of its
  // own, so there a rectangular mask is not taken for a clip of the target, a clip does not make
  // the target's repaint inexact, and a leaf's clear pixels may show under the layer's tint.
  int groupDepth = 0;
  Matrix rootView;

  cairo_t* stageCr = nullptr;
  cairo_surface_t* stageTarget = nullptr;

  // Room for a busy frame's records from the start: a frame with more than any before would
  // otherwise allocate.
  Impl() {
    ops.reserve(1024);
    clips.reserve(64);
  }

  bool ok(cairo_t* c, const char* what) { return faults.ok(c, what); }
  bool ok(cairo_surface_t* s, const char* what) { return faults.ok(s, what); }

  ~Impl() {
    if (retained.frameCr) cairo_destroy(retained.frameCr);
    if (retained.frame) cairo_surface_destroy(retained.frame);
    if (retained.cr) cairo_destroy(retained.cr);
    if (retained.target) cairo_surface_destroy(retained.target);
    if (stageCr) cairo_destroy(stageCr);
    if (stageTarget) cairo_surface_destroy(stageTarget);
  }

  static bool touches(const std::vector<IRect>& boxes, const IRect& box) {
    for (const IRect& r : boxes)
      if (!box.intersect(r).empty()) return true;
    return false;
  }

  // A rectangle in `m`'s space as a device clip: its device bounds, and whether they are the
  // clip itself (it is not turned).
  static Box clipRect(const Rectangle& r, const Matrix& m, bool& upright) {
    Box b;
    b.addRect(r, m);
    upright = m.b == 0 && m.c == 0;
    return b;
  }

  // ---- painting the records ----
  //
  // The recording walk (below) leaves, in paint order, one record per leaf that paints and one
  // per layer, each with everything painting needs: the device matrix and colour, the clip in
  // effect and how it is applied. Painting only follows the records, so what a leaf covers and
  // how it is clipped is decided in one place, for a whole repaint and a repaint of what changed
  // alike.

  // Applies the clips of `chain` (the last one given) to cairo, outermost first.
  void clipChain(const Canvas& cv, int chain) {
    if (chain < 0) return;
    const ClipNode& n = clips[chain];
    clipChain(cv, n.parent);
    setMatrix(cv.cr, placed(n.m, cv.place));
    cairo_rectangle(cv.cr, n.r.x, n.r.y, n.r.width, n.r.height);
    cairo_clip(cv.cr);
  }

  static Matrix placed(const Matrix& m, const Matrix& place) {
    return isIdentity(place) ? m : mul(m, place);
  }
  static bool isIdentity(const Matrix& m) { return isTranslation(m) && m.tx == 0 && m.ty == 0; }
  // A device box on a surface placed by `place` (a translation).
  static Box placed(const Box& b, const Matrix& place) {
    if (isIdentity(place)) return b;
    return {b.x0 + place.tx, b.y0 + place.ty, b.x1 + place.tx, b.y1 + place.ty};
  }

  // Paints records [from, to) onto `cv`.
  void paintOps(size_t from, size_t to, const Canvas& cv) {
    bool saved = false;  // a clip chain is on cairo's context
    int applied = -1;
    for (size_t i = from; i < to;) {
      const Op& op = ops[i];
      const size_t next = op.kind == Op::Layer ? op.end : i + 1;
      Canvas c = cv;
      c.clip = cv.clip.intersect(placed(op.clip, cv.place));
      c.exact = cv.exact && op.exact;
      // Repainting only what changed: a leaf away from every changed box keeps its pixels.
      if (c.clip.empty() || (op.kind == Op::Leaf && cv.only && !touches(*cv.only, op.cull))) {
        i = next;
        continue;
      }
      if (c.exact) {
        // Pixman clips by itself; cairo's fallback takes the canvas's clip as it needs it.
        if (saved) cairo_restore(cv.cr);
        saved = false;
      } else if (!saved || applied != op.chain) {
        if (saved) cairo_restore(cv.cr);
        cairo_save(cv.cr);
        saved = true;
        applied = op.chain;
        if (cv.exact) {
          // Hands cairo the clip an exact canvas keeps to itself.
          cairo_identity_matrix(cv.cr);
          cairo_rectangle(cv.cr, cv.clip.x0, cv.clip.y0, cv.clip.x1 - cv.clip.x0,
                          cv.clip.y1 - cv.clip.y0);
          cairo_clip(cv.cr);
        }
        clipChain(cv, op.chain);
      }
      if (op.kind == Op::Leaf)
        paintLeaf(op, c);
      else
        paintLayer(i, c);
      i = next;
    }
    if (saved) cairo_restore(cv.cr);
  }

  void paintLeaf(const Op& op, const Canvas& cv) {
    const DisplayObject& o = *op.obj;
    Matrix m = placed(op.m, cv.place);
    const Rectangle* crop = nullptr;
    if (const auto& sr = o.scrollRect()) {
      // Its window is in the record's clip, unless it is a whole-pixel crop of a bitmap's pixels.
      m = mul(translation(-sr->x, -sr->y), m);
      if (as<Bitmap>(o) && integral(*sr)) crop = &*sr;
    }
    if (auto* b = as<Bitmap>(o)) {
      paintBitmap(*b, m, op.ct, cv, crop);
    } else if (auto* t = as<TextField>(o)) {
      paintVector(o, t->localBounds(), m, op.ct, cv, true, [t](cairo_t* c) { t->paint(c); });
    } else if (auto* s = as<Shape>(o)) {
      if (s->drawing()) paintVector(o, s->localBounds(), m, op.ct, cv, false, s->drawing());
    }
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

  // ---- groups: masks, and colour transforms or alpha on containers ----

  // Device bounds of what `o` paints (its own visibility aside) under matrix `m`, on a surface
  // placed at `place` from the render's device space (a layer's surface has its own origin).
  // A mask's own mask plays no part in its cover (`masked` false).
  Box bounds(const DisplayObject& o, const Matrix& m, const Matrix& place,
             bool masked = true) const {
    Box b;
    if (!isComposite(o)) {
      // A leaf: the pixels its record says it can touch, a filtered edge and a raster's margin
      // included (a magnified one reaches pixels beyond its box).
      const IRect px = leafBox(o, m);
      if (!px.empty()) b = {double(px.x0), double(px.y0), double(px.x1), double(px.y1)};
    } else if (const auto& sr = o.scrollRect()) {
      b.addRect({0, 0, sr->width, sr->height}, m);
      return b;
    } else if (auto* c = as<DisplayObjectContainer>(o)) {
      for (const auto& ch : c->children())
        if (ch->visible() && !ch->isMask()) b.add(bounds(*ch, mul(ch->matrix(), m), place));
    } else if (auto* btn = as<SimpleButton>(o)) {
      if (const auto& s = btn->currentState(); s && s->visible())
        b.add(bounds(*s, mul(s->matrix(), m), place));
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

  // The layer recorded at `at`: its content composed on a surface of its own, cut by its mask,
  // tinted, and blended onto the canvas.
  void paintLayer(size_t at, const Canvas& cv) {
    const Op& op = ops[at];
    const DisplayObject& o = *op.obj;
    const Matrix m = placed(op.m, cv.place);
    const ColorTransform& ct = op.ct;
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
    KeptLayers::Layer* layer = kept.find(o, digest);
    if (layer && KeptLayers::holds(*layer, digest, r)) {
      if (alpha > 0) blitter.blit(cv, layer->surface, translation(r.x0, r.y0), false, alpha);
      return;
    }
    // A layer with a digest is composed straight into what is kept of it.
    cairo_surface_t* group = layer ? KeptLayers::surface(*layer, w, h) : nullptr;
    const bool scratchGroup = !group;
    if (!group) group = scratch.acquire(CAIRO_FORMAT_ARGB32, w, h);
    if (!group) return;
    auto dropGroup = [&] {
      if (scratchGroup) scratch.release(group);
    };
    cairo_t* gcr = cairo_create(group);
    Canvas inner = canvasOn(gcr, {0, 0, w, h}, true, nullptr);
    inner.place = mul(cv.place, translation(-r.x0, -r.y0));
    paintOps(op.maskEnd, op.end, inner);
    if (mask) {
      cairo_surface_t* cover = scratch.acquire(CAIRO_FORMAT_A8, w, h);
      if (!cover) {
        cairo_destroy(gcr);
        dropGroup();
        return;
      }
      cairo_t* mcr = cairo_create(cover);
      // The mask's own visibility and colour do not matter: only its shape does.
      Canvas onCover = canvasOn(mcr, {0, 0, w, h}, true, nullptr);
      onCover.place = inner.place;
      paintOps(at + 1, op.maskEnd, onCover);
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
      scratch.release(cover);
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
      layer->valid = true;
      layer->digest = digest;
      layer->r = r;
    }
    if (alpha > 0) blitter.blit(cv, group, translation(r.x0, r.y0), false, alpha);
    dropGroup();
  }

  // ---- leaves ----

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
    // Where the picture is not fully transparent, from the crop's corner; a tinted copy is
    // painted whole.
    IRect ink{0, 0, crop.x1 - crop.x0, crop.y1 - crop.y0};
    if (tint == kNoTint && !copy) {
      const auto in = data->inkWithin({crop.x0, crop.y0, crop.x1, crop.y1});
      if (in.empty()) return;
      ink = {in.x0 - crop.x0, in.y0 - crop.y0, in.x1 - crop.x0, in.y1 - crop.y0};
    }
    cairo_surface_t* src = data->surface();
    const bool cropped = crop.x0 != 0 || crop.y0 != 0 || crop.x1 != full.x1 || crop.y1 != full.y1;
    if (cropped && tint == kNoTint && cv.exact && cv.image && src != cv.surface) {
      // A crop needs no copy of its pixels: moved by whole pixels it is read in place, otherwise
      // through a view onto it, so that resampling sees nothing beyond its edges.
      const bool inPlace = wholeTranslation(pm);
      pixman_image_t* image = inPlace ? pixmanImage(src) : bitmaps.cropView(b, data, crop);
      cairo_surface_flush(src);
      if (image && blitter.pixmanBlit(cv, image, inPlace ? crop.x0 : 0, inPlace ? crop.y0 : 0,
                                      crop.x1 - crop.x0, crop.y1 - crop.y0, pm, b.smoothing, alpha,
                                      copy, &ink))
        return;
    }
    bool owned = false;
    if (cropped || tint != kNoTint) {
      src = bitmaps.copy(b, data, crop, tint, owned);
    } else if (src == cv.surface) {
      // Drawing a bitmap into its own pixels: read from a copy.
      owned = true;
      src = bitmaps.copy(b, data, crop, tint, owned);
    }
    if (!src) return;
    blitter.blit(cv, src, pm, b.smoothing, alpha, copy, &ink);
    if (owned) cairo_surface_destroy(src);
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

    RasterCache::Raster temp;
    RasterCache::Raster* r = rasters.entry(o, bucket);
    if (!r) r = &temp;  // held by no one: drawn for this paint only
    const uint64_t version = RasterCache::versionOf(o);
    if (!r->surface || r->version != version) {
      if (!rasters.rasterise(*r, lb, scale, text, paint, version)) return;
    }
    if (r->blank) {
      RasterCache::release(temp);
      return;
    }
    cairo_surface_t* src = r->surface;
    if (tint != kNoTint) {
      src = rasters.tinted(*r, tint);
      if (!src) {
        RasterCache::release(temp);
        return;
      }
    }
    Matrix pm =
        mul(mul({1 / scale, 0, 0, 1 / scale, 0, 0}, translation(r->originX, r->originY)), m);
    // Text drawn 1:1 lands on whole pixels, so its raster is copied, never resampled.
    if (text && std::abs(pm.a - 1) < 1e-9 && std::abs(pm.d - 1) < 1e-9 && pm.b == 0 && pm.c == 0) {
      pm = translation(std::round(pm.tx), std::round(pm.ty));
    }
    // One colour moved by whole pixels paints as a fill: a wash over the stage reads nothing.
    bool filled = false;
    if (r->solid && src == r->surface && wholeTranslation(pm)) {
      const IRect& sb = r->solidBox;
      const int dx = static_cast<int>(pm.tx), dy = static_cast<int>(pm.ty);
      filled =
          blitter.fill(cv, r->solidColour, {sb.x0 + dx, sb.y0 + dy, sb.x1 + dx, sb.y1 + dy}, alpha);
    }
    if (!filled) blitter.blit(cv, src, pm, true, alpha);
    if (r == &temp) {
      RasterCache::release(temp);
    } else if (tint == kNoTint && r->tinted) {
      cairo_surface_destroy(r->tinted);
      r->tinted = nullptr;
    }
  }

  // ---- the walk: records, and what changed since the last frame ----
  //
  // Every render walks the tree once, and each leaf that would paint leaves two records: what
  // painting needs (`ops`, above), and for a repaint of what changed a key for the leaf at its
  // place in the tree, the device pixels it can touch, and a digest of everything that decides
  // those pixels (its matrix, colour, content version, and the clips, masks and layers around
  // it). Comparing these with the last frame's gives what changed: a leaf that came, went,
  // changed or moved down past another one repaints its old and its new pixels. Any way of
  // changing the tree shows up here, public fields included.

  // Enters a clip rectangle `r` in `m`'s space.
  void enterClip(Context& ctx, const Rectangle& r, const Matrix& m) {
    bool upright = false;
    ctx.paintClip = ctx.paintClip.intersect(clipRect(r, m, upright));
    ctx.paintExact = ctx.paintExact && upright;
    if (groupDepth == 0) ctx.exact = ctx.exact && upright;
    clips.push_back({ctx.chain, m, r});
    ctx.chain = static_cast<int>(clips.size()) - 1;
  }
  // What is painted on a layer's surface is clipped there afresh.
  static void enterLayer(Context& ctx) {
    ctx.paintClip = Box{-1e300, -1e300, 1e300, 1e300};
    ctx.paintExact = true;
    ctx.chain = -1;
  }
  void pushOp(Op::Kind kind, const DisplayObject& o, const Matrix& m, const ColorTransform& ct,
              const Context& ctx, const IRect& cull) {
    ops.push_back({kind, ctx.paintExact, ctx.chain, &o, m, ct, ctx.paintClip, cull, 0, 0});
  }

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
  // With `ink`, a bitmap's box is that of its pixels that are not fully transparent: a blend of
  // the others leaves the canvas as it is.
  static IRect leafBox(const DisplayObject& o, const Matrix& m, bool ink = false) {
    Rectangle r;
    double margin = 1;
    const auto* b = as<Bitmap>(o);
    if (const auto& sr = o.scrollRect()) {
      r = {0, 0, sr->width, sr->height};
      if (ink && b && b->bitmapData() && !inkWithin(*b->bitmapData(), *sr, r)) return {};
    } else if (b) {
      const auto& data = b->bitmapData();
      if (!data) return {};
      r = {0, 0, double(data->width()), double(data->height())};
      if (ink && !inkWithin(*data, r, r)) return {};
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

  // The part of `r` (its own units, a window's) that `window` (the bitmap's pixels) shows of the
  // bitmap's ink; false when it shows none.
  static bool inkWithin(const BitmapData& data, const Rectangle& window, Rectangle& r) {
    auto px = [](double v) { return std::clamp(v, -1e9, 1e9); };
    // A filtered window also shows a little of the texels just beyond its edges.
    const auto in = data.inkWithin({static_cast<int>(std::floor(px(window.x))) - 1,
                                    static_cast<int>(std::floor(px(window.y))) - 1,
                                    static_cast<int>(std::ceil(px(window.right()))) + 1,
                                    static_cast<int>(std::ceil(px(window.bottom()))) + 1});
    const double x0 = std::max(r.x, in.x0 - window.x), y0 = std::max(r.y, in.y0 - window.y);
    const double x1 = std::min(r.right(), in.x1 - window.x);
    const double y1 = std::min(r.bottom(), in.y1 - window.y);
    if (in.empty() || x1 <= x0 || y1 <= y0) return false;
    r = {x0, y0, x1 - x0, y1 - y0};
    return true;
  }

  static bool paintsNothing(const ColorTransform& ct) {
    double alpha = clamp01(ct.alphaMultiplier);
    if (!ct.isAlphaOnly()) pixelPart(ct, alpha);
    return alpha <= 0;
  }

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
        enterClip(ctx, clip, Matrix());
        collectClipped(o, m, ct, ctx);
        return;
      }
    }
    if (o.mask() || tinted) {
      // A layer: what it shows depends on all of its content, its mask and its colour.
      const IRect area = bounds(o, m, Matrix()).pixels();
      ctx.state = mix(mix(mix(ctx.state, o.serial()), ct), area);
      if (groupDepth == 0 && !ctx.exact) cairoLayers.push_back(area.intersect(ctx.clip));
      const size_t at = ops.size();
      pushOp(Op::Layer, o, m, ct, ctx, {});
      if (const auto& mask = o.mask()) {
        ctx.state = mix(ctx.state, maskDigest(*mask));
        ctx.clip = ctx.clip.intersect(bounds(*mask, maskMatrix(*mask), Matrix(), false).pixels());
      }
      ops[at].maskEnd = ops.size();
      enterLayer(ctx);
      ++groupDepth;
      const size_t mark = leaves.size();
      collectClipped(o, m, kNoTint, ctx);
      --groupDepth;
      ops[at].end = ops.size();
      uint64_t digest = ctx.state;
      for (size_t i = mark; i < leaves.size(); ++i)
        digest = mix(mix(digest, leaves[i].state), leaves[i].box);
      kept.record(o, digest);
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
    // A turned window is cairo's clip; a whole-pixel window on a bitmap is a crop of its pixels,
    // no clip at all.
    const auto* bitmap = as<Bitmap>(o);
    const bool crop = bitmap && integral(*sr);
    if (!crop) enterClip(ctx, {0, 0, sr->width, sr->height}, m);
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
    // Inside a layer, the layer's tint may show what its leaves leave clear. Painting skips the
    // leaf by this box in a repaint of what changed.
    bool tie = false;
    const Matrix at = snappedMove(o, m, tie);
    const IRect box = leafBox(o, at, groupDepth == 0 && ct.isAlphaOnly()).intersect(ctx.clip);
    if (box.empty()) return;
    keepCached(o, m);
    uint64_t state = mix(mix(mix(mix(mix(ctx.state, o.serial()), at), ct), content), uint64_t(tie));
    if (const auto& sr = o.scrollRect())
      for (double v : {sr->x, sr->y, sr->width, sr->height}) state = mix(state, v);
    leaves.push_back({ctx.key, state, box, ctx.exact});
    pushOp(Op::Leaf, o, m, ct, ctx, box);
  }

  // A picture that painting puts on whole pixels, and text drawn 1:1 (its raster is copied to
  // whole pixels), paint alike for every move that rounds alike: the record holds the rounded
  // move, so a shake settling below half a pixel repaints none of them. Painting rounds after a
  // whole-pixel crop, a raster's whole-pixel trim or a layer's origin is added, and a half pixel
  // then rounds either way: `tie` keeps such a move apart from its neighbours.
  static Matrix snappedMove(const DisplayObject& o, const Matrix& m, bool& tie) {
    if (!isTranslation(m)) return m;
    double fx = 0, fy = 0;  // what painting adds before rounding, less whole pixels
    if (const auto* b = as<Bitmap>(o)) {
      if (b->pixelSnapping == PixelSnapping::Never) return m;
      if (const auto& sr = o.scrollRect(); sr && !integral(*sr)) return m;
    } else if (as<TextField>(o) && !o.scrollRect()) {
      const Rectangle lb = o.localBounds();
      fx = lb.x;
      fy = lb.y;
    } else {
      return m;
    }
    Matrix at = m;
    for (auto [v, f] : {std::pair{&at.tx, fx}, std::pair{&at.ty, fy}}) {
      const double p = *v + f;
      if (!(std::abs(p) < 1e15)) return m;
      const double rounded = std::floor(p + 0.5);
      tie = tie || rounded - p == 0.5;
      *v = rounded - f;
    }
    return at;
  }

  // What a leaf is painted from stays cached while the leaf is on show, even through frames in
  // which nothing repaints it; otherwise it would be made again the next time a change did.
  void keepCached(const DisplayObject& o, const Matrix& m) {
    if (o.kind() == DisplayObject::Kind::Bitmap) {
      bitmaps.touch(o);
      return;
    }
    double scale = 1;
    const int bucket = scaleBucket(m, scale);
    if (bucket == INT32_MIN) return;
    rasters.touch(o, bucket);
  }

  // Everything about a mask that decides its cover: its leaves where they sit.
  uint64_t maskDigest(const DisplayObject& mask) {
    const size_t mark = leaves.size();
    Context ctx;  // a mask's cover is drawn on a surface of its own
    ++groupDepth;
    // As a layer paints it: the mask's own visibility and colour do not count.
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
  // Where this frame's layers under a turned clip (outside every layer) land: cairo blits them.
  std::vector<IRect> cairoLayers;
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
    kept.clearDigests();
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

    record(stage, overlay, view);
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
    // So is a layer under such a clip, blitted whole: its bounds may reach the boxes where none
    // of its leaves do.
    for (const IRect& layer : cairoLayers)
      if (touches(rt.region, layer)) direct = false;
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

  // Records the frame: the stage's records, then the overlay's.
  void record(const DisplayObject& stage, const DisplayObject* overlay, const Matrix& view) {
    leaves.clear();
    cairoLayers.clear();
    ops.clear();
    clips.clear();
    kept.clearDigests();
    rootView = view;
    root = &stage;
    Context top;
    collectBody(stage, view, kNoTint, top);
    stageEnd = ops.size();
    if (overlay) {
      root = overlay;
      Context over;
      over.key = mix(over.key, overlay->serial());
      collectBody(*overlay, view, kNoTint, over);
    }
    root = nullptr;
  }
  // Records a frame that is painted whole: no records are kept for a repaint of what changed,
  // and its layers are composed afresh.
  void recordWhole(const DisplayObject& o, const Matrix& view) {
    record(o, nullptr, view);
    leaves.clear();
    kept.clearDigests();
  }
  size_t stageEnd = 0;  // where the overlay's records begin

  // The background (within the canvas's boxes, when it has them) and the tree over it.
  void paintFrame(const Stage& stage, const DisplayObject* overlay, const Canvas& cv,
                  const Matrix& view) {
    const uint32_t c = stage.color;
    if (cv.image) {
      const pixman_color_t color{static_cast<uint16_t>(((c >> 16) & 0xFF) * 257),
                                 static_cast<uint16_t>(((c >> 8) & 0xFF) * 257),
                                 static_cast<uint16_t>((c & 0xFF) * 257), 0xFFFF};
      cairo_surface_flush(cv.surface);
      eachPart(cv, cv.clipPixels(), [&](const IRect& b) {
        const pixman_box32_t box{b.x0, b.y0, b.x1, b.y1};
        pixman_image_fill_boxes(PIXMAN_OP_SRC, cv.image, &color, 1, &box);
      });
    } else {
      cairo_identity_matrix(cv.cr);
      cairo_set_operator(cv.cr, CAIRO_OPERATOR_SOURCE);
      cairo_set_source_rgb(cv.cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                           (c & 0xFF) / 255.0);
      cairo_paint(cv.cr);
      cairo_set_operator(cv.cr, CAIRO_OPERATOR_OVER);
      cairo_set_source_rgb(cv.cr, 0, 0, 0);
    }
    renderRoot(stage, cv, view, 0, stageEnd);
    if (overlay) renderRoot(*overlay, cv, view, stageEnd, ops.size());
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

  // Paints records [from, to), those of root `o`.
  void renderRoot(const DisplayObject& o, const Canvas& cv, const Matrix& view, size_t from,
                  size_t to) {
    ++frame;
    faults.startRender();
    if (degenerate(view)) return;
    root = &o;
    rootView = view;
    cairo_save(cv.cr);
    // The root's own transform, colour, visibility and window are the caller's business.
    paintOps(from, to, cv);
    cairo_restore(cv.cr);
    root = nullptr;
    // Pixman wrote behind cairo's back.
    cairo_surface_mark_dirty(cv.surface);
  }

  void trim(int keepFrames) {
    const uint64_t keep = static_cast<uint64_t>(std::max(keepFrames, 0));
    rasters.trim(keep);
    bitmaps.trim(keep);
    kept.trim(keep);
    scratch.trim(keep);
  }
};

Compositor::Compositor() : impl_(std::make_unique<Impl>()) {}
Compositor::~Compositor() = default;

void Compositor::render(const DisplayObject& root, cairo_t* cr, const Matrix& view) {
  Impl& im = *impl_;
  im.recordWhole(root, view);
  im.renderRoot(root, im.callersCanvas(cr), view, 0, im.ops.size());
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
  im.recordWhole(stage, view);
  im.paintFrame(stage, nullptr, canvasOn(cr, whole, true, nullptr), view);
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
  const Impl& im = *impl_;
  return im.rasters.bytes() + im.bitmaps.bytes() + im.kept.bytes() + im.scratch.bytes();
}

const std::vector<PixelRect>& Compositor::renderStageChanges(const Stage& stage,
                                                             const DisplayObject* overlay,
                                                             cairo_surface_t* target,
                                                             const Matrix& view) {
  return impl_->renderChanges(stage, overlay, target, view);
}

}  // namespace rt
