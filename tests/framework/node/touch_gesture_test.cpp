// Two-finger zoom and twist (the all-at-once listener beside the one-by-one one).
#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "tests/framework/node/TestHZNode.h"

using engine::Node;
using engine::Vec2;
using hztest::TestHZNode;

namespace {

// Exercises two-finger zoom and twist on a node held by finger 1 while finger 2 moves around it.
// Each gesture compares the new finger positions with the ones noted before, so a test first sends
// a move that only records the distance, and for a twist another that records the angle. Only
// later moves change the scale or rotation. Ending or cancelling finger 2 ends the gesture, while
// finger 1 keeps its own touch until it is lifted.
class GestureTest : public hztest::TouchTest {
protected:
    // A move-able 100 × 100 node at (50, 50) (it spans 0 … 100); the first finger holds it at
    // (10, 10).
    TestHZNode* gestureNode(bool zoom, bool rotate) {
        TestHZNode* node = addNode(Vec2(50, 50));
        // The callback body is empty on purpose: setting it is what makes the node move-able, so
        // finger 1 can take hold of it.
        node->setOnMoving([](Node*, HZTouchEvent*) {});
        node->setZoomAble(zoom);
        node->setRotateAble(rotate);
        return node;
    }
    // This is 1 / √2. Adding d × kDiagonal to both coordinates puts the second finger exactly d
    // points from the first along the 45° line, so distances in the tests can be read off
    // directly.
    static constexpr float kDiagonal = 0.70710678f;
};

TEST_F(GestureTest, ZoomAbleNodesGetBothListeners) {
    TestHZNode* plain = addNode(Vec2(200, 200));
    plain->setOnClick([](Node*, HZTouchEvent*) {});
    EXPECT_NE(plain->getTouchListener(), nullptr);
    EXPECT_EQ(plain->getTouchesListener(), nullptr);
    TestHZNode* zoom = gestureNode(true, false);
    EXPECT_NE(zoom->getTouchListener(), nullptr);
    EXPECT_NE(zoom->getTouchesListener(), nullptr);
}

// The factor is the change in distance over the screen width, times 2, plus 1. Growing from 5 to
// 405 triples the scale; with a maximum of 2 the same pinch stops at 2.
TEST_F(GestureTest, PinchByTheScreenWidthTriplesThenClamps) {
    struct Case {
        float maxScale;
        float expected;
    };
    const Case cases[] = {{10.0f, 3.0f}, {2.0f, 2.0f}};
    for (const Case& c : cases) {
        TestHZNode* node = gestureNode(true, false);
        node->setZoomMaxScale(c.maxScale);
        down(1, Vec2(10, 10));
        down(2, Vec2(10 + 5 * kDiagonal, 10 + 5 * kDiagonal));
        EXPECT_TRUE(node->isMultiTouchActive());
        move(2, Vec2(10 + 5 * kDiagonal, 10 + 5 * kDiagonal));  // the first distance, 5, is only noted
        EXPECT_FLOAT_EQ(node->getScale(), 1.0f);
        // Apart by the full screen width (400) in one step: factor 400 / 400 × 2 + 1 = 3.
        move(2, Vec2(10 + 405 * kDiagonal, 10 + 405 * kDiagonal));
        EXPECT_NEAR(node->getScaleX(), c.expected, 1e-4);
        EXPECT_NEAR(node->getScaleY(), c.expected, 1e-4);
        up(2, Vec2(10 + 405 * kDiagonal, 10 + 405 * kDiagonal));
        EXPECT_FALSE(node->isMultiTouchActive());
        up(1, Vec2(10, 10));
        node->removeFromParent();
    }
}

TEST_F(GestureTest, FastClosingShrinksToTheMinimumWithoutMirroring) {
    struct Case {
        Vec2 startScale;
        Vec2 expected;
    };
    // (5 - 405) / 400 × 2 + 1 = -1: the magnitude goes to the minimum, the sign stays.
    const Case cases[] = {{Vec2(1, 1), Vec2(0.5f, 0.5f)}, {Vec2(-1.5f, 1), Vec2(-0.5f, 0.5f)}};
    // The second row starts mirrored in x. Multiplying -1.5 by the factor -1 would flip it to 1.5,
    // so the expected -0.5 shows that the sign comes from the scale before the pinch and only the
    // size is limited.
    for (const Case& c : cases) {
        TestHZNode* node = gestureNode(true, false);
        node->setScale(c.startScale.x, c.startScale.y);
        down(1, Vec2(10, 10));
        down(2, Vec2(10 + 405 * kDiagonal, 10 + 405 * kDiagonal));
        move(2, Vec2(10 + 405 * kDiagonal, 10 + 405 * kDiagonal));
        move(2, Vec2(10 + 5 * kDiagonal, 10 + 5 * kDiagonal));
        EXPECT_NEAR(node->getScaleX(), c.expected.x, 1e-4);
        EXPECT_NEAR(node->getScaleY(), c.expected.y, 1e-4);
        up(2, Vec2(10, 10));
        up(1, Vec2(10, 10));
        node->removeFromParent();
    }
}

TEST_F(GestureTest, CancelledSecondFingerEndsTheGesture) {
    TestHZNode* node = gestureNode(true, false);
    std::vector<std::string> lines;
    down(1, Vec2(10, 10));
    down(2, Vec2(110, 10));
    move(2, Vec2(110, 10));
    engine::logSetSink([&lines](engine::LogPriority, const std::string& tag, const std::string& text) {
        if (tag == "HZUtils") lines.push_back(text);
    });
    cancel(2, Vec2(110, 10));
    engine::logSetSink(nullptr);
    EXPECT_FALSE(node->isMultiTouchActive());
    EXPECT_EQ(lines, (std::vector<std::string>{"touchesCancelled: touches cancelled"}));
    // A new second finger starts from a fresh distance: its first move only notes it.
    down(2, Vec2(210, 10));
    // Had the cancelled finger's distance of 100 been kept, this move to 200 would give 100 / 400
    // × 2 + 1 = 1.5. A scale of 1 proves it was dropped.
    move(2, Vec2(210, 10));
    EXPECT_FLOAT_EQ(node->getScale(), 1.0f);
    up(2, Vec2(210, 10));
    up(1, Vec2(10, 10));
}

// One factor multiplies each axis, so the proportions survive: 0.8 × 1.2 = 0.96 for y.
TEST_F(GestureTest, NonUniformScalesScaleSeparately) {
    TestHZNode* node = gestureNode(true, false);
    node->setScale(1.0f, 0.8f);
    down(1, Vec2(10, 10));
    down(2, Vec2(110, 10));
    move(2, Vec2(110, 10));  // 100 noted
    move(2, Vec2(150, 10));  // +40: factor 1.2
    EXPECT_NEAR(node->getScaleX(), 1.2f, 1e-5);
    EXPECT_NEAR(node->getScaleY(), 0.96f, 1e-5);
}

TEST_F(GestureTest, ASecondFingerCancelsTheClickAndStopsTheDrag) {
    TestHZNode* node = gestureNode(true, false);
    std::vector<std::string> events;
    node->setOnClick([&events](Node*, HZTouchEvent*) { events.push_back("click"); });
    node->setOnTouchEnded([&events](Node*, HZTouchEvent*) { events.push_back("ended"); });
    down(1, Vec2(10, 10));
    // This point lies outside the node, which spans 0 to 100, yet the finger still joins: the
    // 20-point move of finger 1 below no longer drags the node.
    down(2, Vec2(200, 200));
    move(1, Vec2(30, 10));
    EXPECT_EQ(node->getPosition(), Vec2(50, 50));
    up(2, Vec2(200, 200));
    up(1, Vec2(10, 10));
    EXPECT_EQ(events, (std::vector<std::string>{"ended"}));
    // The next touch is a plain click again.
    down(1, Vec2(10, 10));
    up(1, Vec2(10, 10));
    EXPECT_EQ(events, (std::vector<std::string>{"ended", "click", "ended"}));
}

// Rotation falls as the angle between the fingers grows, and the result is brought into 0 to 360.
// Turning from 45° to 60° gives 0 - 15 = -15, which becomes 345. The cases cover the other
// quadrants and two directions straight along an axis, where one component is zero.
TEST_F(GestureTest, TwistQuadrants) {
    struct Case {
        Vec2 v;          // second finger minus first
        float expected;  // rotation after turning from 45°
    };
    const Case cases[] = {
        {Vec2(-100, 100), 270.0f},        // 135°: 0 - 90, brought into range
        {Vec2(-100, -100), 180.0f},       // 225°
        {Vec2(100, -100), 90.0f},         // 315°
        {Vec2(100, 173.20508f), 345.0f},  // 60°
        {Vec2(-100, 0), 225.0f},          // straight left is 180°
        {Vec2(0, -100), 135.0f},          // straight down is 270°
    };
    const Vec2 first(10, 10);
    for (const Case& c : cases) {
        TestHZNode* node = gestureNode(false, true);
        down(1, first);
        down(2, first + Vec2(50, 50));
        move(2, first + Vec2(50, 50));    // distance noted
        move(2, first + Vec2(100, 100));  // 45° noted
        EXPECT_FLOAT_EQ(node->getRotation(), 0.0f);
        move(2, first + c.v);
        EXPECT_NEAR(node->getRotation(), c.expected, 1e-3) << c.v.x << ", " << c.v.y;
        EXPECT_FLOAT_EQ(node->getScale(), 1.0f);  // not zoom-able
        up(2, first + c.v);
        up(1, first);
        node->removeFromParent();
    }
}

TEST_F(GestureTest, TheFirstFingerMovingKeepsTheTwistCentreCurrent) {
    TestHZNode* node = gestureNode(false, true);
    down(1, Vec2(10, 10));
    down(2, Vec2(110, 10));
    move(2, Vec2(110, 10));
    move(2, Vec2(110, 110));  // 45° noted
    move(1, Vec2(110, 10));   // now straight up from the first finger: 90°
    // Finger 2 reports the point it already had, so the whole turn comes from finger 1: the angle
    // goes from 45° to 90°, and 0 - 45 becomes 315.
    move(2, Vec2(110, 110));
    EXPECT_NEAR(node->getRotation(), 315.0f, 1e-3);
    EXPECT_EQ(node->getPosition(), Vec2(50, 50));
}

}  // namespace
