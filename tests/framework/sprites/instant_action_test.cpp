// The framework's instant actions and the random delay, run by the real action manager.
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "framework/node/HZActionInstant.h"
#include "framework/node/HZSprite.h"
#include "framework/platform/HZUtils.h"
#include "tests/framework/sprites/SpriteTestSupport.h"

using engine::Node;

namespace {

// Runs the framework's instant actions and its random delay, then checks what they did to a node,
// a sound or a duration. Show and hide act on the node given at creation, while the order, enabled
// and tag actions act on whichever node runs them. Most tests start an action on a node in the
// scene and let the harness advance frames. The long sampling test calls start and stop by hand
// instead, so thousands of draws need no waiting. Tests that draw random lengths first seed the
// generator with a fixed number.
class InstantActionTest : public spritetest::SceneTest {
protected:
    // The scene holds on to the node, so the plain pointer stays usable for the whole test.
    Node* addNode() {
        Node* node = Node::create();
        scene->addChild(node);
        return node;
    }
};

TEST_F(InstantActionTest, ShowAndHideActOnTheNodeGivenAtCreation) {
    Node* runner = addNode();
    Node* other = addNode();
    other->setVisible(false);
    runner->runAction(engine::Sequence::create(engine::DelayTime::create(0.1f), HZActionShow::create(other),
                                               engine::DelayTime::create(0.1f), HZActionHide::create(other)));
    // Show is due at 0.1 s and hide at 0.2 s. The checks fall at 0.05, 0.15 and 0.25 s, about
    // three frames away from either change, so a frame of start-up delay does not matter.
    harness().run(0.05);
    EXPECT_FALSE(other->isVisible());
    harness().run(0.1);
    EXPECT_TRUE(other->isVisible());
    EXPECT_TRUE(runner->isVisible());
    harness().run(0.1);
    EXPECT_FALSE(other->isVisible());
    EXPECT_TRUE(runner->isVisible());

    EXPECT_EQ(HZActionShow::create(nullptr), nullptr);
    EXPECT_EQ(HZActionHide::create(nullptr), nullptr);
}

TEST_F(InstantActionTest, StateActionsReachTheRunningNode) {
    HZSprite* sprite = HZSprite::create("pic.png", true);
    scene->addChild(sprite);
    Node* plain = addNode();
    Node* sibling = addNode();
    // The draw order exists on any node, but enabled state and user tag need an HZBase. Running
    // one sequence on both kinds shows that the steps which do not apply still let it go on.
    for (Node* node : {static_cast<Node*>(sprite), plain}) {
        node->runAction(engine::Sequence::create(HZActionSetZOrder::create(7), HZActionSetEnabled::create(false, true),
                                                 HZActionSetUserTag::create(2.5f)));
    }
    harness().run(0.1);
    EXPECT_EQ(sprite->getLocalZOrder(), 7);
    EXPECT_EQ(plain->getLocalZOrder(), 7);
    EXPECT_EQ(sibling->getLocalZOrder(), 0);
    EXPECT_FALSE(sprite->isEnabled());
    EXPECT_EQ(sprite->getUserTag(), 2.5f);
    // The plain node has no HZBase: those two did nothing (and nothing broke).
    EXPECT_EQ(HZBase::convertToHZBase(plain), nullptr);

    sprite->runAction(HZActionSetEnabled::create(true, false));
    harness().step();
    harness().step();
    EXPECT_TRUE(sprite->isEnabled());
}

TEST_F(InstantActionTest, StopEffectStopsThatSound) {
    const std::string file = pictures.path() + "long.wav";
    // Three seconds of sound far outlast the 0.1 s run below, so the first effect can only have
    // fallen silent because it was stopped.
    ASSERT_TRUE(spritetest::writeWav(file, 3.0));
    HZUtils::addEffect("sprites-test-long", file);
    const int first = HZUtils::playEffect("sprites-test-long");
    // The same effect played twice gets two ids. Stopping goes by id, so the second must play on.
    const int second = HZUtils::playEffect("sprites-test-long");
    ASSERT_GE(first, 0) << "the audio device did not open";
    ASSERT_TRUE(HZUtils::isEffectPlaying(first));
    // A failed start gives a negative id, which this cast would turn into a huge number. The check
    // above has to come first.
    addNode()->runAction(HZActionStopEffect::create(static_cast<unsigned int>(first)));
    harness().run(0.1);
    EXPECT_FALSE(HZUtils::isEffectPlaying(first));
    EXPECT_TRUE(HZUtils::isEffectPlaying(second));
    HZUtils::stopEffect(second);
    HZUtils::clearEffect();
}

TEST_F(InstantActionTest, TheSixInstantsNeitherCopyNorReverse) {
    int errors = 0;
    engine::logSetSink([&errors](engine::LogPriority priority, const std::string&, const std::string&) {
        if (priority == engine::LogPriority::Error) ++errors;
    });
    // Never added to the scene, as it only serves as a target that is not null for show and hide.
    Node* node = Node::create();
    engine::FiniteTimeAction* actions[] = {
        HZActionShow::create(node),       HZActionHide::create(node),
        HZActionSetZOrder::create(1),     HZActionSetEnabled::create(true, false),
        HZActionSetUserTag::create(1.0f), HZActionStopEffect::create(1),
    };
    for (engine::FiniteTimeAction* action : actions) {
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->clone(), nullptr);
        EXPECT_EQ(action->reverse(), nullptr);
    }
    engine::logSetSink({});
    // Six actions, each asked for a clone and a reverse, with one logged error per call: 6 × 2 =
    // 12.
    EXPECT_EQ(errors, 12);
}

TEST_F(InstantActionTest, TheRandomDelayDrawsANewLengthAtEveryStart) {
    ::srand48(20240607);
    // Equal bounds leave no room for chance, so each start must give exactly 1.0.
    HZActionDelayTimeRandom* fixed = HZActionDelayTimeRandom::create(1.0f, 1.0f);
    HZActionDelayTimeRandom* spread = HZActionDelayTimeRandom::create(0.5f, 1.5f);
    Node* node = Node::create();
    std::set<float> lengths;
    float shortest = 10.0f, longest = 0.0f;
    for (int i = 0; i < 2000; ++i) {
        // The length is drawn on start, so it is read between start and stop.
        fixed->startWithTarget(node);
        EXPECT_EQ(fixed->getDuration(), 1.0f);
        fixed->stop();
        spread->startWithTarget(node);
        const float length = spread->getDuration();
        spread->stop();
        lengths.insert(length);
        shortest = std::min(shortest, length);
        longest = std::max(longest, length);
    }
    EXPECT_GE(shortest, 0.5f);
    // The range is cut into 10000 steps numbered from 0 to 9999. The longest wait is thus 0.5 +
    // 0.9999 = 1.4999, and the upper bound itself is never reached.
    EXPECT_LE(longest, 0.5f + 9999.0f / 10000.0f);
    EXPECT_LT(longest, 1.5f);
    // 2000 draws from 10000 possible lengths repeat now and then, with about 1800 different ones
    // expected. 1500 leaves a margin.
    EXPECT_GT(lengths.size(), 1500u);  // a new length nearly every time
    // Lengths are whole ten-thousandths above the minimum.
    for (float length : {shortest, longest}) {
        // A length of 0.5123 gives 123 steps. The tolerance covers float rounding, which stays
        // near a thousandth of a step.
        const double steps = (static_cast<double>(length) - 0.5) * 10000.0;
        EXPECT_NEAR(steps, std::round(steps), 0.01);
    }

    // Empty, reversed and absurd ranges wait the minimum (never less than nothing).
    EXPECT_EQ(HZActionDelayTimeRandom::create(2.0f, 1.0f)->getDuration(), 2.0f);
    EXPECT_EQ(HZActionDelayTimeRandom::create(-1.0f, -1.0f)->getDuration(), 0.0f);
    // 1e9 s is 1e13 ten-thousandths, more than 32 bits can hold, so this catches a draw that wraps
    // around or turns negative.
    const float huge = HZActionDelayTimeRandom::create(0.0f, 1e9f)->getNewDuration();
    EXPECT_GE(huge, 0.0f);
    EXPECT_LT(huge, 1e9f);
}

TEST_F(InstantActionTest, ARunningRandomDelayWaitsTheLengthItDrew) {
    ::srand48(7);
    Node* node = addNode();
    HZActionDelayTimeRandom* delay = HZActionDelayTimeRandom::create(0.2f, 0.6f);
    // The node lets go of an action once it has finished. This extra reference keeps the object
    // alive so that it can be run four times.
    delay->retain();
    std::set<float> drawn;
    for (int run = 0; run < 4; ++run) {
        node->runAction(delay);
        const float length = delay->getDuration();
        drawn.insert(length);
        ASSERT_GE(length, 0.2f);
        ASSERT_LT(length, 0.6f);
        int frames = 0;
        // 120 frames are 2 s, well beyond the longest delay of 0.6 s, so a delay that never ends
        // fails the test instead of hanging it.
        while (node->getNumberOfRunningActions() > 0 && frames < 120) {
            harness().step();
            ++frames;
        }
        // One frame to start, then the length in frames of 1/60 s.
        EXPECT_NEAR(frames / 60.0, length, 2.0 / 60.0) << "run " << run;
    }
    EXPECT_GT(drawn.size(), 1u);
    delay->release();

    // A copy is a plain delay of the current length.
    HZActionDelayTimeRandom* source = HZActionDelayTimeRandom::create(0.1f, 0.9f);
    engine::FiniteTimeAction* copy = source->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(dynamic_cast<HZActionDelayTimeRandom*>(copy), nullptr);
    EXPECT_EQ(copy->getDuration(), source->getDuration());
    engine::FiniteTimeAction* reversed = source->reverse();
    ASSERT_NE(reversed, nullptr);
    EXPECT_EQ(reversed->getDuration(), source->getDuration());
}

TEST_F(InstantActionTest, RepeatedForeverTheDelayChangesEveryCycle) {
    ::srand48(99);
    Node* node = addNode();
    HZActionDelayTimeRandom* delay = HZActionDelayTimeRandom::create(0.1f, 0.5f);
    node->runAction(engine::RepeatForever::create(delay));
    std::set<float> drawn;
    // 300 frames are 5 s, and no cycle lasts longer than 0.5 s. About ten draws are made at the
    // least, so more than five different lengths is a modest demand.
    for (int i = 0; i < 300; ++i) {
        harness().step();
        drawn.insert(delay->getDuration());
    }
    EXPECT_GT(drawn.size(), 5u);
}

}  // namespace
