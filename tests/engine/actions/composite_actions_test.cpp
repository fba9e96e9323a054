/*
 * Checks the actions that contain other actions: sequences, spawns, repeats, speed, targeting and
 * eases. Instants made by note() add letters to a journal, so a test can compare which parts ran,
 * in what order and how often, while the node's position shows how time was shared among the
 * parts. The recurring concern is the boundary between parts: a step may end exactly on one, leap
 * over many, or have a remainder left, and still each instant fires once for each pass and no time
 * is lost.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "tests/engine/actions/ActionTestSupport.h"

namespace engine::test {
namespace {

class CompositeActions : public ActionTest {
protected:
    // An instant that appends `mark` to the journal when reached.
    CallFunc* note(const char* mark) {
        // The mark is captured as a pointer and read when the action runs, so it must outlive the
        // action. The tests pass string literals, which do.
        return CallFunc::create([this, mark] { journal += mark; });
    }
    std::string journal;
};

TEST_F(CompositeActions, SequenceRunsInOrderAndFiresBoundaryInstantsOnce) {
    node->setPosition(0, 0);
    start(Sequence::create(note("a"), MoveTo::create(1, {100, 0}), note("b"), note("c"), MoveTo::create(1, {100, 100}),
                           note("d")));
    // An instant at the head of a sequence has no time to wait for and fires in the zero step of
    // start().
    EXPECT_EQ(journal, "a");
    step(0.5f);
    EXPECT_EQ(node->getPosition(), Vec2(50, 0));
    step(0.5f);  // exactly on the boundary: both instants there fire
    EXPECT_EQ(journal, "abc");
    EXPECT_EQ(node->getPosition(), Vec2(100, 0));
    step(0.25f);
    EXPECT_EQ(node->getPosition(), Vec2(100, 25));
    step(0.75f);
    EXPECT_EQ(journal, "abcd");
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
    step(1.0f);
    EXPECT_EQ(journal, "abcd");
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node.get()), 0u);
}

TEST_F(CompositeActions, OneBigStepThroughNestedSequencesFiresEveryInstantOnceInOrder) {
    node->setPosition(0, 0);
    auto inner = [this](const char* a, const char* b) {
        return Sequence::create(note(a), MoveBy::create(0.3f, {1, 0}), note(b));
    };
    start(Sequence::create(inner("1", "2"), DelayTime::create(0.2f), inner("3", "4"),
                           Repeat::create(inner("5", "6"), 2), Spawn::create(note("7"), DelayTime::create(1)),
                           note("8")));
    // The whole tree lasts 2.4 s (0.3 + 0.2 + 0.3 + 2 × 0.3 + 1), so a single step must pass
    // through all of it in order. The inner move runs four times, counting the repeat, and so ends
    // at x = 4.
    step(100.0f);
    EXPECT_EQ(journal, "1234565678");
    EXPECT_EQ(node->getPosition(), Vec2(4, 0));
    step(1.0f);
    EXPECT_EQ(journal, "1234565678");
}

TEST_F(CompositeActions, RepeatHasNoDriftOverManyCyclesWithOddSteps) {
    node->setPosition(0, 0);
    int calls = 0;
    // The moves are absolute, so every cycle ends at (-7, 3), while the rotation is relative and
    // adds up to 200 × 10 degrees.
    auto* cycle = Sequence::create(MoveTo::create(0.3f, {100, 50}), MoveTo::create(0.2f, {-7, 3}),
                                   CallFunc::create([&calls] { ++calls; }), RotateBy::create(0.1f, 10));
    start(Repeat::create(cycle, 200));
    int guard = 0;
    // The guard ends the loop if the repeat never finishes, and it also counts the steps taken.
    while (manager->getNumberOfRunningActionsInTarget(node.get()) > 0 && ++guard < 100000) {
        // A 0.6 s cycle is about 16.2 of these steps, so cycles end inside a step. Were the rest
        // of that step dropped, the run would need more steps than the 3244 expected below.
        step(0.037f);
        // Between cycles the node always stands on a path point, never beyond.
        ASSERT_LE(node->getPositionX(), 100.0f);
    }
    EXPECT_EQ(calls, 200);
    EXPECT_EQ(node->getPosition(), Vec2(-7, 3));
    EXPECT_EQ(node->getRotation(), 2000.0f);
    // 200 cycles of 0.6 s, plus the starting frame, in 0.037 s steps.
    EXPECT_EQ(guard, static_cast<int>(120.0 / 0.037) + 1);
}

TEST_F(CompositeActions, RepeatRestartsRelativeActionsFromWhereTheyEnded) {
    node->setPosition(0, 0);
    start(Repeat::create(MoveBy::create(0.5f, {10, 0}), 3));
    step(0.75f);
    // One whole cycle gives 10 and half of the second gives 5. Each cycle starts from where the
    // last one ended; going back to the first origin would give 5.
    EXPECT_FLOAT_EQ(node->getPositionX(), 15.0f);
    step(10.0f);
    EXPECT_EQ(node->getPositionX(), 30.0f);
}

TEST_F(CompositeActions, RepeatForeverCarriesTheRemainderIntoTheNextCycle) {
    int calls = 0;
    start(RepeatForever::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&calls] { ++calls; }))));
    for (int i = 0; i < 999; ++i) step(0.037f);
    // 999 × 0.037 s = 36.963 s: 369 whole cycles, none lost to rounding or frame boundaries.
    EXPECT_EQ(calls, 369);
    step(0.35f);  // one step over several cycles runs each of them
    // The total time is now 37.313 s, which makes 373 whole cycles, four of them in this one step.
    EXPECT_EQ(calls, 373);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node.get()), 1u);
}

// A cycle without length never uses up any of the step, so carrying the remainder forward would
// loop without end. One run per step is the rule instead.
TEST_F(CompositeActions, RepeatForeverOfAZeroLengthActionRunsOncePerStep) {
    int calls = 0;
    start(RepeatForever::create(Sequence::create(CallFunc::create([&calls] { ++calls; }))));
    step(1.0f, 5);
    EXPECT_EQ(calls, 6);  // the starting frame and five more
}

TEST_F(CompositeActions, SpawnRunsSideBySideAndFinishesEachOnce) {
    node->setPosition(0, 0);
    node->setOpacity(255);
    start(Spawn::create(MoveTo::create(1, {100, 0}), FadeTo::create(0.5f, 55), note("x"),
                        Sequence::create(DelayTime::create(0.25f), note("y"))));
    EXPECT_EQ(journal, "x");
    step(0.25f);
    EXPECT_EQ(journal, "xy");
    // Halfway through its 0.5 s, the fade from 255 to 55 stands at 155.
    EXPECT_EQ(node->getOpacity(), 155);
    step(0.5f);
    EXPECT_EQ(node->getOpacity(), 55);
    // The fade ended at 0.5 s and holds its value while the move goes on. The spawn lasts as long
    // as its longest part, here 1 s.
    EXPECT_EQ(node->getPosition(), Vec2(75, 0));
    step(0.25f);
    EXPECT_EQ(node->getPosition(), Vec2(100, 0));
    EXPECT_EQ(journal, "xy");
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node.get()), 0u);
}

TEST_F(CompositeActions, SpeedScalesTimeAndCanChangeWhileRunning) {
    node->setPosition(0, 0);
    Speed* speed = start(Speed::create(MoveBy::create(1, {100, 0}), 2.0f));
    step(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 50.0f);
    // The change affects only time still to come. Progress goes 0.25 × 2 = 0.5, then 0.5 × 0.5 =
    // 0.25 more, then the last 0.25, with no jump at the change.
    speed->setSpeed(0.5f);
    step(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 75.0f);
    step(0.5f);
    EXPECT_EQ(node->getPositionX(), 100.0f);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node.get()), 0u);
}

TEST_F(CompositeActions, TargetedActionDrivesTheOtherNode) {
    RefPtr<Node> other = Node::create();
    node->setPosition(0, 0);
    other->setPosition(0, 0);
    start(Sequence::create(MoveBy::create(0.5f, {10, 0}),
                           TargetedAction::create(other.get(), MoveBy::create(0.5f, {0, 20})),
                           TargetedAction::create(other.get(), Hide::create())));
    // At 0.75 s the first move is complete and the second is halfway. The sequence runs on `node`,
    // yet the second half moves only `other`.
    step(0.75f);
    EXPECT_EQ(node->getPosition(), Vec2(10, 0));
    EXPECT_FLOAT_EQ(other->getPositionY(), 10.0f);
    step(0.25f);
    EXPECT_EQ(other->getPosition(), Vec2(0, 20));
    EXPECT_FALSE(other->isVisible());
    EXPECT_TRUE(node->isVisible());
}

TEST_F(CompositeActions, EasesShapeProgressAndStillEndOnTarget) {
    node->setPosition(0, 0);
    start(EaseQuadraticIn::create(MoveTo::create(1, {100, 0})));
    step(0.5f);
    // Half the time squared is a quarter of the way.
    EXPECT_FLOAT_EQ(node->getPositionX(), 25.0f);
    step(0.5f);
    EXPECT_EQ(node->getPositionX(), 100.0f);

    // Back-in pulls the node behind its start before moving.
    node->setPosition(0, 0);
    start(EaseBackIn::create(MoveTo::create(1, {100, 0})));
    step(0.5f);
    EXPECT_NEAR(node->getPositionX(), -8.76975f, 1e-3f);
    step(0.5f);
    EXPECT_EQ(node->getPositionX(), 100.0f);

    node->setPosition(0, 0);
    start(EaseIn::create(MoveTo::create(1, {100, 0}), 3.0f));
    step(0.5f);
    // A rate of 3 raises the progress to the third power: 0.5³ × 100 = 12.5.
    EXPECT_FLOAT_EQ(node->getPositionX(), 12.5f);

    node->setPosition(0, 0);
    start(EaseElasticOut::create(MoveTo::create(1, {100, 0}), 0.4f));
    step(0.5f);
    // With a period of 0.4 the wave crosses the target at half time, so the node is at 100 for a
    // moment before it swings on.
    EXPECT_NEAR(node->getPositionX(), 100.0f, 1e-3f);
    step(0.5f);
    EXPECT_EQ(node->getPositionX(), 100.0f);
}

// This ease goes past 1 and back below it before time is up, for instance 0.91 at a quarter and
// 1.016 at half time. The sequence is therefore pushed beyond its end and pulled back, and must
// not fire an instant again on the way.
TEST_F(CompositeActions, OvershootingEaseOverASequenceFinishesItsInstantsOnce) {
    node->setPosition(0, 0);
    start(EaseElasticOut::create(
        Sequence::create(MoveTo::create(0.5f, {100, 0}), note("m"), MoveTo::create(0.5f, {100, 100}), note("e"))));
    for (int i = 0; i < 60; ++i) step(1.0f / 60.0f);
    // Sixty steps of a rounded 1/60 may add up to slightly less than 1 s, so one more makes sure
    // the action ends.
    step(0.1f);
    EXPECT_EQ(journal, "me");
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
}

}  // namespace
}  // namespace engine::test
