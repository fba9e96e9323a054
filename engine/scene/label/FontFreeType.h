#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

// An 8-bit coverage image of one glyph, row 0 at the top.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;                   // from the pen position to the image's left edge, in pixels
    int top = 0;                    // from the baseline up to the image's top edge, in pixels
    std::vector<uint8_t> coverage;  // width * height

    bool empty() const { return width <= 0 || height <= 0; }
};

struct GlyphImages {
    float advance = 0.0f;
    GlyphBitmap fill;
    // With an outline size: the glyph grown by that many pixels all round (fill included), to be
    // drawn under `fill` in the outline colour.
    GlyphBitmap outline;
};

// One TrueType/OpenType face at one pixel size, rasterised through FreeType. Font sizes are in
// points and a point is a pixel of the glyph atlas; the view scales the result like any sprite.
class FontFreeType : public Ref {
public:
    using FontData = std::shared_ptr<const std::vector<uint8_t>>;

    // Autoreleased; nullptr with one log line when FreeType cannot read the face. `fontData` is
    // the whole font file, shared by every size made from it and kept alive by the face.
    // `nameForLog` names the font in that log line.
    static FontFreeType* createWithData(FontData fontData, int pixelSize, int outlineSize,
                                        const std::string& nameForLog);

    int getPixelSize() const { return _pixelSize; }
    int getOutlineSize() const { return _outlineSize; }
    // Vertical metrics in pixels, grown by the outline on both sides.
    float getAscender() const { return _ascender; }
    float getDescender() const { return _descender; }  // negative: below the baseline
    float getLineHeight() const { return _lineHeight; }

    // Faces asked, in order, for characters this face lacks (same size and outline expected);
    // their pictures sit on this face's baseline.
    void setFallbacks(std::vector<RefPtr<FontFreeType>> fallbacks) { _fallbacks = std::move(fallbacks); }
    const std::vector<RefPtr<FontFreeType>>& getFallbacks() const { return _fallbacks; }

    // Whether this face itself (fallbacks aside) has the character.
    bool hasGlyph(char32_t code) const;
    // From this face, else from the first fallback that has the character, else this face's
    // missing-glyph picture. False only when FreeType fails on the glyph.
    bool renderGlyph(char32_t code, GlyphImages* outImages) const;
    float getKerning(char32_t left, char32_t right) const;

protected:
    FontFreeType() = default;
    ~FontFreeType() override;

private:
    bool renderOwnGlyph(char32_t code, GlyphImages* outImages) const;
    bool init(FontData fontData, int pixelSize, int outlineSize, const std::string& nameForLog);

    FontData _data;            // must outlive the face, which reads from it
    void* _face = nullptr;     // FT_Face
    void* _stroker = nullptr;  // FT_Stroker, with an outline only
    int _pixelSize = 0;
    int _outlineSize = 0;
    float _ascender = 0.0f;
    float _descender = 0.0f;
    float _lineHeight = 0.0f;
    bool _hasKerning = false;
    std::vector<RefPtr<FontFreeType>> _fallbacks;
};

}  // namespace engine
