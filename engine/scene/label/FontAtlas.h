#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/scene/label/BMFontConfiguration.h"
#include "engine/scene/label/FontFreeType.h"
#include "engine/scene/label/GlyphAtlasPage.h"

namespace engine {

class Texture2D;

// Where one picture of a letter is and where it goes. Offsets are from the pen position on the
// line's top edge, y growing downwards, in points; the texture rectangle is in page pixels with
// the origin at the page's top-left.
struct FontLetterPicture {
    bool valid = false;
    int page = 0;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float texX = 0.0f;
    float texY = 0.0f;
};

struct FontLetter {
    float advance = 0.0f;
    FontLetterPicture fill;
    FontLetterPicture outline;  // outlined TrueType fonts only
};

// The letters of one font at one size (and outline), and the textures they live on.
//
// A TrueType atlas rasterises letters on demand into RGBA pages (white, coverage as
// premultiplied alpha) and uploads the changed rows the next time a page texture is asked
// for; a letter once placed never moves, so laid-out labels stay valid while others add
// letters. A bitmap-font atlas holds the .fnt's characters on its page pictures.
class FontAtlas : public Ref {
public:
    // Autoreleased; nullptr only for a null font.
    static FontAtlas* createWithFreeType(FontFreeType* font);
    // Autoreleased; `pages` by page id, each non-null. `imageOffset` shifts every character
    // rectangle on its page (pixels). nullptr when a page is missing.
    static FontAtlas* createWithBMFont(const BMFontConfiguration& config, std::vector<RefPtr<Texture2D>> pages,
                                       const Vec2& imageOffset);

    bool isBitmapFont() const { return !_font; }
    FontFreeType* getFont() const { return _font.get(); }
    const BMFontConfiguration* getBMFontConfiguration() const { return _bmConfig.get(); }

    // Makes sure every letter of `text` is known (TrueType: rasterised). Letters the font
    // cannot render keep no picture and no advance.
    void prepareLetters(const std::u32string& text);
    // nullptr for a letter not prepared or not in a bitmap font.
    const FontLetter* getLetter(char32_t code) const;
    float getKerning(char32_t left, char32_t right) const;

    float getLineHeight() const { return _lineHeight; }
    // Distance from a line's top to its baseline.
    float getAscender() const { return _ascender; }

    int getPageCount() const { return static_cast<int>(_textures.size()); }
    // Pixel size of a page (no GL needed); zero for a page that does not exist.
    Size getPageSize(int page) const;
    // The page's texture, with letters added since the last call uploaded. Main (GL) thread.
    Texture2D* getPageTexture(int page);
    const GlyphAtlasPage* getCpuPage(int page) const;

protected:
    FontAtlas() = default;
    ~FontAtlas() override;

private:
    bool addFreeTypeLetter(char32_t code);
    bool placeBitmap(const GlyphBitmap& bitmap, FontLetterPicture* out);

    RefPtr<FontFreeType> _font;
    std::unique_ptr<BMFontConfiguration> _bmConfig;
    std::unordered_map<char32_t, FontLetter> _letters;
    std::vector<std::unique_ptr<GlyphAtlasPage>> _pages;  // TrueType only
    std::vector<RefPtr<Texture2D>> _textures;             // one per page; null until uploaded
    int _pageSide = 512;
    float _lineHeight = 0.0f;
    float _ascender = 0.0f;
};

}  // namespace engine
