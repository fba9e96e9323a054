/*
 * Checks the order in which a tree of nodes receives its enter, exit and cleanup calls, and that
 * callbacks and actions advance only while their node runs. RecordingNode writes each call into
 * the fixture's journal, and the tests compare that journal with a literal list, often after
 * clearing the setup entries. The tests play the part of a running scene themselves: they call
 * onEnter and onExit on the root by hand, and time moves only through tick(). Where a test empties
 * the autorelease pool early, the parent becomes the sole owner of its children, so removal puts
 * their lifetime to the test as well.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/DelayTime.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/MoveActions.h"
#include "engine/actions/Sequence.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

using Journal = std::vector<std::string>;

// Writes every lifecycle call at the moment it takes effect for the node: on the way in before
// the base runs (annotated when the parent is not running yet), on the way out after it
// (annotated when the parent stopped first). Optional hooks run inside onEnter/onExit.
class RecordingNode : public Node {
public:
    // Stores the journal pointer without owning it, so the journal must outlive the node. The node
    // is autoreleased: a parent or a RefPtr has to hold it before the pool is next cleared.
    static RecordingNode* create(const std::string& name, Journal* journal) {
        auto* node = new RecordingNode();
        node->init();
        node->setName(name);
        node->_journal = journal;
        node->autorelease();
        return node;
    }
    void onEnter() override {
        note("enter", getParent() && !getParent()->isRunning(), " (parent not running)");
        Node::onEnter();
        // Runs after the base call, when this node has entered but its parent may still be walking
        // its children.
        if (enterHook) enterHook();
    }
    void onEnterTransitionDidFinish() override {
        note("enterDone", false, "");
        Node::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        Node::onExitTransitionDidStart();
        // Writing after the base call puts the children's entries first, whereas enterDone is
        // written before its base call and so comes out parent first.
        note("exitStart", false, "");
    }
    void onExit() override {
        // Runs before the base call, so a hook can change the tree while this node's exit is still
        // unfinished.
        if (exitHook) exitHook();
        Node::onExit();
        note("exit", getParent() && !getParent()->isRunning(), " (parent stopped first)");
    }
    void cleanup() override {
        note("cleanup", false, "");
        Node::cleanup();
    }
    std::function<void()> enterHook;
    std::function<void()> exitHook;

private:
    void note(const char* what, bool flagged, const char* flag) {
        // A plain entry in an expected list is a check too: "a1:exit" without a suffix says that a
        // was still running when a1 left.
        _journal->push_back(getName() + ":" + what + (flagged ? flag : ""));
    }
    Journal* _journal = nullptr;
};

class NodeLifecycle : public ::testing::Test {
protected:
    void TearDown() override {
        // A root left running is stopped before its reference is dropped, so it does not go away
        // in the middle of its life cycle.
        if (root && root->isRunning()) root->onExit();
        root = nullptr;
        AutoreleasePool::current().clear();
    }
    RecordingNode* make(const std::string& name) { return RecordingNode::create(name, &journal); }
    // Drives the Director's shared scheduler by hand. Ten default ticks make about 0.167 s.
    void tick(float dt = 1.0f / 60.0f) { Director::getInstance()->getScheduler()->update(dt); }

    // Declared before root and therefore destroyed after it, because nodes keep a pointer to it.
    Journal journal;
    RefPtr<RecordingNode> root;
};

TEST_F(NodeLifecycle, EnterIsPreOrderExitIsPostOrderCleanupFollows) {
    root = make("root");
    RecordingNode* a = make("a");
    RecordingNode* b = make("b");
    // b arrives first but has the higher order, so "a:enter" ahead of "b:enter" shows that the
    // walk follows z order and not arrival.
    root->addChild(b, 1);
    root->addChild(a, 0);
    a->addChild(make("a1"));
    EXPECT_TRUE(journal.empty());  // nothing runs yet

    root->onEnter();
    root->onEnterTransitionDidFinish();
    EXPECT_EQ(journal, (Journal{"root:enter", "a:enter", "a1:enter", "b:enter", "root:enterDone", "a:enterDone",
                                "a1:enterDone", "b:enterDone"}));
    EXPECT_TRUE(a->isRunning());

    journal.clear();
    // Removing a running node takes it through the whole way out: exitStart and exit run children
    // first, then cleanup runs parent first.
    a->removeFromParent();
    EXPECT_EQ(journal, (Journal{"a1:exitStart", "a:exitStart", "a1:exit", "a:exit", "a:cleanup", "a1:cleanup"}));

    // Added to a running parent whose transition is over: both enter calls.
    journal.clear();
    root->addChild(make("late"));
    EXPECT_EQ(journal, (Journal{"late:enter", "late:enterDone"}));

    journal.clear();
    // Leaving by these two calls alone involves no cleanup, so the expected list has none.
    root->onExitTransitionDidStart();
    root->onExit();
    // "late" (z 0) is drawn before "b" (z 1).
    EXPECT_EQ(journal,
              (Journal{"late:exitStart", "b:exitStart", "root:exitStart", "late:exit", "b:exit", "root:exit"}));
    EXPECT_FALSE(root->isRunning());
}

TEST_F(NodeLifecycle, ChildRemovedDuringItsParentsExitWalkExitsOnce) {
    root = make("root");
    RecordingNode* first = make("first");
    RecordingNode* second = make("second");
    root->addChild(first, 0);
    root->addChild(second, 1);
    AutoreleasePool::current().clear();  // `second` is owned by root alone
    root->onEnter();
    // first has the lower order, so its hook removes second before root's walk gets to it.
    first->exitHook = [&] { second->removeFromParent(); };  // frees it, unless the walk holds it
    journal.clear();
    // Only onExit is called here, so the single exitStart entry comes from the removal of second
    // and not from the walk.
    root->onExit();
    EXPECT_EQ(journal, (Journal{"second:exitStart", "second:exit", "second:cleanup", "first:exit", "root:exit"}));
    EXPECT_EQ(root->getChildrenCount(), 1u);
}

TEST_F(NodeLifecycle, ChildAddedDuringEnterWalkEntersOnce) {
    root = make("root");
    RecordingNode* first = make("first");
    root->addChild(first);
    // The new child joins while root is still walking its children. It could be entered both by
    // addChild and by the walk, and the journal must show one entry. No enterDone follows, as
    // root's transition has not finished.
    first->enterHook = [&] { root->addChild(make("added")); };
    root->onEnter();
    EXPECT_EQ(journal, (Journal{"root:enter", "first:enter", "added:enter"}));
}

TEST_F(NodeLifecycle, RemovalFromOwnExitCompletesOnce) {
    root = make("root");
    RecordingNode* child = make("child");
    root->addChild(child);
    AutoreleasePool::current().clear();
    root->onEnter();
    child->exitHook = [child] { child->removeFromParent(); };  // nested removal of itself
    journal.clear();
    // The outer call records exitStart and goes into onExit, whose hook calls removeFromParent
    // again before "child:exit" is written. Each step must still appear once.
    child->removeFromParent();
    EXPECT_EQ(journal, (Journal{"child:exitStart", "child:exit", "child:cleanup"}));
    EXPECT_EQ(root->getChildrenCount(), 0u);
}

TEST_F(NodeLifecycle, CallbacksAndActionsRunOnlyWhileRunning) {
    root = make("root");
    Node* node = Node::create();
    root->addChild(node);
    int ticks = 0;
    // Scheduling on a node that is not running is accepted, but the callback waits: two ticks
    // leave the counter at 0.
    node->schedule([&](float) { ++ticks; }, "tick");
    node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    tick();
    tick();
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));

    root->onEnter();
    tick();
    tick();
    EXPECT_EQ(ticks, 2);
    EXPECT_GT(node->getPositionX(), 0.0f);

    root->onExit();  // paused, not lost
    float x = node->getPositionX();
    tick();
    EXPECT_EQ(ticks, 2);
    // Exact comparison is right here, since a paused action must not write the position at all.
    EXPECT_EQ(node->getPositionX(), x);
    EXPECT_TRUE(node->isScheduled("tick"));
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);

    node->cleanup();  // cleanup drops them
    EXPECT_FALSE(node->isScheduled("tick"));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(NodeLifecycle, ScheduleOnceRepeatAndUpdate) {
    root = make("root");
    root->onEnter();
    struct Counter : Node {
        int updates = 0;
        void update(float) override { ++updates; }
    };
    auto* counter = new Counter();
    counter->init();
    counter->autorelease();
    root->addChild(counter);
    int once = 0, repeated = 0;
    counter->scheduleUpdate();
    // The delay of 0.05 s is about three ticks, well inside the ten below, which leaves time for a
    // wrong second call to show.
    counter->scheduleOnce([&](float) { ++once; }, 0.05f, "once");
    // Interval 0 fires on every tick. The repeat count 2 comes on top of the first call, which
    // makes 3.
    counter->schedule([&](float) { ++repeated; }, 0.0f, 2, 0.0f, "thrice");
    for (int i = 0; i < 10; ++i) tick();
    EXPECT_EQ(counter->updates, 10);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeated, 3);
    counter->unscheduleUpdate();
    tick();
    EXPECT_EQ(counter->updates, 10);
}

TEST_F(NodeLifecycle, ActionsByTagAndRemovalInsideAnActionCallback) {
    root = make("root");
    root->onEnter();
    Node* node = Node::create();
    root->addChild(node);
    AutoreleasePool::current().clear();  // root owns the node alone

    Action* move = MoveBy::create(10.0f, Vec2(1, 0));
    move->setTag(5);
    node->runAction(move);
    // runAction hands back the action it was given, so the tag can be set after the action has
    // started and still be found.
    Action* tagged = node->runAction(DelayTime::create(10.0f));
    tagged->setTag(5);
    EXPECT_EQ(node->getActionByTag(5), move);
    EXPECT_EQ(node->getNumberOfRunningActionsByTag(5), 2u);
    // Stops one of the two matching actions; stopAllActionsByTag below takes the rest.
    node->stopActionByTag(5);
    EXPECT_EQ(node->getNumberOfRunningActionsByTag(5), 1u);
    node->stopAllActionsByTag(5);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->runAction(nullptr), nullptr);

    bool called = false;
    node->runAction(Sequence::create(DelayTime::create(0.05f), CallFunc::create([&] {
                                         node->removeFromParent();  // frees the node mid-action
                                         // Reached through the closure's captures after the node
                                         // has gone, so the running action has to stay alive until
                                         // its callback returns.
                                         called = true;
                                     })));
    for (int i = 0; i < 10; ++i) tick();
    EXPECT_TRUE(called);
    EXPECT_EQ(root->getChildrenCount(), 0u);
}

}  // namespace
}  // namespace engine
