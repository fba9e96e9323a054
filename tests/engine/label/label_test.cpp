/*
 * Draws labels into a 256×256 frame and judges them by reading pixels back, next to checks of
 * their metrics, layout and font atlases. Shapes depend on the font, so outline-font tests use
 * thresholds and sizes measured from the font itself, while the bitmap-font tests write a tiny
 * font and can demand exact positions and counts. The usual path is to create a label, change it,
 * render it through the fixture and count matching pixels in or around its box. Fonts that cannot
 * be loaded must give a null label and one log line.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/renderer/Image.h"
#include "engine/scene/label/FontAtlas.h"
#include "engine/scene/label/FontAtlasCache.h"
#include "engine/scene/label/Label.h"
#include "engine/scene/label/SystemFont.h"
#include "tests/engine/label/GLFixture.h"
#include "tests/support/TempFolder.h"

namespace engine {
namespace {

// The expectations need a face with ideographs here, and a fallback that supplies Latin letters.
const std::string kFont = kDefaultSystemFontPath;

// Collects the log lines written while it lives.
class LogCapture {
public:
    LogCapture() {
        logSetSink([this](LogPriority, const std::string& tag, const std::string& text) {
            lines.push_back(tag + ": " + text);
        });
    }
    // The sink refers to this object, so it is removed before `lines` is destroyed.
    ~LogCapture() { logSetSink({}); }
    std::vector<std::string> lines;
};

// The limits leave out softened edges: a red pixel half covered over black has a red of about 128
// and is not counted.
bool isReddish(const Color4B& c) {
    return c.r > 160 && c.g < 60 && c.b < 60;
}
bool isGreenish(const Color4B& c) {
    return c.g > 160 && c.r < 60 && c.b < 60;
}
bool isBluish(const Color4B& c) {
    return c.b > 160 && c.r < 60 && c.g < 60;
}
// A low limit, so that faint edge pixels count as drawn; used to show that an area is empty.
bool isLit(const Color4B& c) {
    return c.r > 20 || c.g > 20 || c.b > 20;
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class LabelTest : public test::GLFixture {
protected:
    // The atlases go first, while the fixture's frame still exists, and the next test starts with
    // an empty cache. The test that expects exactly three cached atlases depends on that.
    void TearDown() override {
        FontAtlasCache::purgeCachedData();
        test::GLFixture::TearDown();
    }

    // Draws `label` alone, centred on the frame.
    void renderAlone(Label* label) {
        // A label that is already in the scene is left there by render, so calling this again
        // after a change redraws the same node.
        label->setPosition(kWidth / 2.0f, kHeight / 2.0f);
        render(label);
    }

    // The label's box in frame pixels (it has no parent transform but its own).
    Rect box(Label* label) const { return label->getBoundingBox(); }

    // countPixels leaves out its upper bounds, hence the + 1: a box from 10.6 to 50.2 becomes the
    // range 10 to 51, which covers pixels 10 to 50. `margin` widens it on the four sides, for
    // effects that reach beyond the box.
    template <typename Match>
    int countIn(const Rect& r, Match match, int margin = 0) const {
        return countPixels(int(r.getMinX()) - margin, int(r.getMinY()) - margin, int(r.getMaxX()) + 1 + margin,
                           int(r.getMaxY()) + 1 + margin, match);
    }
};

TEST_F(LabelTest, RendersCjkGlyphsInTheTextColourInsideItsBox) {
    Label* label = Label::createWithTTF("你好世界", kFont, 32);
    ASSERT_TRUE(label);
    label->setTextColor(Color4B(255, 0, 0, 255));
    renderAlone(label);

    Rect r = box(label);
    // Ideographs are about as wide as the font size, so four at 32 should come near 128; 102.4
    // leaves room for the face's own metrics.
    EXPECT_GT(r.size.width, 4 * 32 * 0.8f);
    const int inside = countIn(r, isReddish);
    EXPECT_GT(inside, 200) << "the ideographs were not drawn";
    // Nothing is drawn outside the label's box (one pixel of filtering allowed).
    const int everywhere = countPixels(0, 0, kWidth, kHeight, isLit);
    // The whole frame and the widened box must hold the same number of lit pixels, which leaves
    // none outside.
    EXPECT_EQ(everywhere, countIn(r, isLit, 1));
    // Every ideograph got a picture of its own.
    for (char32_t c : std::u32string(U"你好世界")) {
        const FontLetter* letter = label->getFontAtlas()->getLetter(c);
        ASSERT_TRUE(letter);
        EXPECT_TRUE(letter->fill.valid);
    }

    // Letters added to an atlas that is already on the GPU show up too.
    label->setString("新字");
    // The label was drawn once already, so the new characters have to reach a texture that is in
    // use.
    renderAlone(label);
    EXPECT_GT(countIn(box(label), isReddish), 100);
    // Latin letters, missing from the CJK face, come from the fallback face: a real "H"
    // differs from the missing-glyph box that a private-use character gets.
    label->setString("H\uE000");
    const FontLetter* h = label->getFontAtlas()->getLetter(U'H');
    const FontLetter* none = label->getFontAtlas()->getLetter(U'\uE000');
    // A character without a glyph still has a letter entry, so both pointers must be set.
    ASSERT_TRUE(h && none);
    EXPECT_TRUE(h->fill.valid);
    // Folds width and advance into one number, so that a difference in either one normally shows.
    EXPECT_NE(h->fill.width * 1000 + h->advance, none->fill.width * 1000 + none->advance);
}

TEST_F(LabelTest, OutlineAndShadowShowTheirColours) {
    Label* label = Label::createWithTTF("口田", kFont, 40);
    ASSERT_TRUE(label);
    label->setTextColor(Color4B(255, 0, 0, 255));
    ASSERT_TRUE(label->enableOutline(Color4B(0, 255, 0, 255), 3));
    // The y axis points up, so this offset moves the shadow right and down.
    label->enableShadow(Color4B(0, 0, 255, 255), Size(6, -6));
    EXPECT_EQ(label->getOutlineSize(), 3);
    // The outline size is part of the font configuration, so outlined text uses an atlas of its
    // own.
    EXPECT_EQ(label->getTTFConfig().outlineSize, 3);
    renderAlone(label);

    Rect r = box(label);
    // The margin of 8 reaches past the box to take in ink that the outline and the shadow's offset
    // of 6 put there.
    EXPECT_GT(countIn(r, isReddish, 8), 100);
    EXPECT_GT(countIn(r, isGreenish, 8), 100);
    // A lower count than for the other two, because the letters and their outline hide part of the
    // shadow.
    EXPECT_GT(countIn(r, isBluish, 8), 50);

    // Without effects only the text colour is left.
    label->disableEffect();
    EXPECT_EQ(label->getOutlineSize(), 0);
    renderAlone(label);
    EXPECT_GT(countIn(box(label), isReddish, 8), 100);
    // Counts over the whole frame, so a leftover outline or shadow is found wherever it lies.
    EXPECT_EQ(countPixels(0, 0, kWidth, kHeight, isGreenish), 0);
    EXPECT_EQ(countPixels(0, 0, kWidth, kHeight, isBluish), 0);
}

TEST_F(LabelTest, OpacityAndNodeColourTintTheLetters) {
    Label* label = Label::createWithTTF("田", kFont, 48);
    ASSERT_TRUE(label);
    label->setColor(Color3B(0, 255, 0));  // white text tinted green
    renderAlone(label);
    EXPECT_GT(countIn(box(label), isGreenish), 100);

    label->setOpacity(0);
    renderAlone(label);
    // isLit also accepts faint pixels, so opacity 0 must leave practically nothing behind.
    EXPECT_EQ(countPixels(0, 0, kWidth, kHeight, isLit), 0);
}

TEST_F(LabelTest, AtlasesAreSharedPerFontSizeAndOutline) {
    Label* a = Label::createWithTTF("a", kFont, 20);
    Label* b = Label::createWithTTF("b", kFont, 20);
    Label* c = Label::createWithTTF("c", kFont, 21);
    Label* d = Label::createWithTTF(TTFConfig(kFont, 20, 2), "d");
    ASSERT_TRUE(a && b && c && d);
    EXPECT_EQ(a->getFontAtlas(), b->getFontAtlas());
    EXPECT_NE(a->getFontAtlas(), c->getFontAtlas());
    EXPECT_NE(a->getFontAtlas(), d->getFontAtlas());
    // `a` and `b` share one atlas, `c` differs in size and `d` in outline, which makes three.
    EXPECT_EQ(FontAtlasCache::getCachedCount(), 3u);
}

TEST_F(LabelTest, WordWrapAndCjkBreaksGiveTheExpectedLines) {
    Label* probe = Label::createWithTTF("一", kFont, 24);
    ASSERT_TRUE(probe);
    // Measures one ideograph instead of assuming its width, so the line counts below do not depend
    // on the face.
    const float ideograph = probe->getContentSize().width;
    const float lineHeight = probe->getLineHeight();
    ASSERT_GT(ideograph, 10);

    // Three ideographs fit in a width of 3.5, so seven break as 3 + 3 + 1. The height of 0 leaves
    // the height to follow the lines.
    Label* cjk = Label::createWithTTF("一二三四五六七", kFont, 24, Size(ideograph * 3.5f, 0));
    ASSERT_TRUE(cjk);
    EXPECT_EQ(cjk->getStringNumLines(), 3);
    EXPECT_FLOAT_EQ(cjk->getContentSize().height, 3 * lineHeight);
    // The content keeps the requested width, not the narrower width of its three ideographs.
    EXPECT_FLOAT_EQ(cjk->getContentSize().width, ideograph * 3.5f);

    Label* words = Label::createWithTTF("one two three", kFont, 24);
    ASSERT_TRUE(words);
    EXPECT_EQ(words->getStringNumLines(), 1);
    const float full = words->getContentSize().width;
    words->setMaxLineWidth(full * 0.7f);  // "one two" fits, "three" moves down
    EXPECT_EQ(words->getStringNumLines(), 2);
    words->setString("one\ntwo\nthree");
    // The width limit from above still applies, but a single word fits within it, so the newlines
    // alone make the breaks.
    EXPECT_EQ(words->getStringNumLines(), 3);
    EXPECT_FLOAT_EQ(words->getContentSize().height, 3 * words->getLineHeight());
}

TEST_F(LabelTest, AlignmentMovesTheInkInsideTheDimensions) {
    Label* label = Label::createWithTTF("田", kFont, 24, Size(200, 100));
    ASSERT_TRUE(label);
    label->setTextColor(Color4B(255, 0, 0, 255));
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        float inkX;  // expected centre of the ink, relative to the box, roughly
        float inkY;
    };
    // A glyph of size 24 pressed against an edge has its centre about 12 from it: 12 or 188 across
    // a width of 200, and 88 or 12 up a height of 100.
    const Case cases[] = {
        {TextHAlignment::Left, TextVAlignment::Top, 12, 88},
        {TextHAlignment::Center, TextVAlignment::Center, 100, 50},
        {TextHAlignment::Right, TextVAlignment::Bottom, 188, 12},
    };
    for (const Case& c : cases) {
        label->setAlignment(c.h, c.v);
        renderAlone(label);
        Rect r = box(label);
        EXPECT_EQ(r.size, Size(200, 100));
        double sx = 0, sy = 0;
        int n = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // Sums the coordinates of the text-coloured pixels; divided by their count they
                // give the centre of the ink.
                if (isReddish(pixel(x, y))) sx += x, sy += y, ++n;
            }
        }
        // Has to stop here when nothing was drawn, as the lines below divide by n.
        ASSERT_GT(n, 50);
        // Subtracting the box's corner turns frame pixels into box coordinates. The centred box
        // starts at x = 128 - 100 = 28, so left-aligned ink is expected near x = 40 in the frame.
        EXPECT_NEAR(sx / n - r.getMinX(), c.inkX, 8) << int(c.h);
        EXPECT_NEAR(sy / n - r.getMinY(), c.inkY, 10) << int(c.v);
    }
}

TEST_F(LabelTest, SystemFontLabelUsesTheConfiguredFont) {
    Label* label = Label::createWithSystemFont("系统", "Helvetica", 30);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getKind(), Label::Kind::SystemFont);
    label->setTextColor(Color4B(255, 0, 0, 255));
    renderAlone(label);
    EXPECT_GT(countIn(box(label), isReddish), 100);

    Label* empty = Label::create();
    ASSERT_TRUE(empty);
    // A label without text has no lines, and it must still accept a font size before it gets its
    // first text.
    EXPECT_EQ(empty->getStringNumLines(), 0);
    EXPECT_TRUE(empty->setSystemFontSize(20));
    empty->setString("x");
    EXPECT_EQ(empty->getStringNumLines(), 1);

    LogCapture log;
    // This path is shared by the whole process, so it has to be put back before the test ends. The
    // check in between is an EXPECT, which lets the reset run even when it fails.
    setSystemFontPath("/nonexistent/font.ttf");
    EXPECT_EQ(Label::createWithSystemFont("x", "", 20), nullptr);
    setSystemFontPath("");
    EXPECT_EQ(getSystemFontPath(), kDefaultSystemFontPath);
    // Only the failed creation writes a line; the two path changes stay silent.
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(LabelTest, MissingOrBrokenFontsGiveNoneWithOneLogLine) {
    test::TempFolder dir;
    writeFile(dir.path() + "broken.ttf", "this is not a font at all");
    writeFile(dir.path() + "empty.ttf", "");
    // A file that does not exist, one that is not a font, and one with no bytes are among the
    // inputs.
    const std::string cases[] = {dir.path() + "missing.ttf", dir.path() + "broken.ttf", dir.path() + "empty.ttf", ""};
    for (const std::string& file : cases) {
        LogCapture log;
        EXPECT_EQ(Label::createWithTTF("abc", file, 20), nullptr) << file;
        EXPECT_EQ(log.lines.size(), 1u) << file;
    }
    // A failing font change leaves the label as it was.
    Label* label = Label::createWithTTF("abc", kFont, 20);
    ASSERT_TRUE(label);
    // Remembers the atlas in use, to compare by pointer after the refused changes.
    FontAtlas* before = label->getFontAtlas();
    LogCapture log;
    EXPECT_FALSE(label->setTTFConfig(TTFConfig(dir.path() + "broken.ttf", 20)));
    EXPECT_FALSE(label->setTTFConfig(TTFConfig("", 20)));
    EXPECT_EQ(label->getFontAtlas(), before);
    EXPECT_EQ(label->getTTFConfig().fontFilePath, kFont);
    // One line for each of the two refused changes.
    EXPECT_EQ(log.lines.size(), 2u);
    // Bad sizes are refused the same way.
    EXPECT_EQ(Label::createWithTTF("abc", kFont, 0), nullptr);
    EXPECT_EQ(Label::createWithTTF("abc", kFont, -5), nullptr);
}

// --- bitmap fonts ---------------------------------------------------------------------------

// A 64×16 page: "A" is a solid red 8×10 block at (0, 0), "B" a solid green 6×10 block at (10, 0).
void writePage(const std::string& path) {
    const int w = 64, h = 16;
    // Zero bytes are transparent black, so the page outside the two blocks adds nothing to the
    // frame.
    std::vector<uint8_t> rgba(size_t(w) * h * 4, 0);
    auto fill = [&](int x0, int y0, int bw, int bh, Color4B c) {
        for (int y = y0; y < y0 + bh; ++y)
            for (int x = x0; x < x0 + bw; ++x) {
                // Rows follow one another with four bytes per pixel, so the green block starts at
                // byte 10 * 4 = 40.
                uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            }
    };
    fill(0, 0, 8, 10, Color4B(255, 0, 0, 255));
    fill(10, 0, 6, 10, Color4B(0, 255, 0, 255));
    RefPtr<Image> image = RefPtr<Image>::adopt(new Image());
    ASSERT_TRUE(image->initWithRawData(rgba.data(), rgba.size(), w, h, 4, false));
    ASSERT_TRUE(image->saveToFile(path));
}

// The numbers differ on purpose in the tests' favour: "A" advances 11 but is 8 wide and shifted by
// 1, the pair A-B moves 2 closer, and the space (32) has an advance but no picture. The page is
// named without a folder, so both files are written side by side.
const char* const kFnt =
    "info face=\"Tiny Test\" size=12 bold=0 italic=0 charset=\"\" unicode=1 padding=0,0,0,0\n"
    "common lineHeight=14 base=11 scaleW=64 scaleH=16 pages=1 packed=0\n"
    "page id=0 file=\"tiny.png\"\n"
    "chars count=3\n"
    "char id=65 x=0 y=0 width=8 height=10 xoffset=1 yoffset=2 xadvance=11 page=0 chnl=15\n"
    "char id=66 x=10 y=0 width=6 height=10 xoffset=0 yoffset=2 xadvance=7 page=0 chnl=15\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=5 page=0 chnl=15\n"
    "kernings count=1\n"
    "kerning first=65 second=66 amount=-2\n";

TEST_F(LabelTest, BitmapFontLaysOutWithTheFileAdvancesAndDrawsThePage) {
    test::TempFolder dir;
    writePage(dir.path() + "tiny.png");
    writeFile(dir.path() + "tiny.fnt", kFnt);

    Label* label = Label::createWithBMFont(dir.path() + "tiny.fnt", "AB A");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getKind(), Label::Kind::BitmapFont);
    const TextLayoutResult& layout = label->getLayout();
    ASSERT_EQ(layout.letters.size(), 4u);
    // A at 0, B after A's advance less the kerning pair, space after B, A after the space.
    EXPECT_FLOAT_EQ(layout.letters[0].penX, 0);
    EXPECT_FLOAT_EQ(layout.letters[1].penX, 11 - 2);
    EXPECT_FLOAT_EQ(layout.letters[2].penX, 9 + 7);
    EXPECT_FLOAT_EQ(layout.letters[3].penX, 16 + 5);
    // The width is the last pen position, 21, plus the advance of the final "A", 11; the height is
    // the file's line height.
    EXPECT_EQ(label->getContentSize(), Size(21 + 11, 14));
    EXPECT_FLOAT_EQ(label->getLineHeight(), 14);

    // With the anchor at the lower-left corner, the label's position (10, 20) is also its box's
    // corner, and the pixel sums below start from there.
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(10, 20);
    render(label);
    // The first A covers x 11..18 (xoffset 1) and y from the line top (34) down by
    // yoffset 2: rows 22..31.
    EXPECT_TRUE(isReddish(pixel(14, 27)));
    // "B" has its pen at 9 and no offset, so it covers x 19 to 24, and 22 falls inside.
    EXPECT_TRUE(isGreenish(pixel(10 + 9 + 3, 27)));
    // The second "A" has its pen at 21 and an offset of 1: x 32 to 39, sampled at 35.
    EXPECT_TRUE(isReddish(pixel(10 + 21 + 4, 27)));
    EXPECT_FALSE(isLit(pixel(10 + 16 + 2, 27)));  // the space
    // Two blocks of 8×10 make exactly 160 pixels, which holds only if the page is drawn at its own
    // scale with sharp edges.
    EXPECT_EQ(countPixels(0, 0, kWidth, kHeight, isReddish), 2 * 8 * 10);

    // Wrapped at the space.
    label->setMaxLineWidth(20);
    // "AB" takes 9 + 7 = 16 of the 20 allowed, while the full text needs 32, so the last "A" moves
    // down.
    EXPECT_EQ(label->getStringNumLines(), 2);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 28);
    // Outline does not apply to bitmap fonts.
    EXPECT_FALSE(label->enableOutline(Color4B(0, 0, 255, 255), 2));
}

TEST_F(LabelTest, BadBitmapFontsGiveNoneWithOneLogLine) {
    test::TempFolder dir;
    // A good page, so that "nocommon" and "badchar" can fail only because of their own text.
    writePage(dir.path() + "tiny.png");
    writeFile(dir.path() + "nopage.fnt",
              "common lineHeight=14 base=11 scaleW=64 scaleH=16 pages=1\n"
              "page id=0 file=\"absent.png\"\n");
    writeFile(dir.path() + "nocommon.fnt", "page id=0 file=\"tiny.png\"\n");
    // The character refers to page 3 while the file declares a single page.
    writeFile(dir.path() + "badchar.fnt",
              "common lineHeight=14 base=11 pages=1\npage id=0 file=\"tiny.png\"\n"
              "char id=65 x=0 y=0 width=8 height=10 page=3\n");
    // The length of 11 is given because the text starts with a NUL, where a plain literal would
    // end at once.
    writeFile(dir.path() + "garbage.fnt", std::string("\x00\x01\xff garbage", 11));
    writeFile(dir.path() + "brokenpage.fnt", "common lineHeight=14 base=11 pages=1\npage id=0 file=\"broken.png\"\n");
    writeFile(dir.path() + "broken.png", "not a png");
    const char* cases[] = {"missing.fnt", "nopage.fnt", "nocommon.fnt", "badchar.fnt", "garbage.fnt", "brokenpage.fnt"};
    for (const char* name : cases) {
        LogCapture log;
        EXPECT_EQ(Label::createWithBMFont(dir.path() + name, "A"), nullptr) << name;
        // Holds for "brokenpage.fnt" too, where the fault lies in the image the font refers to,
        // not in the font file.
        EXPECT_EQ(log.lines.size(), 1u) << name;
    }
}

}  // namespace
}  // namespace engine
