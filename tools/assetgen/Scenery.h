#pragma once

#include <cairo.h>

#include "Draw.h"

namespace assetgen {

// Shared pieces of scenery, in picture coordinates (y down).
void verticalGradient(cairo_t* cr, double x, double y, double w, double h, Rgb top, Rgb bottom);
void cloud(cairo_t* cr, double cx, double cy, double size, double alpha = 1.0);
void flower(cairo_t* cr, double cx, double cy, double r, Rgb petals);
void tree(cairo_t* cr, double cx, double groundY, double size);
void balloon(cairo_t* cr, double cx, double cy, double r, Rgb color);
void bunting(cairo_t* cr, double x0, double x1, double y, double sag);
void sparkleStar(cairo_t* cr, double cx, double cy, double r, Rgb c);

// The five photo backgrounds (beach, park, party, starry night, candy land), drawn into a
// w × h area at the origin.
void drawPhotoScene(cairo_t* cr, int number, double w, double h);

}  // namespace assetgen
