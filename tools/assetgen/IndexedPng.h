#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

namespace assetgen {

// An 8-bit palette PNG of an opaque picture (at most 256 colours); empty on failure.
std::vector<uint8_t> encodeIndexedPng(cairo_surface_t* surface);

}  // namespace assetgen
