/*
 * Checks the matrices a node builds from position, anchor, scale and rotation against points
 * worked out by hand, first in parent space, then in world space, and finally the flags that visit
 * passes to draw. Table rows describe a node as a NodeSetup, makeNode builds it, and each row is
 * run in both directions. Later tests place children under scaled, rotated or moved parents, where
 * the matrices have to combine. DrawProbe keeps the arguments of its latest draw call, which lets
 * visit run with a null renderer.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/events/Touch.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

constexpr float kTolerance = 1e-4f;

// A macro rather than a function, so that a failure reports the caller's line and expression. The
// argument is evaluated once into _v, and the do/while makes the whole a single statement.
#define EXPECT_VEC2_NEAR(actual, ex, ey)                \
    do {                                                \
        Vec2 _v = (actual);                             \
        EXPECT_NEAR(_v.x, (ex), kTolerance) << #actual; \
        EXPECT_NEAR(_v.y, (ey), kTolerance) << #actual; \
    } while (0)

// Filled by position in the tables below, with omitted trailing fields taking their defaults.
// Changing the order of the fields would silently change the meaning of the rows, as several
// neighbours are plain floats.
struct NodeSetup {
    Vec2 position;
    Vec2 anchor;
    Size content;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float rotation = 0.0f;
    bool ignoreAnchor = false;
};

// The returned RefPtr holds its own reference, so the node survives a clearing of the pool.
RefPtr<Node> makeNode(const NodeSetup& s) {
    RefPtr<Node> node = Node::create();
    node->setContentSize(s.content);
    node->setAnchorPoint(s.anchor);
    node->setPosition(s.position);
    node->setScale(s.scaleX, s.scaleY);
    node->setRotation(s.rotation);
    node->setIgnoreAnchorPointForPosition(s.ignoreAnchor);
    return node;
}

// Node-space point → parent-space point, worked out by hand:
// parent = position' + R·S·(p − anchor·content), R clockwise on screen.
struct ToParentCase {
    const char* name;
    NodeSetup node;
    Vec2 local;
    Vec2 expected;
};

TEST(NodeTransform, NodeToParentByHand) {
    // Example, "scale about the anchor": the anchor point is (1, 1)·(10, 10) = (10, 10), the
    // corner lies at (-10, -10) from it, and scaling by (2, 3) gives (-20, -30).
    const std::vector<ToParentCase> cases = {
        {"translation only", {{10, 5}, {0, 0}, {20, 10}}, {3, 4}, {13, 9}},
        {"anchor at centre is the position", {{10, 5}, {0.5f, 0.5f}, {20, 10}}, {10, 5}, {10, 5}},
        {"anchor at centre, corner", {{10, 5}, {0.5f, 0.5f}, {20, 10}}, {0, 0}, {0, 0}},
        {"rotation 90 clockwise: x axis points down", {{0, 0}, {0, 0}, {}, 1, 1, 90}, {1, 0}, {0, -1}},
        {"rotation 90 clockwise: y axis points right", {{0, 0}, {0, 0}, {}, 1, 1, 90}, {0, 1}, {1, 0}},
        {"scale about the anchor", {{0, 0}, {1, 1}, {10, 10}, 2, 3}, {0, 0}, {-20, -30}},
        {"ignore anchor: position is the corner",
         {{100, 100}, {0.5f, 0.5f}, {40, 20}, 1, 1, 0, true},
         {0, 0},
         {100, 100}},
        // Pivot (anchor in the parent) = (120, 110); the corner (-20, -10) from it turns to (+20, +10).
        {"ignore anchor, rotation still pivots on anchor",
         {{100, 100}, {0.5f, 0.5f}, {40, 20}, 1, 1, 180, true},
         {0, 0},
         {140, 120}},
        {"same node honouring the anchor", {{100, 100}, {0.5f, 0.5f}, {40, 20}, 1, 1, 180, false}, {0, 0}, {120, 110}},
        // Scale then rotate: (4, 0) scaled by 2 → (8, 0), turned 90° clockwise → (0, -8), + (5, 5).
        {"scale and rotation", {{5, 5}, {0, 0}, {}, 2, 2, 90}, {4, 0}, {5, -3}},
    };
    for (const ToParentCase& c : cases) {
        // Adds the row's name to any failure, since all rows share the same two checks.
        SCOPED_TRACE(c.name);
        RefPtr<Node> node = makeNode(c.node);
        EXPECT_VEC2_NEAR(node->convertToParentSpace(c.local), c.expected.x, c.expected.y);
        // The same pair backwards, which catches an inverse that does not match the forward
        // matrix.
        EXPECT_VEC2_NEAR(node->convertFromParentSpace(c.expected), c.local.x, c.local.y);
    }
    AutoreleasePool::current().clear();
}

TEST(NodeTransform, RotationSkewsTurnOneAxisEach) {
    RefPtr<Node> node = Node::create();
    node->setRotationSkewX(90);  // the vertical axis leans to the right
    EXPECT_VEC2_NEAR(node->convertToParentSpace(Vec2(0, 1)), 1, 0);
    EXPECT_VEC2_NEAR(node->convertToParentSpace(Vec2(1, 0)), 1, 0);
    // Reset first, so that the next two checks see the Y skew alone.
    node->setRotationSkewX(0);
    node->setRotationSkewY(90);  // the horizontal axis turns down
    EXPECT_VEC2_NEAR(node->convertToParentSpace(Vec2(1, 0)), 0, -1);
    EXPECT_VEC2_NEAR(node->convertToParentSpace(Vec2(0, 1)), 0, 1);
    // A plain rotation overwrites both skews, including the 90 left in Y.
    node->setRotation(30);
    EXPECT_FLOAT_EQ(node->getRotationSkewX(), 30);
    EXPECT_FLOAT_EQ(node->getRotationSkewY(), 30);
    AutoreleasePool::current().clear();
}

TEST(NodeTransform, WorldConversionsUnderScaledParent) {
    RefPtr<Node> parent = makeNode({{100, 50}, {0, 0}, {}, 2, 2});
    Node* child = Node::create();
    child->setContentSize(Size(20, 10));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(Vec2(10, 5));
    parent->addChild(child);

    // The child's corner lies at (10, 5) - (10, 5) = (0, 0) in the parent, so it lands on the
    // parent's position.
    EXPECT_VEC2_NEAR(child->convertToWorldSpace(Vec2(0, 0)), 100, 50);
    // The far corner is at (20, 10) in the parent; doubled and moved by (100, 50) it becomes (140,
    // 70).
    EXPECT_VEC2_NEAR(child->convertToWorldSpace(Vec2(20, 10)), 140, 70);
    EXPECT_VEC2_NEAR(child->convertToNodeSpace(Vec2(140, 70)), 20, 10);
    // AR: measured from the anchor (10, 5) in node space.
    EXPECT_VEC2_NEAR(child->convertToWorldSpaceAR(Vec2(0, 0)), 120, 60);
    // The anchor sits at the child's position (10, 5), which the parent maps to (100 + 20, 50 +
    // 10).
    EXPECT_VEC2_NEAR(child->convertToNodeSpaceAR(Vec2(120, 60)), 0, 0);
    AutoreleasePool::current().clear();
}

TEST(NodeTransform, WorldConversionsUnderRotatedParentAndTouches) {
    RefPtr<Node> parent = makeNode({{50, 50}, {0, 0}, {}, 1, 1, 90});
    Node* child = Node::create();
    child->setPosition(Vec2(10, 0));
    parent->addChild(child);
    // (10, 0) in the parent turns to (0, -10); (10, 5) to (5, -10).
    EXPECT_VEC2_NEAR(child->convertToWorldSpace(Vec2(0, 0)), 50, 40);
    EXPECT_VEC2_NEAR(child->convertToWorldSpace(Vec2(0, 5)), 55, 40);
    // Backwards: (55, 40) - (50, 50) = (5, -10), turned back by 90° it is (10, 5), and less the
    // child's position (10, 0) it is (0, 5).
    EXPECT_VEC2_NEAR(child->convertToNodeSpace(Vec2(55, 40)), 0, 5);

    Touch touch;
    // The second point stays zero, so the results below can come only from the first.
    touch.setTouchInfo(0, Vec2(55, 40), Vec2());
    EXPECT_VEC2_NEAR(child->convertTouchToNodeSpace(&touch), 0, 5);
    EXPECT_VEC2_NEAR(child->convertTouchToNodeSpaceAR(&touch), 0, 5);  // anchor at the origin

    Mat4 product = child->getNodeToWorldTransform() * child->getWorldToNodeTransform();
    // Compares all 16 elements, so an error in the z or w parts shows up too, which the 2D points
    // above would miss.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(product.m[i], Mat4::identity().m[i], kTolerance) << i;
    AutoreleasePool::current().clear();
}

TEST(NodeTransform, BoundingBoxIsTheTransformedContent) {
    RefPtr<Node> node = makeNode({{100, 100}, {0.5f, 0.5f}, {40, 20}, 1, 1, 90});
    // A 40 by 20 box turned by 90° about (100, 100) becomes 20 by 40, so its lower left corner is
    // (100 - 10, 100 - 20).
    Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 90, kTolerance);
    EXPECT_NEAR(box.origin.y, 80, kTolerance);
    EXPECT_NEAR(box.size.width, 20, kTolerance);
    EXPECT_NEAR(box.size.height, 40, kTolerance);
    node->setRotation(0);
    node->setScale(0.5f);
    // Half size gives 20 by 10 around (100, 100). Without rotation these values are exact in
    // float, so equality holds.
    EXPECT_EQ(node->getBoundingBox(), Rect(90, 95, 20, 10));
    AutoreleasePool::current().clear();
}

// Every setter is followed by a query, which leaves a fresh cached matrix behind for the next
// setter to invalidate. A setter that forgot to do so would return the previous result.
TEST(NodeTransform, CachedTransformFollowsEverySetter) {
    RefPtr<Node> node = Node::create();
    node->setContentSize(Size(10, 10));
    const Vec2 probe(10, 10);
    EXPECT_VEC2_NEAR(node->convertToParentSpace(probe), 10, 10);
    node->setPosition(Vec2(1, 2));
    EXPECT_VEC2_NEAR(node->convertToParentSpace(probe), 11, 12);
    node->setAnchorPoint(Vec2(1, 1));
    EXPECT_VEC2_NEAR(node->convertToParentSpace(probe), 1, 2);
    node->setContentSize(Size(20, 20));  // the anchor in points follows the size
    EXPECT_VEC2_NEAR(node->convertToParentSpace(probe), -9, -8);
    node->setScaleX(2);
    // The probe is 10 left of the anchor at (20, 20), so x becomes 1 - 10·2 = -19.
    EXPECT_VEC2_NEAR(node->convertToParentSpace(probe), -19, -8);
    node->setScaleY(3);
    EXPECT_VEC2_NEAR(node->convertToParentSpace(probe), -19, -28);
    node->setIgnoreAnchorPointForPosition(true);
    // Ignoring the anchor shifts the node by the unscaled anchor offset (20, 20): -19 + 20 = 1 and
    // -28 + 20 = -8.
    EXPECT_VEC2_NEAR(node->convertToParentSpace(probe), 1, -8);
    node->setPositionZ(7);
    // Element 14 carries the z translation.
    EXPECT_FLOAT_EQ(node->getNodeToParentTransform().m[14], 7);
    AutoreleasePool::current().clear();
}

// A node that remembers what visit handed to draw().
class DrawProbe : public Node {
public:
    static DrawProbe* create() {
        auto* node = new DrawProbe();
        node->init();
        node->autorelease();
        return node;
    }
    // The matrix and flags are overwritten by each call while draws adds up, so a skipped draw
    // shows only in the count.
    void draw(Renderer*, const Mat4& transform, uint32_t flags) override {
        lastTransform = transform;
        lastFlags = flags;
        ++draws;
    }
    Mat4 lastTransform;
    uint32_t lastFlags = 0;
    int draws = 0;
};

TEST(NodeTransform, VisitPassesDirtyFlagsOnlyWhenSomethingMoved) {
    RefPtr<Node> root = Node::create();
    DrawProbe* parent = DrawProbe::create();
    DrawProbe* child = DrawProbe::create();
    root->addChild(parent);
    parent->addChild(child);
    child->setPosition(Vec2(1, 1));

    // Nothing has been drawn yet, so the first visit must report the transform as dirty although
    // the caller passes no flags.
    root->visit(nullptr, Mat4::identity(), 0);
    EXPECT_TRUE(child->lastFlags & Node::kFlagTransformDirty);
    root->visit(nullptr, Mat4::identity(), 0);
    EXPECT_FALSE(child->lastFlags & Node::kFlagTransformDirty);
    EXPECT_FALSE(parent->lastFlags & Node::kFlagTransformDirty);

    parent->setPosition(Vec2(10, 0));  // the child's world matrix changes too
    root->visit(nullptr, Mat4::identity(), 0);
    EXPECT_TRUE(child->lastFlags & Node::kFlagTransformDirty);
    EXPECT_VEC2_NEAR(child->lastTransform.transformPoint(Vec2(0, 0)), 11, 1);

    // While hidden nothing is visited; the first visit after showing again is fresh.
    parent->setVisible(false);
    root->visit(nullptr, Mat4::identity(), 0);
    // Three visits came before hiding; the fourth did not reach the child.
    EXPECT_EQ(child->draws, 3);
    // Moves an ancestor while the branch is hidden. The visit below takes up root's change without
    // reaching parent, so the branch must not rely on seeing that flag when it is shown again.
    root->setPosition(Vec2(0, 100));
    root->visit(nullptr, Mat4::identity(), 0);
    parent->setVisible(true);
    root->visit(nullptr, Mat4::identity(), 0);
    EXPECT_EQ(child->draws, 4);
    // Sum of the three positions: (0, 100) + (10, 0) + (1, 1).
    EXPECT_VEC2_NEAR(child->lastTransform.transformPoint(Vec2(0, 0)), 11, 101);
    AutoreleasePool::current().clear();
}

}  // namespace
}  // namespace engine
