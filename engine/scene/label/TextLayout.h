#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Size.h"
#include "engine/scene/label/TextAlignment.h"

namespace engine {

// Line breaking and alignment of a decoded string, independent of how glyphs are drawn.
//
// Lines break at line feeds and, with a wrap width, greedily: between words at white space,
// and between any two characters of CJK text (or of any text with `breakWithoutSpace`). A word
// wider than the wrap width on its own is split between characters. White space never wraps:
// spaces before a word that moves to the next line stay at the end of the previous one and do
// not count towards its width.
struct TextLayoutParams {
    float wrapWidth = 0.0f;  // 0: lines break only at line feeds
    float lineHeight = 0.0f;
    float additionalKerning = 0.0f;
    bool breakWithoutSpace = false;
    TextHAlignment hAlignment = TextHAlignment::Left;
    TextVAlignment vAlignment = TextVAlignment::Top;
    // A zero component follows the text (the widest line, the height of all lines).
    Size dimensions;
};

struct TextLayoutLetter {
    size_t index = 0;  // position in the laid-out string
    int line = 0;
    float penX = 0.0f;     // pen position in the label, alignment applied
    float lineTop = 0.0f;  // top of the letter's line in the label (y grows upwards)
};

struct TextLayoutResult {
    std::vector<TextLayoutLetter> letters;  // visible and space letters, line feeds excluded
    std::vector<float> lineWidths;
    Size contentSize;
    int lineCount() const { return static_cast<int>(lineWidths.size()); }
};

using TextAdvanceFunction = std::function<float(char32_t)>;
using TextKerningFunction = std::function<float(char32_t left, char32_t right)>;

TextLayoutResult layoutText(const std::u32string& text, const TextLayoutParams& params,
                            const TextAdvanceFunction& advance, const TextKerningFunction& kerning);

}  // namespace engine
