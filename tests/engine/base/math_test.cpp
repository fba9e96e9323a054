/*
 * Checks rectangles, 2D affine transforms, 4x4 matrices and random ranges against values worked
 * out by hand. The transform tests fix the order of composition and check that inverses undo it,
 * comparing floats within a tolerance. The random test steers the shared engine to one chosen
 * draw, so it depends on seeding and discarding before each call.
 */
#include <gtest/gtest.h>

#include <random>

#include "engine/base/AffineTransform.h"
#include "engine/base/Mat4.h"
#include "engine/base/MathUtil.h"
#include "engine/base/Random.h"
#include "engine/base/Rect.h"

namespace engine {
namespace {

TEST(Rect, IntersectionUnionAndContainment) {
    Rect a(0, 0, 10, 10), b(5, 5, 10, 10), far(20, 20, 1, 1);
    EXPECT_EQ(a.intersection(b), Rect(5, 5, 5, 5));
    EXPECT_EQ(a.unionWithRect(b), Rect(0, 0, 15, 15));
    EXPECT_EQ(a.intersection(far), Rect());
    EXPECT_TRUE(a.intersectsRect(b));
    EXPECT_FALSE(a.intersectsRect(far));
    // The far edges belong to the rectangle, which is also why the zero-width one below contains
    // points on its line.
    EXPECT_TRUE(a.containsPoint({10, 10}));
    EXPECT_FALSE(a.containsPoint({10.01f, 5}));
    EXPECT_TRUE(Rect(3, 0, 0, 4).containsPoint({3, 2}));
}

TEST(AffineTransform, ConcatAppliesRightOperandFirstAndInverts) {
    auto rotate = AffineTransform::rotation(kPi / 2);
    auto move = AffineTransform::translation(10, 0);
    // (1, 0) moves to (11, 0) and then turns to (0, 11). The opposite order would give (10, 1).
    Vec2 p = rotate.concat(move).apply(Vec2(1, 0));  // move, then rotate
    EXPECT_NEAR(p.x, 0, 1e-5);
    EXPECT_NEAR(p.y, 11, 1e-5);
    Vec2 back = rotate.concat(move).inverse().apply(p);
    EXPECT_NEAR(back.x, 1, 1e-5);
    EXPECT_NEAR(back.y, 0, 1e-5);
    // The corners turn to x from -1 to 0 and y from 0 to 2, so the enclosing box swaps width and
    // height.
    Rect box = rotate.apply(Rect(0, 0, 2, 1));
    EXPECT_NEAR(box.origin.x, -1, 1e-5);
    EXPECT_NEAR(box.size.width, 1, 1e-5);
    EXPECT_NEAR(box.size.height, 2, 1e-5);
}

TEST(Mat4, ProductInverseAndAffineRoundTrip) {
    // For a point, the rightmost factor acts first: scale, rotate, then translate.
    Mat4 m = Mat4::translation(3, 4, 0) * Mat4::rotationZ(0.5f) * Mat4::scaling(2, 3, 1);
    Mat4 id = m * m.inverse();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(id.m[i], Mat4::identity().m[i], 1e-5) << i;
    Vec2 viaMat = m.transformPoint(Vec2(1, 1));
    Vec2 viaAffine = m.toAffine().apply(Vec2(1, 1));
    EXPECT_NEAR(viaMat.x, viaAffine.x, 1e-5);
    EXPECT_NEAR(viaMat.y, viaAffine.y, 1e-5);
    Mat4 ortho = Mat4::orthographic(0, 768, 0, 1024, -1, 1);
    Vec2 corner = ortho.transformPoint(Vec2(768, 1024));
    EXPECT_NEAR(corner.x, 1, 1e-5);
    EXPECT_NEAR(corner.y, 1, 1e-5);
}

TEST(Random, HalfOpenRangesNeverReturnTheirUpperEnd) {
    // Finds a draw in the top 384 of the engine's 2^32 outputs: scaled into [1, 2) it rounds to
    // 2 unless the range is enforced.
    std::mt19937 probe(7u);
    // Counts the draws before the wanted one and leaves that one out, so discarding this many
    // makes it the next output.
    unsigned long long skip = 0;
    while (probe() < 0xFFFFFE80u) ++skip;
    for (int call = 0; call < 3; ++call) {
        // Reseeding with the probe's seed gives all three functions the same draw.
        randomSeed(7u);
        randomEngine().discard(skip);
        float value = call == 0 ? randomFloat(1.0f, 2.0f) : call == 1 ? random01() : randomMinus1To1();
        float high = call == 0 ? 2.0f : 1.0f;
        EXPECT_LT(value, high) << call;
        // Shows that the draw really landed near the top; without this a wrong skip count would
        // pass unnoticed.
        EXPECT_GT(value, high - 1e-6f) << call;
    }
    EXPECT_EQ(randomFloat(3.0f, 3.0f), 3.0f);
    // With the bounds reversed, the first one comes back.
    EXPECT_EQ(randomInt(5, 2), 5);
}

}  // namespace
}  // namespace engine
