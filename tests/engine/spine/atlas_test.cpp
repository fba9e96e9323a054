/*
 * Checks how atlas text turns into pages and regions, and which page pictures are then asked for.
 * Plain parsing goes through createWithoutTextures; the loading tests pass createFromText a loader
 * that records each request and returns null, so they need neither a real picture nor a renderer.
 * Failures are judged by a null atlas and by the lines in a LogCapture, which has to exist before
 * the call it watches. The page-name test also swaps the FileUtils singleton and puts it away
 * again at its end.
 */
#include <gtest/gtest.h>

#include "engine/platform/FileUtils.h"
#include "engine/spine/Atlas.h"
#include "tests/support/TempFolder.h"
#include "SpineTestSupport.h"

namespace engine::spine {
namespace {

using test::LogCapture;

// The page-name test edits this text by searching for "first.png" and "\nsecond.png", so both must
// stay findable. "turned" carries the rotate, split and pad lines, while "other" sits on the
// second page to show that regions attach to the page above them.
const char* kTwoPages =
    "\n"
    "first.png\n"
    "size: 128,64\n"
    "format: RGBA4444\n"
    "filter: MipMapLinearLinear,Nearest\n"
    "repeat: xy\n"
    "plain\n"
    "  rotate: false\n"
    "  xy: 2, 4\n"
    "  size: 30, 20\n"
    "  orig: 40, 26\n"
    "  offset: 3, 5\n"
    "  index: -1\n"
    "turned\n"
    "  rotate: true\n"
    "  xy: 64, 0\n"
    "  size: 10, 32\n"
    "  split: 1, 2, 3, 4\n"
    "  pad: 5, 6, 7, 8\n"
    "  orig: 10, 32\n"
    "  offset: 0, 0\n"
    "  index: 7\n"
    "\n"
    "second.png\n"
    "size: 32,32\n"
    "format: RGBA8888\n"
    "filter: Linear,Linear\n"
    "repeat: none\n"
    "other\n"
    "  rotate: false\n"
    "  xy: 0, 16\n"
    "  size: 16, 16\n"
    "  orig: 16, 16\n"
    "  offset: 0, 0\n"
    "  index: -1\n";

// Puts a '\r' before each '\n', so "a\n" becomes "a\r\n". The input must have bare line feeds: an
// existing "\r\n" would come out as "\r\r\n".
std::string withCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

TEST(AtlasTest, ReadsPagesAndRegionsWithEitherLineEnd) {
    for (const std::string& text : {std::string(kTwoPages), withCrLf(kTwoPages)}) {
        auto atlas = Atlas::createWithoutTextures(text);
        ASSERT_NE(atlas, nullptr);
        ASSERT_EQ(atlas->getPages().size(), 2u);
        const AtlasPage& first = atlas->getPages()[0];
        EXPECT_EQ(first.name, "first.png");
        EXPECT_EQ(first.width, 128);
        EXPECT_EQ(first.height, 64);
        EXPECT_EQ(first.format, AtlasFormat::RGBA4444);
        EXPECT_FALSE(first.premultipliedAlpha);
        EXPECT_EQ(first.minFilter, AtlasFilter::MipMapLinearLinear);
        EXPECT_EQ(first.magFilter, AtlasFilter::Nearest);
        EXPECT_EQ(first.wrapU, AtlasWrap::Repeat);
        EXPECT_EQ(first.wrapV, AtlasWrap::Repeat);
        EXPECT_EQ(first.texture, nullptr);
        // "repeat: none" clamps, while "repeat: xy" on the first page repeats along both axes.
        EXPECT_EQ(atlas->getPages()[1].wrapU, AtlasWrap::ClampToEdge);

        const AtlasRegion* plain = atlas->findRegion("plain");
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(plain->pageIndex, 0);
        EXPECT_EQ(plain->x, 2);
        EXPECT_EQ(plain->y, 4);
        EXPECT_EQ(plain->width, 30);
        EXPECT_EQ(plain->height, 20);
        EXPECT_EQ(plain->originalWidth, 40);
        EXPECT_EQ(plain->originalHeight, 26);
        EXPECT_EQ(plain->offsetX, 3);
        EXPECT_EQ(plain->offsetY, 5);
        EXPECT_FALSE(plain->rotate);
        // Texture coordinates are pixels divided by the page size the text states: the right edge
        // is 2 + 30 = 32 of 128 and the lower edge 4 + 20 = 24 of 64.
        EXPECT_FLOAT_EQ(plain->u, 2.0f / 128);
        EXPECT_FLOAT_EQ(plain->v, 4.0f / 64);
        EXPECT_FLOAT_EQ(plain->u2, 32.0f / 128);
        EXPECT_FLOAT_EQ(plain->v2, 24.0f / 64);

        // A rotated region covers height × width pixels of the page.
        const AtlasRegion* turned = atlas->findRegion("turned");
        ASSERT_NE(turned, nullptr);
        EXPECT_TRUE(turned->rotate);
        EXPECT_EQ(turned->index, 7);
        EXPECT_TRUE(turned->hasSplits);
        // Index 3 is the last of the four split values and pads[0] the first pad, so a shifted or
        // shortened read would show.
        EXPECT_EQ(turned->splits[3], 4);
        EXPECT_TRUE(turned->hasPads);
        EXPECT_EQ(turned->pads[0], 5);
        // The size line says 10, 32, but turned on the page the region is 32 wide and 10 high: u2
        // is (64 + 32) / 128 = 0.75 and v2 is (0 + 10) / 64.
        EXPECT_FLOAT_EQ(turned->u2, (64.0f + 32) / 128);
        EXPECT_FLOAT_EQ(turned->v2, 10.0f / 64);

        const AtlasRegion* other = atlas->findRegion("other");
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(other->pageIndex, 1);
        EXPECT_FLOAT_EQ(other->v, 0.5f);
        EXPECT_EQ(atlas->findRegion("missing"), nullptr);
    }
}

TEST(AtlasTest, OlderFilesWithoutSizeAndGeneratedDecimalSizes) {
    // No "size" line on the page; "orig" missing defaults to the packed size; decimal values
    // as printed by generators are truncated.
    const char* text =
        "page.png\n"
        "format: RGBA8888\n"
        "filter: Nearest,Nearest\n"
        "repeat: none\n"
        "only\n"
        "  rotate: false\n"
        "  xy: 0, 0\n"
        "  size: 100.000000, 50.000000\n"
        "  offset: 0, 0\n"
        "  index: -1\n";
    auto atlas = Atlas::createWithoutTextures(text);
    ASSERT_NE(atlas, nullptr);
    // With neither a size line nor a texture to measure, the width stays 0, so u and v are not
    // checked here.
    EXPECT_EQ(atlas->getPages()[0].width, 0);
    const AtlasRegion* only = atlas->findRegion("only");
    ASSERT_NE(only, nullptr);
    EXPECT_EQ(only->width, 100);
    EXPECT_EQ(only->originalWidth, 100);
    EXPECT_EQ(only->originalHeight, 50);
}

// Text with no page at all fails just like a bad value. The other cases each break one line: too
// few or too many numbers, a word that is not known, a number too large for an int (1e300), or an
// empty value.
TEST(AtlasTest, MalformedTextFailsWithOneLogLine) {
    const char* cases[] = {
        "",
        "\n\n\n",
        "page.png\nsize: 64\n",
        "page.png\nsize: 64,x\n",
        "page.png\nfilter: Linear\n",
        "page.png\nfilter: Bogus,Linear\n",
        "page.png\npma: perhaps\n",
        "page.png\nr\n  xy: 1\n",
        "page.png\nr\n  xy: 1, 2, 3\n",
        "page.png\nr\n  rotate: sideways\n",
        "page.png\nr\n  size: 1e300, 2\n",
        "page.png\nr\n  split: 1, 2, 3\n",
        "page.png\nr\n  index: \n",
    };
    for (const char* text : cases) {
        // A capture for each pass keeps the count of one from including lines of earlier cases.
        LogCapture log;
        EXPECT_EQ(Atlas::createWithoutTextures(text), nullptr) << text;
        EXPECT_EQ(log.lines.size(), 1u) << text;
    }
}

TEST(AtlasTest, MissingPagePictureLeavesThatPageEmptyAndTheRestLoads) {
    std::vector<std::pair<std::string, std::string>> asked;
    AtlasPageLoader loader = [&](const std::string& name, const std::string& path) -> Texture2D* {
        asked.emplace_back(name, path);
        return nullptr;
    };
    LogCapture log;
    // The folder is given without a trailing slash, and the paths below show that one is put in
    // before the page name.
    auto atlas = Atlas::createFromText(kTwoPages, "pictures", loader);
    ASSERT_NE(atlas, nullptr);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].first, "first.png");
    EXPECT_EQ(asked[0].second, "pictures/first.png");
    EXPECT_EQ(asked[1].second, "pictures/second.png");
    for (const AtlasPage& page : atlas->getPages()) EXPECT_EQ(page.texture, nullptr);
    // The sizes the text states keep the regions where they were packed.
    EXPECT_EQ(atlas->getPages()[0].width, 128);
    const AtlasRegion* plain = atlas->findRegion("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_FLOAT_EQ(plain->u, 2.0f / 128.0f);
    // One line for each page that got no texture, carrying the full path that was tried.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_TRUE(log.contains("pictures/first.png"));
    EXPECT_TRUE(log.contains("pictures/second.png"));
}

// Page names are data: they resolve beside the atlas or under the search paths, never outside.
TEST(AtlasTest, PageNamesStayInsideTheAssetFolders) {
    engine::test::TempFolder root;
    // Starts from a new FileUtils whose root is the temporary folder, so the paths expected below
    // depend on nothing set earlier.
    FileUtils::destroyInstance();
    FileUtils::getInstance()->setDefaultResourceRootPath(root.path());
    ASSERT_TRUE(FileUtils::getInstance()->createDirectory(root.path() + "pet/"));
    struct Case {
        const char* page;
        const char* asked;  // "" when the loader must not be asked at all
    };
    const Case cases[] = {
        {"first.png", "pet/first.png"},
        {"../shared/first.png", "shared/first.png"},  // up, but still under the root
        {"./a/../first.png", "pet/first.png"},
        {"../../etc/passwd", ""},
        {"../../../../../../etc/passwd", ""},
        {"/etc/passwd", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        std::string text = kTwoPages;
        // 9 is the length of "first.png". The cut on the next line drops the second page, so the
        // loader can be asked at most once in each case.
        text.replace(text.find("first.png"), 9, c.page);
        text = text.substr(0, text.find("\nsecond.png"));
        std::vector<std::string> asked;
        AtlasPageLoader loader = [&](const std::string&, const std::string& path) -> Texture2D* {
            asked.push_back(path);
            return nullptr;
        };
        LogCapture log;
        auto atlas = Atlas::createFromText(text, root.path() + "pet/", loader);
        // A page name that is refused does not fail the atlas; it only leaves the picture
        // unrequested.
        ASSERT_NE(atlas, nullptr);
        if (*c.asked) {
            ASSERT_EQ(asked.size(), 1u);
            // The loader sees the path with its dots already worked out: "./a/../first.png" beside
            // "pet/" arrives as "pet/first.png".
            EXPECT_EQ(asked[0], root.path() + c.asked);
        } else {
            EXPECT_TRUE(asked.empty());
            EXPECT_TRUE(log.contains(c.page));
        }
    }
    // Drops the instance that points at the temporary folder, so later tests do not inherit that
    // root.
    FileUtils::destroyInstance();
}

TEST(AtlasTest, MissingFileFailsWithOneLogLine) {
    LogCapture log;
    EXPECT_EQ(Atlas::createFromFile("no/such/file.atlas"), nullptr);
    EXPECT_EQ(log.lines.size(), 1u);
}

}  // namespace
}  // namespace engine::spine
