/*
 * Breaks text into lines and gives each letter a position inside the content box. LineBreaker
 * works first, measuring through the advance and kerning callbacks and placing letters from x = 0
 * on each line. layoutText then derives the box from the lines or the given dimensions and shifts
 * the lines for alignment. The y axis points up, so the first line starts at the top of the box
 * and later ones go down from it.
 */
#include "engine/scene/label/TextLayout.h"

#include <algorithm>

#include "engine/scene/label/Utf8.h"

namespace engine {

namespace {

struct Placed {
    size_t index;
    float penX;
};

struct Line {
    std::vector<Placed> letters;
    float width = 0.0f;     // up to the end of the last non-space letter
    float penX = 0.0f;      // where the next letter goes
    bool hasInk = false;    // holds something other than white space
    char32_t previous = 0;  // for kerning; 0 at the start of a line
};

// Keeps references to its arguments, so it must not outlive the layoutText call. run moves the
// lines out, so an instance serves once.
class LineBreaker {
public:
    LineBreaker(const std::u32string& text, const TextLayoutParams& params, const TextAdvanceFunction& advance,
                const TextKerningFunction& kerning)
        : _text(text), _params(params), _advance(advance), _kerning(kerning) {
        // There is a line from the start, so _lines.back() is valid throughout. A line feed opens
        // another, hence "a\n" gives two lines, the second empty.
        _lines.emplace_back();
    }

    std::vector<Line> run() {
        const size_t n = _text.size();
        size_t i = 0;
        while (i < n) {
            char32_t c = _text[i];
            if (c == U'\n') {
                _lines.emplace_back();
                ++i;
            } else if (utf8::isSpace(c)) {
                placeSpace(i);
                ++i;
            } else if (_params.wrapWidth <= 0.0f) {
                place(i);
                ++i;
            } else {
                size_t end = unitEnd(i);
                placeUnit(i, end);
                i = end;
            }
        }
        return std::move(_lines);
    }

private:
    bool breaksAround(char32_t c) const { return _params.breakWithoutSpace || utf8::isCJK(c); }

    // A unit is what stays together on a line: one CJK character, or a word.
    size_t unitEnd(size_t start) const {
        if (breaksAround(_text[start])) return start + 1;
        // A unit holds at least one character, so run always advances.
        size_t end = start + 1;
        while (end < _text.size()) {
            char32_t c = _text[end];
            if (c == U'\n' || utf8::isSpace(c) || breaksAround(c)) break;
            ++end;
        }
        return end;
    }

    float step(const Line& line, char32_t c) const {
        float kern = line.previous ? _kerning(line.previous, c) : 0.0f;
        return kern + _advance(c) + _params.additionalKerning;
    }

    // Starts from the line's last character, so the kerning between it and the unit counts. It
    // must add up the same terms as place, or wrapping would disagree with the real positions.
    float unitWidth(const Line& line, size_t start, size_t end) const {
        Line probe;
        probe.previous = line.previous;
        float w = 0.0f;
        for (size_t k = start; k < end; ++k) {
            w += step(probe, _text[k]);
            probe.previous = _text[k];
        }
        return w;
    }

    void place(size_t index) {
        Line& line = _lines.back();
        char32_t c = _text[index];
        // Kerning shifts this letter; the additional kerning comes after it, and also after the
        // last one. Two letters of advance 10 with additional kerning 2 stand at 0 and 12, and the
        // line width is 24.
        float kern = line.previous ? _kerning(line.previous, c) : 0.0f;
        line.penX += kern;
        line.letters.push_back({index, line.penX});
        line.penX += _advance(c) + _params.additionalKerning;
        line.previous = c;
        line.hasInk = true;
        line.width = line.penX;
    }

    void placeSpace(size_t index) {
        // Spaces never wrap: those before a word that wraps end the previous line, where they
        // do not count towards its width.
        Line& line = _lines.back();
        char32_t c = _text[index];
        line.letters.push_back({index, line.penX});
        line.penX += _advance(c) + _params.additionalKerning;
        // Only the pen moves; width and hasInk stay as they are. The next letter is kerned against
        // the space.
        line.previous = c;
    }

    void wrap() { _lines.emplace_back(); }

    void placeUnit(size_t start, size_t end) {
        const float limit = _params.wrapWidth;
        Line* line = &_lines.back();
        // With limit 50 and advances of 10, "abc defg" has its pen at 40 after the space; 40 more
        // exceeds 50, so "defg" wraps and the first line keeps width 30. A line holding only
        // spaces does not wrap.
        if (line->hasInk && line->penX + unitWidth(*line, start, end) > limit) {
            wrap();
            line = &_lines.back();
        }
        for (size_t k = start; k < end; ++k) {
            // A unit wider than a whole line is split where it overflows.
            if (line->hasInk && line->penX + step(*line, _text[k]) > limit) {
                wrap();
                // Fetched again because adding a line may reallocate _lines.
                line = &_lines.back();
            }
            place(k);
        }
    }

    const std::u32string& _text;
    const TextLayoutParams& _params;
    const TextAdvanceFunction& _advance;
    const TextKerningFunction& _kerning;
    std::vector<Line> _lines;
};

}  // namespace

TextLayoutResult layoutText(const std::u32string& text, const TextLayoutParams& params,
                            const TextAdvanceFunction& advance, const TextKerningFunction& kerning) {
    TextLayoutResult result;
    if (text.empty()) {
        // Empty text has no lines and so no line height: an unset dimension gives 0.
        result.contentSize = Size(std::max(0.0f, params.dimensions.width), std::max(0.0f, params.dimensions.height));
        return result;
    }
    std::vector<Line> lines = LineBreaker(text, params, advance, kerning).run();

    float widest = 0.0f;
    for (const Line& line : lines) {
        result.lineWidths.push_back(line.width);
        widest = std::max(widest, line.width);
    }
    const float textHeight = params.lineHeight * static_cast<float>(lines.size());
    const float width = params.dimensions.width > 0.0f ? params.dimensions.width : widest;
    const float height = params.dimensions.height > 0.0f ? params.dimensions.height : textHeight;
    result.contentSize = Size(width, height);

    // For height 100 and two lines of 20, top is 100, 70 when centred and 40 at the bottom. Text
    // taller than the box makes the difference negative, so it overflows below, on both sides or
    // above respectively.
    float top = height;
    if (params.vAlignment == TextVAlignment::Center) {
        top -= (height - textHeight) * 0.5f;
    } else if (params.vAlignment == TextVAlignment::Bottom) {
        top -= height - textHeight;
    }
    for (size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        float offset = 0.0f;
        if (params.hAlignment == TextHAlignment::Center) {
            // The line width leaves out trailing spaces, so they do not push the visible text off
            // centre. A line of 60 in a width of 100 moves by 20, or by 40 when right-aligned.
            offset = (width - line.width) * 0.5f;
        } else if (params.hAlignment == TextHAlignment::Right) {
            offset = width - line.width;
        }
        float lineTop = top - params.lineHeight * static_cast<float>(l);
        for (const Placed& p : line.letters) {
            result.letters.push_back({p.index, static_cast<int>(l), p.penX + offset, lineTop});
        }
    }
    return result;
}

}  // namespace engine
