#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// One character of a bitmap font: its rectangle on a page picture (pixels, top-left origin),
// where to draw it relative to the pen and the line's top, and how far the pen moves.
struct BMFontChar {
    char32_t id = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int xOffset = 0, yOffset = 0, xAdvance = 0;
    int page = 0;
};

// The contents of an AngelCode bitmap-font description in its text form ("info", "common",
// "page", "chars", "char", "kernings", "kerning" lines of key=value pairs).
class BMFontConfiguration {
public:
    // Parses the text; on failure returns false, fills `outError` (when given) with the reason
    // and leaves `out` unspecified. A file is usable when it has a "common" line with a positive
    // line height, every page it announces has a picture file, and every character lies on a
    // declared page with a non-negative size.
    static bool parse(std::string_view text, BMFontConfiguration* out, std::string* outError);

    int getLineHeight() const { return _lineHeight; }
    int getBase() const { return _base; }
    int getScaleW() const { return _scaleW; }
    int getScaleH() const { return _scaleH; }
    int getFontSize() const { return _fontSize; }
    const std::string& getFace() const { return _face; }
    // Picture file names by page id, as written (relative to the .fnt file).
    const std::vector<std::string>& getPageFiles() const { return _pageFiles; }
    const std::unordered_map<char32_t, BMFontChar>& getChars() const { return _chars; }
    const BMFontChar* findChar(char32_t id) const;
    int getKerning(char32_t first, char32_t second) const;

private:
    int _lineHeight = 0;
    int _base = 0;
    int _scaleW = 0;
    int _scaleH = 0;
    int _fontSize = 0;
    std::string _face;
    std::vector<std::string> _pageFiles;
    std::unordered_map<char32_t, BMFontChar> _chars;
    std::unordered_map<uint64_t, int> _kernings;
};

}  // namespace engine
