/*
 * Keeps the letter table and texture pages of one font. With a FreeType font, prepareLetters
 * rasterises each new character, placeBitmap packs its pictures into CPU pages, and getPageTexture
 * later sends the changed rows to the GPU, so letters have to be prepared before getLetter can
 * find them. With a bitmap font, the table and textures are filled once at creation and
 * prepareLetters does nothing. Which of the two applies is decided throughout by whether _font is
 * set.
 */
#include "engine/scene/label/FontAtlas.h"

#include <algorithm>

#include "engine/renderer/Texture2D.h"

namespace engine {

namespace {

constexpr int kMinPageSide = 512;
constexpr int kMaxPageSide = 2048;

// Doubles from 512 until the side is large enough or reaches 2048. Size 200 with outline 0 needs
// (200 + 4) * 4 = 816 and gets 1024; size 512 with outline 64 needs 2576 but stops at 2048.
int pageSideFor(int pixelSize, int outlineSize) {
    // Room for at least four rows of the largest letters.
    int needed = (pixelSize + 2 * outlineSize + 4) * 4;
    int side = kMinPageSide;
    while (side < needed && side < kMaxPageSide) side *= 2;
    return side;
}

}  // namespace

// Defined here because the header only forward-declares Texture2D, whose full type is known in
// this file.
FontAtlas::~FontAtlas() = default;

FontAtlas* FontAtlas::createWithFreeType(FontFreeType* font) {
    if (!font) return nullptr;
    auto* atlas = new FontAtlas();
    atlas->_font = font;
    atlas->_lineHeight = font->getLineHeight();
    atlas->_ascender = font->getAscender();
    atlas->_pageSide = pageSideFor(font->getPixelSize(), font->getOutlineSize());
    atlas->autorelease();
    return atlas;
}

FontAtlas* FontAtlas::createWithBMFont(const BMFontConfiguration& config, std::vector<RefPtr<Texture2D>> pages,
                                       const Vec2& imageOffset) {
    // A character names its page by index into this list, so the list must match the
    // configuration's page files one for one.
    if (pages.size() != config.getPageFiles().size()) return nullptr;
    for (const auto& page : pages) {
        if (!page) return nullptr;
    }
    auto* atlas = new FontAtlas();
    atlas->_bmConfig = std::make_unique<BMFontConfiguration>(config);
    atlas->_textures = std::move(pages);
    atlas->_lineHeight = static_cast<float>(config.getLineHeight());
    atlas->_ascender = static_cast<float>(config.getBase());
    for (const auto& [code, c] : config.getChars()) {
        FontLetter letter;
        letter.advance = static_cast<float>(c.xAdvance);
        // A character without area, such as a space, keeps its advance but its picture stays
        // invalid.
        if (c.width > 0 && c.height > 0) {
            FontLetterPicture& pic = letter.fill;
            pic.valid = true;
            pic.page = c.page;
            pic.offsetX = static_cast<float>(c.xOffset);
            pic.offsetY = static_cast<float>(c.yOffset);
            pic.width = static_cast<float>(c.width);
            pic.height = static_cast<float>(c.height);
            // The offset moves only where the picture is read on the page, not where it is drawn
            // on the line.
            pic.texX = static_cast<float>(c.x) + imageOffset.x;
            pic.texY = static_cast<float>(c.y) + imageOffset.y;
        }
        atlas->_letters[code] = letter;
    }
    atlas->autorelease();
    return atlas;
}

void FontAtlas::prepareLetters(const std::u32string& text) {
    if (!_font) return;
    for (char32_t c : text) {
        // Failed letters are in the table too, so they are not rendered again for every text that
        // uses them.
        if (c == U'\n' || _letters.count(c)) continue;
        addFreeTypeLetter(c);
    }
}

bool FontAtlas::placeBitmap(const GlyphBitmap& bitmap, FontLetterPicture* out) {
    if (bitmap.empty()) return true;  // nothing to draw (white space)
    int x = 0, y = 0;
    int page = static_cast<int>(_pages.size()) - 1;
    // Only the newest page is tried; gaps left on earlier pages are not revisited.
    if (page < 0 || !_pages[static_cast<size_t>(page)]->add(bitmap, &x, &y)) {
        auto fresh = std::make_unique<GlyphAtlasPage>(_pageSide, _pageSide);
        // Added to the fresh page before the page is stored, so a bitmap that is too large leaves
        // no empty page behind.
        if (!fresh->add(bitmap, &x, &y)) return false;  // larger than a page
        _pages.push_back(std::move(fresh));
        // _textures grows in step with _pages, since the page getters check an index against one
        // and use it on the other. The null entry makes getPageTexture create the texture.
        _textures.emplace_back();
        page = static_cast<int>(_pages.size()) - 1;
    }
    out->valid = true;
    out->page = page;
    out->offsetX = static_cast<float>(bitmap.left);
    // FreeType measures top upwards from the baseline, while the offset runs down from the line's
    // top: with ascender 32 and top 20 the picture starts 12 below the line's top.
    out->offsetY = _ascender - static_cast<float>(bitmap.top);
    out->width = static_cast<float>(bitmap.width);
    out->height = static_cast<float>(bitmap.height);
    out->texX = static_cast<float>(x);
    out->texY = static_cast<float>(y);
    return true;
}

bool FontAtlas::addFreeTypeLetter(char32_t code) {
    FontLetter letter;
    GlyphImages images;
    if (_font->renderGlyph(code, &images)) {
        letter.advance = images.advance;
        placeBitmap(images.fill, &letter.fill);
        // Fill and outline are packed separately and may land on different pages, so each picture
        // records its own page.
        if (_font->getOutlineSize() > 0) placeBitmap(images.outline, &letter.outline);
    }
    // Stored even when rendering failed, which marks the character as handled.
    _letters[code] = letter;
    return letter.fill.valid;
}

const FontLetter* FontAtlas::getLetter(char32_t code) const {
    auto it = _letters.find(code);
    // The pointer stays good while other letters are added, because unordered_map does not move
    // its elements when it grows.
    return it == _letters.end() ? nullptr : &it->second;
}

float FontAtlas::getKerning(char32_t left, char32_t right) const {
    if (_font) return _font->getKerning(left, right);
    return _bmConfig ? static_cast<float>(_bmConfig->getKerning(left, right)) : 0.0f;
}

const GlyphAtlasPage* FontAtlas::getCpuPage(int page) const {
    if (page < 0 || page >= static_cast<int>(_pages.size())) return nullptr;
    return _pages[static_cast<size_t>(page)].get();
}

Size FontAtlas::getPageSize(int page) const {
    if (page < 0 || page >= static_cast<int>(_textures.size())) return Size();
    if (_font) {
        const GlyphAtlasPage& cpu = *_pages[static_cast<size_t>(page)];
        return Size(static_cast<float>(cpu.getWidth()), static_cast<float>(cpu.getHeight()));
    }
    return _textures[static_cast<size_t>(page)]->getContentSizeInPixels();
}

Texture2D* FontAtlas::getPageTexture(int page) {
    if (page < 0 || page >= static_cast<int>(_textures.size())) return nullptr;
    RefPtr<Texture2D>& texture = _textures[static_cast<size_t>(page)];
    if (!_font) return texture.get();

    GlyphAtlasPage& cpu = *_pages[static_cast<size_t>(page)];
    if (!texture) {
        auto* fresh = new Texture2D();
        texture = RefPtr<Texture2D>::adopt(fresh);
        if (!fresh->initWithData(cpu.getPixels().data(), cpu.getPixels().size(), PixelFormat::RGBA8888, cpu.getWidth(),
                                 cpu.getHeight(), true)) {
            // Back to null, so the next call tries the upload again from the full page.
            texture = nullptr;
            return nullptr;
        }
        // The whole page has just been uploaded, so earlier changes need no second upload.
        cpu.clearDirty();
    } else if (cpu.isDirty()) {
        const int first = cpu.getDirtyBegin();
        const int rows = cpu.getDirtyEnd() - first;
        // Whole rows are sent, so the source is one contiguous block at 4 bytes per pixel. Dirty
        // rows 40 to 60 on a page 512 wide start at byte 40 * 512 * 4 = 81920 and make 20 rows.
        const size_t offset = static_cast<size_t>(first) * cpu.getWidth() * 4;
        texture->updateWithData(cpu.getPixels().data() + offset, 0, first, cpu.getWidth(), rows);
        cpu.clearDirty();
    }
    return texture.get();
}

}  // namespace engine
