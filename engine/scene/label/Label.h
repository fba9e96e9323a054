#pragma once

#include <string>
#include <vector>

#include "engine/base/BlendFunc.h"
#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/TrianglesCommand.h"
#include "engine/renderer/Types.h"
#include "engine/scene/Node.h"
#include "engine/scene/label/TTFConfig.h"
#include "engine/scene/label/TextAlignment.h"
#include "engine/scene/label/TextLayout.h"

namespace engine {

class FontAtlas;

// A text node: UTF-8 text drawn from a glyph atlas, as TrueType (FreeType), system font (a
// TrueType face from getSystemFontPath(), CJK capable) or AngelCode bitmap font.
//
// The content size is the laid-out text (see TextLayout for line breaking) or the dimensions
// when set; alignment places the lines inside it. The anchor point is (0.5, 0.5). Letters are
// drawn as one quad list per atlas page in the order shadow, outline, text, with colours
// premultiplied into the vertices, so a label is normally one draw call and labels of one
// font batch together. Node colour and opacity tint everything; the text colour tints the
// letters only.
//
// Changing the font, text or layout settings lays the text out at once (the content size is
// right immediately); vertices are rebuilt at the next draw.
class Label : public Node {
public:
    enum class Kind { SystemFont, TrueType, BitmapFont };

    static constexpr float kDefaultFontSize = 12.0f;

    // All factories return autoreleased labels; those naming a font return nullptr (with one
    // log line) when it cannot be loaded.
    // An empty label on the system font at the default size.
    static Label* create();
    // `fontName` may be a TrueType file; anything else selects the system font file.
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size::zero(),
                                       TextHAlignment hAlignment = TextHAlignment::Left,
                                       TextVAlignment vAlignment = TextVAlignment::Top);
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::zero(), TextHAlignment hAlignment = TextHAlignment::Left,
                                TextVAlignment vAlignment = TextVAlignment::Top);
    static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                                TextHAlignment hAlignment = TextHAlignment::Left, float maxLineWidth = 0.0f);
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment hAlignment = TextHAlignment::Left, float maxLineWidth = 0.0f,
                                   const Vec2& imageOffset = Vec2::zero());

    // --- font --------------------------------------------------------------------------------
    // Each returns false (one log line) and leaves the label as it was when the font cannot be
    // loaded.
    bool setTTFConfig(const TTFConfig& config);
    const TTFConfig& getTTFConfig() const { return _ttfConfig; }
    bool setBMFontFilePath(const std::string& fntFile, const Vec2& imageOffset = Vec2::zero());
    const std::string& getBMFontFilePath() const { return _bmFontPath; }
    // Both switch the label to the system font (keeping its outline).
    bool setSystemFontName(const std::string& fontName);
    const std::string& getSystemFontName() const { return _systemFontName; }
    bool setSystemFontSize(float fontSize);
    float getSystemFontSize() const { return _systemFontSize; }
    Kind getKind() const { return _kind; }
    FontAtlas* getFontAtlas() const { return _atlas.get(); }

    // --- text --------------------------------------------------------------------------------
    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    int getStringLength() const { return static_cast<int>(_codes.size()); }
    int getStringNumLines() const { return _layout.lineCount(); }

    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }

    // --- effects (TrueType and system font) ---------------------------------------------------
    // An outline `outlineSize` points thick (a size ≤ 0 keeps the current one, or 1 if none);
    // false when the outlined font cannot be made or the label uses a bitmap font.
    bool enableOutline(const Color4B& color, int outlineSize = -1);
    // A copy of the letters (with their outline) under them, moved by `offset`; blur is not
    // supported and ignored.
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 255), const Size& offset = Size(2.0f, -2.0f),
                      int blurRadius = 0);
    // Removes outline and shadow.
    void disableEffect();
    bool isShadowEnabled() const { return _shadowEnabled; }
    const Color4B& getShadowColor() const { return _shadowColor; }
    const Size& getShadowOffset() const { return _shadowOffset; }
    // TrueType and system-font labels alike (getTTFConfig().outlineSize for TrueType ones).
    int getOutlineSize() const { return _outlineSize; }
    const Color4B& getOutlineColor() const { return _outlineColor; }

    // --- layout ------------------------------------------------------------------------------
    // A zero width lets lines run (breaking only at line feeds, or at the maximum line width);
    // a zero height follows the lines.
    void setDimensions(float width, float height);
    Size getDimensions() const { return _dimensions; }
    void setWidth(float width) { setDimensions(width, _dimensions.height); }
    void setHeight(float height) { setDimensions(_dimensions.width, height); }
    // Wrap width when no dimension width is set; 0 for none.
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return _maxLineWidth; }
    void setAlignment(TextHAlignment hAlignment);
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setHorizontalAlignment(TextHAlignment hAlignment);
    void setVerticalAlignment(TextVAlignment vAlignment);
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }
    // Break anywhere, not only between words (CJK text always breaks anywhere).
    void setLineBreakWithoutSpace(bool breakWithoutSpace);
    bool isLineBreakWithoutSpace() const { return _breakWithoutSpace; }
    void setAdditionalKerning(float space);
    float getAdditionalKerning() const { return _additionalKerning; }
    // A line height of the label's own; 0 goes back to the font's.
    void setLineHeight(float height);
    float getLineHeight() const;

    void setBlendFunc(const BlendFunc& blendFunc);
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    // The laid-out letters (line feeds excluded), for inspection.
    const TextLayoutResult& getLayout() const { return _layout; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    Label();
    ~Label() override;
    bool init() override;
    void updateColor() override;

private:
    bool applyAtlas(FontAtlas* atlas, Kind kind);
    FontAtlas* systemFontAtlas(const std::string& fontName, float fontSize, int outlineSize) const;
    bool reloadTrueType(int outlineSize);
    void relayout();
    void rebuildQuads();

    struct Batch {
        int page = 0;
        size_t first = 0;
        int count = 0;
    };

    Kind _kind = Kind::SystemFont;
    RefPtr<FontAtlas> _atlas;
    TTFConfig _ttfConfig;
    std::string _bmFontPath;
    Vec2 _bmImageOffset;
    std::string _systemFontName;
    float _systemFontSize = kDefaultFontSize;

    std::string _text;
    std::u32string _codes;
    TextLayoutResult _layout;

    Color4B _textColor{255, 255, 255, 255};
    int _outlineSize = 0;
    Color4B _outlineColor{0, 0, 0, 255};
    bool _shadowEnabled = false;
    Color4B _shadowColor{0, 0, 0, 255};
    Size _shadowOffset{2.0f, -2.0f};

    Size _dimensions;
    float _maxLineWidth = 0.0f;
    TextHAlignment _hAlignment = TextHAlignment::Left;
    TextVAlignment _vAlignment = TextVAlignment::Top;
    bool _breakWithoutSpace = false;
    float _additionalKerning = 0.0f;
    float _customLineHeight = 0.0f;

    BlendFunc _blendFunc = BlendFunc::alphaPremultiplied();
    std::vector<V3F_C4B_T2F_Quad> _quads;
    std::vector<Batch> _batches;
    bool _quadsDirty = true;
};

}  // namespace engine
