#pragma once

#include <functional>
#include <string>

#include "Draw.h"
#include "Pack.h"

namespace assetgen {

// An icon drawn into a button's disc of radius r around (cx, cy).
using Icon = std::function<void(cairo_t*, double cx, double cy, double r)>;

// The round candy button every screen uses: shadow, white ring, coloured disc, inked icon.
// A pressed button sits a little lower and darker, without its shadow.
void roundButton(cairo_t* cr, double cx, double cy, double r, Rgb color, const Icon& icon, bool pressed = false);
void writeButton(Pack& pack, const std::string& path, int size, Rgb color, const Icon& icon, bool pressed = false);

// Icons.
void iconFill(cairo_t* cr, double line);  // white fill and ink line for the current path
void musicNote(cairo_t* cr, double cx, double cy, double r);
void slash(cairo_t* cr, double cx, double cy, double r);
void arrow(cairo_t* cr, double cx, double cy, double r, int dir);
void house(cairo_t* cr, double cx, double cy, double r);
void camera(cairo_t* cr, double cx, double cy, double r);
void starIcon(cairo_t* cr, double cx, double cy, double r);
void heartIcon(cairo_t* cr, double cx, double cy, double r);
void trophy(cairo_t* cr, double cx, double cy, double r);
void letterI(cairo_t* cr, double cx, double cy, double r);
void lines(cairo_t* cr, double cx, double cy, double r);
void cross(cairo_t* cr, double cx, double cy, double r);
void envelope(cairo_t* cr, double cx, double cy, double r);
void picture(cairo_t* cr, double cx, double cy, double r);
void shareBubble(cairo_t* cr, double cx, double cy, double r);
void parents(cairo_t* cr, double cx, double cy, double r);
void pawIcon(cairo_t* cr, double cx, double cy, double r);

}  // namespace assetgen
