#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/label/FontFreeType.h"

namespace engine {

// One page of a glyph atlas in memory: RGBA8, white with the glyph coverage as alpha
// (premultiplied), so the standard textured program tints it by the vertex colour. Glyphs are
// packed on shelves with one transparent pixel between them, so linear filtering never
// samples a neighbour.
class GlyphAtlasPage {
public:
    GlyphAtlasPage(int width, int height);

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    const std::vector<uint8_t>& getPixels() const { return _pixels; }

    // Places a bitmap on the page; false when it does not fit. `outX`/`outY` receive its
    // top-left corner in pixels.
    bool add(const GlyphBitmap& bitmap, int* outX, int* outY);

    // Rows changed since the last clearDirty() (all rows for a new page): [first, end).
    bool isDirty() const { return _dirtyEnd > _dirtyBegin; }
    int getDirtyBegin() const { return _dirtyBegin; }
    int getDirtyEnd() const { return _dirtyEnd; }
    void clearDirty() { _dirtyBegin = _dirtyEnd = 0; }

private:
    struct Shelf {
        int y;
        int height;
        int x;  // next free column
    };

    int _width;
    int _height;
    int _nextShelfY = 0;
    std::vector<Shelf> _shelves;
    std::vector<uint8_t> _pixels;
    int _dirtyBegin = 0;
    int _dirtyEnd;
};

}  // namespace engine
