// Random display trees, built and changed frame by frame through the public API: the repaint of
// what changed must equal a whole repaint pixel for pixel, and both must show what a plain cairo
// painter shows for the same tree (up to how edges are sampled).
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "SurfacePixels.h"
#include "rt/display.h"
#include "rt/render.h"

namespace {

using namespace rt;

// The stage, the compared surfaces and the plain painter's layers all have this size, which lets
// the comparisons find pixel i at (i % kW, i / kW) and lets layers be laid over each other without
// any offset.
constexpr int kW = 64, kH = 48;

using Rng = std::mt19937;

// Every random choice is drawn from the world's one generator, so the order of draws is part of a
// seed's meaning: adding, removing or moving a draw gives every seed another tree. The standard
// leaves the distributions' algorithms open, so another standard library may also build other
// trees from the same seed.
double uniform(Rng& rng, double lo, double hi) {
  return std::uniform_real_distribution<double>(lo, hi)(rng);
}
int pick(Rng& rng, int lo, int hi) {  // lo..hi inclusive
  return std::uniform_int_distribution<int>(lo, hi)(rng);
}
bool chance(Rng& rng, double p) {
  return uniform(rng, 0, 1) < p;
}

uint32_t colour(Rng& rng, bool opaque) {
  const uint32_t a = opaque ? 0xFF : static_cast<uint32_t>(pick(rng, 0x60, 0xFF));
  // Dark enough to stand out on the white stage.
  return a << 24 | static_cast<uint32_t>(pick(rng, 0, 0x90)) << 16 |
         static_cast<uint32_t>(pick(rng, 0, 0x90)) << 8 | static_cast<uint32_t>(pick(rng, 0, 0xFF));
}

// The second colour's rectangle starts inside the bitmap but may reach past its right or bottom
// edge: with w = 10 it can start at 9 and be 10 wide.
std::shared_ptr<BitmapData> pixels(Rng& rng) {
  const int w = pick(rng, 3, 16), h = pick(rng, 3, 16);
  auto d = std::make_shared<BitmapData>(w, h, chance(rng, 0.7), colour(rng, chance(rng, 0.7)));
  // A second colour somewhere, so that sampling and crops show.
  d->fillRect(Rectangle(pick(rng, 0, w - 1), pick(rng, 0, h - 1), pick(rng, 1, w), pick(rng, 1, h)),
              colour(rng, true));
  return d;
}

std::shared_ptr<Shape> shape(Rng& rng) {
  const double w = uniform(rng, 2, 18), h = uniform(rng, 2, 18);
  const uint32_t c = colour(rng, true);
  const double r = ((c >> 16) & 0xFF) / 255.0, g = ((c >> 8) & 0xFF) / 255.0,
               b = (c & 0xFF) / 255.0;
  // The rectangle covers its whole bounds with full opacity, which is what opaqueFill declares.
  // The ellipse below leaves its corners bare and is painted at 0.85, so it must not carry that
  // flag.
  if (chance(rng, 0.5)) {
    auto s = std::make_shared<Shape>(
        [w, h, r, g, b](cairo_t* cr) {
          cairo_rectangle(cr, 0, 0, w, h);
          cairo_set_source_rgb(cr, r, g, b);
          cairo_fill(cr);
        },
        Rectangle(0, 0, w, h));
    s->opaqueFill = true;
    return s;
  }
  return std::make_shared<Shape>(
      [w, h, r, g, b](cairo_t* cr) {
        // A cairo path keeps the matrix it was built under, so the unit circle becomes an ellipse
        // filling the bounds even though the scale is undone before the fill: w = 10 and h = 4
        // give centre (5, 2) and radii 5 and 2.
        cairo_save(cr);
        cairo_translate(cr, w / 2, h / 2);
        cairo_scale(cr, w / 2, h / 2);
        cairo_arc(cr, 0, 0, 1, 0, 6.283185307179586);
        cairo_restore(cr);
        cairo_set_source_rgba(cr, r, g, b, 0.85);
        cairo_fill(cr);
      },
      Rectangle(0, 0, w, h));
}

const char* words(Rng& rng) {
  static const char* const kWords[] = {"", "x", "Ab", "WWW", "$2.5 / HR", "Quel\nmarrow"};
  // The upper bound is the last index of kWords and has to follow when a word is added or removed.
  return kWords[pick(rng, 0, 5)];
}

std::shared_ptr<TextField> text(Rng& rng) {
  TextFormat f;
  f.size = uniform(rng, 6, 14);
  f.color = colour(rng, true) & 0xFFFFFF;
  f.bold = chance(rng, 0.5);
  f.align = static_cast<TextAlign>(pick(rng, 0, 2));
  auto t = std::make_shared<TextField>(uniform(rng, 6, 40), uniform(rng, 6, 30), f);
  t->setText(words(rng));
  return t;
}

std::optional<Rectangle> window(Rng& rng) {
  // Half of the windows lie on whole units and half between them, so both sharp and blended clip
  // edges occur. A negative start makes the window begin before the content's origin.
  if (chance(rng, 0.5))
    return Rectangle(pick(rng, -2, 6), pick(rng, -2, 6), pick(rng, 2, 20), pick(rng, 2, 20));
  return Rectangle(uniform(rng, -2, 6), uniform(rng, -2, 6), uniform(rng, 1, 20),
                   uniform(rng, 1, 20));
}

ColorTransform tint(Rng& rng) {
  // Half of the tints only fade. The alpha offset is 0 in both kinds, so a tint never makes an
  // empty pixel visible, which applyTint relies on when it skips pixels with alpha 0.
  if (chance(rng, 0.5)) return ColorTransform(1, 1, 1, uniform(rng, 0, 1));
  return ColorTransform(uniform(rng, 0, 1.5), uniform(rng, 0, 1.5), uniform(rng, 0, 1.5),
                        chance(rng, 0.5) ? 1 : uniform(rng, 0.2, 1), pick(rng, -60, 120),
                        pick(rng, -60, 120), pick(rng, -60, 120), 0);
}

// Where an object sits and how: everything but what it is.
void place(Rng& rng, DisplayObject& o) {
  const bool whole = chance(rng, 0.5);
  o.setX(whole ? pick(rng, -8, kW - 8) : uniform(rng, -8, kW - 8));
  o.setY(whole ? pick(rng, -8, kH - 8) : uniform(rng, -8, kH - 8));
  // Scale, rotation and tint are each set only by chance, so placing an object again, as change()
  // does, leaves the old values wherever the chance fails. Only the position is new each time.
  if (chance(rng, 0.3)) {
    o.setScaleX(chance(rng, 0.15) ? -uniform(rng, 0.4, 2) : uniform(rng, 0.3, 3));
    o.setScaleY(chance(rng, 0.5) ? o.scaleX() : uniform(rng, 0.3, 3));
  }
  if (chance(rng, 0.25))
    o.setRotation(chance(rng, 0.3) ? 90 * pick(rng, 1, 3) : uniform(rng, -180, 180));
  if (chance(rng, 0.15)) o.setColorTransform(tint(rng));
  // Placing can hide an object but never shows it again, which is why giveMask sets the mask
  // visible afterwards.
  if (chance(rng, 0.05)) o.setVisible(false);
}

struct World {
  Rng rng;
  std::shared_ptr<Stage> stage = std::make_shared<Stage>(kW, kH);
  // These are owning references, so an object taken off its list stays alive until any() drops it.
  std::vector<std::shared_ptr<DisplayObject>> all;  // everything ever made that is still around

  World(unsigned seed, int depth) : rng(seed) {
    stage->color = 0xFFFFFF;
    const int n = pick(rng, 2, 6);
    for (int i = 0; i < n; ++i) stage->addChild(make(depth));
  }

  // The result has no position yet; callers place it. The second chance applies to what the first
  // leaves, so about 15% are texts, 47% bitmaps (0.85 * 0.55) and 38% shapes.
  std::shared_ptr<DisplayObject> leaf() {
    std::shared_ptr<DisplayObject> o;
    if (chance(rng, 0.15)) {
      o = text(rng);
    } else if (chance(rng, 0.55)) {
      auto b = std::make_shared<Bitmap>(pixels(rng));
      b->smoothing = chance(rng, 0.5);
      b->pixelSnapping = static_cast<PixelSnapping>(pick(rng, 0, 2));
      if (chance(rng, 0.15)) b->setScrollRect(window(rng));
      o = b;
    } else {
      o = shape(rng);
    }
    all.push_back(o);
    return o;
  }

  std::shared_ptr<DisplayObject> make(int depth) {
    std::shared_ptr<DisplayObject> o;
    // Depth falls by one per nested container and at 0 only leaves are made, so make(2) nests at
    // most two sprites above a leaf.
    if (depth > 0 && chance(rng, 0.45)) {
      auto c = std::make_shared<Sprite>();
      const int n = pick(rng, 1, 4);
      for (int i = 0; i < n; ++i) c->addChild(make(depth - 1));
      if (chance(rng, 0.25)) c->setScrollRect(window(rng));
      all.push_back(c);
      o = c;
    } else {
      o = leaf();
    }
    place(rng, *o);
    // The new object has no parent yet, as its caller adds it only after this returns. The "beside
    // the object" choice in giveMask therefore leaves the mask on no list here, and takes effect
    // only when change() gives a mask to an object already in a tree.
    if (chance(rng, 0.2)) giveMask(*o);
    return o;
  }

  // A mask somewhere: on the stage, beside the object, inside it, or on no list at all.
  void giveMask(DisplayObject& o) {
    auto m = leaf();
    place(rng, *m);
    m->setVisible(true);
    if (chance(rng, 0.3)) m->setColorTransform(ColorTransform());
    const int where = pick(rng, 0, 3);
    if (where == 0) {
      stage->addChild(m);
    } else if (where == 1 && o.parent()) {
      o.parent()->addChild(m);
    } else if (where == 2 && o.kind() == DisplayObject::Kind::Container) {
      static_cast<DisplayObjectContainer&>(o).addChild(m);
    }
    // If the mask is refused, it stays wherever it was added above and is from then on an ordinary
    // object.
    try {
      o.setMask(m);
    } catch (const Error&) {
      // A mask that would hold the object itself.
    }
  }

  std::shared_ptr<DisplayObject> any() {
    // A use count of 1 means that only this list still holds the object, and without a parent
    // nothing displays it. The pointer held in change() counts as well, so its object survives the
    // second call made in case 13.
    std::erase_if(all, [](const auto& o) { return o.use_count() <= 1 && !o->parent(); });
    return all.empty() ? nullptr : all[static_cast<size_t>(pick(rng, 0, int(all.size()) - 1))];
  }

  void change() {
    auto o = any();
    if (!o) return;
    // The default case is the 17th outcome and places the object afresh. Several cases do nothing
    // when the object is of another kind or has no parent or mask, so a frame can also pass with
    // nothing changed.
    switch (pick(rng, 0, 16)) {
      case 0:  // a small move, sometimes far below a pixel, sometimes onto a half pixel
        if (chance(rng, 0.2)) {
          // Rounding down first keeps the move under a pixel: 3.2 becomes 3.5 and -1.2 becomes
          // -1.5. Half pixels are where rounding to whole pixels can tip either way.
          o->setX(std::floor(o->x()) + 0.5);
          break;
        }
        o->setX(o->x() + (chance(rng, 0.3) ? uniform(rng, -1e-6, 1e-6) : uniform(rng, -3, 3)));
        break;
      case 1:
        o->setY(o->y() + (chance(rng, 0.3) ? uniform(rng, -1e-6, 1e-6) : pick(rng, -3, 3)));
        break;
      case 2:
        o->setRotation(o->rotation() + uniform(rng, -30, 30));
        break;
      case 3:
        // The factor is above zero, so a mirrored object stays mirrored and no single step
        // flattens it.
        o->setScaleX(o->scaleX() * uniform(rng, 0.7, 1.4));
        break;
      case 4:
        o->setAlpha(chance(rng, 0.2) ? 1 : uniform(rng, 0, 1));
        break;
      case 5:
        o->setColorTransform(chance(rng, 0.3) ? ColorTransform() : tint(rng));
        break;
      case 6:
        o->setVisible(!o->visible());
        break;
      case 7:
        o->setScrollRect(chance(rng, 0.4) ? std::nullopt : window(rng));
        break;
      case 8:
        if (o->mask()) {
          // This may also hide or tint the mask. The plain painter ignores both for an object
          // drawn as a mask.
          place(rng, *o->mask());  // the mask moves
        } else {
          giveMask(*o);
        }
        break;
      case 9:
        if (o->mask() && chance(rng, 0.3)) o->setMask(nullptr);
        break;
      case 10:
        if (auto* b = dynamic_cast<Bitmap*>(o.get()); b && b->bitmapData()) {
          // Pixels changed in place.
          auto& d = *b->bitmapData();
          // No setter of the Bitmap is called here, so the repaint has to learn of the change from
          // the pixel data itself.
          d.fillRect(Rectangle(pick(rng, 0, d.width() - 1), pick(rng, 0, d.height() - 1),
                               pick(rng, 1, 4), pick(rng, 1, 4)),
                     colour(rng, chance(rng, 0.7)));
        }
        break;
      case 11:
        if (auto* b = dynamic_cast<Bitmap*>(o.get())) {
          // New pixels, often where the old ones were freed.
          const int w = b->bitmapData() ? b->bitmapData()->width() : 4;
          const int h = b->bitmapData() ? b->bitmapData()->height() : 4;
          // Letting go of the old pixels before making new ones of the same size allows the new
          // ones to take the same address. A repaint that recognised pixels by address and size
          // alone would then keep showing the old picture.
          b->setBitmapData(nullptr);
          b->setBitmapData(std::make_shared<BitmapData>(w, h, true, colour(rng, true)));
        }
        break;
      case 12:
        if (auto* p = o->parent()) p->removeChild(o.get());
        break;
      case 13: {
        // Something new, somewhere.
        auto target = any();
        auto* c = dynamic_cast<DisplayObjectContainer*>(target.get());
        // The stage is not in `all`, so this is how it receives new children; it also stands in
        // when the picked object cannot hold any.
        if (!c || chance(rng, 0.4)) c = stage.get();
        auto n = make(1);
        try {
          c->addChildAt(n, pick(rng, 0, c->numChildren()));
        } catch (const Error&) {
        }
        break;
      }
      case 14:
        // The object is already one of the children, so this only changes its place in the order
        // and the last valid index is one below the count. Case 13 inserts a new child and may use
        // the count itself.
        if (auto* p = o->parent()) p->addChildAt(o, pick(rng, 0, p->numChildren() - 1));
        break;
      case 15:
        if (auto* t = dynamic_cast<TextField*>(o.get())) {
          if (chance(rng, 0.6)) {
            t->setText(words(rng));
          } else if (chance(rng, 0.5)) {
            t->setTextColor(colour(rng, true) & 0xFFFFFF);
          } else {
            t->setWidth(uniform(rng, 6, 40));
          }
        }
        break;
      default:
        place(rng, *o);
        break;
    }
  }
};

// ---- a plain painter: every layer a stage-sized surface, every clip cairo's ----

Matrix then(const Matrix& first, const Matrix& second) {
  // Points go through `first` and then `second`, so a child's matrix comes before its parent's. A
  // move by 2 followed by a scale of 3 takes x = 1 to 9, while the reverse order would give 5.
  Matrix m = first;
  m.concat(second);
  return m;
}

bool flat(const Matrix& m) {
  const double det = m.a * m.d - m.b * m.c;
  // Cairo refuses a matrix that cannot be inverted and puts the context into an error state, after
  // which nothing more is drawn, so such objects must be left out beforehand. The negated test
  // also catches NaN and infinity. A scale of 1e-7 both ways has determinant 1e-14 and counts as
  // flat.
  return !(std::isfinite(det) && std::abs(det) > 1e-12);
}

void setMatrix(cairo_t* cr, const Matrix& m) {
  const cairo_matrix_t cm{m.a, m.b, m.c, m.d, m.tx, m.ty};
  // This replaces the context's matrix instead of adding to it, so callers pass the full matrix
  // down to the surface.
  cairo_set_matrix(cr, &cm);
}

// ARGB32 colours are stored multiplied by alpha, so each is divided out, tinted and multiplied by
// the new alpha. With alpha 128, stored red 64, red offset 60 and alpha multiplier 0.5, red is
// 127.5, then 187.5, and is stored as 47 under the new alpha 64. The surface must be kW by kH. The
// flush before and the dirty mark after are what cairo requires around direct pixel access.
void applyTint(cairo_surface_t* s, const ColorTransform& ct) {
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  const double mult[3] = {ct.redMultiplier, ct.greenMultiplier, ct.blueMultiplier};
  const double off[3] = {ct.redOffset, ct.greenOffset, ct.blueOffset};
  for (int y = 0; y < kH; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int x = 0; x < kW; ++x) {
      const uint32_t p = row[x];
      const double a = p >> 24;
      if (a == 0) continue;
      const double na = std::clamp(std::round(a * ct.alphaMultiplier + ct.alphaOffset), 0.0, 255.0);
      uint32_t out = static_cast<uint32_t>(na) << 24;
      for (int ch = 0; ch < 3; ++ch) {
        const double c = ((p >> (16 - 8 * ch)) & 0xFF) * 255.0 / a;
        // Clamping to 255 before multiplying by the new alpha keeps each stored channel no larger
        // than alpha, as the premultiplied format demands.
        const double v = std::clamp(c * mult[ch] + off[ch], 0.0, 255.0) * na / 255.0;
        out |= static_cast<uint32_t>(std::lround(v)) << (16 - 8 * ch);
      }
      row[x] = out;
    }
  }
  cairo_surface_mark_dirty(s);
}

// Collects the matrices from the mask up to, but not including, the root; a mask on no list has
// just its own. A parent's scroll rectangle shifts its content before the parent's matrix applies:
// a mask at x = 3 in a parent at x = 10 whose window starts at 5 lands at 8. The mask's own window
// is left to paintPlain, and the parents' clips, tints and visibility play no part.
Matrix maskPlace(const DisplayObject& mask, const DisplayObject* root) {
  Matrix m = mask.matrix();
  for (const DisplayObject* p = mask.parent(); p && p != root; p = p->parent()) {
    if (const auto& sr = p->scrollRect()) m = then(m, Matrix(1, 0, 0, 1, -sr->x, -sr->y));
    m = then(m, p->matrix());
  }
  return m;
}

// Declared ahead because paintBody and paintPlain call each other for nested containers.
void paintPlain(const DisplayObject& o, cairo_t* cr, const Matrix& m, const DisplayObject* root,
                bool asMask = false);

// Draws only the content. Visibility, clip, tint and mask belong to paintPlain, which passes a
// matrix that already includes the scroll shift.
void paintBody(const DisplayObject& o, cairo_t* cr, const Matrix& m, const DisplayObject* root) {
  if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&o)) {
    for (const auto& ch : c->children()) paintPlain(*ch, cr, then(ch->matrix(), m), root);
  } else if (auto* b = dynamic_cast<const Bitmap*>(&o)) {
    if (!b->bitmapData() || !b->bitmapData()->surface()) return;
    Matrix pm = m;
    // Always rounds the position under any scale or turn, Auto only when the bitmap is drawn 1:1.
    // Halves round away from zero: 2.5 goes to 3 and -2.5 to -3.
    if (b->pixelSnapping == PixelSnapping::Always ||
        (b->pixelSnapping == PixelSnapping::Auto && pm.a == 1 && pm.b == 0 && pm.c == 0 &&
         pm.d == 1)) {
      pm.tx = std::round(pm.tx);
      pm.ty = std::round(pm.ty);
    }
    setMatrix(cr, pm);
    cairo_set_source_surface(cr, b->bitmapData()->surface(), 0, 0);
    // The filter belongs to the source pattern, and setting the source makes a new one, so this
    // has to come after it.
    cairo_pattern_set_filter(cairo_get_source(cr),
                             b->smoothing ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
  } else if (auto* s = dynamic_cast<const Shape*>(&o)) {
    if (!s->drawing()) return;
    setMatrix(cr, m);
    s->drawing()(cr);
  } else if (auto* t = dynamic_cast<const TextField*>(&o)) {
    // Text drawn 1:1 is put on whole pixels.
    Matrix tm = m;
    if (tm.a == 1 && tm.b == 0 && tm.c == 0 && tm.d == 1) {
      tm.tx = std::round(tm.tx);
      tm.ty = std::round(tm.ty);
    }
    setMatrix(cr, tm);
    t->paint(cr);
  }
}

// `m` is the object's own matrix already applied.
void paintPlain(const DisplayObject& o, cairo_t* cr, const Matrix& m, const DisplayObject* root,
                bool asMask) {
  // An object in use as a mask is not shown in its own place; it is painted only through the
  // asMask call below, where its visible flag does not count.
  if (!asMask && (!o.visible() || o.isMask())) return;
  if (flat(m)) return;
  const ColorTransform ct = asMask ? ColorTransform() : o.colorTransform();
  // A tint or mask applies to the finished picture of the object and its children, so they are
  // first gathered on a surface of their own. Applied to each child separately, overlapping
  // children would show through one another.
  const bool layer = (!asMask && o.mask()) || ct != ColorTransform();
  cairo_t* t = cr;
  cairo_surface_t* surface = nullptr;
  if (layer) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
    t = cairo_create(surface);
  }
  cairo_save(t);
  Matrix inner = m;
  if (const auto& sr = o.scrollRect()) {
    // The clip is set under the object's own matrix, and only the content is shifted, so the
    // window's top left corner lands on the object's origin: with a window starting at x = 5,
    // content at 5 is drawn at 0.
    setMatrix(t, m);
    cairo_rectangle(t, 0, 0, sr->width, sr->height);
    cairo_clip(t);
    inner = then(Matrix(1, 0, 0, 1, -sr->x, -sr->y), m);
  }
  paintBody(o, t, inner, root);
  cairo_restore(t);
  if (!layer) return;
  if (ct != ColorTransform()) applyTint(surface, ct);
  if (const auto& mask = o.mask(); mask && !asMask) {
    cairo_surface_t* cover = cairo_image_surface_create(CAIRO_FORMAT_A8, kW, kH);
    cairo_t* mcr = cairo_create(cover);
    const Matrix mm = maskPlace(*mask, root);
    // A flat mask leaves the cover empty, and the step below then erases the layer, so the object
    // disappears instead of showing unmasked.
    if (!flat(mm)) paintPlain(*mask, mcr, mm, root, true);
    cairo_destroy(mcr);
    // Keeps the layer only as far as the cover is opaque: layer alpha 200 under cover 128 leaves
    // about 100. The cover has alpha only, so the mask's colours have no effect.
    cairo_set_operator(t, CAIRO_OPERATOR_DEST_IN);
    cairo_identity_matrix(t);
    cairo_set_source_surface(t, cover, 0, 0);
    cairo_paint(t);
    cairo_surface_destroy(cover);
  }
  cairo_destroy(t);
  cairo_save(cr);
  // A parent with a scroll rectangle has left its matrix on this context, while the layer is
  // already in stage pixels and must be laid down 1:1. The parent's clip stays in force and cuts
  // the layer too.
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(surface);
}

// Text scaled or turned, shown or as a mask, is drawn from its raster at the nearest kept scale,
// which a plain painter cannot follow glyph edge for glyph edge. `m` is where `o` is drawn.
bool turnedText(const DisplayObject& o, const Matrix& m, const DisplayObject& root) {
  if (const auto& mask = o.mask(); mask && turnedText(*mask, maskPlace(*mask, &root), root))
    return true;
  // Only the scale and turn matter, so moved text still counts as 1:1, and the scroll shifts that
  // this walk leaves out of `m` cannot alter the answer. Hidden text counts as well, which at most
  // skips a comparison.
  if (dynamic_cast<const TextField*>(&o)) return !(m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1);
  if (const auto* c = dynamic_cast<const DisplayObjectContainer*>(&o))
    for (const auto& ch : c->children())
      if (turnedText(*ch, then(ch->matrix(), m), root)) return true;
  return false;
}

struct Surface {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
  Surface() = default;
  // The destructor releases the cairo surface, so a copy would release it twice.
  Surface(const Surface&) = delete;
  ~Surface() { cairo_surface_destroy(s); }
  std::vector<uint32_t> pixels() const { return testsupport::surfacePixels(s); }
};

// Starts from white because World sets the stage to that colour. The stage's content is painted
// directly under the identity matrix, so the stage itself is not treated as an object with a
// place, tint or mask.
std::vector<uint32_t> plain(const Stage& stage) {
  Surface frame;
  cairo_t* cr = cairo_create(frame.s);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  paintBody(stage, cr, Matrix(), &stage);
  cairo_destroy(cr);
  return frame.pixels();
}

int channelDiff(uint32_t a, uint32_t b) {
  int d = 0;
  // The largest difference of the four channels, alpha included, so one channel alone can make a
  // pixel differ: 0xFF102030 against 0xFF104030 gives 32.
  for (int s = 0; s < 32; s += 8)
    d = std::max(d, std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)));
  return d;
}

// Pixels unlike the plain painter's in a whole 3x3 neighbourhood: not an edge sampled another
// way, but something missing, extra or misplaced.
int wrongAreas(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want, int& firstX,
               int& firstY) {
  std::vector<uint8_t> off(got.size());
  for (size_t i = 0; i < got.size(); ++i) off[i] = channelDiff(got[i], want[i]) > 48;
  int n = 0;
  // Border pixels lack a full neighbourhood and are never centres. A wrong line one or two pixels
  // wide counts for nothing, while a wrong 4x4 block inside the frame counts four times, once for
  // each of its inner pixels.
  for (int y = 1; y + 1 < kH; ++y)
    for (int x = 1; x + 1 < kW; ++x) {
      bool all = true;
      for (int dy = -1; dy <= 1 && all; ++dy)
        for (int dx = -1; dx <= 1 && all; ++dx) all = off[size_t(y + dy) * kW + size_t(x + dx)];
      if (all && n++ == 0) firstX = x, firstY = y;
    }
  return n;
}

int differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int& firstX,
              int& firstY) {
  int n = 0;
  // Both images must be equally large. The position is set only when something differs, in reading
  // order: index 130 is (2, 2).
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && n++ == 0) firstX = int(i % kW), firstY = int(i / kW);
  return n;
}

// Seeds whose repaint was unlike a whole repaint or a plain painter's.
struct Tally {
  int unlikeWhole = 0, unlikePlain = 0;
};

// How the stage is composed: through a view (a compose may scale and move the stage), and with
// the stage's top child moved to the overlay, where the desktop's native views are. Either is
// compared with a whole repaint only.
struct Showing {
  Matrix view;
  bool overlay = false;
};

// Plays one seed's tree `depth` containers deep for `frames` frames, counting (and reporting the
// first few of) the seeds whose repaint is unlike a whole repaint or a plain painter's.
void play(unsigned seed, int depth, int frames, Tally& tally, const Showing& showing = {}) {
  World world(seed, depth);
  auto overlay = std::make_shared<Sprite>();
  if (showing.overlay && world.stage->numChildren() > 1) {
    overlay->addChild(world.stage->getChildAt(world.stage->numChildren() - 1));
    // Listing the overlay lets change() pick it too, so it can be moved, tinted, masked or given
    // new children like any other object.
    world.all.push_back(overlay);
  }
  // The plain painter knows neither a view nor an overlay, so it can judge only the bare stage.
  const bool plainToo = !showing.overlay && showing.view == Matrix();
  const Matrix& view = showing.view;
  // The compositor for changes and its target live across all frames, because each repaint builds
  // on the picture left by the one before. Making either anew inside the loop would leave nothing
  // to test.
  Compositor changes, whole;
  Surface target, full;
  for (int frame = 0; frame < frames; ++frame) {
    // Frame 0 compares the first paint of the untouched tree, so 24 frames bring 23 rounds of one
    // to three changes.
    if (frame > 0) {
      const int n = pick(world.rng, 1, 3);
      for (int i = 0; i < n; ++i) world.change();
    }
    changes.renderStageChanges(*world.stage, showing.overlay ? overlay.get() : nullptr, target.s,
                               view);
    whole.renderStage(*world.stage, full.s, view);
    // The reference is built in the order the overlay is shown, over the finished stage. The flush
    // is needed because the pixels are read directly afterwards.
    if (showing.overlay) {
      cairo_t* cr = cairo_create(full.s);
      whole.render(*overlay, cr, view);
      cairo_destroy(cr);
      cairo_surface_flush(full.s);
    }
    const auto got = target.pixels(), want = full.pixels();
    int x = 0, y = 0;
    if (const int n = differing(got, want, x, y); n > 0) {
      if (++tally.unlikeWhole <= 5)
        ADD_FAILURE() << "seed " << seed << " (" << depth << " deep) frame " << frame << ": " << n
                      << " pixels unlike a whole repaint, the first at (" << x << ", " << y << ")";
      // A seed ends at its first mismatch, since later frames would build on the wrong picture,
      // and so it is counted once. Only five are reported, but the count goes on for the final
      // check.
      return;
    }
    if (!plainToo || turnedText(*world.stage, Matrix(), *world.stage)) continue;
    // At this point the two repaints are identical, so testing one against the plain painter
    // covers both.
    if (const int n = wrongAreas(want, plain(*world.stage), x, y); n > 0) {
      if (++tally.unlikePlain <= 5)
        ADD_FAILURE() << "seed " << seed << " (" << depth << " deep) frame " << frame << ": " << n
                      << " pixels unlike a plain painter's, the first at (" << x << ", " << y
                      << ")";
      return;
    }
  }
}

TEST(RandomTrees, RepaintOfWhatChangedMatchesAWholeRepaintAndAPlainPainter) {
  Tally tally;
  for (unsigned seed = 1; seed <= 300; ++seed) play(seed, 2, 24, tally);
  EXPECT_EQ(tally.unlikeWhole, 0);
  EXPECT_EQ(tally.unlikePlain, 0);
}

// Deeper trees changed for longer: layers in windows in layers, masks of every kind. The seeds
// past the first hundred each found a fault once.
TEST(RandomTrees, DeepTreesRepaintAsAWholeRepaintOverManyFrames) {
  Tally tally;
  for (unsigned seed = 1; seed <= 100; ++seed) play(seed, 4, 96, tally);
  for (unsigned seed : {5066u, 12178u, 12506u, 18129u}) play(seed, 4, 96, tally);
  EXPECT_EQ(tally.unlikeWhole, 0);
  EXPECT_EQ(tally.unlikePlain, 0);
}

// The overlay is composed over the stage, and a compose through a view scales and moves both.
TEST(RandomTrees, RepaintThroughAViewAndWithAnOverlayMatchesAWholeRepaint) {
  // The surfaces keep the stage's size, so at 1.5 the stage runs past the right and bottom edges,
  // while at 0.75 with a shift of 4 it spans only x = 4 to 52 and leaves bare margins. The 1.37
  // views put whole stage positions between pixels.
  const Showing showings[] = {{Matrix(1.5, 0, 0, 1.5, 0, 0)},
                              {Matrix(0.75, 0, 0, 0.75, 4, 0)},
                              {Matrix(1.37, 0, 0, 1.37, 3.5, 2.25)},
                              {Matrix(), true},
                              {Matrix(1.37, 0, 0, 1.37, 3.5, 2.25), true}};
  Tally tally;
  for (const Showing& showing : showings)
    for (unsigned seed = 1; seed <= 100; ++seed) play(seed, 3, 32, tally, showing);
  // Each showing has a view or an overlay, so play() never consults the plain painter here and
  // only this count can rise.
  EXPECT_EQ(tally.unlikeWhole, 0);
}

}  // namespace
