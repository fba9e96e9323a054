/*
 * Checks that reverse() gives an action that undoes the original and that clone() gives an
 * independent copy which behaves the same. Most tests make an action, run it on the fixture's node
 * with hand-made steps and compare the node's state with values that can be worked out on paper.
 * The last test covers actions that support neither operation, where the result is null and one
 * error is logged for each failed call. Since actions read their starting state when they begin,
 * the node must be set up before start() is called.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/actions/Actions.h"
#include "tests/engine/actions/ActionTestSupport.h"

namespace engine::test {
namespace {

// An instant of the kind other modules write: it supplies neither copy nor reverse.
class SetTagAction : public ActionInstant {
public:
    static SetTagAction* create(int tag) {
        auto* action = new SetTagAction();
        action->_value = tag;
        action->autorelease();
        return action;
    }
    // Writes the tag on the target, which lets a test see that the instant ran without any counter
    // in the action.
    void update(float) override {
        if (_target) _target->setTag(_value);
    }

private:
    int _value = 0;
};

class CloneReverse : public ActionTest {
protected:
    // Runs `action` from `from` to its end and returns where the node ends up.
    Vec2 runFrom(const Vec2& from, FiniteTimeAction* action) {
        // Must come before start(), because relative actions take their origin from the node at t
        // = 0.
        node->setPosition(from);
        start(action);
        // Ten seconds in all, while no action passed in lasts longer than 1 s. The surplus steps
        // find nothing left to run.
        step(0.1f, 100);
        return node->getPosition();
    }
};

TEST_F(CloneReverse, ReversesUndoTheirAction) {
    struct Case {
        const char* name;
        // A factory rather than a ready action, so each case is built inside the loop, under its
        // own trace name.
        std::function<FiniteTimeAction*()> make;
    };
    const Case cases[] = {
        {"MoveBy",
         [] {
             return MoveBy::create(1, {30, -20});
         }},
        {"JumpBy",
         [] {
             return JumpBy::create(1, {30, -20}, 15, 3);
         }},
        {"BezierBy",
         [] {
             return BezierBy::create(1, {{0, 40}, {30, 40}, {30, -20}});
         }},
        {"Sequence",
         [] {
             // The reverse has to turn the order round as well as the parts: (0, -7) first, then
             // the mirrored instant, then (-10, 0).
             return Sequence::create(MoveBy::create(0.5f, {10, 0}), Show::create(), MoveBy::create(0.5f, {0, 7}));
         }},
        {"Spawn",
         [] {
             return Spawn::create(MoveBy::create(0.5f, {10, 0}), MoveBy::create(1, {0, 7}));
         }},
        {"Repeat",
         [] {
             return Repeat::create(MoveBy::create(0.25f, {4, 2}), 3);
         }},
        {"Ease",
         [] {
             return EaseBounceOut::create(MoveBy::create(1, {-9, 12}));
         }},
        {"EaseRate",
         [] {
             return EaseInOut::create(MoveBy::create(1, {-9, 12}), 2);
         }},
        {"EaseElastic",
         [] {
             return EaseElasticIn::create(MoveBy::create(1, {-9, 12}), 0.5f);
         }},
        {"Targeted",
         [this] {
             return TargetedAction::create(node.get(), MoveBy::create(1, {3, 3}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<FiniteTimeAction> forward = c.make();
        // Taken before the forward action has run, so the reverse must follow from the action's
        // parameters and not from anything recorded during a run.
        RefPtr<FiniteTimeAction> backward = forward->reverse();
        ASSERT_TRUE(backward);
        EXPECT_FLOAT_EQ(backward->getDuration(), forward->getDuration());
        // This local hides the fixture's start() within the loop, so the actions are started
        // through runFrom(). For MoveBy the node goes from (100, 100) to (130, 80) and back again.
        const Vec2 start(100, 100);
        Vec2 end = runFrom(start, forward.get());
        Vec2 back = runFrom(end, backward.get());
        EXPECT_NEAR(back.x, start.x, 1e-3f);
        EXPECT_NEAR(back.y, start.y, 1e-3f);
    }
}

TEST_F(CloneReverse, ReversedPathRetracesTheForwardPath) {
    // Halfway through the reverse of an eased curve the node stands where it stood halfway
    // through the forward run.
    auto make = [] { return EaseCubicIn::create(BezierBy::create(1, {{0, 40}, {30, 40}, {30, -20}})); };
    node->setPosition(0, 0);
    start(make());
    step(0.5f);
    Vec2 forwardMiddle = node->getPosition();
    // Finishes the forward run, because the reversed curve is relative and has to begin at the far
    // end.
    step(0.5f);
    start(make()->reverse());
    // Halfway, the cubic ease has covered 0.125 of the forward curve. To stand on the same point
    // the reverse must have covered 0.875 of its own curve, so the ease has to be mirrored too;
    // easing in again would give only 0.125.
    step(0.5f);
    EXPECT_NEAR(node->getPositionX(), forwardMiddle.x, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), forwardMiddle.y, 1e-3f);
}

TEST_F(CloneReverse, InverseFactorsAndMirroredInstants) {
    node->setScale(2);
    // The scale goes from 2 to (8, 1). The reverse multiplies by the inverse factors 0.25 and 2
    // and brings both axes back to 2.
    start(ScaleBy::create(1, 4, 0.5f));
    step(1.0f);
    start(ScaleBy::create(1, 4, 0.5f)->reverse());
    step(1.0f);
    EXPECT_EQ(node->getScaleX(), 2.0f);
    EXPECT_EQ(node->getScaleY(), 2.0f);

    node->setRotation(5);
    // 5 - 400 = -395: the angle is kept as it is and not wrapped into one turn.
    start(RotateBy::create(1, 400)->reverse());
    step(1.0f);
    EXPECT_EQ(node->getRotation(), -395.0f);

    node->setColor({10, 20, 30});
    // Each channel loses its own amount: 10 - 5, 20 - 6 and 30 - 7.
    start(TintBy::create(1, 5, 6, 7)->reverse());
    step(1.0f);
    EXPECT_EQ(node->getColor(), Color3B(5, 14, 23));

    node->setOpacity(255);
    start(FadeIn::create(1)->reverse());
    step(1.0f);
    EXPECT_EQ(node->getOpacity(), 0);

    // Instants fire in the zero step that start() takes, so no further step is needed before
    // looking at the node.
    start(Show::create()->reverse());
    EXPECT_FALSE(node->isVisible());
    start(Hide::create()->reverse());
    EXPECT_TRUE(node->isVisible());
}

TEST_F(CloneReverse, ClonesAreFreshAndEqual) {
    int calls = 0;
    RefPtr<Sequence> original = Sequence::create(
        MoveTo::create(0.5f, {10, 10}), CallFunc::create([&calls] { ++calls; }),
        EaseSineOut::create(ScaleTo::create(0.5f, 3, 2)), Show::create(), Hide::create(), ToggleVisibility::create(),
        Place::create({1, 2}), DelayTime::create(0.25f), RemoveSelf::create(false));
    original->setTag(33);
    RefPtr<Sequence> copy = original->clone();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), original.get());
    EXPECT_EQ(copy->getActionCount(), original->getActionCount());
    // Only the move, the eased scale and the delay take time: 0.5 + 0.5 + 0.25.
    EXPECT_FLOAT_EQ(copy->getDuration(), 1.25f);
    start(copy.get());
    step(2.0f);
    // The copied callback holds a reference to the same counter, so the clone raises it to 1 and
    // the original's own run later raises it to 2.
    EXPECT_EQ(calls, 1);
    // Place comes after the move to (10, 10) and so decides the final position. Likewise Show,
    // Hide and the toggle together leave the node visible.
    EXPECT_EQ(node->getPosition(), Vec2(1, 2));
    EXPECT_EQ(node->getScaleX(), 3.0f);
    EXPECT_EQ(node->getScaleY(), 2.0f);
    EXPECT_TRUE(node->isVisible());
    // The original was never started and still runs as a whole of its own.
    start(original.get());
    step(2.0f);
    EXPECT_EQ(calls, 2);

    RefPtr<Speed> speed = Speed::create(RepeatForever::create(RotateBy::create(1, 90)), 3);
    RefPtr<Speed> speedCopy = speed->clone();
    ASSERT_TRUE(speedCopy);
    EXPECT_EQ(speedCopy->getSpeed(), 3.0f);
    // The inner action must be a copy as well. If both shared one, running either would change the
    // progress of the other.
    EXPECT_NE(speedCopy->getInnerAction(), speed->getInnerAction());
}

TEST_F(CloneReverse, ActionsWithoutCopyOrReverseLogAndGiveNull) {
    captureErrors();
    EXPECT_EQ(SetTagAction::create(4)->clone(), nullptr);
    EXPECT_EQ(SetTagAction::create(4)->reverse(), nullptr);
    EXPECT_EQ(errors.size(), 2u);
    // Containers cannot be copied when a part cannot.
    EXPECT_EQ(Sequence::create(DelayTime::create(1), SetTagAction::create(4))->clone(), nullptr);
    EXPECT_EQ(Spawn::create(SetTagAction::create(4))->reverse(), nullptr);
    EXPECT_EQ(Repeat::create(SetTagAction::create(4), 2)->clone(), nullptr);
    // Three more errors for three containers: a failing part logs one line, and the container
    // passes the null on without adding another.
    EXPECT_EQ(errors.size(), 5u);
    // Absolute actions have no reverse.
    const FiniteTimeAction* absolutes[] = {
        MoveTo::create(1, {1, 1}),  JumpTo::create(1, {1, 1}, 1, 1),
        BezierTo::create(1, {}),    ScaleTo::create(1, 2),
        RotateTo::create(1, 90),    FadeTo::create(1, 9),
        TintTo::create(1, 1, 2, 3), RemoveSelf::create(),
    };
    for (const FiniteTimeAction* action : absolutes) EXPECT_EQ(action->reverse(), nullptr);
    // Eight absolute actions, one error each, on top of the five before.
    EXPECT_EQ(errors.size(), 13u);
    // A factor of 0 has no inverse, so this relative action cannot be undone although other
    // ScaleBy actions can.
    EXPECT_EQ(ScaleBy::create(1, 0)->reverse(), nullptr);
    EXPECT_EQ(errors.size(), 14u);
    // Still usable: an uncopyable instant runs normally.
    start(SetTagAction::create(42));
    EXPECT_EQ(node->getTag(), 42);
}

}  // namespace
}  // namespace engine::test
