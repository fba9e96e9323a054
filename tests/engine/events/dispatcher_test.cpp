/*
 * Exercises event delivery end to end: which listeners hear an event, in what order, and what
 * happens when listeners or nodes change meanwhile. Most tests build a small node tree, start it
 * with onEnter, register listeners that append to a shared list of strings, send an event and
 * compare the list. Dispatch is synchronous, so the list is complete when the call returns.
 * Registration must come before sending, and a node's listeners stay silent until the node is
 * running.
 */
#include "engine/events/EventDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventCustom.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouch.h"
#include "engine/events/EventTouch.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// The dispatcher nodes talk to is the director's; every test leaves it empty.
class Dispatcher : public ::testing::Test {
protected:
    // The dispatcher is shared by the whole process, so leftovers from elsewhere are dropped
    // before a test counts or orders listeners.
    void SetUp() override {
        dispatcher = Director::getInstance()->getEventDispatcher();
        dispatcher->removeAllEventListeners();
        root = Scene::create();
    }
    // Some tests never start the scene, hence the check before onExit. The pool is cleared last,
    // to release what the create() calls left in it.
    void TearDown() override {
        if (root->isRunning()) root->onExit();
        root->cleanup();
        root = nullptr;
        dispatcher->removeAllEventListeners();
        AutoreleasePool::current().clear();
    }

    // The parent keeps the node alive, so the returned pointer is borrowed. Among siblings, a
    // higher z is drawn later and hears events earlier.
    Node* child(Node* parent, int z, const std::string& name) {
        Node* node = Node::create();
        node->setName(name);
        parent->addChild(node, z);
        return node;
    }

    // A keyboard listener that writes its name; keyboard events have no swallowing, so they
    // show the raw order.
    EventListenerKeyboard* recorder(const std::string& name) {
        auto* listener = EventListenerKeyboard::create();
        // The name is copied into the callback because the argument may be a temporary that is
        // gone by the time an event arrives.
        listener->onKeyPressed = [this, name](KeyCode, Event*) { calls.push_back(name); };
        return listener;
    }

    void pressKey() {
        EventKeyboard event(KeyCode::A, true);
        dispatcher->dispatchEvent(&event);
    }

    RefPtr<Touch> makeTouch(int id, float x, float y) {
        // A new Touch already carries one reference; adopting takes that one over and adds none.
        auto touch = RefPtr<Touch>::adopt(new Touch());
        // The view position has y mirrored, so a y of 10 becomes 90.
        touch->setTouchInfo(id, Vec2(x, y), Vec2(x, 100 - y));
        return touch;
    }

    // The event receives raw pointers, so the caller has to hold the touches until this returns.
    void sendTouches(EventTouch::EventCode code, std::vector<Touch*> touches) {
        EventTouch event(code, std::move(touches));
        dispatcher->dispatchEvent(&event);
    }

    // A one-by-one listener that records "<name>:<phase>" and claims when `claims`.
    EventListenerTouchOneByOne* touchRecorder(const std::string& name, bool claims, bool swallows) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallows);
        // The return value is the claim. A listener that answers false here hears none of the
        // later phases of that touch.
        listener->onTouchBegan = [this, name, claims](Touch*, Event*) {
            calls.push_back(name + ":began");
            return claims;
        };
        listener->onTouchMoved = [this, name](Touch*, Event*) { calls.push_back(name + ":moved"); };
        listener->onTouchEnded = [this, name](Touch*, Event*) { calls.push_back(name + ":ended"); };
        listener->onTouchCancelled = [this, name](Touch*, Event*) { calls.push_back(name + ":cancelled"); };
        return listener;
    }

    EventDispatcher* dispatcher = nullptr;
    RefPtr<Scene> root;
    // What the recorders heard, in order; tests clear it between rounds.
    std::vector<std::string> calls;
};

// Listeners are registered in mixed order, so the result can come only from sorting: negative
// priorities ascending, then nodes in reverse drawing order, then positive priorities ascending.
TEST_F(Dispatcher, FixedNegativeThenSceneGraphTopFirstThenFixedPositive) {
    //  root ─┬─ A (z 0) ─┬─ A1 (z -1)   drawn: root, A1, A, A2, B
    //        │           └─ A2 (z 0)
    //        └─ B (z 1)
    Node* a = child(root, 0, "A");
    Node* b = child(root, 1, "B");
    Node* a1 = child(a, -1, "A1");
    Node* a2 = child(a, 0, "A2");
    // Nodes must be running before their listeners are heard, so the scene is started before the
    // key is pressed.
    root->onEnter();

    dispatcher->addEventListenerWithFixedPriority(recorder("+3"), 3);
    dispatcher->addEventListenerWithSceneGraphPriority(recorder("A1"), a1);
    dispatcher->addEventListenerWithFixedPriority(recorder("-1"), -1);
    dispatcher->addEventListenerWithSceneGraphPriority(recorder("root"), root);
    dispatcher->addEventListenerWithSceneGraphPriority(recorder("A"), a);
    dispatcher->addEventListenerWithFixedPriority(recorder("+1"), 1);
    dispatcher->addEventListenerWithSceneGraphPriority(recorder("B"), b);
    dispatcher->addEventListenerWithFixedPriority(recorder("-5"), -5);
    dispatcher->addEventListenerWithSceneGraphPriority(recorder("A2"), a2);
    // Shares priority 1 with an earlier listener and must come after it: equal fixed priorities
    // keep their order of registration.
    dispatcher->addEventListenerWithFixedPriority(recorder("+1 later"), 1);

    pressKey();
    EXPECT_EQ(calls, (std::vector<std::string>{"-5", "-1", "B", "A2", "A", "A1", "root", "+1", "+1 later", "+3"}));

    // Global z lifts a node above the whole tree; reordering changes who is on top.
    calls.clear();
    // The other nodes keep global z 0, so A1 comes first even though its local z of -1 puts it
    // beneath its parent.
    a1->setGlobalZOrder(1.0f);
    b->setLocalZOrder(-1);  // B is now drawn even before its parent
    pressKey();
    // The remaining nodes are now drawn B, root, A, A2, and the list reads that backwards.
    EXPECT_EQ(calls, (std::vector<std::string>{"-5", "-1", "A1", "A2", "A", "root", "B", "+1", "+1 later", "+3"}));
}

TEST_F(Dispatcher, EqualZOrderLaterArrivalIsOnTop) {
    Node* first = child(root, 0, "first");
    Node* second = child(root, 0, "second");
    root->onEnter();
    dispatcher->addEventListenerWithSceneGraphPriority(recorder("first"), first);
    dispatcher->addEventListenerWithSceneGraphPriority(recorder("second"), second);
    pressKey();
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "first"}));
    calls.clear();
    // The z value stays 0, yet the call still moves the node behind its sibling in arrival order,
    // and so on top of it.
    root->reorderChild(first, 0);  // re-ordering makes it the latest arrival
    pressKey();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
}

TEST_F(Dispatcher, SwallowingClaimKeepsTheTouchFromEveryoneBelow) {
    Node* bottom = child(root, 0, "bottom");
    Node* middle = child(root, 1, "middle");
    Node* top = child(root, 2, "top");
    root->onEnter();
    dispatcher->addEventListenerWithSceneGraphPriority(touchRecorder("bottom", true, false), bottom);
    dispatcher->addEventListenerWithSceneGraphPriority(touchRecorder("middle", true, true), middle);
    dispatcher->addEventListenerWithSceneGraphPriority(touchRecorder("top", false, false), top);
    // Counts calls to the all-at-once listener, which must see nothing once the sole touch has
    // been swallowed.
    int allAtOnce = 0;
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = [&](const std::vector<Touch*>&, Event*) { ++allAtOnce; };
    dispatcher->addEventListenerWithFixedPriority(all, 1);

    // One touch object serves all three phases, so the claim made at the start can be matched
    // later.
    RefPtr<Touch> touch = makeTouch(0, 10, 10);
    sendTouches(EventTouch::EventCode::BEGAN, {touch.get()});
    sendTouches(EventTouch::EventCode::MOVED, {touch.get()});
    sendTouches(EventTouch::EventCode::ENDED, {touch.get()});
    // top declined, so it hears nothing more; middle claimed and swallowed.
    EXPECT_EQ(calls, (std::vector<std::string>{"top:began", "middle:began", "middle:moved", "middle:ended"}));
    EXPECT_EQ(allAtOnce, 0);
}

TEST_F(Dispatcher, NonSwallowingClaimsShareTheTouchAndAllAtOnceGetsTheRest) {
    Node* lower = child(root, 0, "lower");
    Node* upper = child(root, 1, "upper");
    root->onEnter();
    dispatcher->addEventListenerWithSceneGraphPriority(touchRecorder("lower", true, false), lower);
    // The upper one swallows only the touches it claims: the second finger.
    auto* upperListener = EventListenerTouchOneByOne::create();
    upperListener->setSwallowTouches(true);
    upperListener->onTouchBegan = [this](Touch* t, Event*) {
        // The id is recorded even when the touch is declined, which shows that the listener was
        // asked about both fingers.
        calls.push_back("upper:began " + std::to_string(t->getId()));
        return t->getId() == 1;
    };
    upperListener->onTouchCancelled = [this](Touch* t, Event*) {
        calls.push_back("upper:cancelled " + std::to_string(t->getId()));
    };
    dispatcher->addEventListenerWithSceneGraphPriority(upperListener, upper);
    std::vector<int> allIds;
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = [&](const std::vector<Touch*>& touches, Event*) {
        for (Touch* t : touches) allIds.push_back(t->getId());
    };
    // Sharing one callback for both phases is why finger 0 appears twice in allIds, once for each
    // event.
    all->onTouchesCancelled = all->onTouchesBegan;
    dispatcher->addEventListenerWithFixedPriority(all, 1);

    RefPtr<Touch> t0 = makeTouch(0, 1, 1);
    RefPtr<Touch> t1 = makeTouch(1, 2, 2);
    // A touch passes through the one-by-one listeners before the next is tried. Finger 0 is
    // declined by upper and claimed by lower without swallowing, so it travels on; finger 1 stops
    // at upper.
    sendTouches(EventTouch::EventCode::BEGAN, {t0.get(), t1.get()});
    sendTouches(EventTouch::EventCode::CANCELLED, {t0.get(), t1.get()});
    EXPECT_EQ(calls, (std::vector<std::string>{"upper:began 0", "lower:began", "upper:began 1", "lower:cancelled",
                                               "upper:cancelled 1"}));
    EXPECT_EQ(allIds, (std::vector<int>{0, 0}));
    // Cancelling ends the claim on finger 1, so no stale entry is left to catch a later touch.
    EXPECT_EQ(upperListener->getClaimedTouchCount(), 0u);
}

TEST_F(Dispatcher, ListenersChangedDuringDispatchTakeEffectSafely) {
    Node* n1 = child(root, 1, "n1");
    Node* n2 = child(root, 2, "n2");
    root->onEnter();
    RefPtr<EventListenerKeyboard> removedLater = recorder("removed");
    RefPtr<EventListenerKeyboard> added = recorder("added");
    auto* first = EventListenerKeyboard::create();
    // The listener's own pointer is captured by value, while the local references are captured by
    // reference so that removedLater can be emptied from inside.
    first->onKeyPressed = [&, first](KeyCode, Event*) {
        calls.push_back("first");
        dispatcher->removeEventListener(removedLater.get());
        removedLater = nullptr;                                          // only the dispatcher holds it now
        dispatcher->addEventListenerWithFixedPriority(added.get(), -9);  // sorts before us
        dispatcher->removeEventListener(first);                          // ourselves, while running
        // Written after the listener has removed itself: both it and its callback must stay alive
        // until the call returns.
        calls.push_back("first still here");
    };
    dispatcher->addEventListenerWithSceneGraphPriority(first, n2);
    dispatcher->addEventListenerWithSceneGraphPriority(removedLater.get(), n1);

    pressKey();
    // The removed listener is skipped although its turn had not come, and the added one has to
    // wait for the next event.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first still here"}));
    calls.clear();
    pressKey();
    EXPECT_EQ(calls, (std::vector<std::string>{"added"}));
}

TEST_F(Dispatcher, NodeRemovedAndFreedInsideItsOwnCallback) {
    RefPtr<Node> holder = Node::create();
    AutoreleasePool::current().clear();
    Node* victim = child(root, 1, "victim");
    Node* below = child(root, 0, "below");
    root->onEnter();
    AutoreleasePool::current().clear();  // the parent is now the only owner
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event* event) {
        // Checked before the removal, since the pointer refers to a freed node afterwards.
        EXPECT_EQ(event->getCurrentTarget(), victim);
        victim->removeFromParent();  // frees the node and drops its listener
        calls.push_back("victim");
        // Claims the touch although the listener has just been dropped. The claim must not bring
        // it back, and as it does not swallow, the node below is still asked.
        return true;
    };
    dispatcher->addEventListenerWithSceneGraphPriority(listener, victim);
    dispatcher->addEventListenerWithSceneGraphPriority(touchRecorder("below", true, false), below);
    RefPtr<Touch> touch = makeTouch(0, 0, 0);
    sendTouches(EventTouch::EventCode::BEGAN, {touch.get()});
    // The later phase reaches just the surviving listener, which shows that nothing still points
    // at the freed one.
    sendTouches(EventTouch::EventCode::ENDED, {touch.get()});
    EXPECT_EQ(calls, (std::vector<std::string>{"victim", "below:began", "below:ended"}));
    EXPECT_EQ(dispatcher->getListenerCount(), 1u);
}

TEST_F(Dispatcher, SkipsNodesThatAreNotRunningPausedOrDisabled) {
    Node* running = child(root, 0, "running");
    root->onEnter();
    RefPtr<Node> detached = Node::create();
    // Registering on a node outside the running scene is accepted; the listener sleeps until the
    // node enters.
    dispatcher->addEventListenerWithSceneGraphPriority(recorder("detached"), detached.get());
    auto* runningListener = recorder("running");
    dispatcher->addEventListenerWithSceneGraphPriority(runningListener, running);
    pressKey();
    EXPECT_EQ(calls, (std::vector<std::string>{"running"}));

    calls.clear();
    // Pausing the node and disabling the listener are separate switches, and either one alone is
    // enough to silence it. Each is undone before the next step.
    running->pause();
    pressKey();
    running->resume();
    runningListener->setEnabled(false);
    pressKey();
    runningListener->setEnabled(true);
    EXPECT_TRUE(calls.empty());

    root->addChild(detached.get());  // enters: its listener wakes up
    pressKey();
    // Both nodes have z 0, and the one added later lies on top, so it hears the key first.
    EXPECT_EQ(calls, (std::vector<std::string>{"detached", "running"}));

    calls.clear();
    detached->removeFromParent();  // exits (cleanup does not remove listeners)
    pressKey();
    EXPECT_EQ(calls, (std::vector<std::string>{"running"}));
    // The detached node is still held here, so its listener stays registered, merely asleep.
    EXPECT_EQ(dispatcher->getListenerCount(), 2u);
}

TEST_F(Dispatcher, PauseResumeAndRemoveForTargetRecurse) {
    Node* parent = child(root, 0, "parent");
    Node* kid = child(parent, 0, "kid");
    root->onEnter();
    dispatcher->addEventListenerWithSceneGraphPriority(recorder("parent"), parent);
    dispatcher->addEventListenerWithSceneGraphPriority(recorder("kid"), kid);
    dispatcher->addEventListenerWithFixedPriority(recorder("fixed"), 1);

    // Without recursion just the parent's own listener is silenced; the child still hears the key.
    dispatcher->pauseEventListenersForTarget(parent, false);
    pressKey();
    EXPECT_EQ(calls, (std::vector<std::string>{"kid", "fixed"}));
    calls.clear();
    dispatcher->pauseEventListenersForTarget(parent, true);
    pressKey();
    EXPECT_EQ(calls, (std::vector<std::string>{"fixed"}));
    calls.clear();
    dispatcher->resumeEventListenersForTarget(parent, true);
    pressKey();
    // The recursive resume also undoes the earlier pause of the parent alone, and the child comes
    // first because it is drawn over its parent.
    EXPECT_EQ(calls, (std::vector<std::string>{"kid", "parent", "fixed"}));

    dispatcher->removeEventListenersForTarget(parent, true);
    // The listener with fixed priority belongs to no node, so removal by node leaves it in place.
    EXPECT_EQ(dispatcher->getListenerCount(), 1u);
}

TEST_F(Dispatcher, CustomEventsCarryTheirPayloadByName) {
    int payload = 42;
    std::vector<std::string> seen;
    dispatcher->addCustomEventListener("loaded", [&](EventCustom* e) {
        // The payload travels as an untyped pointer. Sender and listener must agree on its type,
        // and it has to live until the dispatch returns.
        seen.push_back("a " + std::to_string(*static_cast<int*>(e->getUserData())));
        // Ends delivery of this one event, so the second listener for the same name is not
        // reached.
        e->stopPropagation();
    });
    dispatcher->addCustomEventListener("loaded", [&](EventCustom*) { seen.push_back("stopped before me"); });
    auto* early =
        EventListenerCustom::create("loaded", [&](EventCustom* e) { seen.push_back("early " + e->getEventName()); });
    // Registered last for this name but runs first, because its priority is negative.
    dispatcher->addEventListenerWithFixedPriority(early, -1);
    dispatcher->addCustomEventListener("other", [&](EventCustom*) { seen.push_back("other"); });

    dispatcher->dispatchCustomEvent("loaded", &payload);
    EXPECT_EQ(seen, (std::vector<std::string>{"early loaded", "a 42"}));

    seen.clear();
    // Removal by name also takes the listener that was registered with a fixed priority, which is
    // why none is found at the end.
    dispatcher->removeCustomEventListeners("loaded");
    dispatcher->dispatchCustomEvent("loaded", &payload);
    dispatcher->dispatchCustomEvent("other");
    EXPECT_EQ(seen, (std::vector<std::string>{"other"}));
    EXPECT_FALSE(dispatcher->hasEventListener("loaded"));
}

TEST_F(Dispatcher, CustomListenerHandlesGoStaleOnceTheirListenerIsGone) {
    std::vector<std::string> seen;
    // Builds a callback that copies its word but refers to the shared list, so the list must
    // outlive the listeners.
    auto say = [&seen](const std::string& word) { return [&seen, word](EventCustom*) { seen.push_back(word); }; };
    EventListenerHandle first = dispatcher->addCustomEventListener("tick", say("first"));
    EventListenerHandle second = dispatcher->addCustomEventListener("tick", say("second"));
    ASSERT_FALSE(first.isNull());
    ASSERT_NE(dispatcher->getCustomEventListener(first), nullptr);
    // A missing callback is not registered and yields the same index as an empty handle.
    EXPECT_EQ(dispatcher->addCustomEventListener("tick", nullptr).index, EventListenerHandle().index);

    EXPECT_TRUE(dispatcher->removeEventListener(first));
    EXPECT_FALSE(dispatcher->removeEventListener(first));  // twice: nothing to remove
    EXPECT_EQ(dispatcher->getCustomEventListener(first), nullptr);
    // The freed slot is reused; the old handle must not reach the new listener.
    EventListenerHandle third = dispatcher->addCustomEventListener("tick", say("third"));
    // The index alone cannot tell the old handle from the new one, so removal through the old
    // handle has to fail on something else.
    EXPECT_EQ(third.index, first.index);
    EXPECT_FALSE(dispatcher->removeEventListener(first));
    EXPECT_FALSE(dispatcher->removeEventListener(EventListenerHandle()));
    dispatcher->dispatchCustomEvent("tick");
    // Third reuses the first slot yet runs after second: order follows registration, not slot
    // position.
    EXPECT_EQ(seen, (std::vector<std::string>{"second", "third"}));

    // Listeners removed any other way take their handles with them.
    dispatcher->removeCustomEventListeners("tick");
    for (EventListenerHandle handle : {second, third}) {
        EXPECT_EQ(dispatcher->getCustomEventListener(handle), nullptr);
        EXPECT_FALSE(dispatcher->removeEventListener(handle));
    }

    // A listener may remove itself through its handle while it is being called.
    seen.clear();
    // Declared before the assignment so that the callback can refer to it; it holds the real
    // handle by the time an event is sent.
    EventListenerHandle self;
    self = dispatcher->addCustomEventListener("once", [&](EventCustom*) {
        seen.push_back("once");
        EXPECT_TRUE(dispatcher->removeEventListener(self));
    });
    dispatcher->dispatchCustomEvent("once");
    dispatcher->dispatchCustomEvent("once");
    EXPECT_EQ(seen, (std::vector<std::string>{"once"}));
}

TEST(StandaloneDispatcher, RefusesSceneGraphListenersWithoutASceneGraph) {
    EventDispatcher standalone;
    std::vector<std::string> lines;
    logSetSink([&](LogPriority, const std::string&, const std::string& text) { lines.push_back(text); });
    RefPtr<Node> node = Node::create();
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [](KeyCode, Event*) {};
    EXPECT_FALSE(standalone.addEventListenerWithSceneGraphPriority(listener, node.get()));
    EXPECT_EQ(lines.size(), 1u);
    // The refusal left the listener unregistered, so the same one can still be added with a fixed
    // priority.
    EXPECT_TRUE(standalone.addEventListenerWithFixedPriority(listener, 1));
    // The sink writes to a local vector and is removed before that vector goes out of scope.
    logSetSink(nullptr);
    // This test runs without the fixture and has to empty the pool itself.
    AutoreleasePool::current().clear();
}

TEST_F(Dispatcher, RefusesBadRegistrationsWithALogLine) {
    std::vector<std::string> lines;
    logSetSink([&](LogPriority, const std::string&, const std::string& text) { lines.push_back(text); });
    auto* listener = recorder("x");
    EXPECT_FALSE(dispatcher->addEventListenerWithFixedPriority(nullptr, 1));
    // Zero is refused as a fixed priority; scene graph listeners are the ones that run between
    // negative and positive priorities.
    EXPECT_FALSE(dispatcher->addEventListenerWithFixedPriority(listener, 0));
    EXPECT_FALSE(dispatcher->addEventListenerWithSceneGraphPriority(listener, nullptr));
    EXPECT_TRUE(dispatcher->addEventListenerWithFixedPriority(listener, 1));
    // A listener can be registered once at a time, so a second attempt fails even with another
    // priority.
    EXPECT_FALSE(dispatcher->addEventListenerWithFixedPriority(listener, 2));
    // The listener is new and the priority is valid; what it lacks is a callback for the start of
    // a touch.
    EXPECT_FALSE(dispatcher->addEventListenerWithFixedPriority(EventListenerTouchOneByOne::create(), 1));
    EXPECT_EQ(EventListenerCustom::create("", [](EventCustom*) {}), nullptr);
    logSetSink(nullptr);
    // Each of the six refusals writes one line, and the accepted registration writes none.
    EXPECT_EQ(lines.size(), 6u);
    EXPECT_EQ(dispatcher->getListenerCount(), 1u);
}

TEST_F(Dispatcher, DestroyedNodeTakesItsListenersAlong) {
    {
        RefPtr<Node> node = Node::create();
        // Drops the pool's reference, so that after leaving the parent the node depends on the
        // local pointer alone.
        AutoreleasePool::current().clear();
        root->addChild(node.get());
        root->onEnter();
        dispatcher->addEventListenerWithSceneGraphPriority(recorder("gone"), node.get());
        // The node survives this call, and its listener with it; the end of the scope destroys
        // both.
        node->removeFromParent();
    }
    EXPECT_EQ(dispatcher->getListenerCount(), 0u);
    pressKey();
    EXPECT_TRUE(calls.empty());
}

TEST_F(Dispatcher, DisabledDispatcherDeliversNothing) {
    dispatcher->addEventListenerWithFixedPriority(recorder("x"), 1);
    dispatcher->setEnabled(false);
    pressKey();
    dispatcher->setEnabled(true);
    // The key pressed while disabled is lost, not saved up: nothing arrives on enabling, and the
    // next press counts as one.
    EXPECT_TRUE(calls.empty());
    pressKey();
    EXPECT_EQ(calls.size(), 1u);
}

// The first call fixes the start, and each later one shifts the current position into the previous
// one. The delta is (25 - 15, 30 - 18) = (10, 12), taken from the scene positions; in view
// coordinates y would change by -12.
TEST(Touch, KeepsStartPreviousAndDelta) {
    Touch touch;
    touch.setTouchInfo(3, Vec2(10, 20), Vec2(10, 80));
    touch.setTouchInfo(3, Vec2(15, 18), Vec2(15, 82));
    touch.setTouchInfo(3, Vec2(25, 30), Vec2(25, 70));
    EXPECT_EQ(touch.getId(), 3);
    EXPECT_EQ(touch.getStartLocation(), Vec2(10, 20));
    EXPECT_EQ(touch.getPreviousLocation(), Vec2(15, 18));
    EXPECT_EQ(touch.getLocation(), Vec2(25, 30));
    EXPECT_EQ(touch.getDelta(), Vec2(10, 12));
    EXPECT_EQ(touch.getStartLocationInView(), Vec2(10, 80));
    EXPECT_EQ(touch.getPreviousLocationInView(), Vec2(15, 82));
    EXPECT_EQ(touch.getLocationInView(), Vec2(25, 70));
}

}  // namespace
}  // namespace engine
