/*
 * Checks the HZUtils helpers that need no running scene: text and number parsing, file names, file
 * copies, angles, rectangles and random numbers. Many tests run a table of inputs with expected
 * results through one helper, so a new edge case is usually one more row. The boundary rows fix
 * the contract, such as null or empty text, a missing dot or slash, and coinciding points. The
 * file test touches shared state, the writable path, and puts it back at its end; the random test
 * reseeds the process-wide generator.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "framework/platform/HZUtils.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Null counts as the empty string, so null equals "" and null starts with null, but null does not
// end with ".png".
TEST(HZUtilsText, EqualsStartEndTreatNullAsEmpty) {
    EXPECT_TRUE(HZUtils::equals("abc", "abc"));
    EXPECT_FALSE(HZUtils::equals("abc", "abd"));
    EXPECT_TRUE(HZUtils::equals(nullptr, ""));
    EXPECT_TRUE(HZUtils::equals(std::string("x"), std::string("x")));
    EXPECT_TRUE(HZUtils::startWith("button/a.png", "button/"));
    EXPECT_FALSE(HZUtils::startWith("bu", "button/"));
    EXPECT_TRUE(HZUtils::startWith(nullptr, nullptr));

    struct Case {
        const char* text;
        const char* suffix;
        bool expected;
    };
    const Case cases[] = {
        {"a.png", ".png", true},
        {"a.png", ".jpg", false},
        {"png", ".png", false},
        // The suffix occurs earlier as well: still a text that ends with it.
        {"a.png.png", ".png", true},
        {"abab", "ab", true},
        {"a.pngx", ".png", false},
        {"anything", "", true},
        {nullptr, ".png", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HZUtils::endWith(c.text, c.suffix), c.expected) << (c.text ? c.text : "null") << " / " << c.suffix;
        // The std::string overload is tried with the same row, except for null, from which a
        // std::string must not be built.
        if (c.text) {
            EXPECT_EQ(HZUtils::endWith(std::string(c.text), std::string(c.suffix)), c.expected);
        }
    }
}

TEST(HZUtilsText, ReplaceAndReplaceAll) {
    std::string text = "a-b-c";
    // replace changes only the first occurrence and returns whether it changed anything. Empty
    // search text counts as not found.
    EXPECT_TRUE(HZUtils::replace(text, "-", "+"));
    EXPECT_EQ(text, "a+b-c");
    EXPECT_FALSE(HZUtils::replace(text, "x", "y"));
    EXPECT_FALSE(HZUtils::replace(text, "", "y"));
    EXPECT_EQ(text, "a+b-c");

    struct Case {
        const char* text;
        const char* from;
        const char* to;
        const char* expected;
        bool replaced;
    };
    // The scan goes on behind the inserted text. In "aab" the "ab" at index 1 becomes "bbaa",
    // giving "abbaa"; the new "ab" at index 0, made of the old "a" and an inserted "b", is left
    // alone.
    const Case cases[] = {
        {"a-b-c", "-", "", "abc", true},
        {"%s and %s", "%s", "x", "x and x", true},
        // A replacement containing the searched text ends (it is not searched again).
        {"a.b", ".", "..", "a..b", true},
        {"ab", "ab", "aab", "aab", true},
        // Rewriting that would keep producing new occurrences ends too.
        {"aab", "ab", "bbaa", "abbaa", true},
        {"none", "x", "y", "none", false},
        {"text", "", "y", "text", false},
    };
    for (const Case& c : cases) {
        std::string value = c.text;
        EXPECT_EQ(HZUtils::replaceAll(value, c.from, c.to), c.replaced) << c.text;
        EXPECT_EQ(value, c.expected) << c.text;
    }
}

TEST(HZUtilsText, SplitAtRunsOfDelimiters) {
    struct Case {
        const char* text;
        const char* delimiters;
        std::vector<std::string> expected;
    };
    // The second text is a set of characters, and a run of them separates once: "a, b;c" gives
    // three pieces. A trailing run adds no piece, but a leading delimiter yields an empty first
    // one, and empty text yields a single empty piece.
    const Case cases[] = {
        {"a,,b,", ",", {"a", "b"}},         {",a", ",", {"", "a"}},      {"a", ",", {"a"}},
        {"a, b;c", ",; ", {"a", "b", "c"}}, {"a,b,,,", ",", {"a", "b"}}, {"", ",", {""}},
    };
    for (const Case& c : cases) {
        // The list starts with an entry to show that split appends and does not clear what the
        // caller already has.
        std::vector<std::string> out = {"kept"};
        HZUtils::split(c.text, c.delimiters, &out);
        std::vector<std::string> expected = {"kept"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(out, expected) << "\"" << c.text << "\"";
    }
}

TEST(HZUtilsText, NumbersColoursAndPositions) {
    // The last argument is a minimum width filled with zeros: 7 becomes 007, while 1234 is longer
    // than 3 digits and is not cut.
    EXPECT_EQ(HZUtils::stringAddInt("P", 7, 3), "P007");
    EXPECT_EQ(HZUtils::stringAddInt("P", 1234, 3), "P1234");
    EXPECT_EQ(HZUtils::stringAddInt("P", 5, 0), "P5");

    float x = -1.0f, y = -1.0f;
    EXPECT_TRUE(HZUtils::parsePositionString("{12.5,-30}", &x, &y));
    EXPECT_FLOAT_EQ(x, 12.5f);
    EXPECT_FLOAT_EQ(y, -30.0f);
    // Known values are set first, so the check can show that a failed parse, here for want of a
    // comma, leaves both outputs alone.
    x = y = 7.0f;
    EXPECT_FALSE(HZUtils::parsePositionString("{12.5 30}", &x, &y));
    EXPECT_FLOAT_EQ(x, 7.0f);
    EXPECT_FLOAT_EQ(y, 7.0f);
    // Both numbers are empty here. The comma is enough for success, and x changes from 7 to 0.
    EXPECT_TRUE(HZUtils::parsePositionCString(",", &x, &y));  // degenerate but safe
    EXPECT_FLOAT_EQ(x, 0.0f);
    EXPECT_FALSE(HZUtils::parsePositionCString(nullptr, &x, &y));

    EXPECT_EQ(HZUtils::parseColorString("255|128|0"), engine::Color3B(255, 128, 0));
    // Fewer than three parts give black; parts outside 0 to 255 are clamped, so 300 becomes 255
    // and -5 becomes 0.
    EXPECT_EQ(HZUtils::parseColorString("255|128"), engine::Color3B::black());
    EXPECT_EQ(HZUtils::parseColorString("300|-5|7"), engine::Color3B(255, 0, 7));

    // Parsed numbers are appended behind the 9. The empty part between the two commas is skipped,
    // not read as 0.
    std::vector<int> ints = {9};
    HZUtils::parseIntString("1,22,,-3", &ints);
    EXPECT_EQ(ints, (std::vector<int>{9, 1, 22, -3}));
}

TEST(HZUtilsFileNames, PathsNamesAndNumbers) {
    // The folder part keeps its slash, so path and name joined give the original text again.
    EXPECT_EQ(HZUtils::getFilePath("a/b/c.png"), "a/b/");
    EXPECT_EQ(HZUtils::getFilePath("c.png"), "");
    EXPECT_EQ(HZUtils::getFileName("a/b/c.png"), "c.png");
    EXPECT_EQ(HZUtils::getFileName("c.png"), "c.png");
    // The number must stand between the last slash and the extension's dot. The -1 cases lack the
    // slash, lack the dot, or have the dot only in the folder name.
    EXPECT_EQ(HZUtils::getFileNameNo("frames/12.png"), 12);
    EXPECT_EQ(HZUtils::getFileNameNo("12.png"), -1);
    EXPECT_EQ(HZUtils::getFileNameNo("frames/12"), -1);
    EXPECT_EQ(HZUtils::getFileNameNo("a.b/12"), -1);
}

TEST(HZUtilsFileNames, SuffixesAddedAndRemoved) {
    struct RemoveCase {
        const char* path;
        const char* suffix;
        const char* expected;
    };
    // Everything from the suffix up to the extension's dot is removed, so "btn_on2.png" loses
    // "_on2", not just "_on".
    const RemoveCase removes[] = {
        {"button/btn_on.png", "_on", "button/btn.png"},
        {"button/btn_on2.png", "_on", "button/btn.png"},
        // Only in a folder name: unchanged.
        {"img_on/btn.png", "_on", "img_on/btn.png"},
        // After the extension's dot, or without any dot: unchanged.
        {"btn.png_on", "_on", "btn.png_on"},
        {"btn_on", "_on", "btn_on"},
        {"a.dir/btn_on", "_on", "a.dir/btn_on"},
        {"btn.png", "", "btn.png"},
    };
    for (const RemoveCase& c : removes) {
        EXPECT_EQ(HZUtils::removeFileSuffix(c.path, c.suffix), c.expected) << c.path;
    }

    struct AddCase {
        const char* path;
        const char* suffix;
        const char* extra;
        const char* expected;
    };
    // A suffix already in the file name is dropped along with what follows it, then suffix and
    // extra text go in before the dot: "btn_on1" becomes "btn" and then "btn_on2". When the only
    // dot is in a folder name, the suffix goes at the very end.
    const AddCase adds[] = {
        {"button/btn.png", "_on", "", "button/btn_on.png"},
        // Already carrying the suffix: one copy, then the extra text.
        {"button/btn_on.png", "_on", "2", "button/btn_on2.png"},
        {"button/btn_on1.png", "_on", "2", "button/btn_on2.png"},
        {"img_on/btn.png", "_on", "", "img_on/btn_on.png"},
        {"my.dir/btn", "_on", "", "my.dir/btn_on"},
    };
    for (const AddCase& c : adds) {
        EXPECT_EQ(HZUtils::addFileSuffix(c.path, c.suffix, c.extra), c.expected) << c.path;
    }
    // The overload with a number appends it as digits after the suffix.
    EXPECT_EQ(HZUtils::addFileSuffix("p/pet.png", "_", 3), "p/pet_3.png");
}

TEST(HZUtilsFileNames, GeneratedNames) {
    std::vector<std::string> list = HZUtils::createFileList("ani/f", 3, 9, 2);
    // The arguments after the prefix are count, first number and minimum digits: three names from
    // 9 on, with 9 padded to 09.
    EXPECT_EQ(list, (std::vector<std::string>{"ani/f09.png", "ani/f10.png", "ani/f11.png"}));
    EXPECT_TRUE(HZUtils::createFileList("x", 0, 1, 2).empty());
    HZUtils::deleteFileList(&list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(HZUtils::createFileName("p", 7, 3), "p007.png");
    EXPECT_EQ(HZUtils::createFileName("p", 7, 3, ".jpg"), "p007.jpg");
    // Both numbers are padded to the same width, so 1 becomes 01 and 12 stays.
    EXPECT_EQ(HZUtils::createFileNameSuffix("tile", 1, 12, 2), "tile01-12.png");
}

TEST(HZUtilsFiles, CopyDeleteAndWritableFolders) {
    engine::test::TempFolder temp;
    // Later paths are built from this one, so an empty path must end the test before anything is
    // written elsewhere.
    ASSERT_FALSE(temp.path().empty());
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setWritablePath(temp.path());

    std::string folder = HZUtils::getWritableFolderPath("photos/2024/last.png");
    // Only the part up to the last slash is used: those folders are created, but "last.png" is
    // not.
    EXPECT_EQ(folder, temp.path() + "photos/2024/");
    EXPECT_TRUE(files->isDirectoryExist(folder));
    EXPECT_FALSE(files->isFileExist(folder + "last.png"));
    EXPECT_EQ(HZUtils::getCachesFolderPath(""), temp.path());

    std::string from = folder + "a.bin";
    // The length is given because the first byte is zero, where construction from a plain literal
    // would stop. The escape \xff ends at the "x", which is no hex digit, so there are 7 bytes.
    std::string bytes("\x00\x01\xffxyz\n", 7);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is copied.
    std::ofstream(from, std::ios::binary) << bytes;
    EXPECT_TRUE(HZUtils::fileExists(from));
    EXPECT_TRUE(HZUtils::copyFile(from, folder + "b.bin"));
    EXPECT_EQ(files->getStringFromFile(folder + "b.bin"), bytes);
    // A copy without a source must not leave an empty target behind.
    EXPECT_FALSE(HZUtils::copyFile(folder + "missing.bin", folder + "c.bin"));
    EXPECT_FALSE(HZUtils::fileExists(folder + "c.bin"));
    EXPECT_TRUE(HZUtils::deleteFile(from));
    EXPECT_FALSE(HZUtils::fileExists(from));
    files->setWritablePath("");
}

TEST(HZUtilsAngles, DirectionsAndDifferences) {
    struct Case {
        engine::Vec2 p1;
        engine::Vec2 p2;
        float expected;
    };
    // The angle is the direction from p2 to p1, counter-clockwise from the positive x axis, in the
    // range 0 up to but not including 2 pi. For the last row the difference is (1, -1), hence 7 pi
    // / 4. Coinciding points have no direction and give pi.
    const Case cases[] = {
        {{1, 0}, {0, 0}, 0.0f},
        {{1, 1}, {0, 0}, kPi / 4},
        {{0, 1}, {0, 0}, kPi / 2},
        {{-1, 1}, {0, 0}, 3 * kPi / 4},
        {{-1, 0}, {0, 0}, kPi},
        {{-1, -1}, {0, 0}, 5 * kPi / 4},
        {{0, -1}, {0, 0}, 3 * kPi / 2},
        {{1, -1}, {0, 0}, 7 * kPi / 4},
        {{5, 5}, {5, 5}, kPi},
        // Relative to p2, not the origin.
        {{3, 2}, {2, 3}, 7 * kPi / 4},
    };
    for (const Case& c : cases) {
        float r = HZUtils::twoPointRadianNormal(c.p1, c.p2);
        EXPECT_NEAR(r, c.expected, 1e-5f) << c.p1.x << "," << c.p1.y;
        EXPECT_GE(r, 0.0f);
        EXPECT_LT(r, 2 * kPi);
        // 57.29578 is 180 / pi. The tolerance is wider because float steps are coarser at values
        // in the hundreds.
        EXPECT_NEAR(HZUtils::twoPointDegreeNormal(c.p1, c.p2), c.expected * 57.29578f, 1e-3f);
    }
    EXPECT_FLOAT_EQ(HZUtils::twoPointRadian({0, 2}, {0, 0}), kPi / 2);
    // Unlike the normal variant, this one does not tell opposite quadrants apart: (-1, -1) gives
    // pi / 4, not 5 pi / 4.
    EXPECT_FLOAT_EQ(HZUtils::twoPointRadian({-1, -1}, {0, 0}), kPi / 4);

    struct Sub {
        float a, b, expected;
    };
    // The result is the shorter way round, whatever the order: 350 and 10 are 340 apart, so the
    // answer is 360 - 340 = 20. It peaks at 180.
    const Sub subs[] = {{350, 10, 20}, {10, 350, 20}, {90, 45, 45}, {45, 90, 45}, {0, 180, 180}, {270, 0, 90}};
    for (const Sub& s : subs) EXPECT_FLOAT_EQ(HZUtils::subDegree(s.a, s.b), s.expected) << s.a << "-" << s.b;

    EXPECT_FLOAT_EQ(HZUtils::radianToDegree(kPi), kPi * 57.29578f);
    EXPECT_FLOAT_EQ(HZUtils::degreeToRadian(180.0f), kPi);
}

TEST(HZUtilsAngles, ZoomRect) {
    engine::Rect r = HZUtils::zoomRect(engine::Rect(10, 20, 100, 50), 2.0f);
    // The centre stays fixed: it is (60, 45), and the doubled size of 200 by 100 puts the origin
    // at (60 - 100, 45 - 50).
    EXPECT_EQ(r, engine::Rect(-40, -5, 200, 100));
    // A negative factor is not normalised: around the centre (5, 5) a width of -10 puts the origin
    // at 5 + 5 = 10.
    r = HZUtils::zoomRect(engine::Rect(0, 0, 10, 10), -1.0f);
    EXPECT_EQ(r, engine::Rect(10, 10, -10, -10));
}

TEST(HZUtilsRandom, RandomIntRanges) {
    HZUtils::randomize();
    EXPECT_EQ(HZUtils::randomInt(0), 0);
    // With 400 draws from four values, missing one of them by chance is practically impossible, so
    // the set must end up with all of 0 to 3.
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) {
        EXPECT_EQ(HZUtils::randomInt(1), 0);
        int v = HZUtils::randomInt(4);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 4);
        seen.insert(v);
        // A negative limit counts by its magnitude, so -3 gives 0 to 2.
        int n = HZUtils::randomInt(-3);
        EXPECT_GE(n, 0);
        EXPECT_LT(n, 3);
    }
    EXPECT_EQ(seen.size(), 4u);
    // The lrand48 family: the same seed gives the same sequence.
    ::srand48(42);
    int a = HZUtils::randomInt(1000000);
    ::srand48(42);
    EXPECT_EQ(HZUtils::randomInt(1000000), a);
}

}  // namespace
