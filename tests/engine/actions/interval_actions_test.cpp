/*
 * Runs interval actions, and a few instant ones, on a node and compares the node's properties with
 * values worked out by hand. A table pairs each action with a starting state, a factory and a
 * probe; two tests walk the whole table, one in half-second steps and one with uneven frames. The
 * remaining tests cover what the table cannot express: the first step, durations of zero or less,
 * actions running side by side, instants and rejected arguments. Cases within a test share the
 * fixture's node, so each one sets its property before its action starts.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/actions/Actions.h"
#include "tests/engine/actions/ActionTestSupport.h"

namespace engine::test {
namespace {

using Values = std::vector<float>;

// The probes all return a vector of floats, so a position, a scale or a colour goes through the
// same comparison.
Values position(Node* n) {
    return {n->getPosition().x, n->getPosition().y};
}
Values scale(Node* n) {
    return {n->getScaleX(), n->getScaleY()};
}
Values skews(Node* n) {
    return {n->getRotationSkewX(), n->getRotationSkewY()};
}
// Whole numbers up to 255 fit a float exactly, so the end values can be compared for equality.
Values opacity(Node* n) {
    return {static_cast<float>(n->getOpacity())};
}
Values color(Node* n) {
    const Color3B& c = n->getColor();
    return {static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b)};
}

// `make` is a factory rather than a finished action because the table is walked several times and
// each run needs a fresh action. `atMiddle` is the state after 0.5 s.
struct Case {
    const char* name;
    std::function<void(Node*)> setUp;
    std::function<FiniteTimeAction*()> make;  // 1 s long
    std::function<Values(Node*)> probe;
    Values atStart, atMiddle, atEnd;
};

// The two control points come first and the end point last. From (0, 0) the halfway point is x =
// (0 + 0 + 300 + 100) / 8 = 50 and y = (0 + 300 + 300 + 0) / 8 = 75.
BezierConfig arch() {
    return {{0.0f, 100.0f}, {100.0f, 100.0f}, {100.0f, 0.0f}};
}

std::vector<Case> cases() {
    // These helpers capture by value because the closures they return are stored in the table and
    // run after cases() has returned.
    auto at = [](float x, float y) { return [x, y](Node* n) { n->setPosition(x, y); }; };
    auto scaled = [](float s) { return [s](Node* n) { n->setScale(s); }; };
    auto turned = [](float x, float y) {
        return [x, y](Node* n) {
            n->setRotationSkewX(x);
            n->setRotationSkewY(y);
        };
    };
    auto alpha = [](uint8_t o) { return [o](Node* n) { n->setOpacity(o); }; };
    auto tinted = [](Color3B c) { return [c](Node* n) { n->setColor(c); }; };
    // Opacity is read back as a whole number: FadeIn and FadeOut both stand at 127.5 halfway,
    // which shows as 128. In RotateToXY the short way from 0 to -300 is up by 60, so the middle is
    // 30 although the end reads -300.
    return {
        {"MoveTo",
         at(10, 20),
         [] {
             return MoveTo::create(1, {110, 220});
         },
         position,
         {10, 20},
         {60, 120},
         {110, 220}},
        {"MoveBy",
         at(10, 20),
         [] {
             return MoveBy::create(1, {100, -20});
         },
         position,
         {10, 20},
         {60, 10},
         {110, 0}},
        {"JumpBy",
         at(0, 0),
         [] {
             // A single jump of height 50 peaks halfway along, so y is 50 at x = 50 and back to 0
             // at the end.
             return JumpBy::create(1, {100, 0}, 50, 1);
         },
         position,
         {0, 0},
         {50, 50},
         {100, 0}},
        {"JumpTo",
         at(0, 0),
         [] {
             // The peak comes on top of the straight path: 40 / 2 + 50 = 70 halfway.
             return JumpTo::create(1, {100, 40}, 50, 1);
         },
         position,
         {0, 0},
         {50, 70},
         {100, 40}},
        // Cubic Bezier at t = 1/2: (P0 + 3 P1 + 3 P2 + P3) / 8.
        {"BezierTo", at(0, 0), [] { return BezierTo::create(1, arch()); }, position, {0, 0}, {50, 75}, {100, 0}},
        {"BezierBy", at(10, 20), [] { return BezierBy::create(1, arch()); }, position, {10, 20}, {60, 95}, {110, 20}},
        {"ScaleTo", scaled(1), [] { return ScaleTo::create(1, 3); }, scale, {1, 1}, {2, 2}, {3, 3}},
        {"ScaleToXY", scaled(1), [] { return ScaleTo::create(1, 2, 4); }, scale, {1, 1}, {1.5f, 2.5f}, {2, 4}},
        {"ScaleBy", scaled(2), [] { return ScaleBy::create(1, 3); }, scale, {2, 2}, {4, 4}, {6, 6}},
        {"ScaleByXY", scaled(2), [] { return ScaleBy::create(1, 2, 0.5f); }, scale, {2, 2}, {3, 1.5f}, {4, 1}},
        {"RotateTo", turned(0, 0), [] { return RotateTo::create(1, 90); }, skews, {0, 0}, {45, 45}, {90, 90}},
        // The short way from 10 to 350 goes through 0, and ends on 350 itself.
        {"RotateToShortWay",
         turned(10, 10),
         [] { return RotateTo::create(1, 350); },
         skews,
         {10, 10},
         {0, 0},
         {350, 350}},
        {"RotateToXY", turned(0, 0), [] { return RotateTo::create(1, 30, -300); }, skews, {0, 0}, {15, 30}, {30, -300}},
        {"RotateBy", turned(0, 0), [] { return RotateBy::create(1, 720); }, skews, {0, 0}, {360, 360}, {720, 720}},
        {"RotateByXY",
         turned(10, 20),
         [] { return RotateBy::create(1, 90, -90); },
         skews,
         {10, 20},
         {55, -25},
         {100, -70}},
        {"FadeTo", alpha(255), [] { return FadeTo::create(1, 55); }, opacity, {255}, {155}, {55}},
        {"FadeIn", alpha(0), [] { return FadeIn::create(1); }, opacity, {0}, {128}, {255}},
        {"FadeOut", alpha(255), [] { return FadeOut::create(1); }, opacity, {255}, {128}, {0}},
        {"TintTo",
         tinted({200, 0, 55}),
         [] { return TintTo::create(1, Color3B(0, 100, 255)); },
         color,
         {200, 0, 55},
         {100, 50, 155},
         {0, 100, 255}},
        // Blue would pass 255 and is kept there.
        {"TintBy",
         tinted({200, 0, 55}),
         [] { return TintBy::create(1, -100, 100, 300); },
         color,
         {200, 0, 55},
         {150, 50, 205},
         {100, 100, 255}},
        {"DelayTime", at(3, 4), [] { return DelayTime::create(1); }, position, {3, 4}, {3, 4}, {3, 4}},
    };
}

class IntervalActions : public ActionTest {};

// The start and end must match exactly, while the middle may be off by 0.001 because it is
// interpolated. start() has to leave the action at t = 0, since the two half steps after it make
// up the full second.
TEST_F(IntervalActions, EachFamilyAtStartMiddleAndExactlyAtTheEnd) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        c.setUp(node.get());
        FiniteTimeAction* action = start(c.make());
        EXPECT_EQ(c.probe(node.get()), c.atStart);
        step(0.5f);
        Values middle = c.probe(node.get());
        // A fatal check, because the loop below indexes both vectors by the size of the first.
        ASSERT_EQ(middle.size(), c.atMiddle.size());
        for (size_t i = 0; i < middle.size(); ++i) EXPECT_NEAR(middle[i], c.atMiddle[i], 1e-3f);
        // The pointer is read only while the action is still running; after the next step the
        // manager no longer lists it.
        EXPECT_FALSE(action->isDone());
        step(0.5f);
        EXPECT_EQ(c.probe(node.get()), c.atEnd);
        EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node.get()), 0u);
    }
}

TEST_F(IntervalActions, EndExactlyOnTargetWhateverTheFrameSteps) {
    for (float frame : {0.037f, 0.3f, 7.0f}) {
        for (const Case& c : cases()) {
            SCOPED_TRACE(std::string(c.name) + " steps of " + std::to_string(frame));
            c.setUp(node.get());
            start(c.make());
            int guard = 0;
            // The guard ends the loop after at most 999 steps, so an action that never finishes
            // cannot hang the test.
            while (manager->getNumberOfRunningActionsInTarget(node.get()) > 0 && ++guard < 1000) {
                step(frame);
            }
            EXPECT_EQ(c.probe(node.get()), c.atEnd);
        }
    }
}

TEST_F(IntervalActions, FirstStepOnlyStartsThenTimeCounts) {
    node->setPosition(0, 0);
    manager->addAction(MoveBy::create(1, {100, 0}), node.get(), false);
    step(0.25f);  // the frame that added the action: t = 0
    EXPECT_EQ(node->getPositionX(), 0.0f);
    step(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 25.0f);
}

// No step() follows start(), so the node must be on its target as soon as start() returns.
TEST_F(IntervalActions, ZeroAndNegativeDurationsFinishAtTheFirstStep) {
    for (float duration : {0.0f, -2.0f}) {
        node->setPosition(0, 0);
        start(MoveTo::create(duration, {7, 8}));
        EXPECT_EQ(node->getPosition(), Vec2(7, 8));
        EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node.get()), 0u);
    }
}

TEST_F(IntervalActions, ByActionsStackWithOtherMovement) {
    node->setPosition(0, 0);
    manager->addAction(MoveBy::create(1, {100, 0}), node.get(), false);
    manager->addAction(MoveBy::create(1, {0, 50}), node.get(), false);
    // Uses up the first step of both actions, so that the next 0.5 s count in full.
    step(0.0f);
    step(0.5f);
    EXPECT_EQ(node->getPosition(), Vec2(50, 25));
    node->setPosition(node->getPosition() + Vec2(1000, 0));  // the player drags the node
    // Each action adds only its own progress since the last step: (1050, 25) plus (50, 0) and (0,
    // 25) gives (1100, 50). Writing start plus progress instead would throw the drag away.
    step(0.5f);
    EXPECT_EQ(node->getPosition(), Vec2(1100, 50));
}

// Instants take effect within start(), which is why each result is checked without a step and
// `seen` can be captured by reference.
TEST_F(IntervalActions, InstantsActOnTheirNode) {
    node->setPosition(0, 0);
    start(Hide::create());
    EXPECT_FALSE(node->isVisible());
    start(Show::create());
    EXPECT_TRUE(node->isVisible());
    start(ToggleVisibility::create());
    EXPECT_FALSE(node->isVisible());
    start(Place::create({4, 5}));
    EXPECT_EQ(node->getPosition(), Vec2(4, 5));
    Node* seen = nullptr;
    start(CallFuncN::create([&seen](Node* n) { seen = n; }));
    EXPECT_EQ(seen, node.get());
}

// Capturing has to begin before the first bad call. There are thirteen calls and thirteen lines in
// total, so a call that fails silently or logs twice upsets the count.
TEST_F(IntervalActions, BadArgumentsGiveNullWithAnErrorLine) {
    captureErrors();
    EXPECT_EQ(JumpBy::create(1, {1, 1}, 10, -1), nullptr);
    EXPECT_EQ(CallFunc::create(nullptr), nullptr);
    EXPECT_EQ(CallFuncN::create(nullptr), nullptr);
    EXPECT_EQ(Sequence::createWithVector({}), nullptr);
    EXPECT_EQ(Sequence::createWithTwoActions(DelayTime::create(1), nullptr), nullptr);
    EXPECT_EQ(Spawn::createWithVector({nullptr}), nullptr);
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(Speed::create(nullptr, 2), nullptr);
    EXPECT_EQ(TargetedAction::create(nullptr, DelayTime::create(1)), nullptr);
    EXPECT_EQ(EaseSineIn::create(nullptr), nullptr);
    EXPECT_EQ(EaseIn::create(nullptr, 2), nullptr);
    EXPECT_EQ(EaseElasticOut::create(nullptr), nullptr);
    EXPECT_EQ(errors.size(), 13u);
}

}  // namespace
}  // namespace engine::test
