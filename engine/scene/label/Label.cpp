/*
 * Turns a decoded string and a glyph atlas into coloured, textured quads for the renderer. The
 * font setters and the factories obtain an atlas from FontAtlasCache and pass it through
 * applyAtlas, which also lays the text out; setters that affect placement store their value and
 * call relayout. relayout refreshes _layout and the content size and marks the quads stale, while
 * colour and shadow changes only mark them stale. draw then rebuilds the quads if needed and
 * submits one batch after another. _layout refers to _codes by index, so relayout must follow a
 * change of _codes.
 */
#include "engine/scene/label/Label.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/label/FontAtlas.h"
#include "engine/scene/label/FontAtlasCache.h"
#include "engine/scene/label/SystemFont.h"
#include "engine/scene/label/Utf8.h"

namespace engine {

namespace {

// Compares with lower-case extensions including the dot, so the result depends on the form
// getFileExtension returns.
bool looksLikeFontFile(const std::string& name) {
    std::string ext = FileUtils::getFileExtension(name);
    return ext == ".ttf" || ext == ".otf" || ext == ".ttc";
}

// A colour as drawn: tinted by the node's displayed colour and opacity, premultiplied.
Color4B vertexColor(const Color4B& c, const Color3B& tint, uint8_t opacity) {
    // Integer maths, rounding down at each division. White text with alpha 128 at opacity 128
    // gives a = 128 * 128 / 255 = 64; a channel of 255 under a tint of 128 then becomes 128, and
    // 128 * 64 / 255 = 32 once premultiplied.
    const unsigned a = static_cast<unsigned>(c.a) * opacity / 255u;
    auto channel = [a](uint8_t value, uint8_t t) {
        return static_cast<uint8_t>(static_cast<unsigned>(value) * t / 255u * a / 255u);
    };
    return Color4B(channel(c.r, tint.r), channel(c.g, tint.g), channel(c.b, tint.b), static_cast<uint8_t>(a));
}

}  // namespace

// Defined here, where FontAtlas is a complete type: the header only forward-declares it but holds
// a RefPtr to it.
Label::Label() = default;
Label::~Label() = default;

bool Label::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

Label* Label::create() {
    return createWithSystemFont("", "", kDefaultFontSize);
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* label = new Label();
    label->init();
    label->_systemFontName = fontName;
    label->_systemFontSize = fontSize;
    label->_dimensions = dimensions;
    label->_hAlignment = hAlignment;
    label->_vAlignment = vAlignment;
    // Text, dimensions and alignment are stored before the font is applied, because applyAtlas
    // lays the text out from them at once. The other factories keep the same order.
    label->_text = text;
    label->_codes = utf8::decode(text);
    if (!label->applyAtlas(label->systemFontAtlas(fontName, fontSize, 0), Kind::SystemFont)) {
        // Drops the reference that came with new, which destroys the half-built label; on success
        // autorelease takes charge of that reference instead.
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* label = new Label();
    label->init();
    label->_dimensions = dimensions;
    label->_hAlignment = hAlignment;
    label->_vAlignment = vAlignment;
    label->_text = text;
    label->_codes = utf8::decode(text);
    if (!label->setTTFConfig(TTFConfig(fontFile, fontSize))) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

Label* Label::createWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment hAlignment,
                            float maxLineWidth) {
    auto* label = new Label();
    label->init();
    label->_hAlignment = hAlignment;
    // Clamped as in setMaxLineWidth. The dimensions stay zero here, so this is the width the text
    // wraps at.
    label->_maxLineWidth = std::max(0.0f, maxLineWidth);
    label->_text = text;
    label->_codes = utf8::decode(text);
    if (!label->setTTFConfig(config)) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlignment,
                               float maxLineWidth, const Vec2& imageOffset) {
    auto* label = new Label();
    label->init();
    label->_hAlignment = hAlignment;
    label->_maxLineWidth = std::max(0.0f, maxLineWidth);
    label->_text = text;
    label->_codes = utf8::decode(text);
    if (!label->setBMFontFilePath(fntFile, imageOffset)) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

// --- font ---------------------------------------------------------------------------------------

bool Label::applyAtlas(FontAtlas* atlas, Kind kind) {
    // Returns before any member changes. The font setters rely on this: they record their new
    // settings only after success, so a failed load leaves atlas, layout and settings in
    // agreement.
    if (!atlas) return false;
    _atlas = atlas;
    _kind = kind;
    relayout();
    return true;
}

// Falls back to the system font path when the name is empty, has no font extension or names no
// existing file. A mistyped file name therefore shows the system font rather than failing.
FontAtlas* Label::systemFontAtlas(const std::string& fontName, float fontSize, int outlineSize) const {
    std::string file = getSystemFontPath();
    if (!fontName.empty() && looksLikeFontFile(fontName) && FileUtils::getInstance()->isFileExist(fontName)) {
        file = fontName;
    }
    return FontAtlasCache::getFontAtlasTTF(TTFConfig(file, fontSize, outlineSize));
}

bool Label::setTTFConfig(const TTFConfig& config) {
    if (!applyAtlas(FontAtlasCache::getFontAtlasTTF(config), Kind::TrueType)) return false;
    _ttfConfig = config;
    // Stored after applyAtlas has already laid the text out, which is harmless: relayout does not
    // read the outline size, only rebuildQuads does, at the next draw.
    _outlineSize = std::max(0, config.outlineSize);
    return true;
}

bool Label::setBMFontFilePath(const std::string& fntFile, const Vec2& imageOffset) {
    if (!applyAtlas(FontAtlasCache::getFontAtlasFNT(fntFile, imageOffset), Kind::BitmapFont)) {
        return false;
    }
    _bmFontPath = fntFile;
    _bmImageOffset = imageOffset;
    // Bitmap fonts take no outline. Without the reset, a later setSystemFontName would ask for an
    // atlas with the old outline thickness.
    _outlineSize = 0;
    return true;
}

bool Label::setSystemFontName(const std::string& fontName) {
    // Passes the current outline size, so an outlined TrueType label keeps its outline when it
    // moves to the system font. The size comes from _systemFontSize, not from the TrueType
    // configuration.
    if (!applyAtlas(systemFontAtlas(fontName, _systemFontSize, _outlineSize), Kind::SystemFont)) {
        return false;
    }
    _systemFontName = fontName;
    return true;
}

bool Label::setSystemFontSize(float fontSize) {
    if (!applyAtlas(systemFontAtlas(_systemFontName, fontSize, _outlineSize), Kind::SystemFont)) {
        return false;
    }
    _systemFontSize = fontSize;
    return true;
}

// Fetches the current font again with another outline thickness, since the thickness is part of
// the TTFConfig the atlas is looked up by. Returns false for bitmap fonts; on failure _outlineSize
// keeps its old value.
bool Label::reloadTrueType(int outlineSize) {
    if (_kind == Kind::TrueType) {
        // Works on a copy, so _ttfConfig still describes the atlas in use if the new one cannot be
        // loaded.
        TTFConfig config = _ttfConfig;
        config.outlineSize = outlineSize;
        return setTTFConfig(config);
    }
    if (_kind == Kind::SystemFont) {
        if (!applyAtlas(systemFontAtlas(_systemFontName, _systemFontSize, outlineSize), Kind::SystemFont)) {
            return false;
        }
        _outlineSize = outlineSize;
        return true;
    }
    return false;
}

// --- text and effects ---------------------------------------------------------------------------

void Label::setString(const std::string& text) {
    if (text == _text) return;
    _text = text;
    _codes = utf8::decode(text);
    relayout();
}

void Label::setTextColor(const Color4B& color) {
    if (color == _textColor) return;
    _textColor = color;
    // Colours are baked into the vertices but do not move letters, so no new layout is needed.
    _quadsDirty = true;
}

bool Label::enableOutline(const Color4B& color, int outlineSize) {
    if (_kind == Kind::BitmapFont) return false;
    // With outlineSize -1, a label without an outline gets 1 and a label with an outline of 3
    // stays at 3.
    int size = outlineSize > 0 ? outlineSize : std::max(1, _outlineSize);
    // The atlas is replaced only when the thickness changes; a new colour alone just rebuilds the
    // vertices. The colour is stored after this check, so a failure leaves it alone too.
    if (size != _outlineSize && !reloadTrueType(size)) return false;
    _outlineColor = color;
    _quadsDirty = true;
    return true;
}

// Reuses pictures already in the atlas, so it needs no font reload and works for bitmap fonts as
// well. The content size does not grow by the offset.
void Label::enableShadow(const Color4B& color, const Size& offset, int /*blurRadius*/) {
    _shadowEnabled = true;
    _shadowColor = color;
    _shadowOffset = offset;
    _quadsDirty = true;
}

void Label::disableEffect() {
    _shadowEnabled = false;
    if (_outlineSize > 0) reloadTrueType(0);
    _quadsDirty = true;
}

// --- layout -------------------------------------------------------------------------------------

void Label::setDimensions(float width, float height) {
    // Negative values become 0, meaning unset, before the comparison, so passing -5 for a side
    // that is already unset causes no layout.
    Size dims(std::max(0.0f, width), std::max(0.0f, height));
    if (dims == _dimensions) return;
    _dimensions = dims;
    relayout();
}

void Label::setMaxLineWidth(float width) {
    width = std::max(0.0f, width);
    if (width == _maxLineWidth) return;
    _maxLineWidth = width;
    relayout();
}

void Label::setAlignment(TextHAlignment hAlignment) {
    setAlignment(hAlignment, _vAlignment);
}

// Alignment is worked into the letter positions, so changing it takes a full layout. Setting both
// axes here costs one layout instead of two.
void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (hAlignment == _hAlignment && vAlignment == _vAlignment) return;
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
    relayout();
}

void Label::setHorizontalAlignment(TextHAlignment hAlignment) {
    setAlignment(hAlignment, _vAlignment);
}

void Label::setVerticalAlignment(TextVAlignment vAlignment) {
    setAlignment(_hAlignment, vAlignment);
}

void Label::setLineBreakWithoutSpace(bool breakWithoutSpace) {
    if (breakWithoutSpace == _breakWithoutSpace) return;
    _breakWithoutSpace = breakWithoutSpace;
    relayout();
}

void Label::setAdditionalKerning(float space) {
    if (space == _additionalKerning) return;
    _additionalKerning = space;
    relayout();
}

void Label::setLineHeight(float height) {
    // Clamped so that a negative height also means the font's own. The value belongs to the label
    // and survives a change of font.
    height = std::max(0.0f, height);
    if (height == _customLineHeight) return;
    _customLineHeight = height;
    relayout();
}

float Label::getLineHeight() const {
    if (_customLineHeight > 0.0f) return _customLineHeight;
    return _atlas ? _atlas->getLineHeight() : 0.0f;
}

void Label::setBlendFunc(const BlendFunc& blendFunc) {
    // Read directly in draw and not stored in the vertices, so nothing has to be marked dirty.
    _blendFunc = blendFunc;
}

// Recomputes letter positions and content size from the current settings. Vertices are left to the
// next draw, so several changes in one frame cause several layouts but a single rebuild.
void Label::relayout() {
    _quadsDirty = true;
    if (!_atlas) {
        _layout = TextLayoutResult();
        setContentSize(_dimensions);
        return;
    }
    // Must come before layoutText, whose callbacks look the letters up in the atlas.
    _atlas->prepareLetters(_codes);
    TextLayoutParams params;
    // A dimension width wins over the maximum line width: with width 200 and maximum 100 lines
    // wrap at 200, with width 0 at 100. Both 0 means no wrapping.
    params.wrapWidth = _dimensions.width > 0.0f ? _dimensions.width : _maxLineWidth;
    params.lineHeight = getLineHeight();
    params.additionalKerning = _additionalKerning;
    params.breakWithoutSpace = _breakWithoutSpace;
    params.hAlignment = _hAlignment;
    params.vAlignment = _vAlignment;
    params.dimensions = _dimensions;
    FontAtlas* atlas = _atlas.get();
    _layout = layoutText(
        _codes, params,
        [atlas](char32_t c) {
            const FontLetter* letter = atlas->getLetter(c);
            // A character the atlas has no letter for takes no advance; rebuildQuads skips it when
            // drawing.
            return letter ? letter->advance : 0.0f;
        },
        [atlas](char32_t a, char32_t b) { return atlas->getKerning(a, b); });
    setContentSize(_layout.contentSize);
}

// --- drawing ------------------------------------------------------------------------------------

void Label::updateColor() {
    // The displayed colour and opacity are multiplied into the vertices, so a change in either
    // makes them stale.
    _quadsDirty = true;
}

// Emits the quads layer by layer and, within a layer, page by page. Layers form the outer loop so
// that a shadow or outline never covers text, even when the letters lie on different pages.
void Label::rebuildQuads() {
    _quadsDirty = false;
    _quads.clear();
    _batches.clear();
    if (!_atlas) return;

    struct Layer {
        bool outlinePicture;
        Vec2 offset;
        Color4B color;
    };
    const bool outlined = _outlineSize > 0 && !_atlas->isBitmapFont();
    std::vector<Layer> layers;
    if (_shadowEnabled) {
        // An outlined label casts its shadow from the outline picture alone, which gives one
        // shadow layer rather than two overlapping ones.
        layers.push_back({outlined, Vec2(_shadowOffset.width, _shadowOffset.height),
                          vertexColor(_shadowColor, _displayedColor, _displayedOpacity)});
    }
    if (outlined) {
        layers.push_back({true, Vec2(), vertexColor(_outlineColor, _displayedColor, _displayedOpacity)});
    }
    layers.push_back({false, Vec2(), vertexColor(_textColor, _displayedColor, _displayedOpacity)});

    const int pages = _atlas->getPageCount();
    for (const Layer& layer : layers) {
        for (int page = 0; page < pages; ++page) {
            const Size pageSize = _atlas->getPageSize(page);
            // Also keeps the texture coordinates below from dividing by zero.
            if (pageSize.isEmpty()) continue;
            const size_t first = _quads.size();
            for (const TextLayoutLetter& placed : _layout.letters) {
                const FontLetter* letter = _atlas->getLetter(_codes[placed.index]);
                if (!letter) continue;
                const FontLetterPicture& pic = layer.outlinePicture ? letter->outline : letter->fill;
                // A letter whose picture lies on another page is picked up when the loop reaches
                // that page.
                if (!pic.valid || pic.page != page) continue;
                const float x0 = placed.penX + pic.offsetX + layer.offset.x;
                // Node y grows upwards, so the offset is subtracted to find the top edge: lineTop
                // 40, offsetY 3 and height 10 span y from 37 down to 27. Texture rows run the
                // other way, hence v0 goes with y1. On a page 256 wide, texX 32 and width 16 give
                // u from 0.125 to 0.1875.
                const float y1 = placed.lineTop - pic.offsetY + layer.offset.y;
                const float x1 = x0 + pic.width;
                const float y0 = y1 - pic.height;
                const float u0 = pic.texX / pageSize.width;
                const float v0 = pic.texY / pageSize.height;
                const float u1 = (pic.texX + pic.width) / pageSize.width;
                const float v1 = (pic.texY + pic.height) / pageSize.height;
                V3F_C4B_T2F_Quad q;
                q.tl = {Vec3(x0, y1, 0), layer.color, Tex2F(u0, v0)};
                q.bl = {Vec3(x0, y0, 0), layer.color, Tex2F(u0, v1)};
                q.tr = {Vec3(x1, y1, 0), layer.color, Tex2F(u1, v0)};
                q.br = {Vec3(x1, y0, 0), layer.color, Tex2F(u1, v1)};
                _quads.push_back(q);
            }
            const int count = static_cast<int>(_quads.size() - first);
            if (count == 0) continue;
            // Quads are appended in order and empty passes add no batch, so the last batch ends
            // exactly where this run starts and can simply grow. With one page, shadow, outline
            // and text merge into one batch; with two pages, outline and text can take four.
            if (!_batches.empty() && _batches.back().page == page) {
                _batches.back().count += count;  // quads of one page stay one command
            } else {
                Batch batch;
                batch.page = page;
                // An index rather than a pointer, because _quads may reallocate while it grows.
                batch.first = first;
                batch.count = count;
                _batches.push_back(std::move(batch));
            }
        }
    }
}

void Label::draw(Renderer* renderer, const Mat4& transform, uint32_t /*flags*/) {
    // With no letters the rebuild is put off too, and the dirty flag stays set until there is
    // something to draw.
    if (!_atlas || _layout.letters.empty()) return;
    if (_quadsDirty) rebuildQuads();
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgramName(GLProgramCache::kPositionTextureColorWorld);
    for (const Batch& batch : _batches) {
        Texture2D* texture = _atlas->getPageTexture(batch.page);
        if (!texture) continue;
        // Points into _quads, whose contents change only in rebuildQuads.
        renderer->addQuads(_globalZOrder, texture->getName(), state, _blendFunc, _quads.data() + batch.first,
                           batch.count, transform);
    }
}

}  // namespace engine
