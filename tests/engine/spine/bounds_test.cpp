#include <gtest/gtest.h>

#include "SpineTestSupport.h"
#include "engine/spine/BoundingBoxAttachment.h"
#include "engine/spine/Skeleton.h"
#include "engine/spine/SkeletonBounds.h"

namespace engine::spine {
namespace {

// A triangle (0, 0), (10, 0), (0, 10) on a bone at (5, 5) turned 90°: in skeleton space
// (5, 5), (5, 15), (-5, 5), shifted by the skeleton position (100, 0).
const char* kBoundsJson = R"({
  "bones": [{"name": "root"}, {"name": "b", "parent": "root", "x": 5, "y": 5, "rotation": 90}],
  "slots": [{"name": "box", "bone": "b", "attachment": "box"}, {"name": "other", "bone": "root"}],
  "skins": {"default": {"box": {"box": {"type": "boundingbox", "vertices": [0, 0, 10, 0, 0, 10]}}}}
})";

TEST(SkeletonBoundsTest, TrianglePolygonContainment) {
    auto loaded = test::loadFixture(kBoundsJson);
    ASSERT_NE(loaded.data, nullptr);
    Skeleton skeleton(*loaded.data);
    skeleton.setPosition(100, 0);
    skeleton.updateWorldTransform();
    SkeletonBounds bounds;
    bounds.update(skeleton, true);
    ASSERT_EQ(bounds.getBoundingBoxes().size(), 1u);
    const auto* box = static_cast<const BoundingBoxAttachment*>(skeleton.findSlot("box")->getAttachment());
    const BoundsPolygon* polygon = bounds.getPolygon(box);
    ASSERT_NE(polygon, nullptr);

    struct Point {
        float x, y;
        bool inside;
    };
    const Point points[] = {
        {104, 6, true},    // near the right-angle corner
        {101, 9, true},    // near the hypotenuse, inside
        {99, 11, false},   // just past the hypotenuse
        {106, 10, false},  // right of the vertical leg
        {100, 4, false},   // below the bottom leg
        {5, 6, false},     // where the polygon would be without the skeleton position
    };
    for (const Point& p : points) {
        EXPECT_EQ(polygon->containsPoint(p.x, p.y), p.inside) << p.x << ", " << p.y;
        EXPECT_EQ(bounds.containsPoint(p.x, p.y) == box, p.inside) << p.x << ", " << p.y;
    }
    EXPECT_NEAR(bounds.getMinX(), 95, 1e-4);
    EXPECT_NEAR(bounds.getMaxX(), 105, 1e-4);
    EXPECT_NEAR(bounds.getMinY(), 5, 1e-4);
    EXPECT_NEAR(bounds.getMaxY(), 15, 1e-4);
    EXPECT_TRUE(bounds.aabbContainsPoint(96, 14));
    EXPECT_FALSE(bounds.aabbContainsPoint(96, 16));

    // Hidden slot: no polygon.
    skeleton.findSlot("box")->setAttachment(nullptr);
    bounds.update(skeleton, true);
    EXPECT_EQ(bounds.getPolygon(box), nullptr);
    EXPECT_EQ(bounds.containsPoint(104, 6), nullptr);
}

}  // namespace
}  // namespace engine::spine
