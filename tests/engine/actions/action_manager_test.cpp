/*
 * Checks how the action manager starts, steps, pauses and drops actions, and what callbacks may do
 * to it in the middle of a step. Time moves only by hand: start() adds an action and takes a step
 * of zero length, which applies t = 0, and step() then advances every target. ProbeAction counts
 * the calls it receives, and the callback tests write letters into a journal, so both the order
 * and the number of calls can be compared. The fixture works on the shared manager instance and
 * empties it after each test, so nothing carries over from one test to the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/actions/Actions.h"
#include "tests/engine/actions/ActionTestSupport.h"

namespace engine::test {
namespace {

// Counts the manager's calls into an action.
class ProbeAction : public ActionInterval {
public:
    // The result is autoreleased, so a test that reads the counters after the action has ended
    // must hold it in a RefPtr.
    static ProbeAction* create(float duration) {
        auto* action = new ProbeAction();
        action->initWithDuration(duration);
        action->autorelease();
        return action;
    }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        ++starts;
    }
    void stop() override {
        ++stops;
        ActionInterval::stop();
    }
    void update(float t) override {
        ++updates;
        last = t;
    }
    // The start value -1 lies outside the progress range 0 to 1, so a probe that was never updated
    // can't be mistaken for one updated with t = 0.
    int starts = 0, stops = 0, updates = 0;
    float last = -1.0f;
};

class Manager : public ActionTest {};

// With 0.3 s steps on a 0.5 s action the progress goes 0, then 0.3 / 0.5 = 0.6, then 0.6 / 0.5 cut
// to 1. The remaining three of the five steps must not reach the probe at all.
TEST_F(Manager, ADoneActionIsStoppedAndDroppedExactlyOnce) {
    RefPtr<ProbeAction> probe = ProbeAction::create(0.5f);
    start(probe.get());
    step(0.3f, 5);
    EXPECT_EQ(probe->starts, 1);
    EXPECT_EQ(probe->stops, 1);
    EXPECT_EQ(probe->updates, 3);  // t = 0, 0.6, 1
    EXPECT_EQ(probe->last, 1.0f);
    // The pool still owes a release from create(). Without draining it first the count would
    // include that reference and say nothing about the manager.
    AutoreleasePool::current().clear();
    EXPECT_EQ(probe->getReferenceCount(), 1u);  // the manager let go
}

// Each action is taken out by a different route: a directly, b through the node. The later
// removeAction(b) finds nothing to remove and must not call stop() a second time, nor may the next
// step.
TEST_F(Manager, RemovedActionsAreStoppedOnce) {
    RefPtr<ProbeAction> a = ProbeAction::create(5);
    RefPtr<ProbeAction> b = ProbeAction::create(5);
    start(a.get());
    start(b.get());
    manager->removeAction(a.get());
    node->stopAllActions();
    manager->removeAction(b.get());
    step(1.0f);
    EXPECT_EQ(a->stops, 1);
    EXPECT_EQ(b->stops, 1);
    EXPECT_EQ(a->getTarget(), nullptr);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node.get()), 0u);
}

TEST_F(Manager, TagsFindCountAndStop) {
    auto tagged = [](float duration, int tag) {
        Action* action = DelayTime::create(duration);
        action->setTag(tag);
        return action;
    };
    Action* first7 = tagged(5, 7);
    node->runAction(first7);
    node->runAction(tagged(5, 7));
    node->runAction(tagged(5, 7));
    node->runAction(tagged(5, 8));
    node->runAction(DelayTime::create(5));
    // Five actions run on the node by now: three tagged 7, one tagged 8 and one untagged. The
    // counts below follow from that.
    EXPECT_EQ(first7->getTag(), 7);
    EXPECT_EQ(DelayTime::create(1)->getTag(), Action::kInvalidTag);
    EXPECT_EQ(manager->getActionByTag(7, node.get()), first7);
    EXPECT_EQ(node->getNumberOfRunningActions(), 5u);
    EXPECT_EQ(node->getNumberOfRunningActionsByTag(7), 3u);
    node->stopActionByTag(7);  // the first one only
    EXPECT_EQ(node->getNumberOfRunningActionsByTag(7), 2u);
    EXPECT_NE(manager->getActionByTag(7, node.get()), first7);
    node->stopAllActionsByTag(7);
    EXPECT_EQ(node->getNumberOfRunningActionsByTag(7), 0u);
    EXPECT_EQ(manager->getActionByTag(7, node.get()), nullptr);
    // The action tagged 8 and the untagged one are left, so stopping by tag spares everything
    // else.
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTargetByTag(node.get(), 8), 1u);
    // Capturing starts only here, so the single error counted below belongs to the lookup with the
    // invalid tag.
    captureErrors();
    EXPECT_EQ(manager->getActionByTag(Action::kInvalidTag, node.get()), nullptr);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(Manager, PausedTargetsDoNotAdvance) {
    node->setPosition(0, 0);
    start(MoveBy::create(1, {100, 0}));
    manager->pauseTarget(node.get());
    EXPECT_TRUE(manager->isTargetPaused(node.get()));
    // These steps add up to 2 s, twice the length of the move. Paused time is lost rather than
    // caught up: after resuming, one 0.5 s step gives 50, not 100.
    step(0.5f, 4);
    EXPECT_EQ(node->getPositionX(), 0.0f);
    manager->resumeTarget(node.get());
    step(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 50.0f);
    // The returned list names the targets this call paused, and it is what resumeTargets() takes
    // to undo exactly that.
    std::vector<Node*> paused = manager->pauseAllRunningActions();
    ASSERT_EQ(paused.size(), 1u);
    EXPECT_EQ(paused[0], node.get());
    step(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 50.0f);
    manager->resumeTargets(paused);
    step(0.5f);
    EXPECT_EQ(node->getPositionX(), 100.0f);
}

TEST_F(Manager, ActionsAddedDuringAnUpdateRunFromTheNext) {
    RefPtr<Node> other = Node::create();
    std::string journal;
    // The second node is stepped after the first in the same update: the new action on it
    // must still wait.
    start(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] {
                               manager->addAction(CallFunc::create([&] { journal += "n"; }), node.get(), false);
                               manager->addAction(CallFunc::create([&] { journal += "o"; }), other.get(), false);
                               journal += "s";
                           })));
    // Gives the second node an entry in the manager before the callback runs, so the callback adds
    // to a target that the same update has yet to visit.
    manager->addAction(DelayTime::create(10), other.get(), false);
    step(0.5f);
    EXPECT_EQ(journal, "s");
    // The sequence has finished and been dropped, so the one action counted here is the waiting
    // "n".
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node.get()), 1u);
    step(0.1f);
    EXPECT_EQ(journal, "sno");
    manager->removeAllActionsFromTarget(other.get());
}

TEST_F(Manager, ACallbackMayRemoveOtherActionsAndItsOwnSequence) {
    node->setPosition(0, 0);
    RefPtr<ProbeAction> other = ProbeAction::create(10);
    std::string journal;
    // Declared before it is assigned because the callback captures the variable by reference and
    // needs the finished sequence's pointer only when it runs.
    Sequence* sequence = nullptr;
    sequence = Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] {
                                    journal += "a";
                                    manager->removeAction(other.get());
                                    node->stopAction(sequence);
                                }),
                                CallFunc::create([&] { journal += "b"; }), MoveTo::create(1, {50, 50}));
    start(sequence);
    start(other.get());
    step(5.0f);  // one step over the whole sequence: nothing after the removal runs
    EXPECT_EQ(journal, "a");
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    EXPECT_EQ(other->stops, 1);
    // The one update is the t = 0 from start(). In the big step the sequence comes first and
    // removes this action before its turn.
    EXPECT_EQ(other->updates, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    step(1.0f);
    EXPECT_EQ(journal, "a");
}

TEST_F(Manager, RemovingTheTargetFromItsParentStopsItsActionsButKeepsItAliveForTheStep) {
    bool destroyed = false;
    RefPtr<Node> parent = Node::create();
    WatchedNode* child = WatchedNode::create(&destroyed);
    parent->addChild(child);
    AutoreleasePool::current().clear();  // the parent holds the only reference now
    std::string journal;
    manager->addAction(Sequence::create(CallFunc::create([&] { journal += "a"; }), RemoveSelf::create(),
                                        CallFunc::create([&] { journal += "b"; })),
                       child, false);
    manager->addAction(MoveBy::create(1, {10, 0}), child, false);
    // All three parts of the sequence are instants, so a step of zero length reaches RemoveSelf.
    // The child then loses its last owner, yet it is destroyed within this step, without draining
    // the pool.
    step(0.0f);
    EXPECT_EQ(journal, "a");
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(Manager, ACallbackMayReleaseTheLastReferenceToItsNode) {
    bool destroyed = false;
    RefPtr<Node> holder = WatchedNode::create(&destroyed);
    // Drains the pool's reference so that `holder` is the sole owner and clearing it in the
    // callback really gives up the node.
    AutoreleasePool::current().clear();
    bool sawAlive = false;
    Node* raw = holder.get();
    manager->addAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] {
                                            holder = nullptr;
                                            sawAlive = !destroyed;
                                            raw->setPosition(1, 1);  // still valid here
                                        }),
                                        MoveBy::create(1, {5, 5})),
                       raw, false);
    manager->addAction(RepeatForever::create(RotateBy::create(1, 90)), raw, false);
    // The first step only applies t = 0. The 0.1 s delay runs out in the next one, where the
    // callback drops the node.
    step(0.0f);
    step(0.5f);
    EXPECT_TRUE(sawAlive);
    // The MoveBy and the endless rotation were unfinished, so running actions alone do not keep
    // their target alive beyond the step.
    EXPECT_TRUE(destroyed);
    step(0.5f);  // nothing of the dead node is left to step
}

TEST_F(Manager, CallbacksMayClearEveryTargetAndTheManagerStaysUsable) {
    RefPtr<Node> other = Node::create();
    RefPtr<ProbeAction> probe = ProbeAction::create(2);
    start(probe.get(), other.get());
    // Clearing the manager also removes the sequence whose callback is running, so the manager
    // must cope with losing the entry it is working on.
    start(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { manager->removeAllActions(); })));
    step(0.2f);
    EXPECT_EQ(probe->stops, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
    node->setPosition(0, 0);
    start(MoveTo::create(0.5f, {8, 0}));
    step(0.5f);
    EXPECT_EQ(node->getPositionX(), 8.0f);
}

TEST_F(Manager, NodesPauseActionsWhileNotRunning) {
    // A node outside the running scene keeps its actions paused until it enters.
    node->setPosition(0, 0);
    node->runAction(MoveTo::create(0.5f, {10, 0}));
    // Three seconds would finish the 0.5 s move several times over, so a position of 0 shows that
    // no time was counted.
    step(1.0f, 3);
    EXPECT_EQ(node->getPositionX(), 0.0f);
    // Called by hand to stand in for entering a running scene. The zero step after it applies t =
    // 0, and the full step then ends the move.
    node->onEnter();
    step(0.0f);
    step(1.0f);
    EXPECT_EQ(node->getPositionX(), 10.0f);
    node->onExit();
}

TEST_F(Manager, APauseIsRememberedWhileTheNodeHasNoActions) {
    // Like the scheduler: a running node paused before it had actions, or after its last one
    // finished, starts the next ones paused, and resuming lets them run.
    node->onEnter();
    node->pause();
    EXPECT_TRUE(manager->isTargetPaused(node.get()));
    node->setPosition(0, 0);
    node->runAction(MoveTo::create(0.5f, {10, 0}));
    step(0.0f);
    step(1.0f, 2);
    EXPECT_EQ(node->getPositionX(), 0.0f);
    node->resume();
    step(0.0f);
    step(1.0f);
    EXPECT_EQ(node->getPositionX(), 10.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // The first move has ended, so this pause again falls on a node without actions, this time
    // after it has had some.
    node->pause();
    node->runAction(MoveTo::create(0.5f, {20, 0}));
    step(0.0f);
    step(1.0f);
    EXPECT_EQ(node->getPositionX(), 10.0f);
    // Forgetting the target (as cleanup does) also forgets its pause.
    node->stopAllActions();
    EXPECT_FALSE(manager->isTargetPaused(node.get()));
    node->onExit();
}

TEST_F(Manager, BadCallsLogAndChangeNothing) {
    captureErrors();
    RefPtr<Action> action = DelayTime::create(1);
    manager->addAction(nullptr, node.get(), false);
    manager->addAction(action.get(), nullptr, false);
    manager->addAction(action.get(), node.get(), false);
    manager->addAction(action.get(), node.get(), false);  // already running there
    RefPtr<Node> other = Node::create();
    manager->addAction(action.get(), other.get(), false);  // one run at a time
    // One error for each rejected call: no action, no target, a repeat on the same target, and a
    // second target while still running.
    EXPECT_EQ(errors.size(), 4u);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node.get()), 1u);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(other.get()), 0u);
    // Once finished it may run again.
    step(0.0f);
    step(1.0f);
    manager->addAction(action.get(), other.get(), false);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(other.get()), 1u);
    EXPECT_EQ(errors.size(), 4u);
    // Null arguments to the calls that remove, pause or count must be survived. Their log lines
    // are not counted here.
    manager->removeAction(nullptr);
    manager->removeAllActionsFromTarget(nullptr);
    manager->pauseTarget(nullptr);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(nullptr), 0u);
}

}  // namespace
}  // namespace engine::test
