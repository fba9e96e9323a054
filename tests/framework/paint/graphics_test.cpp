// HZGraphics: single pixels, premultiplied / straight alpha, and the scan-line flood fill.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/renderer/Image.h"
#include "framework/paint/HZGraphics.h"

using engine::Color4B;
using engine::Image;
using engine::RefPtr;
using engine::Vec2;

namespace {

// The three colours stand for the letters of picture() and text(). They must stay distinct, or the
// conversion back to text becomes ambiguous.
constexpr Color4B kWall(0, 0, 0, 255);
constexpr Color4B kPaper(255, 255, 255, 255);
constexpr Color4B kInk(200, 30, 40, 255);

// Expects width × height × 4 bytes, rows from the top, with alpha marked as not premultiplied. The
// check is an EXPECT because gtest's ASSERT macros only work in functions that return void.
RefPtr<Image> rawImage(int width, int height, const std::vector<uint8_t>& pixels) {
    auto image = RefPtr<Image>::adopt(new Image());
    EXPECT_TRUE(image->initWithRawData(pixels.data(), pixels.size(), width, height, 4, false));
    return image;
}

// A picture drawn as text, rows from the top: '#' wall, '.' paper, 'o' ink (already filled).
RefPtr<Image> picture(const std::vector<std::string>& rows) {
    // The width comes from the first row, so there must be at least one row and the rows must be
    // equally long.
    const int width = static_cast<int>(rows[0].size());
    const int height = static_cast<int>(rows.size());
    std::vector<uint8_t> pixels;
    for (const std::string& row : rows) {
        for (char c : row) {
            const Color4B color = c == '#' ? kWall : (c == 'o' ? kInk : kPaper);
            pixels.insert(pixels.end(), {color.r, color.g, color.b, color.a});
        }
    }
    return rawImage(width, height, pixels);
}

// The picture back as text, with the same letters.
std::vector<std::string> text(const Image* image) {
    std::vector<std::string> rows;
    for (int y = 0; y < image->getHeight(); ++y) {
        std::string row;
        for (int x = 0; x < image->getWidth(); ++x) {
            const Color4B c = HZGraphics::getImagePointColor(image, x, y);
            // A pixel that matches none of the three colours becomes '?', so a stray or
            // half-changed colour fails the text comparison instead of passing as paper.
            row += c == kWall ? '#' : (c == kInk ? 'o' : (c == kPaper ? '.' : '?'));
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(GraphicsPixels, ReadAndWriteAtTheirByteOffset) {
    RefPtr<Image> image = picture({"....", "....", "...."});
    HZGraphics::setImagePointColor(image.get(), 3, 1, Color4B(1, 2, 3, 4));
    HZGraphics::setPointColor(image.get(), 0, 2, Color4B(5, 6, 7, 8));
    const uint8_t* data = image->getData();
    // The offset is (x + y × width) × 4 bytes: (3, 1) in a picture 4 wide starts at byte 28 and
    // (0, 2) at byte 32. The raw bytes are checked before the getters, so a mistake shared by
    // setter and getter cannot hide.
    const size_t at31 = (3 + 1 * 4) * 4, at02 = (0 + 2 * 4) * 4;
    EXPECT_EQ(std::vector<uint8_t>(data + at31, data + at31 + 4), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(std::vector<uint8_t>(data + at02, data + at02 + 4), (std::vector<uint8_t>{5, 6, 7, 8}));
    Color4B read;
    HZGraphics::getPointColor(image.get(), 3, 1, &read);
    EXPECT_EQ(read, Color4B(1, 2, 3, 4));
    HZGraphics::getImagePointColor(image.get(), 0, 2, &read);
    EXPECT_EQ(read, Color4B(5, 6, 7, 8));

    // A coordinate outside the picture reads transparent black and writes nothing.
    const std::vector<uint8_t> before(data, data + image->getDataLen());
    // The picture is 4 × 3, so each point is just one step outside one of the four edges.
    for (const Vec2& p : {Vec2(-1, 0), Vec2(4, 0), Vec2(0, 3), Vec2(0, -1)}) {
        const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
        EXPECT_EQ(HZGraphics::getImagePointColor(image.get(), x, y), Color4B(0, 0, 0, 0));
        HZGraphics::setImagePointColor(image.get(), x, y, kInk);
    }
    EXPECT_EQ(std::vector<uint8_t>(image->getData(), image->getData() + image->getDataLen()), before);
}

TEST(GraphicsPixels, ToleranceIsTheSumOverAllFourChannels) {
    const std::vector<Color4B> palette = {Color4B(100, 100, 100, 255), Color4B(0, 0, 0, 0)};
    struct Case {
        Color4B color;
        int tolerance;
        bool equal;
    };
    // (101, 99, 100, 254) differs from the first palette entry by 1 + 1 + 0 + 1 = 3: refused at 2
    // and accepted at 3, so the limit is inclusive. One matching entry is enough: (0, 0, 0, 3) is
    // close only to the second. White is 465 away from the first entry and 1020 from the second.
    const Case cases[] = {
        {Color4B(100, 100, 100, 255), 0, true}, {Color4B(101, 100, 100, 255), 0, false},
        {Color4B(101, 99, 100, 254), 2, false}, {Color4B(101, 99, 100, 254), 3, true},
        {Color4B(0, 0, 0, 3), 3, true},         {Color4B(0, 0, 0, 4), 3, false},
        {Color4B(50, 50, 50, 128), 400, true},  {Color4B(255, 255, 255, 255), 100, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HZGraphics::ccc4BEqual(c.color, palette, c.tolerance), c.equal)
            << int(c.color.r) << "," << int(c.color.g) << "," << int(c.color.b) << "," << int(c.color.a) << " within "
            << c.tolerance;
    }
    // With nothing to compare against there is no match, however large the tolerance.
    EXPECT_FALSE(HZGraphics::ccc4BEqual(kPaper, {}, 1000));
}

TEST(GraphicsAlpha, PremultiplyAndBackStayWithinRounding) {
    const std::vector<uint8_t> straight = {
        200, 100, 7,   255,  // opaque
        200, 100, 7,   128,  // half
        255, 1,   254, 51,   // faint
    };
    RefPtr<Image> image = rawImage(3, 1, straight);
    HZGraphics::blendAlpha(image.get());
    EXPECT_TRUE(image->isPremultipliedAlpha());
    const uint8_t* p = image->getData();
    // Products are rounded down: at alpha 128, 200 becomes 100.4 → 100 and 7 becomes 3.5 → 3. The
    // alpha byte itself is unchanged.
    EXPECT_EQ(std::vector<uint8_t>(p, p + 8), (std::vector<uint8_t>{200, 100, 7, 255, 100, 50, 3, 128}));
    HZGraphics::unblendAlpha(image.get());
    EXPECT_FALSE(image->isPremultipliedAlpha());
    // The index i − i % 4 + 3 finds the alpha byte of the pixel that byte i belongs to. The
    // allowed error is 0 for alpha 255, 2 for 128 and 6 for 51. For example, 7 at alpha 128 goes
    // to 3 and comes back as 5, just within 2.
    for (size_t i = 0; i < straight.size(); ++i) {
        // Premultiplying drops up to 255 / alpha levels; the faint pixel loses the most.
        const int slack = straight[i - i % 4 + 3] == 255 ? 0 : 255 / straight[i - i % 4 + 3] + 1;
        EXPECT_NEAR(image->getData()[i], straight[i], slack) << "byte " << i;
    }
}

TEST(GraphicsAlpha, StraightAlphaOfTransparentAndOverfullPixels) {
    RefPtr<Image> image = rawImage(3, 1,
                                   {
                                       0, 7, 0, 0,         // transparent: zeros stay, the rest saturate
                                       200, 60, 100, 100,  // colour above alpha: saturates, never wraps
                                       50, 25, 0, 100,     // ordinary: × 255 / 100
                                   });
    // Each colour becomes colour × 255 / alpha, rounded down and capped at 255: 60 at alpha 100
    // gives 153 and 50 gives 127, while 200 would give 510 and is capped. At alpha 0 the division
    // must be avoided.
    HZGraphics::unblendAlpha(image.get());
    const uint8_t* p = image->getData();
    EXPECT_EQ(std::vector<uint8_t>(p, p + 12),
              (std::vector<uint8_t>{0, 255, 0, 0, 255, 153, 255, 100, 127, 63, 0, 100}));
}

TEST(GraphicsFill, StopsAtTheBoundaryOfAClosedArea) {
    RefPtr<Image> image = picture({
        "............",
        "..######....",
        "..#....#....",
        "..#.....#...",
        "..#....#....",
        "..######....",
        "............",
    });
    // The seed counts rows from the top. Row 3 bulges one column further right than its
    // neighbours, so the fill has to follow each row to its own wall instead of reusing the width
    // of the row it came from.
    HZGraphics::fillColor(image.get(), Vec2(4, 3), kInk, kWall, 0);
    EXPECT_EQ(text(image.get()), (std::vector<std::string>{
                                     "............",
                                     "..######....",
                                     "..#oooo#....",
                                     "..#ooooo#...",
                                     "..#oooo#....",
                                     "..######....",
                                     "............",
                                 }));
}

TEST(GraphicsFill, PocketsBesideAHangingWallAreReached) {
    // The row under the hanging wall seeds both pockets: the left one through a seed placed on
    // the wall pixel that ends its run.
    RefPtr<Image> image = picture({
        "..............",
        ".############.",
        ".#....#.....#.",
        ".#....#.....#.",
        ".#....#.....#.",
        ".#..........#.",
        ".#..........#.",
        ".############.",
        "..............",
    });
    // The fill starts under the right pocket and climbs. At row 4 the wall in column 6 splits the
    // row in two, so the fill needs a separate seed for each side. The boundary is passed as a
    // list here, where other tests pass a single colour.
    HZGraphics::fillColor(image.get(), Vec2(9, 6), kInk, {kWall}, 0);
    EXPECT_EQ(text(image.get()), (std::vector<std::string>{
                                     "..............",
                                     ".############.",
                                     ".#oooo#ooooo#.",
                                     ".#oooo#ooooo#.",
                                     ".#oooo#ooooo#.",
                                     ".#oooooooooo#.",
                                     ".#oooooooooo#.",
                                     ".############.",
                                     "..............",
                                 }));
}

TEST(GraphicsFill, AnOpenAreaStopsShortOfTheImageEdges) {
    struct Case {
        Vec2 seed;
        std::vector<std::string> expected;
    };
    // The picture is plain paper without a wall, so only the image edges limit the fill. The last
    // column stays paper in each case, even on the row where column 0 is painted.
    const Case cases[] = {
        // Inside: the outer columns are never painted, the outer rows never seeded.
        {Vec2(4, 2), {"......", ".oooo.", ".oooo.", ".oooo.", "......"}},
        // On the first row: that row is painted (but for its outer columns).
        {Vec2(3, 0), {".oooo.", ".oooo.", ".oooo.", ".oooo.", "......"}},
        // Clamped into the image: (-7, 99) starts at (0, 4), so the rightward pass paints column 0.
        {Vec2(-7, 99), {"......", ".oooo.", ".oooo.", ".oooo.", "ooooo."}},
    };
    for (const Case& c : cases) {
        // Each case gets a new picture, as ink left by an earlier one would change what the fill
        // meets.
        RefPtr<Image> image = picture({"......", "......", "......", "......", "......"});
        HZGraphics::fillColor(image.get(), c.seed, kInk, kWall, 0);
        EXPECT_EQ(text(image.get()), c.expected) << "seed " << c.seed.x << ", " << c.seed.y;
    }
}

TEST(GraphicsFill, AWallOneStepAwayHoldsOnlyWithThatTolerance) {
    // The wall is (3, 0, 0, 255): three steps from the boundary colour.
    const Color4B nearWall(3, 0, 0, 255);
    // With tolerance 2 the column is not recognised as a wall: the fill crosses it and paints it
    // over. With tolerance 3 it holds. Rows 0 and 4 have no wall, but the fill cannot slip round
    // through them, because it does not seed the outer rows from inside.
    for (int tolerance : {2, 3}) {
        RefPtr<Image> image = picture({"........", "...#....", "...#....", "...#....", "........"});
        for (int y = 1; y <= 3; ++y) HZGraphics::setImagePointColor(image.get(), 3, y, nearWall);
        HZGraphics::fillColor(image.get(), Vec2(1, 2), kInk, kWall, tolerance);
        const bool held = tolerance >= 3;
        EXPECT_EQ(HZGraphics::getImagePointColor(image.get(), 5, 2) == kInk, !held) << "tolerance " << tolerance;
        EXPECT_EQ(HZGraphics::getImagePointColor(image.get(), 1, 2), kInk);
        EXPECT_EQ(HZGraphics::getImagePointColor(image.get(), 3, 2) == nearWall, held);
    }
}

TEST(GraphicsFill, FillingAnAreaWithItsOwnColourEnds) {
    RefPtr<Image> image = picture({
        "oooooooo",
        "o##oooo.",
        "oo#ooooo",
        "oooo#ooo",
        "oooooooo",
    });
    const std::vector<std::string> before = text(image.get());
    // The area is ink before the fill begins, so painting changes nothing that could mark a pixel
    // as done; the fill must still come to an end. The paper pixel at (7, 1) stays because it is
    // in the last column.
    HZGraphics::fillColor(image.get(), Vec2(4, 2), kInk, kWall, 0);
    EXPECT_EQ(text(image.get()), before);
}

TEST(GraphicsFill, OneRowInEachDirection) {
    struct Case {
        float x;
        bool leftward;
        int painted;
        std::string row;
    };
    // The row is 10 wide with walls at columns 1 and 7. A rightward pass includes x itself, a
    // leftward one starts at x − 1, so the two passes from one seed do not overlap. From x = 5
    // they paint columns 5 and 6, and then 4, 3 and 2.
    const Case cases[] = {
        {5, false, 2, ".#...oo#.."},   // from x up to the wall
        {5, true, 3, ".#ooo..#.."},    // from x - 1 down to the wall
        {8, false, 1, ".#.....#o."},   // never the last column
        {2, true, 0, ".#.....#.."},    // x - 1 is the wall
        {1, true, 0, ".#.....#.."},    // x - 1 is column 0: never painted
        {0, true, 0, ".#.....#.."},    // left of the image: nothing
        {10, false, 0, ".#.....#.."},  // beyond the last column: nothing
        {9, false, 0, ".#.....#.."},   // on the last column: nothing
    };
    for (const Case& c : cases) {
        RefPtr<Image> image = picture({".#.....#.."});
        // The starting pixel is already ink in this case, yet the expected count of 2 includes it:
        // the result counts the pixels of the run, not those whose colour changed.
        if (c.x == 5 && !c.leftward) HZGraphics::setImagePointColor(image.get(), 5, 0, kInk);  // filled already
        // The added fractions show that coordinates are cut off, not rounded: 5.7 means column 5,
        // where rounding would start at 6.
        EXPECT_EQ(HZGraphics::fillLine(image.get(), Vec2(c.x + 0.7f, 0.4f), kInk, {kWall}, c.leftward, 0), c.painted)
            << "x " << c.x << (c.leftward ? " leftward" : " rightward");
        EXPECT_EQ(text(image.get())[0], c.row) << "x " << c.x << (c.leftward ? " leftward" : " rightward");
    }
}

TEST(GraphicsFill, ImagesWithoutFourChannelsAreLeftAlone) {
    auto rgb = RefPtr<Image>::adopt(new Image());
    // Four by three pixels with three bytes each give 36 bytes. Code that assumed four bytes for
    // each pixel would write to the wrong places or beyond the end.
    const std::vector<uint8_t> pixels(4 * 3 * 3, 255);
    ASSERT_TRUE(rgb->initWithRawData(pixels.data(), pixels.size(), 4, 3, 3, false));
    HZGraphics::fillColor(rgb.get(), Vec2(1, 1), kInk, kWall, 0);
    HZGraphics::blendAlpha(rgb.get());
    HZGraphics::setImagePointColor(rgb.get(), 1, 1, kInk);
    EXPECT_EQ(std::vector<uint8_t>(rgb->getData(), rgb->getData() + rgb->getDataLen()), pixels);
    // An image without any data and a null image are both accepted: the calls return without
    // effect, and reading a pixel of a null image gives transparent black, as a coordinate outside
    // the picture does.
    auto empty = RefPtr<Image>::adopt(new Image());
    HZGraphics::fillColor(empty.get(), Vec2(0, 0), kInk, kWall, 0);
    HZGraphics::fillColor(nullptr, Vec2(0, 0), kInk, kWall, 0);
    HZGraphics::unblendAlpha(nullptr);
    EXPECT_EQ(HZGraphics::getImagePointColor(nullptr, 0, 0), Color4B(0, 0, 0, 0));
}

}  // namespace
