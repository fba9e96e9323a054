/*
 * Packs glyph images into one RGBA page using shelves, which are horizontal strips filled from
 * left to right and stacked downwards. add finds or opens a shelf, copies the coverage in and
 * widens the range of changed rows, which the owner uploads and then clears. Space is never given
 * back, so a position once returned stays valid.
 */
#include "engine/scene/label/GlyphAtlasPage.h"

#include <algorithm>

namespace engine {

namespace {
// Blank pixels to the right of and below each glyph, so that filtered sampling does not pick up a
// neighbour.
constexpr int kPadding = 1;
}

GlyphAtlasPage::GlyphAtlasPage(int width, int height)
    : _width(width),
      _height(height),
      _pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0),
      _dirtyEnd(height) {}

bool GlyphAtlasPage::add(const GlyphBitmap& bitmap, int* outX, int* outY) {
    const int w = bitmap.width + kPadding;
    const int h = bitmap.height + kPadding;
    if (bitmap.empty() || w > _width || h > _height) return false;

    // The lowest shelf that is tall enough without wasting much height, else a new one.
    Shelf* chosen = nullptr;
    for (Shelf& shelf : _shelves) {
        // The height limit saves tall shelves for tall glyphs: with h = 21, shelves from 21 to 21
        // + 7 + 2 = 30 are accepted.
        if (shelf.height >= h && shelf.height <= h + h / 3 + 2 && shelf.x + w <= _width) {
            chosen = &shelf;
            break;
        }
    }
    if (!chosen) {
        if (_nextShelfY + h > _height) {
            // No room for a new shelf: accept any shelf that is tall enough.
            for (Shelf& shelf : _shelves) {
                if (shelf.height >= h && shelf.x + w <= _width) {
                    chosen = &shelf;
                    break;
                }
            }
            if (!chosen) return false;
        } else {
            _shelves.push_back({_nextShelfY, h, 0});
            _nextShelfY += h;
            chosen = &_shelves.back();
        }
    }
    const int x = chosen->x;
    const int y = chosen->y;
    chosen->x += w;

    for (int row = 0; row < bitmap.height; ++row) {
        const uint8_t* src = bitmap.coverage.data() + static_cast<size_t>(row) * bitmap.width;
        uint8_t* dst = _pixels.data() + (static_cast<size_t>(y + row) * _width + x) * 4;
        for (int col = 0; col < bitmap.width; ++col) {
            uint8_t a = src[col];
            // White premultiplied by its coverage, so all four channels are equal.
            dst[0] = dst[1] = dst[2] = dst[3] = a;
            dst += 4;
        }
    }
    if (!isDirty()) {
        _dirtyBegin = y;
        _dirtyEnd = y + bitmap.height;
    } else {
        // One range covers all changes: rows 0 to 20 and then 43 to 60 become 0 to 60, and the
        // rows between are simply sent again.
        _dirtyBegin = std::min(_dirtyBegin, y);
        _dirtyEnd = std::max(_dirtyEnd, y + bitmap.height);
    }
    *outX = x;
    *outY = y;
    return true;
}

}  // namespace engine
