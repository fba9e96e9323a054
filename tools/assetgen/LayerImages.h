#pragma once

#include <cairo.h>

#include "Grooming.h"

namespace assetgen {

// Draws a pet's layer image (long hair, mud, mist, foam ...) at its slot's box. The caller
// owns the returned surface.
cairo_surface_t* drawLayerImage(int pet, const LayerImage& image);

// A tuft of long fur from `root` towards `angleDeg` (world degrees, -90 hangs down).
void tuft(cairo_t* cr, Pt root, double angleDeg, double length, double width, Rgb color, double curl = 0);

}  // namespace assetgen
