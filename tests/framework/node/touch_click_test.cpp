// Clicks, double clicks, cancel order and capabilities, through the real dispatcher.
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "tests/framework/node/TestHZNode.h"

using engine::Node;
using engine::Vec2;
using hztest::TestHZNode;

namespace {

// Feeds scripted finger events through the dispatcher and compares the callbacks a node fires with
// the expected order. clickNode builds a node whose callbacks append words to the shared events
// list; down, move, up and cancel then drive a touch, and each test reads back the list, the
// node's touch state or its look. HZBase::globalMovingTouchId holds the finger's claim and is back
// at -1 once it is released. Time moves through engine::Clock::advance, which sets the gap between
// taps. Callbacks only append, so a test that checks several stages has to clear events between
// them.
class ClickTest : public hztest::TouchTest {
protected:
    // A click-able node at (200, 200) whose callbacks append to `events`.
    TestHZNode* clickNode(bool withDoubleClick) {
        TestHZNode* node = addNode(Vec2(200, 200));
        node->setOnClick([this](Node*, HZTouchEvent*) { events.push_back("click"); });
        // Left unset on request, because the callback's presence changes the outcome: without it a
        // quick second tap is reported as another plain click.
        if (withDoubleClick) node->setOnDoubleClick([this](Node*, HZTouchEvent*) { events.push_back("double"); });
        node->setOnTouchEnded([this](Node*, HZTouchEvent*) { events.push_back("ended"); });
        node->setOnTouchCancelled([this](Node*, HZTouchEvent*) { events.push_back("cancelled"); });
        return node;
    }
    void tapAt(const Vec2& p) {
        down(1, p);
        up(1, p);
    }
    std::vector<std::string> events;
};

struct TravelCase {
    // Needs at least one point, since the test lifts the finger at path.back(), which is undefined
    // for an empty vector.
    std::vector<Vec2> path;  // moves after going down at (200, 200)
    bool clicks;
};

TEST_F(ClickTest, TravelBelowFifteenPointsStillClicks) {
    const TravelCase cases[] = {
        {{Vec2(214, 200)}, true},
        {{Vec2(200, 186)}, true},
        {{Vec2(214, 214)}, true},
        {{Vec2(215, 200)}, false},
        {{Vec2(200, 215)}, false},
        {{Vec2(185, 200)}, false},
        {{Vec2(215, 200), Vec2(200, 200)}, false},  // back to the start does not click again
    };
    TestHZNode* node = clickNode(false);
    for (const TravelCase& c : cases) {
        events.clear();
        engine::Clock::advance(1.0);
        down(1, Vec2(200, 200));
        for (const Vec2& p : c.path) move(1, p);
        up(1, c.path.back());
        std::vector<std::string> expected = {"ended"};
        // The click is reported before the end of the touch, so it goes to the front of the list.
        if (c.clicks) expected.insert(expected.begin(), "click");
        EXPECT_EQ(events, expected) << "last point " << c.path.back().x << ", " << c.path.back().y;
        EXPECT_FALSE(node->isTouchActive());
        EXPECT_EQ(HZBase::globalMovingTouchId, -1);
    }
}

struct DoubleCase {
    double gapSeconds;
    bool withDoubleClick;
    std::vector<std::string> expected;
};

// The limit is inclusive: a gap of 0.250 s still makes a double click, and one millisecond more
// gives two plain clicks. A double click replaces the second click rather than following it.
TEST_F(ClickTest, DoubleClickWithinTheSpeedOnly) {
    const DoubleCase cases[] = {
        {0.250, true, {"click", "ended", "double", "ended"}},
        {0.251, true, {"click", "ended", "click", "ended"}},
        {0.100, false, {"click", "ended", "click", "ended"}},
    };
    for (const DoubleCase& c : cases) {
        TestHZNode* node = clickNode(c.withDoubleClick);
        events.clear();
        tapAt(Vec2(200, 200));
        engine::Clock::advance(c.gapSeconds);
        tapAt(Vec2(200, 200));
        EXPECT_EQ(events, c.expected) << "gap " << c.gapSeconds;
        // The next case puts its own node on the same spot; the old one has to leave first or both
        // would be there for the tap.
        node->removeFromParent();
        engine::Clock::advance(1.0);
    }
}

// Each tap is measured against the one just before it, and a double click does not restart the
// count. The third tap comes 0.4 s after the first but 0.2 s after the second, so it is a double
// click too.
TEST_F(ClickTest, EveryTapWithinTheSpeedOfThePreviousIsADoubleClick) {
    clickNode(true);
    for (int i = 0; i < 3; ++i) {
        tapAt(Vec2(200, 200));
        engine::Clock::advance(0.2);
    }
    EXPECT_EQ(events, (std::vector<std::string>{"click", "ended", "double", "ended", "double", "ended"}));
}

// A cancel from the system on a finger that has not travelled still delivers the click, between
// the cancelled and ended callbacks. Code that reacts to a click therefore has to expect one after
// a cancel.
TEST_F(ClickTest, SystemCancelOfAClickFiresCancelledClickEnded) {
    TestHZNode* node = clickNode(false);
    std::vector<std::string> lines;
    engine::logSetSink([&lines](engine::LogPriority priority, const std::string& tag, const std::string& text) {
        if (priority == engine::LogPriority::Debug && tag == "HZUtils") lines.push_back(text);
    });
    down(1, Vec2(200, 200));
    cancel(1, Vec2(200, 200));
    // The sink holds a reference to the local vector, so it must be removed before lines goes out
    // of scope.
    engine::logSetSink(nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"cancelled", "click", "ended"}));
    EXPECT_EQ(lines, (std::vector<std::string>{"touchCancelled: touch cancelled"}));
    EXPECT_FALSE(node->isTouchActive());
}

// A node with no callbacks has no touch listener, even after a step in the scene. Setting a click
// callback creates and registers the listener inside the setter, so the tap works without another
// step.
TEST_F(ClickTest, TurningClickAbleOnForARunningNodeRegistersAtOnce) {
    TestHZNode* node = addNode(Vec2(200, 200));
    harness().step();
    EXPECT_EQ(node->getTouchListener(), nullptr);  // nothing to listen for yet
    node->setOnClick([this](Node*, HZTouchEvent*) { events.push_back("click"); });
    ASSERT_NE(node->getTouchListener(), nullptr);
    EXPECT_TRUE(node->getTouchListener()->isRegistered());
    tapAt(Vec2(200, 200));
    EXPECT_EQ(events, (std::vector<std::string>{"click"}));
}

// A capability follows its group of callbacks: it turns on with the first one set and off only
// when the last one is cleared. Click and double click share one group; will-move, moving and
// move-ended share the other, and the two groups do not affect each other.
TEST_F(ClickTest, CallbackSettersSetTheirCapability) {
    TestHZNode* node = TestHZNode::create();
    auto touch = [](Node*, HZTouchEvent*) {};
    auto query = [](Node*, HZTouchEvent*) { return true; };

    node->setOnDoubleClick(touch);
    EXPECT_TRUE(node->isClickAble());
    node->setOnClick(nullptr);
    EXPECT_TRUE(node->isClickAble());  // the double-click callback is still there
    node->setOnDoubleClick(nullptr);
    EXPECT_FALSE(node->isClickAble());

    node->setOnWillMoveTo(query);
    EXPECT_TRUE(node->isMoveAble());
    node->setOnMoveEnded(touch);
    node->setOnWillMoveTo(nullptr);
    EXPECT_TRUE(node->isMoveAble());
    node->setOnMoveEnded(nullptr);
    EXPECT_FALSE(node->isMoveAble());
    node->setOnMoving(touch);
    EXPECT_TRUE(node->isMoveAble());
    EXPECT_FALSE(node->isClickAble());
}

// The front node was added later and is asked first. Its refusal must leave no trace, so the same
// press goes on to the back node, which becomes active and takes the claim.
TEST_F(ClickTest, RefusedByTouchAbleTheTouchGoesOnAndNothingIsClaimed) {
    TestHZNode* back = clickNode(false);
    TestHZNode* front = addNode(Vec2(200, 200));
    front->setOnClick([this](Node*, HZTouchEvent*) { events.push_back("front click"); });
    front->setOnTouchAble([this](Node*, HZTouchEvent* e) {
        events.push_back("asked");
        // The touch id is already stored on the node while the query runs, so a callback may rely
        // on it before the touch is accepted.
        EXPECT_EQ(e->target->getTouchId(), e->touch->getId());
        return false;
    });
    down(1, Vec2(200, 200));
    EXPECT_FALSE(front->isTouchActive());
    EXPECT_TRUE(back->isTouchActive());
    EXPECT_EQ(HZBase::globalMovingTouchId, back->getTouchId());
    up(1, Vec2(200, 200));
    EXPECT_EQ(events, (std::vector<std::string>{"asked", "click", "ended"}));
}

// Here the order is reversed: the front node accepts and lets the press through, then the back
// node refuses. The refusal must not reset the shared claim to -1, or finger 2 would be accepted
// while finger 1 is still held.
TEST_F(ClickTest, ARefusalBehindANodeThatKeepsTheFingerLeavesItsClaim) {
    TestHZNode* back = addNode(Vec2(200, 200));
    back->setOnClick([this](Node*, HZTouchEvent*) { events.push_back("back click"); });
    back->setOnTouchAble([](Node*, HZTouchEvent*) { return false; });
    TestHZNode* front = clickNode(false);
    front->setTouchSwallowsTouches(false);
    down(1, Vec2(200, 200));
    EXPECT_TRUE(front->isTouchActive());
    EXPECT_FALSE(back->isTouchActive());
    EXPECT_EQ(HZBase::globalMovingTouchId, front->getTouchId());  // still the front node's
    TestHZNode* other = addNode(Vec2(60, 60));
    other->setOnClick([this](Node*, HZTouchEvent*) { events.push_back("other click"); });
    down(2, Vec2(60, 60));  // another finger is still refused
    EXPECT_FALSE(other->isTouchActive());
    up(2, Vec2(60, 60));
    up(1, Vec2(200, 200));
    EXPECT_EQ(events, (std::vector<std::string>{"click", "ended"}));
    EXPECT_EQ(HZBase::globalMovingTouchId, -1);
}

TEST_F(ClickTest, DisabledInvisibleOrMissedNodesRefuse) {
    TestHZNode* node = clickNode(false);
    node->setEnabled(false, false);
    tapAt(Vec2(200, 200));
    node->setEnabled(true, false);
    node->setVisible(false);
    tapAt(Vec2(200, 200));
    node->setVisible(true);
    tapAt(Vec2(260, 200));  // outside the 100 × 100 square
    EXPECT_TRUE(events.empty());

    // An invisible node refuses by default, but setInvisibleTouchAble lifts that rule, and the tap
    // then gives the usual click and end.
    node->setVisible(false);
    node->setInvisibleTouchAble(true);
    tapAt(Vec2(200, 200));
    EXPECT_EQ(events, (std::vector<std::string>{"click", "ended"}));
}

TEST_F(ClickTest, CustomisedTouchRectangleInNodeOrWorldSpace) {
    TestHZNode* node = clickNode(false);  // spans (150, 150) .. (250, 250)
    // In node space the rectangle starts at the node's lower left corner, so it covers (150, 150)
    // to (160, 160) in the world. It replaces the normal area: (205, 205) lies on the node but
    // misses, while (155, 155) hits.
    node->setCustomizeTouchRect(engine::Rect(0, 0, 10, 10), true);
    tapAt(Vec2(205, 205));
    EXPECT_TRUE(events.empty());
    tapAt(Vec2(155, 155));
    EXPECT_EQ(events.size(), 2u);
    events.clear();
    node->setCustomizeTouchRect(engine::Rect(0, 0, 10, 10), false);
    engine::Clock::advance(1.0);
    tapAt(Vec2(5, 5));  // world space: far outside the node, still a hit
    EXPECT_EQ(events.size(), 2u);
    node->cancelCustomizeTouchRect();
    events.clear();
    tapAt(Vec2(5, 5));
    EXPECT_TRUE(events.empty());
}

TEST_F(ClickTest, PressedLookDuringTheTouchAndGoneAfterSlidingOff) {
    TestHZNode* node = clickNode(false);
    node->setSelectedSpriteSuffix("_s", "", false);
    down(1, Vec2(200, 200));
    EXPECT_EQ(node->getColor(), engine::Color3B::gray());
    EXPECT_EQ(node->getOpacity(), 200);
    EXPECT_EQ(node->looks, (std::vector<std::string>{"+_s"}));
    // The 30 points of travel are past the click limit, so colour, opacity and suffix are restored
    // during the move, not at the lift.
    move(1, Vec2(230, 200));  // no longer a click: the look goes
    EXPECT_EQ(node->getColor(), engine::Color3B::white());
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_EQ(node->looks, (std::vector<std::string>{"+_s", "-_s"}));
    up(1, Vec2(230, 200));

    node->looks.clear();
    node->noClickMoveEffect();
    // With effects off and an empty suffix the press changes neither colour nor opacity and
    // requests no change of look, which is why looks stays empty.
    node->setSelectedSpriteSuffix("", "", false);
    down(1, Vec2(200, 200));
    EXPECT_EQ(node->getColor(), engine::Color3B::white());
    EXPECT_EQ(node->getOpacity(), 255);
    up(1, Vec2(200, 200));
    EXPECT_TRUE(node->looks.empty());
}

// The opacity a new node starts with, 200, differs from the 180 set by defaultClickMoveEffect, so
// calling the preset is not the same as leaving a node untouched.
TEST_F(ClickTest, EffectPresetsAndSelection) {
    TestHZNode* node = TestHZNode::create();
    EXPECT_EQ(node->getEffectOpacity(), 200);
    node->noClickMoveEffect();
    EXPECT_FALSE(node->getClickEffect());
    EXPECT_FALSE(node->getMoveEffect());
    EXPECT_EQ(node->getEffectColor(), engine::Color3B::white());
    EXPECT_EQ(node->getEffectOpacity(), 255);
    EXPECT_FALSE(node->getEffectColorEnabled());
    EXPECT_FALSE(node->getEffectOpacityEnabled());
    node->defaultClickMoveEffect();
    EXPECT_TRUE(node->getClickEffect());
    EXPECT_TRUE(node->getMoveEffect());
    EXPECT_EQ(node->getEffectColor(), engine::Color3B::gray());
    EXPECT_EQ(node->getEffectOpacity(), 180);
    EXPECT_TRUE(node->getEffectColorEnabled());
    EXPECT_TRUE(node->getEffectOpacityEnabled());

    std::vector<bool> selections;
    node->setOnSelected([&selections](Node*, bool s) { selections.push_back(s); });
    node->setSelectedFileName("other.png");
    EXPECT_EQ(node->getSelectedSpriteSuffix(), "|");
    // Selecting from code applies the same colour and opacity effect as a press, with no touch
    // involved, and also calls the selection callback.
    node->setIsSelected(true);
    EXPECT_EQ(node->getColor(), engine::Color3B::gray());
    EXPECT_EQ(node->getOpacity(), 180);
    node->setIsSelected(false);
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_EQ(selections, (std::vector<bool>{true, false}));
    EXPECT_EQ(node->looks, (std::vector<std::string>{"+|other.png", "-|"}));
}

}  // namespace
