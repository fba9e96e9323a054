#pragma once

#include <utility>
#include <vector>

#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

namespace engine {

enum class TMXOrientation { Orthogonal, Isometric, Staggered };

// Where the cells of a map lie, for each orientation. Node space has its origin at the
// bottom-left corner of the map's bounding box, y up; the file counts pixels from the top-left,
// y down. A cell is the tile-sized rectangle a tile's picture stands on (an isometric or
// staggered cell holds a diamond inscribed in that rectangle).
struct TMXGeometry {
    TMXOrientation orientation = TMXOrientation::Orthogonal;
    int width = 0;  // in tiles
    int height = 0;
    float tileWidth = 0.0f;
    float tileHeight = 0.0f;
    // Staggered maps: which axis is staggered (false: rows) and whether odd or even rows
    // (columns) are pushed by half a tile.
    bool staggerX = false;
    bool staggerOdd = true;

    // The map's bounding box in points.
    Size pixelSize() const;
    // The bottom-left corner of the cell at (column, row) in node space.
    Vec2 cellOrigin(int column, int row) const;
    // Every cell once, in the order that draws nearer tiles over farther ones (rows top down,
    // and in a map staggered along x, the raised columns of a row before the lowered ones).
    std::vector<std::pair<int, int>> drawOrder() const;
    // An object position as the file writes it (pixels, y down) in node space. Isometric maps
    // write object positions along the tile axes, in tile-height units on both.
    Vec2 objectToNode(const Vec2& filePoint) const;

private:
    bool shifted(int index) const { return ((index & 1) != 0) == staggerOdd; }
};

}  // namespace engine
