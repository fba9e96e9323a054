/*
 * Checks loading of sprite atlases from property lists, by writing small plists and pictures to a
 * temporary folder and reading them back through the shared SpriteFrameCache. One test feeds the
 * same kind of frame in format versions 0 to 3, compares the parsed geometry, removes the file
 * again and finally draws one frame. The other feeds damaged input and checks the result and the
 * number of log lines. The cache is a singleton, so frames stay in it until they are removed, and
 * each format case clears its own before the next one reuses the name.
 */
#include "engine/scene/nodes/SpriteFrameCache.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/nodes/Sprite.h"
#include "tests/engine/nodes/NodeTestSupport.h"
#include "tests/support/TempFolder.h"

namespace engine {
namespace {

using test::NodeTest;

// Ends inside the open "frames" dictionary; plist() appends the frames and closes it. The text up
// to "<key>frames" is also used alone to build a list without frames.
const char* kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\"><dict><key>frames</key><dict>\n";

// Completes the document begun by kHeader: the first "</dict>" closes the frames, and the metadata
// follows as their sibling. An empty texture name leaves the key out altogether instead of writing
// an empty string, so the loader has to derive the picture's name.
std::string plist(const std::string& frames, int format, const std::string& texture) {
    std::string text = kHeader + frames + "</dict><key>metadata</key><dict><key>format</key><integer>" +
                       std::to_string(format) + "</integer>";
    if (!texture.empty()) text += "<key>textureFileName</key><string>" + texture + "</string>";
    return text + "</dict></dict></plist>\n";
}

// Binary mode keeps the line ends as given. The result of fclose counts because buffered text may
// reach the disk only then.
bool writeText(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fwrite(text.data(), 1, text.size(), f);
    return std::fclose(f) == 0;
}

struct Expected {
    Rect rect;
    bool rotated;
    Vec2 offset;
    Size original;
};

TEST_F(NodeTest, PropertyListAtlasFormatsZeroToThree) {
    test::TempFolder folder;
    // 16 x 16: left half red, right half green.
    ASSERT_TRUE(test::makeImage(16, 16, [](int x, int) {
                    // The halves differ in colour so that a frame cut from the wrong place shows
                    // when drawn: the rectangles below start at x = 8 and must come out green.
                    return x < 8 ? Color4B(255, 0, 0, 255) : Color4B(0, 255, 0, 255);
                })->saveToFile(folder.path() + "atlas.png"));
    struct Case {
        int format;
        std::string frame;  // the dictionary of a frame named "f.png"
        Expected expected;
    };
    // Formats 0 and 1 describe the same frame in different spellings, loose numbers against brace
    // strings, and must parse alike. Format 0 also carries a negative original width, -10, whose
    // sign is dropped to give 10. For the rotated frame of format 2 the rectangle is expected just
    // as written, 6 x 8, with the turn reported separately.
    const Case cases[] = {
        {0,
         "<key>f.png</key><dict><key>x</key><integer>8</integer><key>y</key><integer>0</integer>"
         "<key>width</key><integer>8</integer><key>height</key><integer>6</integer>"
         "<key>offsetX</key><real>1</real><key>offsetY</key><real>-2</real>"
         "<key>originalWidth</key><integer>-10</integer><key>originalHeight</key><integer>10</integer></dict>",
         {Rect(8, 0, 8, 6), false, Vec2(1, -2), Size(10, 10)}},
        {1,
         "<key>f.png</key><dict><key>frame</key><string>{{8,0},{8,6}}</string>"
         "<key>offset</key><string>{1,-2}</string><key>sourceSize</key><string>{10,10}</string></dict>",
         {Rect(8, 0, 8, 6), false, Vec2(1, -2), Size(10, 10)}},
        {2,
         "<key>f.png</key><dict><key>frame</key><string>{{8,0},{6,8}}</string>"
         "<key>offset</key><string>{0,0}</string><key>rotated</key><true/>"
         "<key>sourceColorRect</key><string>{{2,1},{6,8}}</string>"
         "<key>sourceSize</key><string>{10,10}</string></dict>",
         {Rect(8, 0, 6, 8), true, Vec2(0, 0), Size(10, 10)}},
        {3,
         "<key>f.png</key><dict><key>aliases</key><array><string>alias.png</string></array>"
         "<key>spriteOffset</key><string>{1,1}</string><key>spriteSize</key><string>{8,6}</string>"
         "<key>spriteSourceSize</key><string>{12,10}</string>"
         "<key>textureRect</key><string>{{8,0},{8,6}}</string><key>textureRotated</key><false/></dict>",
         {Rect(8, 0, 8, 6), false, Vec2(1, 1), Size(12, 10)}},
    };
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    for (const Case& c : cases) {
        const std::string path = folder.path() + "format" + std::to_string(c.format) + ".plist";
        ASSERT_TRUE(writeText(path, plist(c.frame, c.format, "atlas.png")));
        ASSERT_TRUE(cache->addSpriteFramesWithFile(path)) << c.format;
        EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded(path));
        SpriteFrame* frame = cache->getSpriteFrameByName("f.png");
        ASSERT_NE(frame, nullptr) << c.format;
        EXPECT_EQ(frame->getRect(), c.expected.rect) << c.format;
        EXPECT_EQ(frame->isRotated(), c.expected.rotated) << c.format;
        EXPECT_EQ(frame->getOffset(), c.expected.offset) << c.format;
        EXPECT_EQ(frame->getOriginalSize(), c.expected.original) << c.format;
        EXPECT_EQ(frame->getTexture()->getPixelsWide(), 16);
        if (c.format == 2) {
            EXPECT_EQ(frame->getSourceColorRect(), Rect(2, 1, 6, 8));
        }
        // An alias is a second name for the same SpriteFrame object, so the pointers are compared
        // rather than the contents.
        if (c.format == 3) {
            EXPECT_EQ(cache->getSpriteFrameByName("alias.png"), frame);
        }
        // Each case defines "f.png" again. Removing it here ensures that the next lookup finds the
        // frame of its own file and not one left by this format.
        cache->removeSpriteFramesFromFile(path);
        EXPECT_EQ(cache->getSpriteFrameByName("f.png"), nullptr);
    }

    // The picture defaults to the plist's name with ".png"; a sprite shows the frame.
    ASSERT_TRUE(writeText(folder.path() + "atlas.plist", plist(cases[1].frame, 1, "")));
    ASSERT_TRUE(cache->addSpriteFramesWithFile(folder.path() + "atlas.plist"));
    Scene* scene = show();
    Sprite* sprite = Sprite::createWithSpriteFrameName("f.png");
    ASSERT_NE(sprite, nullptr);
    // The content size is the untrimmed 10 x 10, not the 8 x 6 stored in the atlas.
    EXPECT_EQ(sprite->getContentSize(), Size(10, 10));
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    harness().step();
    // The offset (1, -2) moves the trimmed part's centre from (100, 100) to (101, 98). Its lower
    // left corner lies at (10 - 8) / 2 + 1 = 2 and (10 - 6) / 2 - 2 = 0 inside the untrimmed box.
    EXPECT_EQ(at(101, 98), Color4B(0, 255, 0, 255));
}

TEST_F(NodeTest, BrokenAtlasesFailOrSkipFramesWithALogLine) {
    test::TempFolder folder;
    ASSERT_TRUE(test::solidImage(Color4B(1, 2, 3, 255), 4, 4)->saveToFile(folder.path() + "pic.png"));
    const std::string good =
        "<key>ok.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string>"
        "<key>offset</key><string>{0,0}</string><key>sourceSize</key><string>{4,4}</string></dict>";
    // The size "{4}" has one number instead of two, so the rectangle cannot be read; the other
    // keys are the same as in the good frame.
    const std::string bad =
        "<key>bad.png</key><dict><key>frame</key><string>{{0,0},{4}}</string>"
        "<key>offset</key><string>{0,0}</string><key>sourceSize</key><string>{4,4}</string></dict>";
    struct Case {
        std::string name;
        std::string text;
        bool loads;
    };
    // A single bad frame is skipped and the rest still loads, while trouble with the file as a
    // whole makes the load fail. "noframes.plist" is well-formed XML with an empty dictionary, so
    // it fails for its content and not its syntax. Format 7 lies outside the range 0 to 3.
    const Case cases[] = {
        {"skips.plist", plist(good + bad, 1, "pic.png"), true},
        {"notxml.plist", "this is not a property list", false},
        {"noframes.plist", std::string(kHeader).substr(0, std::string(kHeader).find("<key>frames")) + "</dict></plist>",
         false},
        {"nopicture.plist", plist(good, 1, "missing.png"), false},
        {"badformat.plist", plist(good, 7, "pic.png"), false},
    };
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    for (const Case& c : cases) {
        ASSERT_TRUE(writeText(folder.path() + c.name, c.text));
        std::vector<std::string> lines;
        // The sink holds a reference to this iteration's vector, so it has to be reset before the
        // vector goes out of scope.
        logSetSink(
            [&](LogPriority, const std::string& tag, const std::string& text) { lines.push_back(tag + ": " + text); });
        EXPECT_EQ(cache->addSpriteFramesWithFile(folder.path() + c.name), c.loads) << c.name;
        logSetSink({});
        // Exactly one line is expected in each case, including the one that loads, where it
        // reports the skipped frame.
        EXPECT_EQ(lines.size(), 1u) << c.name;
    }
    // "ok.png" came from the first file. It must still be there although two later files that name
    // the same frame failed to load.
    EXPECT_NE(cache->getSpriteFrameByName("ok.png"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("bad.png"), nullptr);
    EXPECT_FALSE(cache->addSpriteFramesWithFile(folder.path() + "absent.plist"));
}

}  // namespace
}  // namespace engine
