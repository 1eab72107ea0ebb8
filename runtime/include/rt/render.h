// The compositor: paints a display tree into a cairo ARGB32 surface. Caches rasterised text and
// vector shapes so a steady frame re-rasterises nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "rt/display.h"

namespace rt {

// Whole device pixels.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PixelRect&) const = default;
};

class Compositor {
 public:
  Compositor();
  ~Compositor();
  Compositor(const Compositor&) = delete;
  Compositor& operator=(const Compositor&) = delete;

  // Paints `root` and its subtree through `view` onto `cr` (which the caller has cleared or
  // filled as it likes).
  void render(const DisplayObject& root, cairo_t* cr, const Matrix& view = Matrix());
  // Paints the whole stage, over its background colour, into `target` (stage-sized or scaled by
  // `view`).
  void renderStage(const Stage& stage, cairo_surface_t* target, const Matrix& view = Matrix());
  // Paints into `target` only what changed since the last call painted it: the stage over its
  // background colour, then `overlay` (may be null) over that. `target` must still hold what that
  // call left; a new target, or another background, view or size, is painted whole. Answers the
  // rectangles repainted, none when nothing changed.
  const std::vector<PixelRect>& renderStageChanges(const Stage& stage, const DisplayObject* overlay,
                                                   cairo_surface_t* target,
                                                   const Matrix& view = Matrix());
  // Drops cached rasters that were not used during the last `keepFrames` renders.
  void trimCache(int keepFrames = 120);
  // Pixel bytes the caches hold (rasters, cropped or tinted copies, layers).
  size_t cachedBytes() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Topmost visible interactive object under a stage point: invisible subtrees and masked-out or
// scrolled-out parts are not hit, alpha-0 objects are. A SimpleButton is hit as a whole; a
// container with mouseChildren off is the target for its subtree. Empty space answers the stage.
std::shared_ptr<InteractiveObject> hitTest(const Stage& stage, double x, double y);
// The same for a layer above the stage (the native overlay): null where nothing interactive in it
// is under the point, so the point goes on to the stage.
std::shared_ptr<InteractiveObject> hitTestLayer(const DisplayObjectContainer& layer, double x,
                                                double y);

}  // namespace rt
