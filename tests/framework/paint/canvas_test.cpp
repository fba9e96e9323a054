// HZCanvas: strokes under real touches, the temporary layer and smoothing, undo, resizing,
// copies and clearing, read back from the canvas's render targets.
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/scene/nodes/Sprite.h"
#include "framework/paint/HZCanvas.h"
#include "framework/paint/HZPen.h"
#include "framework/paint/HZPenDouble.h"
#include "tests/framework/paint/PaintTestSupport.h"

using engine::Color3B;
using engine::Color4B;
using engine::Rect;
using engine::RefPtr;
using engine::Vec2;
using painttest::Pixels;

namespace {

// The canvas sits at (50, 50) of the design: canvas point p is design point p + kOrigin.
const Vec2 kOrigin(50, 50);

// Fixture for a 100 × 80 canvas with the 2 × 2 pen, placed in the running scene. Tests drive it
// through stroke(), which sends real touches in design coordinates, and read results through
// content(). Undo notifications collect in undoEvents as plain integers, so a test can compare
// whole sequences with one expectation.
class CanvasTest : public painttest::PaintTest {
protected:
    // The base set-up must come first: it writes the brush pictures that HZPen::create loads and
    // creates the scene the canvas is added to.
    void SetUp() override {
        PaintTest::SetUp();
        canvas = HZCanvas::create(100, 80);
        ASSERT_NE(canvas, nullptr);
        canvas->setPosition(kOrigin);
        scene->addChild(canvas);
        canvas->setPen(HZPen::create("dot2.png"));
        // As the tests below see them, the values are 1 for a snapshot pushed, 2 for an undo, 3
        // for a push that first dropped the oldest snapshot, and 0 for a list that was emptied.
        canvas->setOnUndoChanged([this](HZCanvas*, CanvasUndoType type) { undoEvents.push_back(int(type)); });
        harness().step();
    }
    void TearDown() override {
        // A test may install a sink that captures its own local vector by reference. That vector
        // is gone by now, so the sink is emptied before the base class tears down and could log
        // into it.
        engine::logSetSink({});
        PaintTest::TearDown();
    }

    // A stroke with the finger, through canvas points.
    void stroke(const std::vector<Vec2>& points) {
        // The list must not be empty, since front() and back() are read unconditionally. The first
        // point goes out as the press, each later one as a move, and the last is sent again as the
        // release. Three points therefore give one press, two moves and one release; a single
        // point is a tap without moves.
        harness().touchesBegan({1}, {points.front() + kOrigin});
        for (size_t i = 1; i < points.size(); ++i) harness().touchesMoved({1}, {points[i] + kOrigin});
        harness().touchesEnded({1}, {points.back() + kOrigin});
    }
    // Each call reads the render target again. A test that paints after taking a Pixels object has
    // to call this once more to see the new strokes.
    Pixels content() const { return Pixels(canvas->getRender()); }

    HZCanvas* canvas = nullptr;
    std::vector<int> undoEvents;
};

TEST_F(CanvasTest, AStrokePaintsWhereTheFingerGoes) {
    canvas->setTouchDrawEnabled(true);
    std::vector<std::string> calls;
    // The callback asks the canvas for its state, so "began" is recorded only if the canvas
    // already counts as drawing when the callback runs.
    canvas->setOnTouchDrawBegan(
        [&](HZCanvas* c, engine::Touch*) { calls.push_back(c->isTouchDrawing() ? "began" : "?"); });
    canvas->setOnTouchDrawBeganAfter([&](HZCanvas*, engine::Touch*) { calls.push_back("after"); });
    canvas->setOnTouchDrawing([&](HZCanvas*, engine::Touch*) { calls.push_back("drawing"); });
    canvas->setOnTouchDrawEnd([&](HZCanvas*, engine::Touch*) { calls.push_back("end"); });
    stroke({Vec2(10, 20), Vec2(30, 20), Vec2(30, 50)});
    EXPECT_EQ(calls, (std::vector<std::string>{"began", "after", "drawing", "drawing", "end"}));
    EXPECT_FALSE(canvas->isTouchDrawing());
    // A 2 × 2 stamp at x covers x − 1 and x, so the run from 10 to 30 paints columns 9 to 30, and
    // the upward leg ending at y = 50 has its top row at 50. The point (20, 30) lies inside the
    // bend of the L and stays empty, which rules out a shortcut from start to end.
    const Pixels px = content();
    EXPECT_EQ(px.paintedColumns(20).front(), 9);
    EXPECT_EQ(px.paintedColumns(20).back(), 30);
    EXPECT_EQ(px.topRow(30), 50);
    EXPECT_FALSE(px.painted(20, 30));
    EXPECT_FALSE(canvas->getTempRender()->isVisible());
}

TEST_F(CanvasTest, OffsetFlipAndTouchRectDecideWhereAStrokeStarts) {
    // One row of the table is a full configuration plus one tap. A default stamped point means the
    // landing place is not checked, as in "outside allowed", where the press at x = −20 is claimed
    // but its stamp lies off the canvas.
    struct Case {
        const char* name;
        Vec2 offset;
        bool flip;
        bool outside;
        Rect touchRect;  // empty: the whole canvas
        Vec2 finger;     // canvas point under the finger
        bool claimed;
        Vec2 stamped;  // where the stamp lands (when claimed)
    };
    // The offset is added to the finger: (10 + 5, 20 − 3) = (15, 17). The flip mirrors y over the
    // canvas height: 80 − 20 = 60. The custom rectangle spans x from 50 to 100, so a press at x =
    // 10 is refused and one at x = 60 is taken.
    const Case cases[] = {
        {"inside", Vec2(), false, false, Rect(), Vec2(10, 20), true, Vec2(10, 20)},
        {"offset", Vec2(5, -3), false, false, Rect(), Vec2(10, 20), true, Vec2(15, 17)},
        {"flipped", Vec2(), true, false, Rect(), Vec2(10, 20), true, Vec2(10, 60)},
        {"outside refused", Vec2(), false, false, Rect(), Vec2(-20, 20), false, Vec2()},
        {"outside allowed", Vec2(), false, true, Rect(), Vec2(-20, 20), true, Vec2()},
        {"own rect refuses", Vec2(), false, false, Rect(50, 0, 50, 80), Vec2(10, 20), false, Vec2()},
        {"own rect accepts", Vec2(), false, false, Rect(50, 0, 50, 80), Vec2(60, 20), true, Vec2(60, 20)},
    };
    for (const Case& c : cases) {
        // The cases share one canvas, so its pixels are wiped and each setting is written again;
        // otherwise the stamp count below would include the previous case.
        canvas->clear(0, 0, 0, 0);
        canvas->setTouchDrawEnabled(true);
        canvas->setTouchDrawOffset(c.offset);
        canvas->setTouchDrawFlipY(c.flip);
        canvas->setTouchDrawOutside(c.outside);
        // An empty rectangle in the table is replaced by the full canvas area, because the
        // rectangle set by an earlier case would otherwise remain in force.
        canvas->setCustomizeTouchRect(c.touchRect.size.width > 0 ? c.touchRect : Rect(0, 0, 100, 80));
        int began = 0;
        canvas->setOnTouchDrawBegan([&](HZCanvas*, engine::Touch*) { ++began; });
        harness().touchesBegan({1}, {c.finger + kOrigin});
        EXPECT_EQ(canvas->isTouchDrawing(), c.claimed) << c.name;
        harness().touchesEnded({1}, {c.finger + kOrigin});
        EXPECT_EQ(began, c.claimed ? 1 : 0) << c.name;
        const Pixels px = content();
        if (!c.claimed) {
            EXPECT_EQ(px.paintedCount(), 0) << c.name;
        } else if (c.stamped != Vec2()) {
            EXPECT_TRUE(px.painted(int(c.stamped.x), int(c.stamped.y))) << c.name;
            // Four pixels are exactly one 2 × 2 stamp: pressing and releasing on the same spot
            // must not leave a second stamp elsewhere.
            EXPECT_EQ(px.paintedCount(), 4) << c.name;
        }
    }
    // A disabled canvas takes no strokes.
    canvas->clear(0, 0, 0, 0);
    // The finger path used here lies well inside the canvas, so it is the disabled state that
    // keeps the canvas blank.
    canvas->setEnabled(false, false);
    stroke({Vec2(10, 20), Vec2(40, 20)});
    EXPECT_EQ(content().paintedCount(), 0);
}

TEST_F(CanvasTest, UndoKeepsTheLimitAndRestoresEachStrokesStart) {
    std::vector<std::string> lines;
    // Only debug messages under this tag are kept, so unrelated log output cannot disturb the
    // exact comparison of lines further down.
    engine::logSetSink([&](engine::LogPriority priority, const std::string& tag, const std::string& text) {
        if (tag == "HZUtils" && priority == engine::LogPriority::Debug) lines.push_back(text);
    });
    canvas->setTouchDrawEnabled(true);
    canvas->setEnableUndo(true, 3);
    // Four strokes on rows 10, 20, 30, 40.
    for (int row = 10; row <= 40; row += 10) stroke({Vec2(10, row), Vec2(60, row)});
    // With a limit of 3 the first three strokes only push. The fourth finds the list full, drops
    // the oldest snapshot (leaving 2) and then pushes its own (back to 3). It reports this as the
    // single event 3, while the log shows both steps.
    EXPECT_EQ(undoEvents, (std::vector<int>{1, 1, 1, 3}));
    EXPECT_EQ(canvas->getUndoSize(), 3);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"pushUndo: push undo: 1", "pushUndo: push undo: 2", "pushUndo: push undo: 3",
                                        "pushUndo: pop first: 2", "pushUndo: push undo: 3"}));
    // Column 35 lies in the middle of strokes that run from 10 to 60, so one pixel for each row
    // tells whether that stroke is present.
    auto rows = [&] {
        const Pixels px = content();
        std::vector<int> painted;
        for (int row = 10; row <= 40; row += 10)
            if (px.painted(35, row)) painted.push_back(row);
        return painted;
    };
    EXPECT_EQ(rows(), (std::vector<int>{10, 20, 30, 40}));
    // A snapshot holds the canvas as it was before its stroke, so each undo removes the newest
    // stroke. Row 10 survives the third undo because the snapshot from before it was the one
    // dropped at the limit.
    const std::vector<std::vector<int>> afterUndo = {{10, 20, 30}, {10, 20}, {10}};
    for (const std::vector<int>& expected : afterUndo) {
        EXPECT_TRUE(canvas->undo());
        EXPECT_EQ(rows(), expected);
    }
    EXPECT_FALSE(canvas->isUndoAble());
    EXPECT_FALSE(canvas->undo());
    // The refused fourth undo adds no event: three entries of 2 stand for the three that
    // succeeded.
    EXPECT_EQ(undoEvents, (std::vector<int>{1, 1, 1, 3, 2, 2, 2}));
    EXPECT_EQ(lines.back(), "undo: undo: 1");
    // The restored texture is drawn into again like any other.
    stroke({Vec2(10, 50), Vec2(60, 50)});
    EXPECT_TRUE(content().painted(35, 50));
    EXPECT_TRUE(content().painted(35, 10));

    // The stroke on row 50 pushed a snapshot, so there is something to drop here, and listeners
    // hear of it as event 0.
    canvas->clearUndo(true);
    EXPECT_EQ(undoEvents.back(), 0);
    EXPECT_EQ(canvas->getUndoSize(), 0);
    // With undo switched off, a stroke still paints but stores nothing, so a later undo has
    // nothing to restore.
    canvas->setEnableUndo(false, 0);
    stroke({Vec2(10, 60), Vec2(60, 60)});
    EXPECT_EQ(canvas->getUndoSize(), 0);
    EXPECT_FALSE(canvas->undo());
}

// With a limit of 0 the first stroke finds an empty list, so it has nothing to drop and simply
// pushes. The second drops that snapshot before pushing its own. The list therefore holds one
// entry, and the newest stroke can still be undone.
TEST_F(CanvasTest, AnUndoLimitOfZeroNeverPopsAnEmptyList) {
    canvas->setTouchDrawEnabled(true);
    canvas->setEnableUndo(true, 0);
    stroke({Vec2(10, 10), Vec2(20, 10)});
    stroke({Vec2(10, 20), Vec2(20, 20)});
    EXPECT_EQ(undoEvents, (std::vector<int>{1, 3}));
    EXPECT_EQ(canvas->getUndoSize(), 1);
}

TEST_F(CanvasTest, SmoothingIgnoresShortMovesAndRedrawsTheStroke) {
    // The flags after the first select a stroke that stays on the temporary layer, smoothing, and
    // drawing just the pressed point, in that order. Here only smoothing is on.
    canvas->setTouchDrawEnabled(true, false, true);
    harness().touchesBegan({1}, {Vec2(10, 40) + kOrigin});
    EXPECT_TRUE(canvas->getTempRender()->isVisible());
    harness().touchesMoved({1}, {Vec2(13, 43) + kOrigin});  // 4.2 away: ignored
    EXPECT_EQ(canvas->getLastDrawPoint(), Vec2(10, 40));
    EXPECT_EQ(canvas->getTouchDrawPoints().size(), 1u);
    // A stamp at the ignored point (13, 43) would cover columns 12 and 13 and rows 42 and 43, so
    // this pixel shows that the move was not painted, beyond not being recorded.
    EXPECT_FALSE(Pixels(canvas->getTempRender()).painted(12, 42));
    // These two moves are 25 units long each, far above the ignored 4.2, so both are recorded in
    // canvas coordinates with the origin taken off again.
    harness().touchesMoved({1}, {Vec2(35, 40) + kOrigin});
    harness().touchesMoved({1}, {Vec2(60, 40) + kOrigin});
    EXPECT_EQ(canvas->getTouchDrawPoints(), (std::vector<Vec2>{Vec2(10, 40), Vec2(35, 40), Vec2(60, 40)}));
    // While the finger is down the stroke lives on the temporary layer.
    EXPECT_EQ(content().paintedCount(), 0);
    EXPECT_TRUE(Pixels(canvas->getTempRender()).painted(35, 40));
    harness().touchesEnded({1}, {Vec2(60, 40) + kOrigin});
    // On release the recorded points are reduced to key points. (35, 40) lies on the straight line
    // between its neighbours and drops out.
    EXPECT_EQ(canvas->getTouchDrawSmoothPoints(), (std::vector<Vec2>{Vec2(10, 40), Vec2(60, 40)}));
    const Pixels px = content();
    // Stamps from x = 10 to 60 cover columns 9 to 60, which is 52, on the two rows 39 and 40,
    // hence 104 pixels. Any leftover of the unsmoothed stroke outside that band would raise the
    // count.
    EXPECT_EQ(px.paintedColumns(40).size(), 52u);
    EXPECT_EQ(px.paintedCount(), 104) << "a straight segment from 10 to 60, nothing else";
    EXPECT_FALSE(canvas->getTempRender()->isVisible());
}

TEST_F(CanvasTest, TwoRecordedPointsSmoothIntoAStraightLine) {
    canvas->setTouchDrawEnabled(true, false, true);
    stroke({Vec2(10, 10), Vec2(70, 50)});
    EXPECT_EQ(canvas->getTouchDrawSmoothPoints(), (std::vector<Vec2>{Vec2(10, 10), Vec2(70, 50)}));
    const Pixels px = content();
    // The sampled columns 10, 25, 40, 55 and 70 fall on rows 10, 20, 30, 40 and 50. Either of two
    // neighbouring columns may be painted, as stamps are spaced along the slope, but three rows
    // above or below must be empty.
    for (int x = 10; x <= 70; x += 15) {
        const float y = 10 + (x - 10) * 40.0f / 60.0f;
        EXPECT_TRUE(px.painted(x, int(y)) || px.painted(x - 1, int(y))) << x;
        EXPECT_FALSE(px.painted(x, int(y) + 3)) << x;
        EXPECT_FALSE(px.painted(x, int(y) - 3)) << x;
    }
}

// Runs the key point search alone, without touches or drawing. In each case the first and last
// input points are kept, and the keys between them are input points too, which is why exact
// comparison works. In "turn at once" the kept point is (6, 6), not the corner at (6, 0).
TEST_F(CanvasTest, KeyPointsAreTheSharpestCornersOfTurningStretches) {
    struct Case {
        const char* name;
        std::vector<Vec2> points;
        std::vector<Vec2> keys;
    };
    const Case cases[] = {
        {"two points", {Vec2(0, 0), Vec2(9, 9)}, {Vec2(0, 0), Vec2(9, 9)}},
        {"straight", {Vec2(0, 0), Vec2(10, 0), Vec2(20, 0), Vec2(30, 0), Vec2(40, 0)}, {Vec2(0, 0), Vec2(40, 0)}},
        // Up the right angle at (30, 0): the stretch ends once it has turned over 10 units.
        {"right angle",
         {Vec2(0, 0), Vec2(10, 0), Vec2(20, 0), Vec2(30, 0), Vec2(30, 10), Vec2(30, 20), Vec2(30, 30)},
         {Vec2(0, 0), Vec2(30, 0), Vec2(30, 30)}},
        // Heading 4.5° away from where the stretch started: it goes on.
        {"gentle", {Vec2(0, 0), Vec2(20, 0), Vec2(40, 0), Vec2(60, 4.722f), Vec2(80, 10)}, {Vec2(0, 0), Vec2(80, 10)}},
        // Corners of 90° at (80, 0) and (120, 4), blunter ones between: the first of the
        // equally sharp corners wins.
        {"equal corners",
         {Vec2(0, 0), Vec2(40, 0), Vec2(80, 0), Vec2(80, 2), Vec2(84, 4), Vec2(120, 4), Vec2(120, 60), Vec2(120, 100)},
         {Vec2(0, 0), Vec2(80, 0), Vec2(120, 100)}},
        // A stretch that turns at once has no corner inside it: its turning point is kept.
        {"turn at once", {Vec2(0, 0), Vec2(6, 0), Vec2(6, 6), Vec2(6, 12)}, {Vec2(0, 0), Vec2(6, 6), Vec2(6, 12)}},
    };
    for (const Case& c : cases) {
        std::vector<Vec2> keys;
        HZCanvas::computeSmoothKeyPoints(c.points, &keys);
        EXPECT_EQ(keys, c.keys) << c.name;
    }
}

TEST_F(CanvasTest, AResizeKeepsTheContentCentredAndDropsOldSnapshots) {
    canvas->setEnableUndo(true, 5);
    canvas->setPen(HZPen::create("square8.png"));
    // Drawing directly, without touches, has to be enclosed in beginDraw and endDraw. The explicit
    // pushUndo then provides a snapshot of the old size for the resize to drop.
    canvas->beginDraw();
    canvas->drawPoint(Vec2(10, 10));  // covers 6 … 13
    canvas->endDraw();
    canvas->pushUndo();
    // The push above has already reported an event. Clearing the record lets the next checks see
    // only what the size changes cause.
    undoEvents.clear();
    canvas->setCanvasSize(100, 80);  // unchanged: nothing happens
    EXPECT_TRUE(undoEvents.empty());
    EXPECT_EQ(canvas->getUndoSize(), 1);

    canvas->setCanvasSize(140, 120);
    EXPECT_EQ(canvas->getCanvasSize(), engine::Size(140, 120));
    EXPECT_EQ(canvas->getContentSize(), engine::Size(140, 120));
    EXPECT_EQ(canvas->getTouchRect(), Rect(0, 0, 140, 120));
    // Snapshots of the old size do not survive a real size change; the list is emptied and event 0
    // is sent once.
    EXPECT_EQ(undoEvents, (std::vector<int>{0}));
    EXPECT_EQ(canvas->getUndoSize(), 0);
    const Pixels px = content();
    ASSERT_EQ(px.width(), 140);
    ASSERT_EQ(px.height(), 120);
    // The old 100 × 80 picture sits in the middle: moved by (20, 20).
    EXPECT_TRUE(px.painted(26, 26));
    EXPECT_TRUE(px.painted(33, 33));
    EXPECT_FALSE(px.painted(25, 30));
    EXPECT_FALSE(px.painted(34, 30));
    // 64 is the original 8 × 8 square: the content was moved by whole pixels, (140 − 100) / 2 and
    // (120 − 80) / 2, neither scaled nor cut.
    EXPECT_EQ(px.paintedCount(), 64);
    EXPECT_EQ(canvas->getTempRender()->getPixelsWide(), 140);
    EXPECT_FALSE(canvas->getTempRender()->isVisible());
}

TEST_F(CanvasTest, ResizingDropsTheLayersOfADoublePen) {
    canvas->setTouchDrawEnabled(true);
    canvas->setPen(HZPenDouble::create("red6.png", 255, "blue2.png"));
    // This stroke makes the pen work at the old canvas size first, so that layers kept from it
    // would be too small for the stroke after the resize.
    stroke({Vec2(10, 10), Vec2(40, 10)});
    // Layers of the old 100 × 80 would not reach this far.
    canvas->setCanvasSize(160, 120);
    stroke({Vec2(110, 100), Vec2(150, 100)});
    const Pixels px = content();
    // On a stroke along y = 100 the blue 2 × 2 part covers rows 99 and 100 and the red 6 × 6 part
    // rows 97 to 102. Row 100 must therefore be blue and row 102 red.
    EXPECT_EQ(px.at(130, 100), Color4B(0, 0, 255, 255));
    EXPECT_EQ(px.at(130, 102), Color4B(255, 0, 0, 255));
}

TEST_F(CanvasTest, ADoublePenStrokeLaysTheSecondPartOverTheFirst) {
    canvas->setTouchDrawEnabled(true);
    auto* pen = HZPenDouble::create("red6.png", 255, "blue2.png");
    ASSERT_NE(pen, nullptr);
    canvas->setPen(pen);
    harness().touchesBegan({1}, {Vec2(10, 40) + kOrigin});
    for (int x = 15; x <= 80; x += 5) harness().touchesMoved({1}, {Vec2(float(x), 40) + kOrigin});
    // While drawing, the layers are composed into the temporary layer after every step.
    EXPECT_EQ(Pixels(canvas->getTempRender()).at(50, 40), Color4B(0, 0, 255, 255));
    // The canvas itself stays blank until release; only then is the composed stroke merged into
    // it.
    EXPECT_EQ(content().paintedCount(), 0);
    harness().touchesEnded({1}, {Vec2(80, 40) + kOrigin});
    const Pixels px = content();
    for (int x = 20; x <= 70; x += 10) {
        EXPECT_EQ(px.at(x, 40), Color4B(0, 0, 255, 255)) << x;  // the second part on top
        EXPECT_EQ(px.at(x, 42), Color4B(255, 0, 0, 255)) << x;  // the first around it
        EXPECT_EQ(px.at(x, 45), Color4B(0, 0, 0, 0)) << x;
    }
    // The pen gives up its stroke layer once the stroke has ended, so the next stroke starts
    // without old pixels. The small bound on sprites matters because 70 units of path need far
    // more than six stamps of a 2 × 2 brush.
    EXPECT_EQ(pen->getDrawContinuousLineRender(), nullptr);
    EXPECT_LE(pen->getSecondPen()->getBrushSprites().size(), 6u) << "its stamp pool is reused";
}

// A tap has no direction to rotate the bar by while the finger is down, so the stamp made at
// release must still reach the canvas.
TEST_F(CanvasTest, AnAutoRotatingPenTapLeavesItsClosingStampOnTheCanvas) {
    canvas->setTouchDrawEnabled(true);
    HZPen* pen = HZPen::create("bar24.png");
    pen->setPenAutoRotate(true);
    canvas->setPen(pen);
    stroke({Vec2(50, 40)});
    // The bar is only two pixels thick and its angle is not fixed here, so either pixel beside the
    // centre will do. The full bar has 24 × 2 = 48 pixels; asking for more than 30 allows for
    // rotated edges but not for a mere fragment.
    EXPECT_TRUE(content().painted(50, 40) || content().painted(49, 39));
    EXPECT_GT(content().paintedCount(), 30);
}

TEST_F(CanvasTest, TemporaryStrokesAndBeganPointOnlyStrokes) {
    canvas->setTouchDrawEnabled(true, true);
    stroke({Vec2(10, 20), Vec2(60, 20)});
    EXPECT_EQ(content().paintedCount(), 0) << "a temporary stroke is not merged";
    EXPECT_TRUE(Pixels(canvas->getTempRender()).painted(30, 20));
    // The layer is hidden after the release although the stroke is still stored in it.
    EXPECT_FALSE(canvas->getTempRender()->isVisible());

    canvas->setTouchDrawEnabled(true, false, false, true);
    stroke({Vec2(10, 40), Vec2(60, 40)});
    // Only the press at x = 10 leaves a stamp, on columns 9 and 10; the move to 60 paints nothing.
    EXPECT_EQ(content().paintedColumns(40), (std::vector<int>{9, 10}));
}

TEST_F(CanvasTest, AnEraserStrokeClearsUnderItsPath) {
    // The canvas is filled with opaque green first, since erasing could not be told from doing
    // nothing on a transparent canvas.
    canvas->clear(0, 1, 0, 1);
    HZPen* eraser = HZPen::create("square8.png");
    eraser->setPenEraserMode(true);
    canvas->setPen(eraser);
    canvas->setTouchDrawEnabled(true);
    stroke({Vec2(10, 40), Vec2(90, 40)});
    const Pixels px = content();
    EXPECT_EQ(px.at(50, 40), Color4B(0, 0, 0, 0));
    // The 8 × 8 eraser moving along y = 40 clears rows 36 to 43, so row 37 is inside the path and
    // row 30 keeps its green.
    EXPECT_EQ(px.at(50, 37), Color4B(0, 0, 0, 0));
    EXPECT_EQ(px.at(50, 30), Color4B(0, 255, 0, 255));
}

TEST_F(CanvasTest, ClearingToARandomColour) {
    // A list with a single entry makes the random choice predictable. Opposite corners are read to
    // show that the clear covers the whole canvas.
    canvas->setRandomCanvasColorArray({Color3B(30, 60, 90)});
    for (int i = 0; i < 3; ++i) {
        canvas->clearWithRandomColor();
        const Pixels px = content();
        EXPECT_EQ(px.at(0, 0), Color4B(30, 60, 90, 255));
        EXPECT_EQ(px.at(99, 79), Color4B(30, 60, 90, 255));
    }
    // With an empty list the colour is not predictable, so only its full opacity is checked.
    canvas->setRandomCanvasColorArray({});
    canvas->clearWithRandomColor();
    EXPECT_EQ(content().at(40, 40).a, 255);
}

TEST_F(CanvasTest, CopiesCarryTheContentAndAClonedPen) {
    canvas->setPen(HZPen::create("square8.png"));
    canvas->getPen()->setPenColor(Color3B(255, 0, 0));
    canvas->beginDraw();
    canvas->drawLine(Vec2(20, 20), Vec2(40, 20));
    canvas->endDraw();
    canvas->setTouchDrawEnabled(true, false, true);
    canvas->setTouchDrawOffset(Vec2(3, 4));
    canvas->setTouchDrawFlipY(true);
    canvas->setEnableUndo(true, 4);
    canvas->pushUndo();
    int ends = 0;
    canvas->setOnTouchDrawEnd([&](HZCanvas*, engine::Touch*) { ++ends; });

    // The first clone argument decides whether callbacks are copied too. Pixels, pen and settings
    // are expected in both rounds.
    for (bool behaviour : {false, true}) {
        RefPtr<HZCanvas> copy(static_cast<HZCanvas*>(canvas->clone(behaviour, false)));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->getCanvasSize(), canvas->getCanvasSize());
        EXPECT_EQ(Pixels(copy->getRender()).at(30, 20), Color4B(255, 0, 0, 255));
        EXPECT_EQ(Pixels(copy->getRender()).paintedCount(), content().paintedCount());
        ASSERT_NE(copy->getPen(), nullptr);
        // The pen must be a separate object with the same colour, so that changing one canvas's
        // pen leaves the other alone.
        EXPECT_NE(copy->getPen(), canvas->getPen());
        EXPECT_EQ(copy->getPen()->getPenColor(), Color3B(255, 0, 0));
        EXPECT_TRUE(copy->isTouchDrawEnabled());
        EXPECT_TRUE(copy->isSmoothLine());
        EXPECT_EQ(copy->getTouchDrawOffset(), Vec2(3, 4));
        EXPECT_TRUE(copy->isTouchDrawFlipY());
        EXPECT_TRUE(copy->isEnableUndo());
        EXPECT_EQ(copy->getUndoLimit(), 4);
        // The undo setting and its limit are carried over, but the source's stored snapshot is
        // not.
        EXPECT_EQ(copy->getUndoSize(), 0);
        // Ending a touch directly fires the callback without a real stroke. The counter stays 0
        // for the first copy and reaches 1 for the second, which received the callback.
        copy->doTouchEnded(nullptr);
        EXPECT_EQ(ends, behaviour ? 1 : 0);
    }

    HZCanvas* other = HZCanvas::create(60, 40);
    ASSERT_NE(other, nullptr);
    // The target starts opaque blue, so the transparent pixel checked below proves that its old
    // content was replaced, not painted over.
    other->clear(0, 0, 1, 1);
    canvas->cloneTo(other);
    const Pixels px(other->getRender());
    // The 100 × 80 content centred on 60 × 40: moved by (-20, -20).
    EXPECT_EQ(px.at(10, 0), Color4B(255, 0, 0, 255));
    EXPECT_EQ(px.at(10, 10), Color4B(0, 0, 0, 0));
    // Having no pen is copied as well: the target loses the pen it got from the first cloneTo.
    canvas->setPen(nullptr);
    canvas->cloneTo(other);
    EXPECT_EQ(other->getPen(), nullptr);
}

TEST_F(CanvasTest, TheScreenShowsTheCanvasAfterBackToBackTargetWork) {
    // A fresh canvas cleared at once, painted twice and stroked smoothly with a two-texture pen
    // (many curve pieces into the pen's layers) before any frame: every target must hand the
    // screen back when its drawing is done.
    HZCanvas* fresh = HZCanvas::create(100, 80);
    ASSERT_NE(fresh, nullptr);
    fresh->setPosition(Vec2(200, 200));
    scene->addChild(fresh);
    fresh->clear(1, 1, 0, 1);
    fresh->setPen(HZPen::create("square8.png"));
    for (int i = 0; i < 2; ++i) {
        fresh->beginDraw();
        fresh->drawPoint(Vec2(20 + 40 * i, 60));
        fresh->endDraw();
    }
    fresh->setPen(HZPenDouble::create("red6.png", 255, "blue2.png"));
    fresh->setTouchDrawEnabled(true, false, true);
    const Vec2 at(200, 200);
    harness().touchesBegan({1}, {at + Vec2(10, 20)});
    // The finger zigzags between y = 35 and y = 20, 10 units further right each time, and ends at
    // (90, 20). Each step is about 18 units, long enough not to be ignored by smoothing.
    for (int i = 1; i <= 8; ++i) harness().touchesMoved({1}, {at + Vec2(10 + 10 * i, 20 + (i % 2) * 15)});
    harness().touchesEnded({1}, {at + Vec2(90, 20)});
    // This is the first frame since the fresh canvas was made, so the target work above is
    // followed directly by drawing to the screen.
    harness().step();
    EXPECT_EQ(harness().readPixelAt(at + Vec2(20, 60)), Color4B(255, 255, 255, 255));
    EXPECT_EQ(harness().readPixelAt(at + Vec2(40, 70)), Color4B(255, 255, 0, 255));
    EXPECT_EQ(harness().readPixelAt(at + Vec2(10, 20)), Color4B(0, 0, 255, 255));
    // These two points lie outside both canvases. They turn black only if the frame was drawn to
    // the screen with its full area, not with the state of a render target.
    EXPECT_EQ(harness().readPixelAt(Vec2(20, 380)), Color4B(0, 0, 0, 255));
    EXPECT_EQ(harness().readPixelAt(Vec2(380, 20)), Color4B(0, 0, 0, 255));
    const Pixels px(fresh->getRender());
    EXPECT_EQ(px.at(40, 70), Color4B(255, 255, 0, 255));
    EXPECT_EQ(px.at(60, 60), Color4B(255, 255, 255, 255));
}

TEST_F(CanvasTest, SpritesGoInAndImagesComeOutRightSideUp) {
    auto* sprite = engine::Sprite::create("red6.png");
    ASSERT_NE(sprite, nullptr);
    canvas->drawSprite(sprite, Vec2(10, 70));  // near the top left: covers 7 … 12, 67 … 72
    // drawSprite must leave the sprite without a parent; it is drawn once, not added to the
    // canvas.
    EXPECT_EQ(sprite->getParent(), nullptr);
    auto* second = engine::Sprite::create("blue2.png");
    second->setPosition(Vec2(90, 5));
    // A node can also be rendered into the target by hand, but the visit has to be opened and
    // closed around renderNode.
    canvas->beginRenderVisit();
    canvas->getRender()->renderNode(second);
    canvas->endRenderVisit();

    auto image = RefPtr<engine::Image>::adopt(canvas->getCanvasImageNew());
    ASSERT_NE(image, nullptr);
    // Rows from the top: canvas row y is image row 79 - y.
    EXPECT_EQ(image->getPixel(10, 79 - 70), Color4B(255, 0, 0, 255));
    // Image row 70 is canvas row 9. An image that came out upside down would show the red square
    // here.
    EXPECT_EQ(image->getPixel(10, 70), Color4B(0, 0, 0, 0));
    EXPECT_EQ(image->getPixel(90, 79 - 5), Color4B(0, 0, 255, 255));
    auto read = RefPtr<engine::Image>::adopt(new engine::Image());
    ASSERT_TRUE(canvas->readCanvasImage(read.get()));
    EXPECT_EQ(std::vector<uint8_t>(read->getData(), read->getData() + read->getDataLen()),
              std::vector<uint8_t>(image->getData(), image->getData() + image->getDataLen()));
}

TEST_F(CanvasTest, WithoutAPenNothingIsDrawn) {
    canvas->setPen(nullptr);
    canvas->setTouchDrawEnabled(true);
    canvas->setEnableUndo(true, 3);
    stroke({Vec2(10, 20), Vec2(60, 20)});
    canvas->beginDraw();
    canvas->drawLine(Vec2(0, 0), Vec2(90, 70));
    canvas->endDraw();
    EXPECT_EQ(content().paintedCount(), 0);
    // A stroke without a pen must not store a snapshot either, or undo would offer a step that
    // changes nothing.
    EXPECT_TRUE(undoEvents.empty());
    // A canvas without width cannot be created; callers get null and have to check for it.
    EXPECT_EQ(HZCanvas::create(0, 10), nullptr);
}

}  // namespace
