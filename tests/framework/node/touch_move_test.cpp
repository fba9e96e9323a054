// Dragging: bounds, refusals, relative steps, event fields, one node per finger, ending a
// touch from code.
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Director.h"
#include "tests/framework/node/TestHZNode.h"

using engine::Node;
using engine::Vec2;
using hztest::TestHZNode;

namespace {

// Drags nodes and checks where they end up, which callbacks fire and what the event carries.
// record attaches named callbacks that write to the shared events list, so the order across two
// nodes can be compared. A drag runs from down through moves to up, or is ended or dropped by code
// in between. Ending from code is finished by a scheduled task, so those tests need a harness step
// before the callbacks appear. The finger's claim in HZBase::globalMovingTouchId is checked to be
// released as -1.
class MoveTest : public hztest::TouchTest {
protected:
    std::vector<std::string> events;
    void record(TestHZNode* node, const std::string& name) {
        // Setting the moving callback also makes the node move-able. A test that sets its own
        // afterwards replaces this one, so the name is then logged only if the new callback does
        // it.
        node->setOnMoving([this, name](Node*, HZTouchEvent*) { events.push_back(name + " moving"); });
        node->setOnMoveEnded([this, name](Node*, HZTouchEvent*) { events.push_back(name + " move ended"); });
        node->setOnTouchEnded([this, name](Node*, HZTouchEvent*) { events.push_back(name + " ended"); });
    }
};

TEST_F(MoveTest, MoveAbleRectangleOfWidthZeroPinsXAndLimitsY) {
    TestHZNode* node = addNode(Vec2(200, 200), engine::Size(40, 40));
    record(node, "n");
    // The rectangle limits the node's position: x runs from 200 to 200 and y from 150 to 250. A
    // width of zero pins x while the height still counts, so a drag to (120, 300) ends at (200,
    // 250).
    node->setMoveAbleRect(engine::Rect(200, 150, 0, 100));
    struct Case {
        Vec2 to;
        Vec2 expected;
    };
    const Case cases[] = {
        {Vec2(260, 230), Vec2(200, 230)},
        {Vec2(120, 300), Vec2(200, 250)},
        {Vec2(300, 60), Vec2(200, 150)},
    };
    for (const Case& c : cases) {
        down(1, node->getPosition());
        move(1, c.to);
        EXPECT_EQ(node->getPosition(), c.expected) << c.to.x << ", " << c.to.y;
        up(1, c.to);
        node->setPosition(Vec2(200, 200));
    }
}

// No move-able rectangle is set, so x is free to reach 330. With both axes disallowed the node
// stays, but the moving callback still fires.
TEST_F(MoveTest, AnEmptyRectangleDoesNotLimitAndDisallowedAxesStay) {
    TestHZNode* node = addNode(Vec2(200, 200));
    record(node, "n");
    node->setVerticalMove(false);
    down(1, Vec2(200, 200));
    move(1, Vec2(330, 20));
    EXPECT_EQ(node->getPosition(), Vec2(330, 200));
    up(1, Vec2(330, 20));

    node->setHorizontalMove(false);
    HZTouchEvent seen;
    node->setOnMoving([&seen](Node*, HZTouchEvent* e) { seen = *e; });
    down(1, Vec2(330, 200));
    move(1, Vec2(350, 210));
    EXPECT_EQ(node->getPosition(), Vec2(330, 200));
    EXPECT_EQ(seen.point, Vec2(350, 210));  // neither axis: the event carries the touch point
    up(1, Vec2(350, 210));
}

struct RefusalCase {
    bool relative;
    float expectedX;  // after the step that follows the refused one
};

// A refused step still updates the last touch point. In relative mode the next step adds only 235
// - 230 = 5 to the node's 210 and gives 215, so the refused 20 points are lost for good. In
// absolute mode the node catches up with the finger at 235.
TEST_F(MoveTest, RefusedStepKeepsTheNodeAndTheNextStepMovesFromThere) {
    const RefusalCase cases[] = {{true, 215}, {false, 235}};
    for (const RefusalCase& c : cases) {
        TestHZNode* node = addNode(Vec2(200, 200));
        node->setRelativeMove(c.relative);
        int movingCalls = 0;
        bool refuse = false;
        node->setOnMoving([&movingCalls](Node*, HZTouchEvent*) { ++movingCalls; });
        node->setOnWillMoveTo([&refuse](Node*, HZTouchEvent* e) {
            // The event is filled in before the question is asked, so the callback can judge the
            // position it is about to allow.
            EXPECT_NE(e->point, Vec2());
            return !refuse;
        });
        down(1, Vec2(200, 200));
        move(1, Vec2(210, 200));
        EXPECT_EQ(node->getPosition().x, 210);
        refuse = true;
        move(1, Vec2(230, 200));
        EXPECT_EQ(node->getPosition().x, 210);
        // A refused step does not reach the moving callback, so the count stays at 1.
        EXPECT_EQ(movingCalls, 1);
        refuse = false;
        move(1, Vec2(235, 200));
        EXPECT_EQ(node->getPosition().x, c.expectedX) << (c.relative ? "relative" : "absolute");
        EXPECT_EQ(movingCalls, 2);
        up(1, Vec2(235, 200));
        node->removeFromParent();
    }
}

TEST_F(MoveTest, EventFieldsInAScaledParent) {
    // Parent at (100, 0) scaled 2: a node at (50, 100) in it sits at world (200, 200).
    Node* parent = Node::create();
    parent->setPosition(Vec2(100, 0));
    parent->setScale(2.0f);
    scene->addChild(parent);
    TestHZNode* node = addNode(Vec2(50, 100), engine::Size(50, 50), parent);
    std::vector<HZTouchEvent> seen;
    node->setOnMoving([&seen](Node*, HZTouchEvent* e) { seen.push_back(*e); });
    // This callback also records its event, so seen[0] belongs to the press and the five moves
    // follow as seen[1] to seen[5].
    node->setOnTouchAble([&seen](Node*, HZTouchEvent* e) {
        seen.push_back(*e);
        return true;
    });

    down(1, Vec2(200, 200));
    engine::Clock::advance(0.1);
    move(1, Vec2(230, 200));  // +30: direction x positive (first move: no turn)
    move(1, Vec2(260, 200));
    move(1, Vec2(240, 200));  // -20 is not beyond -20: the direction stays
    move(1, Vec2(210, 200));  // -30: the direction turns at the previous point (240, 200)
    move(1, Vec2(200, 210));
    up(1, Vec2(200, 210));

    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0].point, Vec2(50, 100));
    EXPECT_EQ(seen[0].elapsedMs, 0);
    EXPECT_EQ(seen[1].point, Vec2(65, 100));  // the position the node is about to take
    // Node offsets are in the parent's space and world offsets are not: 30 world points are 15 in
    // a parent scaled by 2.
    EXPECT_EQ(seen[1].offsetFromStart, Vec2(15, 0));
    EXPECT_EQ(seen[1].worldOffsetFromStart, Vec2(30, 0));
    EXPECT_EQ(seen[1].worldOffsetFromLast, Vec2(30, 0));
    EXPECT_EQ(seen[1].elapsedMs, 100);
    // The turn is noticed during this move, but its event still measures from the start: 210 - 200
    // = 10. The next event uses the new turning point: 200 - 240 = -40.
    EXPECT_EQ(seen[4].worldOffsetFromTurn, Vec2(10, 0));    // made before the turn was seen
    EXPECT_EQ(seen[5].worldOffsetFromTurn, Vec2(-40, 10));  // from (240, 200)
    EXPECT_EQ(seen[5].maxWorldOffset, Vec2(60, 10));
    EXPECT_EQ(seen[5].target, static_cast<HZBase*>(node));
    EXPECT_EQ(node->getPosition(), Vec2(50, 105));
}

TEST_F(MoveTest, TouchOneNodeOnceAcrossTwoFingers) {
    TestHZNode* a = addNode(Vec2(100, 200));
    TestHZNode* b = addNode(Vec2(300, 200));
    record(a, "a");
    record(b, "b");
    down(1, Vec2(100, 200));
    down(2, Vec2(300, 200));  // another finger while one owns a node: refused
    EXPECT_TRUE(a->isTouchActive());
    EXPECT_FALSE(b->isTouchActive());
    move(2, Vec2(320, 200));
    EXPECT_EQ(b->getPosition(), Vec2(300, 200));
    up(2, Vec2(320, 200));
    up(1, Vec2(100, 200));
    EXPECT_EQ(HZBase::globalMovingTouchId, -1);

    // Clearing the flag on the second node alone is enough: it now accepts finger 2 while finger 1
    // holds the other node.
    b->setTouchOneNodeOnce(false);
    down(1, Vec2(100, 200));
    down(2, Vec2(300, 200));
    EXPECT_TRUE(b->isTouchActive());
    up(2, Vec2(300, 200));
    up(1, Vec2(100, 200));
}

TEST_F(MoveTest, TheSameFingerReachesANodeBehindOneThatDoesNotSwallow) {
    TestHZNode* back = addNode(Vec2(200, 200));
    TestHZNode* front = addNode(Vec2(200, 200));
    record(back, "back");
    record(front, "front");
    down(1, Vec2(200, 200));
    EXPECT_TRUE(front->isTouchActive());
    EXPECT_FALSE(back->isTouchActive());  // swallowed
    up(1, Vec2(200, 200));

    events.clear();
    front->setTouchSwallowsTouches(false);
    down(1, Vec2(200, 200));
    EXPECT_TRUE(front->isTouchActive());
    EXPECT_TRUE(back->isTouchActive());
    move(1, Vec2(220, 200));
    EXPECT_EQ(front->getPosition(), Vec2(220, 200));
    EXPECT_EQ(back->getPosition(), Vec2(220, 200));
    up(1, Vec2(220, 200));
    // Both nodes get each move front first, but at the lift the front node finishes completely
    // before the back one starts.
    EXPECT_EQ(events, (std::vector<std::string>{"front moving", "back moving", "front move ended", "front ended",
                                                "back move ended", "back ended"}));
    EXPECT_EQ(HZBase::globalMovingTouchId, -1);
}

// Ending a touch from inside its own callback is deferred to a scheduled task. Until that runs,
// further moves are ignored and no end is reported; the next step delivers both end callbacks
// once, and the real lift adds nothing.
TEST_F(MoveTest, EndThisTouchInsideMovingEndsOneTickLaterAndTheLiftFiresNothing) {
    TestHZNode* node = addNode(Vec2(200, 200));
    record(node, "n");
    bool ended = false;
    node->setOnMoving([&](Node*, HZTouchEvent* e) {
        events.push_back("n moving");
        if (!ended) {
            ended = true;
            node->endThisTouch(e->touch);
        }
    });
    down(1, Vec2(200, 200));
    move(1, Vec2(230, 200));
    // The key carries the counter's current value, so it has to be read after endThisTouch and
    // before another request.
    const std::string key = "EndTouchId" + std::to_string(TestHZNode::endTouchCounter());
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    EXPECT_TRUE(scheduler->isScheduled(key, node->taskTarget()));
    move(1, Vec2(260, 200));  // ignored: the touch is ended by code
    EXPECT_EQ(node->getPosition(), Vec2(230, 200));
    EXPECT_EQ(events, (std::vector<std::string>{"n moving"}));

    harness().step();
    EXPECT_EQ(events, (std::vector<std::string>{"n moving", "n move ended", "n ended"}));
    EXPECT_FALSE(scheduler->isScheduled(key, node->taskTarget()));
    EXPECT_TRUE(node->isTouchEndedByCode());
    EXPECT_EQ(HZBase::globalMovingTouchId, -1);
    up(1, Vec2(260, 200));
    harness().step();
    EXPECT_EQ(events.size(), 3u);

    // The next touch starts afresh.
    down(1, Vec2(230, 200));
    EXPECT_FALSE(node->isTouchEndedByCode());
    up(1, Vec2(230, 200));
    // A move-able node without a click callback reports move ended and ended even when the finger
    // never moved, which adds two entries to the three from before.
    EXPECT_EQ(events.size(), 5u);
}

TEST_F(MoveTest, EndThisTouchOutlivesTheLiftedTouchAndTheNode) {
    TestHZNode* node = addNode(Vec2(200, 200));
    record(node, "n");
    engine::Touch* touch = nullptr;
    node->setOnTouchAble([&touch](Node*, HZTouchEvent* e) {
        touch = e->touch;
        return true;
    });
    down(1, Vec2(200, 200));
    node->endThisTouch(touch);
    up(1, Vec2(200, 200));  // the view lets go of the touch now; the task keeps it
    harness().step();
    EXPECT_EQ(events, (std::vector<std::string>{"n move ended", "n ended"}));

    // A node destroyed with its task pending takes the task with it.
    events.clear();
    // The new press runs the query callback again, which refreshes the touch pointer for the next
    // request.
    down(1, Vec2(200, 200));
    node->endThisTouch(touch);
    node->removeFromParent();
    // Removing the node is not enough to destroy it while the pool still holds a reference;
    // clearing the pool does that before the step that would run the task.
    engine::AutoreleasePool::current().clear();
    harness().step();
    EXPECT_TRUE(events.empty());
    up(1, Vec2(200, 200));
}

// Unlike endThisTouch this acts at once: the look is restored and the claim released before the
// call returns. No callback fires, neither now nor for the later move and lift, and passing null
// for the touch is accepted.
TEST_F(MoveTest, CancelThisTouchDropsTheTouchQuietly) {
    TestHZNode* node = addNode(Vec2(200, 200));
    record(node, "n");
    node->setOnClick([this](Node*, HZTouchEvent*) { events.push_back("n click"); });
    down(1, Vec2(200, 200));
    EXPECT_EQ(node->getOpacity(), 200);
    node->cancelThisTouch(nullptr);
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_FALSE(node->isTouchActive());
    EXPECT_EQ(HZBase::globalMovingTouchId, -1);
    move(1, Vec2(220, 200));
    up(1, Vec2(220, 200));
    harness().step();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(node->getPosition(), Vec2(200, 200));
}

// Small travel already moves the node, so a 5-point drag logs moving and still ends as a click. At
// 35 points the click is lost and move ended takes its place; one touch never reports both.
TEST_F(MoveTest, ClickAbleAndMoveAbleClicksOnlyWithoutTravel) {
    TestHZNode* node = addNode(Vec2(200, 200));
    record(node, "n");
    node->setOnClick([this](Node*, HZTouchEvent*) { events.push_back("n click"); });
    down(1, Vec2(200, 200));
    move(1, Vec2(205, 200));
    up(1, Vec2(205, 200));
    EXPECT_EQ(events, (std::vector<std::string>{"n moving", "n click", "n ended"}));
    events.clear();
    down(1, Vec2(205, 200));
    move(1, Vec2(240, 200));
    up(1, Vec2(240, 200));
    EXPECT_EQ(events, (std::vector<std::string>{"n moving", "n move ended", "n ended"}));
}

}  // namespace
