#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace assetgen {

// A tool sprite: its picture size, and the hit areas the scene asks for by name, in the
// sprite's own node space (y up, origin bottom-left). Shared by the tool pictures and the
// grooming layout, so the hit areas sit where the pictures put the tool's working end.
struct ToolHit {
    const char* name;
    double x, y, w, h;
};
struct ToolLook {
    int width, height;
    std::vector<ToolHit> hits;
};
const ToolLook& toolLook(int toolId);
std::string toolPicture(int toolId);  // "game/p003_game/tool/<name>.png"

// Draws the tool's picture into a width × height area at the origin (y down).
void drawToolPicture(cairo_t* cr, int toolId);

}  // namespace assetgen
