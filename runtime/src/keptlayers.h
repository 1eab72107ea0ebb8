// Layers' composed pixels, kept while what decides them holds: the dish being eaten, for one, is
// still and changes only at each bite. The walk that records a frame's leaves gives each layer a
// digest; a layer whose digest and place are those of its kept pixels is blitted from them.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "composegeom.h"

namespace rt::compose {

class KeptLayers {
 public:
  struct Layer {
    std::weak_ptr<const DisplayObject> owner;
    bool valid = false;  // the surface holds the layer composed for `digest` at `r`
    uint64_t digest = 0;
    IRect r;
    cairo_surface_t* surface = nullptr;
    uint64_t lastUsed = 0;
  };

  explicit KeptLayers(const uint64_t& frame);
  ~KeptLayers();
  KeptLayers(const KeptLayers&) = delete;
  KeptLayers& operator=(const KeptLayers&) = delete;

  // The digests hold for one frame: other renders paint their layers afresh.
  void clearDigests() { digests_.clear(); }
  // Records `o`'s digest in this frame, and marks what is kept of it used.
  void record(const DisplayObject& o, uint64_t digest);
  // The kept layer for `o` and its digest now, when this frame recorded one.
  Layer* find(const DisplayObject& o, uint64_t& digest);
  // Whether `k` holds the layer for `digest` at `r`.
  static bool holds(const Layer& k, uint64_t digest, const IRect& r) {
    return k.valid && k.digest == digest && k.r == r;
  }
  // `k`'s surface, cleared, at `w` x `h`; null when none can be made.
  static cairo_surface_t* surface(Layer& k, int w, int h);

  // Drops layers whose object is gone or that were not used in the last `keep` renders.
  void trim(uint64_t keep);
  size_t bytes() const;

 private:
  const uint64_t& frame_;
  using Map = std::unordered_map<const void*, Layer>;
  Map layers_;
  std::vector<Map::node_type> spares_;
  std::vector<std::pair<const DisplayObject*, uint64_t>> digests_;
};

}  // namespace rt::compose
