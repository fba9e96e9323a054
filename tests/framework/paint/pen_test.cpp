// HZPen and HZPenDouble: stamp spacing with the carried remainder, taps, rotation, size,
// colour modes, blends, curves and smooth lines, read back from the render target.
#include <cmath>
#include <set>
#include <vector>

#include "engine/base/Random.h"
#include "engine/scene/nodes/Sprite.h"
#include "framework/paint/HZPen.h"
#include "framework/paint/HZPenDouble.h"
#include "tests/framework/paint/PaintTestSupport.h"

using engine::Color3B;
using engine::Color4B;
using engine::RefPtr;
using engine::RenderTexture;
using engine::Vec2;
using painttest::Pixels;

namespace {

// Each test starts from its own transparent 100 × 80 target and checks the stamps by reading
// pixels back through Pixels. Pens come from pen(), which holds a reference until the fixture is
// destroyed, so a test can use the raw pointer freely across several batches.
class PenTest : public painttest::PaintTest {
protected:
    void SetUp() override {
        PaintTest::SetUp();
        target = RenderTexture::create(100, 80);
        // The fatal form stops SetUp here, so clear() is not called through a null pointer.
        ASSERT_NE(target, nullptr);
        target->clear(0, 0, 0, 0);
    }
    // A failed load is reported but the null is still returned, since a fatal assertion cannot be
    // used in a function that returns a value. Callers then use the pointer unchecked.
    HZPen* pen(const std::string& file = "dot2.png") {
        HZPen* p = HZPen::create(file);
        EXPECT_NE(p, nullptr);
        keep.emplace_back(p);
        return p;
    }
    // One drawing batch into the target, as a canvas brackets it.
    void draw(HZPen* p, const std::function<void()>& fn) {
        drawInto(target.get(), fn);
        // Rewinding comes after the batch has been drawn, so the next batch can take the same
        // sprites from the start of the pool. Without it the pool would keep growing from one
        // draw() to the next.
        p->resetBatchIndex();
    }

    RefPtr<RenderTexture> target;
    std::vector<RefPtr<HZPen>> keep;
};

// Follows the distance left over since the last stamp through four joined segments: 5 after the
// first, 2 after the second, 6 after the third and 1 after the last. The line is split over
// several batches, so the remainder has to survive resetBatchIndex().
TEST_F(PenTest, StampsEveryStepAndCarriesTheRemainderIntoTheNextSegment) {
    HZPen* p = pen();
    p->setDrawStep(10);
    p->beginDrawContinuousLine();
    // 25 long from a fresh start: stamps at 0, 10 and 20 (a 2 × 2 stamp at x covers x − 1, x).
    draw(p, [&] { p->drawLine(Vec2(10, 40), Vec2(35, 40)); });
    EXPECT_EQ(Pixels(target.get()).paintedColumns(40), (std::vector<int>{9, 10, 19, 20, 29, 30}));
    // 7 more: the 5 left over plus 5 of these reach 30 along the line.
    draw(p, [&] { p->drawLine(Vec2(35, 40), Vec2(42, 40)); });
    EXPECT_EQ(Pixels(target.get()).paintedColumns(40), (std::vector<int>{9, 10, 19, 20, 29, 30, 39, 40}));
    // A move shorter than the step draws nothing, but it is not lost either.
    draw(p, [&] { p->drawLine(Vec2(42, 40), Vec2(46, 40)); });
    EXPECT_EQ(Pixels(target.get()).paintedColumns(40).size(), 8u);
    // The 2 and 4 carried so far make 6, so the stamp falls 4 into this segment, at x = 50.
    draw(p, [&] { p->drawLine(Vec2(46, 40), Vec2(51, 40)); });
    EXPECT_EQ(Pixels(target.get()).paintedColumns(40), (std::vector<int>{9, 10, 19, 20, 29, 30, 39, 40, 49, 50}));
    p->endDrawContinuousLine();
    // Five stamps of 2 × 2 make 20 pixels, so no two overlap and ending the line added none.
    EXPECT_EQ(Pixels(target.get()).paintedCount(), 20);
}

// Without the begin and end calls nothing is carried over and a segment leaves at least one stamp,
// even when it is shorter than the step. Inside a continuous line the same short move would draw
// nothing yet.
TEST_F(PenTest, SegmentsOutsideAContinuousLineStartNewPaths) {
    struct Case {
        Vec2 from, to;
        std::vector<int> columns;
    };
    const Case cases[] = {
        {Vec2(10, 40), Vec2(35, 40), {9, 10, 19, 20, 29, 30}},
        {Vec2(50, 40), Vec2(57, 40), {56, 57}},  // shorter than the step: one stamp at its end
        {Vec2(70, 40), Vec2(70, 40), {69, 70}},  // a tap: one stamp under it
    };
    for (const Case& c : cases) {
        target->clear(0, 0, 0, 0);
        HZPen* p = pen();
        p->setDrawStep(10);
        draw(p, [&] { p->drawLine(c.from, c.to); });
        EXPECT_EQ(Pixels(target.get()).paintedColumns(40), c.columns) << "from " << c.from.x << " to " << c.to.x;
    }
}

// The step is used as a spacing, so it has to stay at 1 or more; a rejected value leaves the last
// accepted one in place rather than going back to the default of 1.
TEST_F(PenTest, DrawStepZeroOrNegativeKeepsTheStep) {
    HZPen* p = pen();
    EXPECT_EQ(p->getDrawStep(), 1);
    p->setDrawStep(7);
    p->setDrawStep(0);
    p->setDrawStep(-3);
    EXPECT_EQ(p->getDrawStep(), 7);
}

TEST_F(PenTest, TheStampPoolGrowsToTheLargestBatchOnly) {
    HZPen* p = pen();
    p->setDrawStep(10);
    // The line is 90 long, so with both ends stamped it needs 90 / 10 + 1 = 10 sprites.
    draw(p, [&] { p->drawLine(Vec2(5, 10), Vec2(95, 10)); });  // 10 stamps
    EXPECT_EQ(p->getBrushSprites().size(), 10u);
    // These lines are 60 long and need 7 stamps each, fewer than the pool already holds. Sprites
    // left over from the larger batch are kept, so the size stays at 10 instead of shrinking or
    // reaching 31.
    for (int i = 0; i < 3; ++i) draw(p, [&] { p->drawLine(Vec2(5, 20 + i * 10), Vec2(65, 20 + i * 10)); });
    EXPECT_EQ(p->getBrushSprites().size(), 10u);
    // Every stamp of a batch kept its own place: all ten of the first row are there.
    EXPECT_EQ(Pixels(target.get()).paintedColumns(10).size(), 20u);
}

// A rotating pen cannot orient its first stamp until the stroke has moved. A tap never moves, so
// the stamp is held back and drawn by endDrawContinuousLine(), which therefore has to be called
// while a target is open for drawing.
TEST_F(PenTest, AnAutoRotatingTapStampsWhenTheLineEnds) {
    HZPen* p = pen("bar24.png");
    p->setPenAutoRotate(true);
    target->begin();
    p->beginDrawContinuousLine();
    p->drawLine(Vec2(50, 40), Vec2(50, 40));
    target->end();
    // Runs the queued drawing before the read-back; otherwise a count of 0 could merely mean that
    // nothing had been executed yet.
    engine::Director::getInstance()->getRenderer()->flush();
    EXPECT_EQ(Pixels(target.get()).paintedCount(), 0) << "the first stamp waits for a direction";
    draw(p, [&] { p->endDrawContinuousLine(); });
    Pixels pixels(target.get());
    // The bar has an even size, so its centre falls on a pixel boundary and either neighbour may
    // be the painted one.
    EXPECT_TRUE(pixels.painted(50, 40) || pixels.painted(49, 39));
    // The whole bar is 24 × 2 = 48 pixels; more than 30 rules out a clipped fragment while leaving
    // room for rasterising differences.
    EXPECT_GT(pixels.paintedCount(), 30);
    EXPECT_FALSE(p->isDrawContinuousLine());
}

TEST_F(PenTest, AutoRotatedStampsFollowTheStroke) {
    // A 24 × 2 bar: lying along the stroke it stays 2 wide across it.
    struct Case {
        bool autoRotate;
        Vec2 from, to;
        Vec2 along, across;  // a point on the bar's axis near the first stamp, one beside it
    };
    // The bar reaches 12 to each side of its centre. On the upward stroke a turned bar covers y 8
    // to 32, so (30, 28) is painted and (38, 20) is not; a fixed one gives the opposite. The
    // diagonal probes lie about 8.5 from the centre, and the across probe would be hit by a bar
    // turned to the mirrored angle, so both diagonals together pin down the sign of the rotation.
    const Case cases[] = {
        {true, Vec2(30, 20), Vec2(30, 70), Vec2(30, 28), Vec2(38, 20)},
        {false, Vec2(30, 20), Vec2(30, 70), Vec2(38, 20), Vec2(30, 30)},
        {true, Vec2(20, 20), Vec2(60, 60), Vec2(26, 26), Vec2(26, 14)},
        {true, Vec2(60, 20), Vec2(20, 60), Vec2(54, 26), Vec2(54, 14)},
    };
    for (const Case& c : cases) {
        target->clear(0, 0, 0, 0);
        HZPen* p = pen("bar24.png");
        p->setPenAutoRotate(c.autoRotate);
        // The strokes are 50 to 57 long, so a second stamp lands 40 along, too far away for its
        // bar to reach the probes around the first one.
        p->setDrawStep(40);
        p->beginDrawContinuousLine();
        draw(p, [&] { p->drawLine(c.from, c.to); });
        p->endDrawContinuousLine();
        Pixels pixels(target.get());
        const int ax = static_cast<int>(c.along.x), ay = static_cast<int>(c.along.y);
        EXPECT_TRUE(pixels.painted(ax, ay) || pixels.painted(ax - 1, ay - 1))
            << (c.autoRotate ? "rotating " : "fixed ") << c.from.x << "," << c.from.y << " → " << c.to.x << ","
            << c.to.y;
        EXPECT_FALSE(pixels.painted(static_cast<int>(c.across.x), static_cast<int>(c.across.y)))
            << (c.autoRotate ? "rotating " : "fixed ") << c.from.x << "," << c.from.y << " → " << c.to.x << ","
            << c.to.y;
    }
}

TEST_F(PenTest, RandomSizeRanges) {
    HZPen* p = pen("square8.png");
    // Equal limits leave no spread, so the size is exactly 2 and the 8 pixel brush reports 8 × 2 =
    // 16.
    p->setRandomPenSize(2, 2);
    EXPECT_FLOAT_EQ(p->getPenSize(), 2.0f);
    EXPECT_EQ(p->getPenTextureSize(), 16);
    p->setDrawStep(20);
    draw(p, [&] { p->drawLine(Vec2(10, 40), Vec2(90, 40)); });
    for (const RefPtr<engine::Sprite>& s : p->getBrushSprites()) EXPECT_FLOAT_EQ(s->getScale(), 2.0f);

    // A fixed seed makes the five sizes the same in each run, so the check for distinct values
    // below cannot fail by chance.
    engine::randomSeed(7);
    p->setRandomPenSize(1, 3);
    EXPECT_FLOAT_EQ(p->getRandomPenSizeMin(), 1.0f);
    EXPECT_FLOAT_EQ(p->getRandomPenSizeMax(), 3.0f);
    draw(p, [&] { p->drawLine(Vec2(10, 40), Vec2(90, 40)); });
    std::set<float> scales;
    // Both lines take five stamps, so the pool holds no sprite with a scale left from the first
    // one. The range is half open: 1 can occur, 3 cannot.
    for (const RefPtr<engine::Sprite>& s : p->getBrushSprites()) {
        EXPECT_GE(s->getScale(), 1.0f);
        EXPECT_LT(s->getScale(), 3.0f);
        scales.insert(s->getScale());
    }
    EXPECT_EQ(scales.size(), p->getBrushSprites().size()) << "each stamp scaled on its own";
}

TEST_F(PenTest, RandomRotationStaysInItsRangeAndARangeOfZeroDoesNotTurn) {
    HZPen* p = pen("bar24.png");
    p->setDrawStep(10);
    p->setRandomPenRotate(true, 30);
    draw(p, [&] { p->drawLine(Vec2(5, 40), Vec2(95, 40)); });
    for (const RefPtr<engine::Sprite>& s : p->getBrushSprites()) {
        EXPECT_GT(s->getRotation(), -30.0f);
        EXPECT_LE(s->getRotation(), 30.0f);
    }
    // The second line reuses the ten sprites turned by the first, so a rotation of 0 also shows
    // that the old angle is overwritten and not kept.
    p->setRandomPenRotate(true, 0);
    draw(p, [&] { p->drawLine(Vec2(5, 40), Vec2(95, 40)); });
    for (const RefPtr<engine::Sprite>& s : p->getBrushSprites()) EXPECT_EQ(s->getRotation(), 0.0f);
}

// The eraser blend adds nothing from the brush and multiplies the destination by 1 − source alpha.
// An opaque brush leaves 0; one with alpha 128 leaves 255 × (1 − 128 / 255) = 127, in colour and
// alpha alike because the target is premultiplied.
TEST_F(PenTest, AFullAlphaEraserStampClearsTheDestination) {
    struct Case {
        const char* brush;
        int alphaLeft;  // of an opaque red destination under the stamp
    };
    const Case cases[] = {{"square8.png", 0}, {"half8.png", 127}};
    for (const Case& c : cases) {
        target->clear(1, 0, 0, 1);
        HZPen* p = pen(c.brush);
        p->setPenEraserMode(true);
        EXPECT_EQ(p->getPenBlendMode(), (engine::BlendFunc{engine::blend::kZero, engine::blend::kOneMinusSrcAlpha}));
        draw(p, [&] { p->drawLine(Vec2(50, 40), Vec2(50, 40)); });
        Pixels pixels(target.get());
        const Color4B under = pixels.at(50, 40);
        EXPECT_NEAR(under.a, c.alphaLeft, 1) << c.brush;
        EXPECT_NEAR(under.r, c.alphaLeft, 1) << c.brush;
        // Ten pixels from the centre lies beyond the 8 wide stamp, so the destination there has to
        // be untouched.
        EXPECT_EQ(pixels.at(60, 40), Color4B(255, 0, 0, 255)) << c.brush;
        p->setPenEraserMode(false);
        EXPECT_EQ(p->getPenBlendMode(), (engine::BlendFunc{engine::blend::kOne, engine::blend::kOneMinusSrcAlpha}));
    }
}

TEST_F(PenTest, SmoothColoursMoveAQuarterStepAtATime) {
    HZPen* p = pen();
    p->setPenColorArray({Color3B(0, 0, 0), Color3B(200, 100, 40)});
    p->setSmoothPenColorEveryPoint(true, 4);
    // Step 1 of 4 from black towards (200, 100, 40) is a quarter of the way. The colour moves on
    // before each stamp, so the first stamp below already shows step 2.
    p->setSmoothPenColor(0, 1);
    EXPECT_EQ(p->getPenColor(), Color3B(50, 25, 10));
    p->setDrawStep(10);
    draw(p, [&] { p->drawLine(Vec2(10, 40), Vec2(80, 40)); });  // 8 stamps at 10, 20, …, 80
    const Color3B expected[] = {
        {100, 50, 20},  {150, 75, 30}, {200, 100, 40},  // steps 2, 3, 4 of the first entry
        {200, 100, 40},                                 // the second entry itself
        {150, 75, 30},  {100, 50, 20}, {50, 25, 10},    // towards the first again
        {0, 0, 0},
    };
    Pixels pixels(target.get());
    for (int i = 0; i < 8; ++i) {
        // A stamp centred on x covers x − 1 and x, so this reads its right column.
        const Color4B c = pixels.at(10 + 10 * i, 40);
        EXPECT_EQ(Color3B(c.r, c.g, c.b), expected[i]) << "stamp " << i;
        // The last stamp is black, so the alpha is what tells it from the cleared background.
        EXPECT_EQ(c.a, 255);
    }
}

// Steps are kept in the range 1 to 4 and the excess moves the index, which wraps around the three
// entries. For (1, 9), two whole entries come off the step, leaving 1, and index 3 wraps to 0.
// Step 0 counts as step 4 of the entry before, so (0, 0) becomes (2, 4), and −3 becomes step 1 of
// the entry before.
TEST_F(PenTest, SmoothColourPlacementCarriesWholeEntries) {
    HZPen* p = pen();
    p->setPenColorArray({Color3B(0, 0, 0), Color3B(100, 0, 0), Color3B(0, 100, 0)});
    p->setSmoothPenColorEveryPoint(true, 4);
    struct Case {
        int index, step;
        int wantIndex, wantStep;
        Color3B color;
    };
    const Case cases[] = {
        {0, 2, 0, 2, Color3B(50, 0, 0)}, {0, 4, 0, 4, Color3B(100, 0, 0)}, {0, 5, 1, 1, Color3B(75, 25, 0)},
        {1, 9, 0, 1, Color3B(25, 0, 0)}, {0, 0, 2, 4, Color3B(0, 0, 0)},   {2, -3, 1, 1, Color3B(75, 25, 0)},
        {5, 1, 2, 1, Color3B(0, 75, 0)},
    };
    for (const Case& c : cases) {
        p->setSmoothPenColor(c.index, c.step);
        EXPECT_EQ(p->getSmoothColorIndex(), c.wantIndex) << c.index << ", " << c.step;
        EXPECT_EQ(p->getSmoothColorStep(), c.wantStep) << c.index << ", " << c.step;
        EXPECT_EQ(p->getPenColor(), c.color) << c.index << ", " << c.step;
    }
    // Zero steps per entry would divide by zero; an empty palette cycles through white.
    p->setSmoothPenColorEveryPoint(true, 0);
    EXPECT_EQ(p->getSmoothColorSteps(), 1);
    p->setPenColorArray({});
    EXPECT_EQ(p->getNextSmoothPenColor(), Color3B::white());
    p->randomPenColor();
    EXPECT_EQ(p->getPenColor(), Color3B::white());
}

TEST_F(PenTest, RandomColoursComeFromThePalette) {
    HZPen* p = pen();
    // With a single entry the random pick has one possible result, so no seed is needed.
    p->setPenColorArray({Color3B(10, 200, 30)});
    p->randomPenColor();
    EXPECT_EQ(p->getPenColor(), Color3B(10, 200, 30));
    // Blue is not in the palette; stamps that still come out in the palette colour prove that each
    // point picks again and overrides the colour set here.
    p->setPenColor(Color3B(0, 0, 255));
    p->setRandomPenColorEveryPoint(true);
    p->setDrawStep(20);
    draw(p, [&] { p->drawLine(Vec2(10, 40), Vec2(90, 40)); });
    Pixels pixels(target.get());
    for (int x = 10; x <= 90; x += 20) EXPECT_EQ(pixels.at(x, 40), Color4B(10, 200, 30, 255)) << x;
}

TEST_F(PenTest, CurvesFollowTheirControlPointsWithTheStep) {
    struct Case {
        const char* name;
        std::function<void(HZPen*)> draw;
        int step;
        std::vector<int> columns;               // of row 40
        std::vector<std::pair<int, int>> tops;  // (column, its highest painted row)
    };
    const Case cases[] = {
        {"straight cubic",
         [](HZPen* p) { p->drawBezier(Vec2(10, 40), Vec2(20, 40), Vec2(30, 40), Vec2(41, 40)); },
         10,
         {9, 10, 19, 20, 29, 30, 39, 40},
         {}},
        {"straight quadratic",
         [](HZPen* p) { p->drawQuadraticBezier(Vec2(10, 40), Vec2(25.5f, 40), Vec2(41, 40)); },
         10,
         {9, 10, 19, 20, 29, 30, 39, 40},
         {}},
        // Under 4 long: no inner samples, only the end segment (one stamp at its end).
        {"tiny cubic",
         [](HZPen* p) { p->drawBezier(Vec2(10, 40), Vec2(11, 40), Vec2(11, 40), Vec2(12, 40)); },
         10,
         {11, 12},
         {}},
        // A quadratic arch is the parabola y = 40 - (x - 30)² / 20: its top half way to the
        // control point, its sides mirror images (column c of the left side is column 59 - c
        // of the right one).
        {"arched quadratic",
         [](HZPen* p) { p->drawQuadraticBezier(Vec2(10, 20), Vec2(30, 60), Vec2(50, 20)); },
         1,
         {},
         {{29, 40}, {30, 40}, {20, 36}, {39, 36}, {16, 32}, {43, 32}}},
    };
    for (const Case& c : cases) {
        target->clear(0, 0, 0, 0);
        HZPen* p = pen();
        p->setDrawStep(c.step);
        draw(p, [&] { c.draw(p); });
        Pixels pixels(target.get());
        // An empty list means the row is not checked, not that it should be blank; the arch is
        // judged by its top rows instead.
        if (!c.columns.empty()) {
            EXPECT_EQ(pixels.paintedColumns(40), c.columns) << c.name;
        }
        // A column is covered by the stamps centred on it and one to its right. For column 39 the
        // higher is at x = 39, where the parabola gives 40 − 81 / 20 ≈ 36; for column 43 it gives
        // 40 − 169 / 20 ≈ 32.
        for (const auto& [column, top] : c.tops)
            EXPECT_EQ(pixels.topRow(column), top) << c.name << ", column " << column;
    }
}

TEST_F(PenTest, SmoothLinesKeepSharpCornersAndRoundTheOthers) {
    struct Case {
        const char* name;
        std::vector<Vec2> points;
        std::function<void(const Pixels&)> check;
    };
    // With the default step of 1 the two-point line stamps x = 10 to 60, covering columns 9 to 60,
    // which is 52. A straight leg at y = 20 has 19 as its lowest row, so 19 in the sharp case
    // means no bulge and a value under 18 in the right angle means a clear one.
    const Case cases[] = {
        {"two points: a straight segment",
         {Vec2(10, 40), Vec2(60, 40)},
         [](const Pixels& px) { EXPECT_EQ(px.paintedColumns(40).size(), 52u); }},
        // Turning back by under 15°: the corner stays a point, the legs stay straight.
        {"sharp corner",
         {Vec2(10, 20), Vec2(60, 20), Vec2(10, 24)},
         [](const Pixels& px) { EXPECT_EQ(px.bottomRow(35), 19); }},
        // A right angle bulges outward before the corner: below the straight leg.
        {"right angle",
         {Vec2(10, 20), Vec2(60, 20), Vec2(60, 70)},
         [](const Pixels& px) { EXPECT_LT(px.bottomRow(45), 18); }},
        // A closed square is rounded all the way round, the closing edge too: its left edge
        // bulges to x ≈ 5.9 half way up.
        {"closed square",
         {Vec2(10, 10), Vec2(50, 10), Vec2(50, 50), Vec2(10, 50), Vec2(10, 10)},
         [](const Pixels& px) {
             // A stamp centred near 5.9 covers columns 5 and 6, while an unrounded edge at x = 10
             // would begin at 9.
             EXPECT_EQ(px.leftColumn(30), 5);
             EXPECT_LT(px.bottomRow(30), 8);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        target->clear(0, 0, 0, 0);
        HZPen* p = pen();
        p->beginDrawContinuousLine();
        draw(p, [&] { p->drawSmoothLine(c.points, 0); });
        p->endDrawContinuousLine();
        c.check(Pixels(target.get()));
    }
    // Nothing, and a single point, do not fail.
    HZPen* p = pen();
    target->clear(0, 0, 0, 0);
    draw(p, [&] {
        p->drawSmoothLine({}, 0);
        p->drawSmoothLine({Vec2(50, 50)}, 0);
        // The first and last points coincide as in a closed shape, but the legs have no length and
        // so no direction to measure a corner by.
        p->drawSmoothLine({Vec2(5, 5), Vec2(5, 5), Vec2(5, 5)}, 0);
    });
    EXPECT_TRUE(Pixels(target.get()).painted(50, 50));
}

// Gives the settings values other than a new pen's, so that a setting missed by clone() shows up
// as a difference.
TEST_F(PenTest, CloneCopiesTheBrushSettings) {
    HZPen* p = pen("square8.png");
    p->setPenSize(1.5f);
    p->setRandomPenSize(1, 2);
    p->setPenColor(Color3B(1, 2, 3));
    p->setPenOpacity(99);
    p->setPenEraserMode(true);
    p->setDrawStep(6);
    RefPtr<HZPen> copy(p->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getPenImageFileName(), "square8.png");
    EXPECT_FLOAT_EQ(copy->getPenSize(), 1.5f);
    EXPECT_FLOAT_EQ(copy->getRandomPenSizeMin(), 1.0f);
    EXPECT_FLOAT_EQ(copy->getRandomPenSizeMax(), 2.0f);
    EXPECT_EQ(copy->getPenColor(), Color3B(1, 2, 3));
    EXPECT_EQ(copy->getPenOpacity(), 99);
    // The eraser mode is compared through the blend function it selects.
    EXPECT_EQ(copy->getPenBlendMode(), p->getPenBlendMode());
    EXPECT_EQ(copy->getDrawStep(), 6);
    EXPECT_EQ(HZPen::create("missing.png"), nullptr);
}

// Step and size set on the double pen have to reach its second pen as well, while the opacity of
// 200 applies to the first part alone: the blue one is read back at 255.
TEST_F(PenTest, ADoublePenDrawsBothPartsEachIntoItsLayer) {
    HZPenDouble* p = HZPenDouble::create("red6.png", 200, "blue2.png");
    ASSERT_NE(p, nullptr);
    RefPtr<HZPenDouble> hold(p);
    EXPECT_TRUE(p->isDoublePen());
    EXPECT_EQ(p->getPenOpacity(), 200);
    p->setDrawStep(12);
    EXPECT_EQ(p->getSecondPen()->getDrawStep(), 12);
    p->setPenSize(2);
    EXPECT_FLOAT_EQ(p->getSecondPen()->getPenSize(), 2.0f);
    // Back to the plain size, since the pixel checks below depend on how wide each part is.
    p->setPenSize(1);

    RefPtr<RenderTexture> second(RenderTexture::create(100, 80));
    second->clear(0, 0, 0, 0);
    p->setPenRender(target.get(), second.get());
    p->beginDrawContinuousLine();
    // Step 12 over 60 gives stamps at 10, 22, 34, 46, 58 and 70, two in each segment, with the
    // remainder carried across the batches.
    for (int i = 0; i < 3; ++i) {
        p->drawLine(Vec2(10 + 20 * i, 40), Vec2(30 + 20 * i, 40));
        p->finishLineRender();
        // The queued stamps have to be drawn before the reset, because the next segment moves the
        // same sprites.
        engine::Director::getInstance()->getRenderer()->flush();
        p->resetBatchIndex();
    }
    p->endDrawContinuousLine();
    // Locals are destroyed in reverse order, so the second layer goes before the pen; clearing the
    // targets first leaves the pen pointing at neither.
    p->setPenRender(nullptr, nullptr);
    const Pixels first(target.get()), other(second.get());
    // The red stamp at 46 is wide enough to reach column 44 and the blue one is not, so this
    // column tells the layers apart. Column 58 lies under both and shows that no blue reached the
    // first layer.
    EXPECT_EQ(first.at(44, 40), Color4B(200, 0, 0, 200));  // red at opacity 200, premultiplied
    EXPECT_EQ(other.at(44, 40), Color4B(0, 0, 0, 0));
    EXPECT_EQ(other.at(58, 40), Color4B(0, 0, 255, 255));
    EXPECT_EQ(first.at(58, 40).b, 0);
    // Both stamp pools were reused batch after batch.
    EXPECT_LE(p->getBrushSprites().size(), 3u);
    // Six stamps were drawn in all, so a pool that was not rewound would hold more than 3.
    EXPECT_LE(p->getSecondPen()->getBrushSprites().size(), 3u);
}

}  // namespace
