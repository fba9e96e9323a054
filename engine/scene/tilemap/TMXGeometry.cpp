/*
 * Turns cell indices and object positions into node-space points, and lists the cells in drawing
 * order. Positions are worked out from the top-left with y down, then turned over with the height
 * from pixelSize, so that height and the offsets must change together. Nothing is stored: each
 * call computes from the current fields.
 */
#include "engine/scene/tilemap/TMXGeometry.h"

namespace engine {

Size TMXGeometry::pixelSize() const {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    switch (orientation) {
        case TMXOrientation::Isometric:
            // A 4 by 3 map of 64 by 32 tiles gives 7 * 32 = 224 by 7 * 16 = 112.
            return Size((w + h) * tileWidth * 0.5f, (w + h) * tileHeight * 0.5f);
        case TMXOrientation::Staggered: {
            // Half a tile more across the staggered axis once any line is pushed: odd lines
            // need two, even ones only the first.
            const int lines = staggerX ? width : height;
            const bool pushed = staggerOdd ? lines > 1 : lines > 0;
            if (staggerX)
                return Size((w + 1.0f) * tileWidth * 0.5f, h * tileHeight + (pushed ? tileHeight * 0.5f : 0.0f));
            // Staggered lines advance by only half a tile and the last shows its full height: 4 by
            // 3 tiles of 64 by 32 give 4 * 64 + 32 = 288 by 4 * 16 = 64.
            return Size(w * tileWidth + (pushed ? tileWidth * 0.5f : 0.0f), (h + 1.0f) * tileHeight * 0.5f);
        }
        case TMXOrientation::Orthogonal:
            break;
    }
    return Size(w * tileWidth, h * tileHeight);
}

Vec2 TMXGeometry::cellOrigin(int column, int row) const {
    const float c = static_cast<float>(column), r = static_cast<float>(row);
    float x = 0.0f, top = 0.0f;  // the cell's top-left corner, y down
    switch (orientation) {
        case TMXOrientation::Orthogonal:
            x = c * tileWidth;
            top = r * tileHeight;
            break;
        case TMXOrientation::Isometric:
            // Columns run down to the right, rows down to the left; the last row's first cell
            // touches the left edge.
            x = (c - r + static_cast<float>(height - 1)) * tileWidth * 0.5f;
            top = (c + r) * tileHeight * 0.5f;
            break;
        case TMXOrientation::Staggered:
            if (staggerX) {
                x = c * tileWidth * 0.5f;
                top = r * tileHeight + (shifted(column) ? tileHeight * 0.5f : 0.0f);
            } else {
                x = c * tileWidth + (shifted(row) ? tileWidth * 0.5f : 0.0f);
                top = r * tileHeight * 0.5f;
            }
            break;
    }
    // `top` is the cell's upper edge, so the tile height comes off too. In the isometric 4 by 3
    // map of 64 by 32 tiles, cell (0, 2) has x = 0 and top = 32, giving y = 112 - 32 - 32 = 48.
    return Vec2(x, pixelSize().height - top - tileHeight);
}

std::vector<std::pair<int, int>> TMXGeometry::drawOrder() const {
    std::vector<std::pair<int, int>> order;
    if (width <= 0 || height <= 0) return order;
    order.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    const bool raisedFirst = orientation == TMXOrientation::Staggered && staggerX;
    for (int row = 0; row < height; ++row) {
        if (!raisedFirst) {
            for (int col = 0; col < width; ++col) order.emplace_back(col, row);
            continue;
        }
        for (int pass = 0; pass < 2; ++pass) {
            for (int col = 0; col < width; ++col) {
                // The first pass takes the columns that are not pushed down: with odd ones pushed
                // and a width of 4, the order is 0, 2, 1, 3.
                if (shifted(col) == (pass == 1)) order.emplace_back(col, row);
            }
        }
    }
    return order;
}

Vec2 TMXGeometry::objectToNode(const Vec2& p) const {
    if (orientation == TMXOrientation::Isometric && tileHeight > 0.0f) {
        // Both axes divide by the tile height, which the test above keeps from being zero. With 64
        // by 32 tiles and a height of 3, (64, 32) is 2 along and 1 across, so x = (2 - 1 + 3) * 32
        // = 128 and y = 48 from the top.
        const float along = p.x / tileHeight, across = p.y / tileHeight;
        const float x = (along - across + static_cast<float>(height)) * tileWidth * 0.5f;
        const float y = (along + across) * tileHeight * 0.5f;
        return Vec2(x, pixelSize().height - y);
    }
    return Vec2(p.x, pixelSize().height - p.y);
}

}  // namespace engine
