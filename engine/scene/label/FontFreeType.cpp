/*
 * Opens a font from memory with FreeType and turns characters into 8-bit coverage images, with an
 * optional outline picture. init must succeed before anything else is used, and createWithData
 * guarantees that by handing out only initialised faces. renderGlyph chooses the face, this one or
 * a fallback, and renderOwnGlyph loads the glyph, checks its box, rasterises the fill and, when
 * there is a stroker, the stroke, then merges the two. FreeType measures in 1/64 pixel, which is
 * why values are divided or multiplied by 64 throughout.
 */
#include "engine/scene/label/FontFreeType.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace engine {

namespace {

constexpr const char* kTag = "Font";
// Sizes past this are refused: the atlas could not hold a single glyph.
constexpr int kMaxPixelSize = 512;
constexpr int kMaxOutlineSize = 64;
// No atlas page is larger than this (FontAtlas), so a glyph whose box is wider or taller could
// never be placed; a damaged outline can claim a box of thousands of pixels, and rendering it
// (and its stroke) takes long and much memory, so it is refused before it is rendered.
constexpr FT_Pos kMaxGlyphSide = 2048;

// One library for the process; never freed, because faces may be released during static
// destruction in any order.
FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        // The null is kept by the static, so a failed start is not retried and every later init
        // reports it.
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return lib;
}

// The header stores FreeType handles as void*, which keeps the FreeType headers out of it.
FT_Face faceOf(void* p) {
    return static_cast<FT_Face>(p);
}

// Copies a rendered FreeType bitmap (8-bit grey or 1-bit mono) into a coverage image.
void copyBitmap(const FT_BitmapGlyph bitmapGlyph, GlyphBitmap* out) {
    const FT_Bitmap& bm = bitmapGlyph->bitmap;
    out->width = static_cast<int>(bm.width);
    out->height = static_cast<int>(bm.rows);
    out->left = bitmapGlyph->left;
    out->top = bitmapGlyph->top;
    out->coverage.assign(static_cast<size_t>(out->width) * out->height, 0);
    if (out->empty() || !bm.buffer) {
        // Both sides are set to 0 so that empty() holds and no page space is taken for a blank
        // glyph.
        out->width = out->height = 0;
        out->coverage.clear();
        return;
    }
    for (int y = 0; y < out->height; ++y) {
        // pitch is the byte distance between rows and can differ from the width, through padding
        // or because mono rows pack 8 pixels into a byte.
        const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        uint8_t* dst = out->coverage.data() + static_cast<size_t>(y) * out->width;
        for (int x = 0; x < out->width; ++x) {
            if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
                // The leftmost pixel is the highest bit: x = 10 reads byte 1 with mask 0x80 >> 2 =
                // 0x20.
                dst[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            } else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
                dst[x] = row[x];
            } else {
                dst[x] = 0;
            }
        }
    }
}

// Renders a copy of `glyph` (the source stays untouched) into `out`; false on failure.
bool rasterise(FT_Glyph glyph, FT_Stroker stroker, GlyphBitmap* out) {
    FT_Glyph copy = nullptr;
    // Stroking and rendering replace the glyph they are given, and renderOwnGlyph needs the same
    // source for both fill and outline.
    if (FT_Glyph_Copy(glyph, &copy) != 0) return false;
    // Only vector outlines can be stroked. A glyph that is already a bitmap passes through
    // unchanged, so its outline picture equals its fill.
    if (stroker && copy->format == FT_GLYPH_FORMAT_OUTLINE) {
        // The last argument lets FreeType free the old glyph when it succeeds; after a failure
        // `copy` is still ours to free. The same holds for FT_Glyph_To_Bitmap below.
        if (FT_Glyph_Stroke(&copy, stroker, 1) != 0) {
            FT_Done_Glyph(copy);
            return false;
        }
    }
    if (FT_Glyph_To_Bitmap(&copy, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
        FT_Done_Glyph(copy);
        return false;
    }
    copyBitmap(reinterpret_cast<FT_BitmapGlyph>(copy), out);
    FT_Done_Glyph(copy);
    return true;
}

// The outline picture is the stroke ring united with the fill, so the text colour may be drawn
// over it with any coverage and no gap shows between them.
void uniteFillIntoOutline(const GlyphBitmap& fill, GlyphBitmap* outline) {
    if (fill.empty()) return;
    if (outline->empty()) {
        *outline = fill;
        return;
    }
    // The smallest box around both images, with y growing upwards, so top takes the maximum and
    // bottom the minimum. A 6 x 8 fill at left 2, top 10 and a 10 x 12 outline at left 0, top 12
    // merge to 10 x 12 at left 0, top 12, with the fill stamped 2 right and 2 down.
    int left = std::min(fill.left, outline->left);
    int top = std::max(fill.top, outline->top);
    int right = std::max(fill.left + fill.width, outline->left + outline->width);
    int bottom = std::min(fill.top - fill.height, outline->top - outline->height);
    GlyphBitmap merged;
    merged.left = left;
    merged.top = top;
    merged.width = right - left;
    merged.height = top - bottom;
    merged.coverage.assign(static_cast<size_t>(merged.width) * merged.height, 0);
    auto stamp = [&merged](const GlyphBitmap& src) {
        int dx = src.left - merged.left;
        int dy = merged.top - src.top;
        for (int y = 0; y < src.height; ++y) {
            for (int x = 0; x < src.width; ++x) {
                uint8_t& d = merged.coverage[static_cast<size_t>(y + dy) * merged.width + x + dx];
                // The maximum rather than the sum, so overlapping coverage cannot wrap past 255.
                d = std::max(d, src.coverage[static_cast<size_t>(y) * src.width + x]);
            }
        }
    };
    stamp(*outline);
    stamp(fill);
    *outline = std::move(merged);
}

}  // namespace

FontFreeType* FontFreeType::createWithData(FontData fontData, int pixelSize, int outlineSize,
                                           const std::string& nameForLog) {
    auto* font = new FontFreeType();
    if (!font->init(std::move(fontData), pixelSize, outlineSize, nameForLog)) {
        // The destructor frees whatever init had already created, which is why init stores each
        // handle as soon as it has it.
        font->release();
        return nullptr;
    }
    font->autorelease();
    return font;
}

bool FontFreeType::init(FontData fontData, int pixelSize, int outlineSize, const std::string& nameForLog) {
    if (pixelSize <= 0 || pixelSize > kMaxPixelSize || outlineSize < 0 || outlineSize > kMaxOutlineSize) {
        ENGINE_LOGW(kTag, "font %s: unusable size %d with outline %d", nameForLog.c_str(), pixelSize, outlineSize);
        return false;
    }
    FT_Library lib = library();
    if (!lib) {
        ENGINE_LOGE(kTag, "FreeType could not be initialised");
        return false;
    }
    // Stored before the face is opened, because FT_New_Memory_Face reads from these bytes without
    // copying them.
    _data = std::move(fontData);
    FT_Face face = nullptr;
    if (!_data || _data->empty() ||
        FT_New_Memory_Face(lib, _data->data(), static_cast<FT_Long>(_data->size()), 0, &face) != 0) {
        ENGINE_LOGW(kTag, "font %s: not a readable font file", nameForLog.c_str());
        return false;
    }
    _face = face;
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    // A scalable face takes any size here; one with only embedded bitmaps fails for sizes it does
    // not contain.
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        ENGINE_LOGW(kTag, "font %s: size %d not available", nameForLog.c_str(), pixelSize);
        return false;
    }
    _pixelSize = pixelSize;
    _outlineSize = outlineSize;
    if (outlineSize > 0) {
        FT_Stroker stroker = nullptr;
        if (FT_Stroker_New(lib, &stroker) != 0) {
            ENGINE_LOGW(kTag, "font %s: no stroker for the outline", nameForLog.c_str());
            return false;
        }
        // The radius is in 1/64 pixel, so an outline of 2 is passed as 128 and grows the shape by
        // 2 pixels on each side.
        FT_Stroker_Set(stroker, outlineSize * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
        _stroker = stroker;
    }
    const FT_Size_Metrics& m = face->size->metrics;
    _ascender = static_cast<float>(m.ascender) / 64.0f + static_cast<float>(outlineSize);
    _descender = static_cast<float>(m.descender) / 64.0f - static_cast<float>(outlineSize);
    // The line must hold both the font's own spacing and the full ascender-to-descender span. With
    // ascender 30, descender -8, height 36 and outline 2, the spacing is 40 but the span is 32 +
    // 10 = 42, so the line height is 42.
    _lineHeight = std::ceil(std::max(static_cast<float>(m.height) / 64.0f + 2.0f * static_cast<float>(outlineSize),
                                     _ascender - _descender));
    _hasKerning = FT_HAS_KERNING(face) != 0;
    return true;
}

FontFreeType::~FontFreeType() {
    if (_stroker) FT_Stroker_Done(static_cast<FT_Stroker>(_stroker));
    // The face goes before _data, which is released only after this body has run.
    if (_face) FT_Done_Face(faceOf(_face));
}

bool FontFreeType::hasGlyph(char32_t code) const {
    return FT_Get_Char_Index(faceOf(_face), code) != 0;
}

bool FontFreeType::renderGlyph(char32_t code, GlyphImages* outImages) const {
    if (!hasGlyph(code)) {
        for (const auto& fallback : _fallbacks) {
            // Calls renderOwnGlyph, not renderGlyph, so a fallback's own fallbacks are not
            // searched and two faces naming each other cannot loop.
            if (fallback && fallback->hasGlyph(code)) return fallback->renderOwnGlyph(code, outImages);
        }
    }
    return renderOwnGlyph(code, outImages);
}

bool FontFreeType::renderOwnGlyph(char32_t code, GlyphImages* outImages) const {
    FT_Face face = faceOf(_face);
    // Index 0 stands for a character the face lacks, and loading it gives the font's missing-glyph
    // picture.
    FT_UInt index = FT_Get_Char_Index(face, code);
    // Vector outlines are preferred because they can be stroked; the second attempt admits
    // embedded bitmaps for glyphs that have nothing else.
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0 &&
        FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) {
        return false;
    }
    GlyphImages images;
    // The outline does not widen the advance, so outlined letters keep the spacing of plain ones.
    images.advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
    FT_Glyph glyph = nullptr;
    // Takes a copy of the face's glyph slot, which the next FT_Load_Glyph overwrites. The copy has
    // to be freed on every path from here on.
    if (FT_Get_Glyph(face->glyph, &glyph) != 0) return false;
    FT_BBox box;
    FT_Glyph_Get_CBox(glyph, FT_GLYPH_BBOX_PIXELS, &box);
    if (box.xMax - box.xMin > kMaxGlyphSide || box.yMax - box.yMin > kMaxGlyphSide) {
        ENGINE_LOGW(kTag, "glyph U+%04X: %ld x %ld pixels, larger than a font page; left out",
                    static_cast<unsigned>(code), static_cast<long>(box.xMax - box.xMin),
                    static_cast<long>(box.yMax - box.yMin));
        FT_Done_Glyph(glyph);
        return false;
    }
    bool ok = rasterise(glyph, nullptr, &images.fill);
    if (ok && _stroker) {
        ok = rasterise(glyph, static_cast<FT_Stroker>(_stroker), &images.outline);
        if (ok) uniteFillIntoOutline(images.fill, &images.outline);
    }
    FT_Done_Glyph(glyph);
    // outImages is written only on full success, so after a failure the caller's images are
    // unchanged.
    if (!ok) return false;
    *outImages = std::move(images);
    return true;
}

float FontFreeType::getKerning(char32_t left, char32_t right) const {
    // A pair with a character from a fallback gets no kerning, as glyph indices mean nothing
    // across faces.
    if (!_hasKerning || !hasGlyph(left) || !hasGlyph(right)) return 0.0f;
    FT_Face face = faceOf(_face);
    FT_Vector delta{0, 0};
    if (FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right), FT_KERNING_DEFAULT,
                       &delta) != 0) {
        return 0.0f;
    }
    return static_cast<float>(delta.x) / 64.0f;
}

}  // namespace engine
