// Drawn pieces shared by the pictures: vessels (plates, bowls, glasses...), soft smoke and steam,
// blobs, drips and sparkles. Vessels are placed around the dish's contact point (75, 100) of a
// 150 by 150 frame; everything else takes its position.
#pragma once

#include <cairo.h>

#include "art/Rng.h"
#include "art/Surface.h"

namespace art {

enum class Vessel { None, Plate, Platter, Bowl, Glass, Board, Boat, Pedestal, Bucket };

// The part of a vessel behind the food, and the part in front of it (bowl walls, glass front).
void vesselBack(cairo_t* cr, Vessel v);
void vesselFront(cairo_t* cr, Vessel v);
// Where food sits on a vessel: the centre line of its base.
double vesselFoodBase(Vessel v);

// A soft round puff of smoke or steam (radial gradient), shade 0 black .. 1 white.
void smokePuff(cairo_t* cr, double cx, double cy, double r, double alpha, double shade);
// A rising wisp of steam: a wavy stroke from (x, y) upward, h tall.
void steamWisp(cairo_t* cr, double x, double y, double h, double alpha, double phase);
// A closed wobbly blob path (not filled).
void blobPath(cairo_t* cr, double cx, double cy, double rx, double ry, double wobble, Rng& rng,
              int points = 9);
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double r);
// A glossy ball: radial gradient from a lit spot, a darker rim and a highlight.
void glossyBall(cairo_t* cr, double cx, double cy, double r, Rgb colour, double alpha = 1);
// A drip of sauce hanging from (x, y), `len` long.
void drip(cairo_t* cr, double x, double y, double w, double len, Rgb colour);
// A four-pointed twinkle.
void sparkle(cairo_t* cr, double cx, double cy, double r, Rgb colour, double alpha = 1);
// A puddle under a dish (flat wobbly ellipse with a shine).
void puddle(cairo_t* cr, double cx, double cy, double rx, double ry, Rgb colour, Rng& rng);
// Outline and fill of the current path in one go.
void fillStroke(cairo_t* cr, Rgb fill, Rgb line, double width, double alpha = 1);

}  // namespace art
