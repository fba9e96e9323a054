#include <gtest/gtest.h>

#include "engine/scene/label/TextLayout.h"
#include "engine/scene/label/Utf8.h"

namespace engine {
namespace {

// Every character is 10 wide, spaces 5, ideographs 20; no kerning unless a test adds it.
float advance(char32_t c) {
    if (utf8::isSpace(c)) return 5.0f;
    if (utf8::isCJK(c)) return 20.0f;
    return 10.0f;
}
float noKerning(char32_t, char32_t) {
    return 0.0f;
}

TextLayoutResult layout(const std::string& text, float wrap, Size dims = Size(),
                        TextHAlignment h = TextHAlignment::Left, TextVAlignment v = TextVAlignment::Top) {
    TextLayoutParams p;
    p.wrapWidth = wrap;
    p.lineHeight = 30.0f;
    p.dimensions = dims;
    p.hAlignment = h;
    p.vAlignment = v;
    return layoutText(utf8::decode(text), p, advance, noKerning);
}

// The text of each line, rebuilt from the placed letters.
std::vector<std::string> lines(const std::string& text, const TextLayoutResult& r) {
    std::u32string decoded = utf8::decode(text);
    std::vector<std::u32string> out(static_cast<size_t>(r.lineCount()));
    for (const TextLayoutLetter& l : r.letters) out[static_cast<size_t>(l.line)] += decoded[l.index];
    std::vector<std::string> result;
    for (auto& s : out) result.push_back(utf8::encode(s));
    return result;
}

struct BreakCase {
    const char* text;
    float wrap;
    std::vector<std::string> expected;
    std::vector<float> widths;
};

TEST(TextLayout, BreaksLines) {
    const BreakCase cases[] = {
        {"abc", 0, {"abc"}, {30}},
        {"ab\ncd\n", 0, {"ab", "cd", ""}, {20, 20, 0}},
        {"\n", 0, {"", ""}, {0, 0}},
        // Word wrap: the space before the wrapped word stays behind and does not count.
        {"ab cd ef", 50, {"ab cd ", "ef"}, {45, 20}},
        {"ab cd ef", 45, {"ab cd ", "ef"}, {45, 20}},
        {"ab cd ef", 44, {"ab ", "cd ", "ef"}, {20, 20, 20}},
        // A word wider than the line is split where it overflows.
        {"abcdefg", 30, {"abc", "def", "g"}, {30, 30, 10}},
        // CJK breaks between any two characters, also next to Latin words.
        {"你好世界", 45, {"你好", "世界"}, {40, 40}},
        {"ab你好", 45, {"ab你", "好"}, {40, 20}},
        // Explicit breaks still apply when wrapping.
        {"ab\ncd ef", 100, {"ab", "cd ef"}, {20, 45}},
        // Leading spaces after a line feed are kept.
        {"a\n  b", 100, {"a", "  b"}, {10, 20}},
    };
    for (const BreakCase& c : cases) {
        SCOPED_TRACE(c.text);
        TextLayoutResult r = layout(c.text, c.wrap);
        EXPECT_EQ(lines(c.text, r), c.expected);
        EXPECT_EQ(r.lineWidths, c.widths);
        EXPECT_FLOAT_EQ(r.contentSize.height, 30.0f * static_cast<float>(c.expected.size()));
    }
}

TEST(TextLayout, EmptyTextHasNoLinesAndKeepsDimensions) {
    TextLayoutResult r = layout("", 0);
    EXPECT_EQ(r.lineCount(), 0);
    EXPECT_EQ(r.contentSize, Size(0, 0));
    EXPECT_EQ(layout("", 0, Size(80, 40)).contentSize, Size(80, 40));
}

TEST(TextLayout, WithoutSpaceBreaksLatinAnywhere) {
    TextLayoutParams p;
    p.wrapWidth = 25;
    p.lineHeight = 10;
    p.breakWithoutSpace = true;
    TextLayoutResult r = layoutText(U"abcde", p, advance, noKerning);
    EXPECT_EQ(r.lineCount(), 3);
}

TEST(TextLayout, KerningAndExtraSpacingMoveThePen) {
    TextLayoutParams p;
    p.lineHeight = 10;
    p.additionalKerning = 1;
    auto kern = [](char32_t a, char32_t b) { return a == U'A' && b == U'V' ? -3.0f : 0.0f; };
    TextLayoutResult r = layoutText(U"AVA", p, advance, kern);
    ASSERT_EQ(r.letters.size(), 3u);
    EXPECT_FLOAT_EQ(r.letters[1].penX, 11 - 3);
    EXPECT_FLOAT_EQ(r.letters[2].penX, 8 + 11);
    EXPECT_FLOAT_EQ(r.lineWidths[0], 30);
}

struct AlignCase {
    TextHAlignment h;
    TextVAlignment v;
    float firstPenX;   // line "ab" (20 wide) in a box 100 wide
    float secondPenX;  // line "abcd" (40 wide)
    float firstTop;    // two lines of 30 in a box 100 high
};

TEST(TextLayout, AlignsLinesInsideDimensions) {
    const AlignCase cases[] = {
        {TextHAlignment::Left, TextVAlignment::Top, 0, 0, 100},
        {TextHAlignment::Center, TextVAlignment::Center, 40, 30, 80},
        {TextHAlignment::Right, TextVAlignment::Bottom, 80, 60, 60},
    };
    for (const AlignCase& c : cases) {
        TextLayoutResult r = layout("ab\nabcd", 0, Size(100, 100), c.h, c.v);
        SCOPED_TRACE(static_cast<int>(c.h));
        EXPECT_EQ(r.contentSize, Size(100, 100));
        ASSERT_EQ(r.letters.size(), 6u);
        EXPECT_FLOAT_EQ(r.letters[0].penX, c.firstPenX);
        EXPECT_FLOAT_EQ(r.letters[2].penX, c.secondPenX);
        EXPECT_FLOAT_EQ(r.letters[0].lineTop, c.firstTop);
        EXPECT_FLOAT_EQ(r.letters[2].lineTop, c.firstTop - 30);
    }
}

TEST(TextLayout, WithoutDimensionsSizeFollowsWidestLine) {
    TextLayoutResult r = layout("ab\nabcd", 0, Size(), TextHAlignment::Center);
    EXPECT_EQ(r.contentSize, Size(40, 60));
    EXPECT_FLOAT_EQ(r.letters[0].penX, 10);  // centred against the widest line
}

TEST(Utf8, DecodesAndReplacesBrokenSequences) {
    EXPECT_EQ(utf8::decode("a\xE4\xBD\xA0"), U"a你");
    EXPECT_EQ(utf8::decode("\xF0\x9F\x98\x80"), U"\U0001F600");
    // Truncated sequence followed by a valid character keeps the character.
    EXPECT_EQ(utf8::decode("\xE4\xBD"
                           "b"),
              U"\uFFFDb");
    // Stray continuation, overlong form, surrogate, invalid lead byte.
    EXPECT_EQ(utf8::decode("\x80"), U"\uFFFD");
    EXPECT_EQ(utf8::decode("\xC0\xAF"), U"\uFFFD");
    EXPECT_EQ(utf8::decode("\xED\xA0\x80"), U"\uFFFD");
    EXPECT_EQ(utf8::decode("\xFF"
                           "a"),
              U"\uFFFDa");
    EXPECT_EQ(utf8::encode(U"a你\U0001F600"), "a\xE4\xBD\xA0\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace engine
