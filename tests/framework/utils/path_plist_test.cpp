/*
 * Checks how curves written in a property list become control points, evenly spaced points and
 * move actions. The tests build a plist as text, write it to a temporary folder and pass its path
 * to HZUtils; the two HZUtilsPoints tests call the point functions directly, without a file.
 * Broken input is expected to give empty results and log lines, not a failure the caller has to
 * catch.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"
#include "framework/platform/HZUtils.h"
#include "tests/framework/utils/UtilsTestSupport.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::Vec2;

// A curve is a comma-separated list of positions in the points array, so the order of points
// matters. The strings go in unescaped and must not contain XML markup.
std::string pathPlist(const std::vector<std::string>& points, const std::vector<std::string>& curves) {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<plist version=\"1.0\"><dict>\n<key>curves</key><array>";
    for (const std::string& c : curves) s += "<string>" + c + "</string>";
    s += "</array>\n<key>points</key><array>";
    for (const std::string& p : points) s += "<string>" + p + "</string>";
    return s + "</array>\n</dict></plist>\n";
}

// Point 0 → point 1 is the straight cubic x = 100 t (controls at a third and two thirds).
const std::vector<std::string> kPoints = {
    "{0,0}|{-10,0}|{33.333333,0}",
    "{100,0}|{66.666667,0}|{100,30}",
    "{100,100}|{100,70}|{80,100}",
};

class PathPlistTest : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::string& text) {
        utils_test::writeText(temp.path() + name, text);
        return temp.path() + name;
    }
    engine::test::TempFolder temp;
};

TEST_F(PathPlistTest, EntriesOfEachCurveInOrder) {
    // The second curve has a blank after a comma and ends on a lower index: blanks are accepted,
    // and entries keep the order of the list, not that of the indexes.
    std::string file = write("path.plist", pathPlist(kPoints, {"0,1", "1, 2,0", "2"}));
    auto curves = HZUtils::preReadBezierPlist(file);
    ASSERT_EQ(curves.size(), 3u);
    ASSERT_EQ(curves[0].size(), 2u);
    ASSERT_EQ(curves[1].size(), 3u);
    ASSERT_EQ(curves[2].size(), 1u);
    EXPECT_EQ(curves[1][0].point, Vec2(100, 0));
    // A points string reads point, control in, control out, so "{100,100}|{100,70}|{80,100}"
    // splits into these three values.
    EXPECT_EQ(curves[1][1].point, Vec2(100, 100));
    EXPECT_EQ(curves[1][1].controlIn, Vec2(100, 70));
    EXPECT_EQ(curves[1][1].controlOut, Vec2(80, 100));
    EXPECT_EQ(curves[1][2].point, Vec2(0, 0));
    EXPECT_EQ(curves[0][0].controlIn, Vec2(-10, 0));
}

TEST_F(PathPlistTest, PointsAlongTheCurves) {
    std::string file = write("path.plist", pathPlist(kPoints, {"0,1", "2"}));
    // Estimated length 90 (ten samples stop at t = 0.9), 20 apart: 4 points, then the end.
    auto lists = HZUtils::readBezierPonitsFromPlist(file, 20.0f, 10);
    ASSERT_EQ(lists.size(), 2u);
    // The 4 points sit at t = 0, 0.25, 0.5 and 0.75, where x = 100 t gives 0 to 75; the curve's
    // end is added after them.
    const float xs[] = {0, 25, 50, 75, 100};
    ASSERT_EQ(lists[0].size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(lists[0][i].x, xs[i], 1e-3f) << i;
        EXPECT_NEAR(lists[0][i].y, 0.0f, 1e-4f) << i;
    }
    // A curve of one entry is just its point.
    ASSERT_EQ(lists[1].size(), 1u);
    EXPECT_EQ(lists[1][0], Vec2(100, 100));
}

TEST(HZUtilsPoints, GetPointVectorCounts) {
    const Vec2 p0(0, 0), c1(100.0f / 3, 0), c2(200.0f / 3, 0), p3(100, 0);
    struct Case {
        float spacing;
        int samples;
        size_t expected;
    };
    // The length is summed over samples at t = i / samples, so the last stretch is left out: 100
    // samples stop at t = 0.99, length 99, and 99 / 20 truncates to 4. Two samples stop at t =
    // 0.5, length 50, which a spacing of 1 divides into 50 points. A spacing that is not a number
    // also counts as 1.
    const Case cases[] = {
        {20.0f, 10, 4},   // length 90
        {20.0f, 100, 4},  // length 99
        {20.0f, 1, 2},    // samples at least 2: length 50
        {0.5f, 2, 50},    // spacing at least 1
        {std::numeric_limits<float>::quiet_NaN(), 2, 50},
        {200.0f, 10, 0},  // shorter than the spacing: nothing
    };
    for (const Case& c : cases) {
        // The list starts with one point to show that the function appends and leaves earlier
        // content alone, hence the + 1 below.
        HZPointList out = {Vec2(-1, -1)};
        HZUtils::getPointVector(&out, p0, c1, c2, p3, c.spacing, c.samples);
        EXPECT_EQ(out.size(), c.expected + 1) << c.spacing << " " << c.samples;
        EXPECT_EQ(out[0], Vec2(-1, -1));
        if (out.size() > 1) {
            EXPECT_EQ(out[1], p0);  // t = 0 comes first
        }
    }

    // A zero-length curve gives nothing; a huge one is bounded; one whose length is not a
    // number (overflow, infinity) gives nothing.
    HZPointList out;
    HZUtils::getPointVector(&out, p0, p0, p0, p0, 1.0f, 10);
    EXPECT_TRUE(out.empty());
    // Here x = 1e7 t³, so the samples reach 7.29 million at t = 0.9. At a spacing of 1 that many
    // points would be due, and the cap applies instead.
    HZUtils::getPointVector(&out, p0, p0, p0, Vec2(1e7f, 0), 1.0f, 10);
    EXPECT_EQ(out.size(), static_cast<size_t>(HZUtils::kMaxPointsPerSegment));
    out.clear();
    // 3e38 is still a finite float, but the square of a distance that large is not.
    for (float far : {3e38f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        HZUtils::getPointVector(&out, p0, p0, p0, Vec2(far, 0), 1.0f, 10);
        EXPECT_TRUE(out.empty()) << far;
    }
    // A null list has to be accepted; the check is simply that the call returns.
    HZUtils::getPointVector(nullptr, p0, c1, c2, p3, 1.0f, 10);
}

TEST(HZUtilsPoints, PointListsCopyAndRelease) {
    HZPointList list = {Vec2(1, 2), Vec2(3, 4)};
    HZPointList copy = HZUtils::cloneCcpArray(list);
    HZUtils::clearCcpArray(&list);
    EXPECT_TRUE(list.empty());
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(copy, (HZPointList{Vec2(1, 2), Vec2(3, 4)}));
    // Releasing goes further than clearing: the storage is given up too, so the capacity falls to
    // 0.
    HZUtils::releaseCcpArray(&copy);
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(copy.capacity(), 0u);
}

TEST_F(PathPlistTest, MoveActionsOpenAndClosed) {
    std::string file = write("path.plist", pathPlist(kPoints, {"0,1,2"}));
    // Runs the actions one after the other on a single node, taking each straight to its end, and
    // collects where the node stands after each.
    auto apply = [](const std::vector<engine::RefPtr<engine::FiniteTimeAction>>& actions) {
        engine::RefPtr<engine::Node> node = engine::Node::create();
        std::vector<Vec2> ends;
        for (const auto& action : actions) {
            action->startWithTarget(node.get());
            action->update(1.0f);
            ends.push_back(node->getPosition());
        }
        return ends;
    };

    auto open = HZUtils::readBezierActionPlist(file, 0.5f, false);
    ASSERT_EQ(open.size(), 1u);
    ASSERT_EQ(open[0].size(), 3u);
    // The first action takes no time and puts the node on the first point. The 0.5 seconds count
    // for each move, not for the whole path.
    EXPECT_FLOAT_EQ(open[0][0]->getDuration(), 0.0f);
    EXPECT_FLOAT_EQ(open[0][1]->getDuration(), 0.5f);
    EXPECT_EQ(apply(open[0]), (std::vector<Vec2>{Vec2(0, 0), Vec2(100, 0), Vec2(100, 100)}));

    auto closed = HZUtils::readBezierActionPlist(file, 0.5f, true);
    // Closing the path adds one more move, from the last point back to the first.
    ASSERT_EQ(closed[0].size(), 4u);
    EXPECT_EQ(apply(closed[0]).back(), Vec2(0, 0));

    // Half way along the first move: the curve passes through the control points given.
    engine::RefPtr<engine::Node> node = engine::Node::create();
    // Starting the action again binds it to this new node, although it has already run to its end
    // on another. At t = 0.5 the x value is 0.375 × 33.33 + 0.375 × 66.67 + 0.125 × 100 = 50.
    closed[0][1]->startWithTarget(node.get());
    closed[0][1]->update(0.5f);
    EXPECT_NEAR(node->getPositionX(), 50.0f, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 0.0f, 1e-3f);
}

TEST_F(PathPlistTest, BadFilesAndEntriesGiveNothingOrSkip) {
    utils_test::LogLines log;
    std::string bad = write("bad.plist", pathPlist(kPoints, {"0,7,x,-1,,1", "9"}));
    auto curves = HZUtils::preReadBezierPlist(bad);
    ASSERT_EQ(curves.size(), 2u);
    ASSERT_EQ(curves[0].size(), 2u);  // 0 and 1; the rest name no point
    EXPECT_EQ(curves[0][1].point, Vec2(100, 0));
    // A curve with no usable entry stays in the result as an empty list, so later curves keep
    // their index.
    EXPECT_TRUE(curves[1].empty());
    // One line reports the total for the whole file: 7, x, -1 and the empty piece from the first
    // curve, and 9 from the second.
    EXPECT_EQ(log.count("HZUtils", "preReadBezierPlist: curve entries naming no point: 5"), 1);

    // Entries without control points use the point itself.
    std::string bare = write("bare.plist", pathPlist({"{5,6}", "junk"}, {"0,1"}));
    curves = HZUtils::preReadBezierPlist(bare);
    ASSERT_EQ(curves.size(), 1u);
    ASSERT_EQ(curves[0].size(), 2u);
    EXPECT_EQ(curves[0][0].controlIn, Vec2(5, 6));
    EXPECT_EQ(curves[0][0].controlOut, Vec2(5, 6));
    // An unreadable point still takes up its index and reads as (0, 0).
    EXPECT_EQ(curves[0][1].point, Vec2(0, 0));

    const std::string broken[] = {
        write("not-xml.plist", "not a property list"),
        write("array.plist", "<plist version=\"1.0\"><array/></plist>"),
        write("no-curves.plist", "<plist version=\"1.0\"><dict><key>points</key><array/></dict></plist>"),
        temp.path() + "absent.plist",
    };
    for (const std::string& file : broken) {
        // The log is shared by all the files, so growth is measured from here for each one.
        size_t before = log.lines.size();
        EXPECT_TRUE(HZUtils::preReadBezierPlist(file).empty()) << file;
        EXPECT_TRUE(HZUtils::readBezierPonitsFromPlist(file, 10.0f, 10).empty()) << file;
        EXPECT_TRUE(HZUtils::readBezierActionPlist(file, 1.0f, true).empty()) << file;
        EXPECT_GT(log.lines.size(), before) << file;
    }
    EXPECT_TRUE(HZUtils::preReadBezierPlistData(nullptr, 0).empty());
}

}  // namespace
