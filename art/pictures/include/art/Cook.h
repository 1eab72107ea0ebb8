// Doneness: the six stages a dish passes through on the grill (raw, light, golden, browned,
// charred, charcoal), derived from one food layer. Colour changes keep every pixel's alpha, so
// all stages share the food's silhouette; marks (grill lines, char, embers) land only on food.
#pragma once

#include <cairo.h>

#include "art/Emoji.h"
#include "art/Rng.h"
#include "art/Surface.h"

namespace art {

constexpr int kStages = 6;

// How a food takes the heat: meat, bread and bakes, vegetables, liquids, cold sweets, oddities.
enum class Style { Meat, Bread, Veg, Liquid, Cold, Weird };

struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  int width() const { return x1 - x0; }
  int height() const { return y1 - y0; }
};

// The bounds of the pixels at least `alphaMin` opaque.
Box opaqueBounds(const Surface& s, int alphaMin = 16);

// The stage a doneness from 0 to 100 shows: one per 20 points, 100 alone showing the last.
int donenessStage(int doneness);

// The food layer at stage k (0..5).
Surface cookFood(const Surface& food, int stage, Style style, Rng& rng);
// Soot on a vessel layer in the last stages.
void sootVessel(Surface& vessel, int stage);
// Steam, smoke and flames rising from the food at stage k, drawn over the whole dish.
void fumes(cairo_t* cr, int stage, Style style, const Box& food, Rng& rng, Emoji& emoji);

}  // namespace art
