// The drag-direction tests of HZTouchEvent.
#include <gtest/gtest.h>

#include "framework/node/HZTouchEvent.h"

namespace {

// Checks how a touch event classifies a drag, using hand-filled offsets with no node or
// dispatcher. The table sets the current offset and the largest travel per axis, then asks each
// direction query with the same three limits; a second test varies the limits on one fixed drag.
// The queries read both fields, so both must be set before asking.
struct DragCase {
    engine::Vec2 offset;  // worldOffsetFromStart
    engine::Vec2 max;     // maxWorldOffset
    bool left, right, leftRight, up, down, upDown;
};

TEST(HZTouchEventTest, DragDirections) {
    // a = 2, b = 20, c = 50: beyond 50 along the axis, sideways wander below 20, |main| / |side|
    // above 0.1.
    const DragCase cases[] = {
        {{-60, 5}, {60, 5}, true, false, true, false, false, false},
        {{60, 5}, {60, 5}, false, true, true, false, false, false},
        {{60, 0}, {60, 0}, false, true, true, false, false, false},     // no sideways travel at all
        {{60, 5}, {60, 25}, false, false, false, false, false, false},  // wandered too far sideways
        {{50, 0}, {50, 0}, false, false, false, false, false, false},   // not beyond c
        {{5, 70}, {5, 70}, false, false, false, true, false, true},
        {{5, -70}, {5, -70}, false, false, false, false, true, true},
        {{0, 0}, {0, 0}, false, false, false, false, false, false},
    };
    for (const DragCase& c : cases) {
        HZTouchEvent e;
        e.worldOffsetFromStart = c.offset;
        // The event keeps the largest travel as magnitudes, so the sign is dropped here; it
        // matters for the downward row, where -70 becomes 70.
        e.maxWorldOffset = engine::Vec2(std::abs(c.max.x), std::abs(c.max.y));
        SCOPED_TRACE(testing::Message() << c.offset.x << ", " << c.offset.y);
        EXPECT_EQ(e.isDragOutLeft(2, 20, 50), c.left);
        EXPECT_EQ(e.isDragOutRight(2, 20, 50), c.right);
        EXPECT_EQ(e.isDragOutLeftRight(2, 20, 50), c.leftRight);
        EXPECT_EQ(e.isDragOutUp(2, 20, 50), c.up);
        EXPECT_EQ(e.isDragOutDown(2, 20, 50), c.down);
        EXPECT_EQ(e.isDragOutUpDown(2, 20, 50), c.upDown);
        // The general query must agree with the two axis queries, so its expected value is derived
        // from them instead of being a column of its own.
        EXPECT_EQ(e.isDragOut(2, 20, 50), c.leftRight || c.upDown);
    }
}

// The required steepness is the first limit divided by the second, and the drag has 60 / 10 = 6.
// Limits 5 and 20 ask for 0.25 and pass; 150 and 20 ask for 7.5 and fail although the distance and
// the sideways travel are both fine.
TEST(HZTouchEventTest, SteepnessDecides) {
    HZTouchEvent e;
    e.worldOffsetFromStart = engine::Vec2(60, 10);
    e.maxWorldOffset = engine::Vec2(60, 10);
    EXPECT_TRUE(e.isDragOutRight(5, 20, 50));     // 6 > 0.25
    EXPECT_FALSE(e.isDragOutRight(20, 3, 50));    // sideways limit 3 exceeded
    EXPECT_FALSE(e.isDragOutRight(150, 20, 50));  // 6 < 7.5
    EXPECT_FALSE(e.isClick());                    // no target
}

}  // namespace
