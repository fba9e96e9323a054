// Listener registration: priorities, enter and exit, auto-registration; node kinds; lifetime.
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "tests/framework/node/TestHZNode.h"

using engine::Node;
using engine::Vec2;
using hztest::TestHZLayer;
using hztest::TestHZNode;

namespace {

// Puts nodes into a running scene and checks which listeners the event dispatcher then holds and
// which callbacks an injected finger sets off. The usual path is to create a node, give it a click
// callback through clicks(), add it to the scene so that doOnEnter() runs, send down() and up(),
// and compare the events log. Registration happens on entering the scene, so a property set before
// addChild() shapes it, while a later change has to reach the live listener. The tests also read
// the static HZBase::globalMovingTouchId, which SetUp() puts back to -1 before each test.
class ListenerTest : public hztest::TouchTest {
protected:
    engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }
    std::vector<std::string> events;
    // The lambda copies the name, so the argument may be a temporary, but it logs through the
    // fixture's this pointer. Setting a click callback also makes the node clickable, which is why
    // these tests get a touch listener without calling setClickAble().
    void clicks(TestHZNode* node, const std::string& name) {
        node->setOnClick([this, name](Node*, HZTouchEvent*) { events.push_back(name); });
    }
};

TEST_F(ListenerTest, SceneGraphOrFixedPriority) {
    TestHZNode* graph = TestHZNode::create();
    clicks(graph, "graph");
    TestHZNode* fixed = TestHZNode::create();
    clicks(fixed, "fixed");
    // Set before addChild(), so entering the scene registers by fixed priority. Such a listener
    // has no associated node, while the one in scene-graph order points at its node.
    fixed->setTouchPriority(-5);
    scene->addChild(graph);
    scene->addChild(fixed);
    EXPECT_EQ(graph->getTouchListener()->getAssociatedNode(), static_cast<Node*>(graph));
    EXPECT_EQ(fixed->getTouchListener()->getAssociatedNode(), nullptr);
    EXPECT_EQ(fixed->getTouchListener()->getFixedPriority(), -5);

    // A registered fixed priority follows later changes; a scene-graph node keeps its order.
    fixed->setTouchPriority(3);
    EXPECT_EQ(fixed->getTouchListener()->getFixedPriority(), 3);
    // A node already registered in scene-graph order refuses the change: its priority stays 0 and
    // not -7. To get a fixed priority it has to be set before the node enters.
    graph->setTouchPriority(-7);
    EXPECT_EQ(graph->getTouchPriority(), 0);
    EXPECT_EQ(graph->getTouchListener()->getAssociatedNode(), static_cast<Node*>(graph));

    // Back to 0: registered again in scene-graph order.
    fixed->setTouchPriority(0);
    // Going from 3 to 0 changes the kind of registration, so the listener is fetched again instead
    // of reusing an earlier pointer.
    ASSERT_NE(fixed->getTouchListener(), nullptr);
    EXPECT_EQ(fixed->getTouchListener()->getAssociatedNode(), static_cast<Node*>(fixed));
    EXPECT_TRUE(fixed->getTouchListener()->isRegistered());
}

TEST_F(ListenerTest, NegativeFixedPriorityIsAskedBeforeTheNodeOnTop) {
    TestHZNode* back = addNode(Vec2(200, 200));
    clicks(back, "back");
    TestHZNode* front = addNode(Vec2(200, 200));
    clicks(front, "front");
    down(1, Vec2(200, 200));
    up(1, Vec2(200, 200));
    back->removeFromParent();
    back = TestHZNode::create();
    back->setPosition(Vec2(200, 200));
    clicks(back, "back");
    // The priority comes before addChild() because a node registered in scene-graph order would
    // ignore it. The local z-order of -1 then puts this node below the front one, so only the
    // priority can let it win.
    back->setTouchPriority(-1);
    scene->addChild(back, -1);
    engine::Clock::advance(1.0);
    down(1, Vec2(200, 200));
    up(1, Vec2(200, 200));
    // Both nodes cover 150 to 250 on each axis, so each tap hits both. Listeners swallow touches
    // by default, so one name is logged per tap: the front node first, then the back node with
    // priority -1.
    EXPECT_EQ(events, (std::vector<std::string>{"front", "back"}));
}

TEST_F(ListenerTest, LeavingTheSceneDropsTheTouchAndTheListeners) {
    TestHZNode* node = addNode(Vec2(200, 200));
    clicks(node, "n");
    node->setZoomAble(true);
    // Counted with the node's two listeners in place, one for clicking and one for zooming, so
    // leaving the scene must bring the count down by exactly 2.
    const size_t before = dispatcher()->getListenerCount();
    down(1, Vec2(200, 200));
    EXPECT_EQ(HZBase::globalMovingTouchId, node->getTouchId());
    // Our own reference keeps the node valid for the checks after removal and for adding it again.
    // It is released once the scene holds the node.
    node->retain();
    node->removeFromParent();
    EXPECT_EQ(node->getTouchListener(), nullptr);
    EXPECT_EQ(node->getTouchesListener(), nullptr);
    EXPECT_EQ(dispatcher()->getListenerCount(), before - 2);
    EXPECT_FALSE(node->isTouchActive());
    EXPECT_EQ(HZBase::globalMovingTouchId, -1);
    // This finger went down before the node left. The log holds a single "n" at the end, so
    // lifting it here must not count as a click.
    up(1, Vec2(200, 200));

    scene->addChild(node);  // entering again registers again
    node->release();
    EXPECT_NE(node->getTouchListener(), nullptr);
    EXPECT_NE(node->getTouchesListener(), nullptr);
    down(1, Vec2(200, 200));
    up(1, Vec2(200, 200));
    EXPECT_EQ(events, (std::vector<std::string>{"n"}));
}

TEST_F(ListenerTest, AutoRegistrationOffRecursively) {
    TestHZLayer* layer = TestHZLayer::create();
    TestHZNode* child = TestHZNode::create();
    clicks(child, "child");
    layer->addChild(child);
    // The second argument carries the setting down to the child. It has to be off before the layer
    // enters the scene, since entering would register the child's listener.
    layer->setAutoRegisterTouchEventListener(false, true);
    EXPECT_FALSE(child->isAutoRegisterTouchEventListener());
    scene->addChild(layer);
    EXPECT_EQ(child->getTouchListener(), nullptr);
    child->setClickAble(true);  // auto-registration off: still nothing
    EXPECT_EQ(child->getTouchListener(), nullptr);
    child->addTouchEventListener(true, false);  // by hand
    ASSERT_NE(child->getTouchListener(), nullptr);
    layer->removeFromParent();  // with auto-registration off the listener stays
    EXPECT_NE(child->getTouchListener(), nullptr);
}

TEST_F(ListenerTest, SwallowingFollowsThePropertyAfterRegistration) {
    TestHZNode* node = addNode(Vec2(200, 200));
    clicks(node, "n");
    EXPECT_TRUE(node->getTouchListener()->isSwallowTouches());
    node->setTouchSwallowsTouches(false);
    EXPECT_FALSE(node->getTouchListener()->isSwallowTouches());
}

// HZBase is the second base class of these nodes, so a Node pointer and an HZBase pointer to one
// object differ in address. The table lets the compiler adjust the pointers and checks that the
// runtime conversion agrees in both directions.
TEST_F(ListenerTest, NodeKinds) {
    engine::Sprite* plain = engine::Sprite::create();
    TestHZNode* sprite = TestHZNode::create();
    TestHZLayer* layer = TestHZLayer::create();
    struct Case {
        Node* node;
        int type;
        HZBase* base;
    };
    const Case cases[] = {
        {sprite, HZBase::kHZInstanceSprite, sprite},
        {layer, HZBase::kHZInstanceLayer, layer},
        {plain, HZBase::kHZInstanceNone, nullptr},
        {nullptr, HZBase::kHZInstanceNone, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HZBase::nodeHZInstanceType(c.node), c.type);
        EXPECT_EQ(HZBase::convertToHZBase(c.node), c.base);
        if (c.base) {
            EXPECT_EQ(c.base->nodeInstance(), c.node);
            EXPECT_EQ(c.base->getHZInstanceType(), c.type);
        }
    }
}

// Other tests lean on these values: a clone without behaviour falls back to priority 0 and effect
// opacity 200, and a saved-opacity fade ends at 255 where nothing was saved.
TEST_F(ListenerTest, DefaultsOfTheProperties) {
    TestHZNode* n = TestHZNode::create();
    EXPECT_FALSE(n->isClickAble());
    EXPECT_FALSE(n->isMoveAble());
    EXPECT_FALSE(n->isZoomAble());
    EXPECT_FALSE(n->isRotateAble());
    EXPECT_TRUE(n->isTouchSwallowsTouches());
    EXPECT_EQ(n->getTouchPriority(), 0);
    EXPECT_TRUE(n->isEnabled());
    EXPECT_FALSE(n->isInvisibleTouchAble());
    EXPECT_TRUE(n->getHorizontalMove());
    EXPECT_TRUE(n->getVerticalMove());
    EXPECT_TRUE(n->isRelativeMove());
    EXPECT_EQ(n->getMoveAbleRect(), engine::Rect());
    EXPECT_FLOAT_EQ(n->getZoomMinScale(), 0.5f);
    EXPECT_FLOAT_EQ(n->getZoomMaxScale(), 2.0f);
    EXPECT_TRUE(n->getTouchOneNodeOnce());
    EXPECT_EQ(n->getDoubleClickSpeed(), 250);
    EXPECT_TRUE(n->getClickEffect());
    EXPECT_TRUE(n->getMoveEffect());
    EXPECT_TRUE(n->getEffectOpacityEnabled());
    EXPECT_EQ(n->getEffectOpacity(), 200);
    EXPECT_TRUE(n->getEffectColorEnabled());
    EXPECT_EQ(n->getEffectColor(), engine::Color3B(166, 166, 166));
    EXPECT_FALSE(n->isCustomizeTouchRectSet());
    EXPECT_TRUE(n->isAutoRegisterTouchEventListener());
    EXPECT_FALSE(n->isSelected());
    EXPECT_FALSE(n->isGrayEnabled());
    EXPECT_EQ(n->getAnimationActionTag(), 0);
    EXPECT_FLOAT_EQ(n->getUserTag(), -1.0f);
    EXPECT_EQ(n->getUserString(), "");
    EXPECT_EQ(n->getUserRef(), nullptr);
    EXPECT_EQ(n->getSavedPosition(), Vec2());
    EXPECT_FLOAT_EQ(n->getSavedScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(n->getSavedScaleY(), 1.0f);
    EXPECT_FLOAT_EQ(n->getSavedRotation(), 0.0f);
    EXPECT_EQ(n->getSavedZOrder(), 0);
    EXPECT_EQ(n->getSavedGlobalZOrder(), 0);
    EXPECT_TRUE(n->getSavedVisible());
    EXPECT_TRUE(n->getSavedEnabled());
    EXPECT_EQ(n->getSavedOpacity(), 255);
    EXPECT_EQ(n->getFollowingNode(), nullptr);
    EXPECT_EQ(n->getTouchId(), -1);
}

TEST_F(ListenerTest, UserObjectIsRetainedUntilReplacedOrDestroyed) {
    engine::Node* object = Node::create();
    object->retain();
    {
        TestHZNode* node = TestHZNode::create();
        node->retain();
        node->setUserRef(object);
        EXPECT_EQ(object->getReferenceCount(), 3u);  // ours, the pool's, the node's
        // Setting the same object again must leave the count at 3, without an extra retain and
        // without dropping the object in between.
        node->setUserRef(object);
        EXPECT_EQ(object->getReferenceCount(), 3u);
        // Clearing the pool takes the object from 3 to 2 and leaves the node with our reference
        // alone. The release then destroys the node, which gives up its hold and leaves 1.
        engine::AutoreleasePool::current().clear();
        node->release();
    }
    EXPECT_EQ(object->getReferenceCount(), 1u);
    object->release();
}

TEST_F(ListenerTest, ACallbackMayRemoveTheLastReferenceToItsNode) {
    TestHZNode* node = addNode(Vec2(200, 200));
    node->setOnClick([this](Node* n, HZTouchEvent*) {
        events.push_back("click");
        n->removeFromParent();  // the scene held the only reference
    });
    node->setOnTouchEnded([this](Node*, HZTouchEvent*) { events.push_back("ended"); });
    harness().step();  // the creation reference leaves the pool
    down(1, Vec2(200, 200));
    up(1, Vec2(200, 200));
    EXPECT_EQ(events, (std::vector<std::string>{"click", "ended"}));
    EXPECT_EQ(HZBase::globalMovingTouchId, -1);
    harness().step();
}

// With auto-registration switched off after registering, leaving the scene does not clear the
// touch, so the node's destruction has to reset the global touch id.
TEST_F(ListenerTest, ANodeDestroyedWhileItOwnsAFingerReleasesIt) {
    TestHZNode* node = addNode(Vec2(200, 200));
    clicks(node, "n");
    node->setAutoRegisterTouchEventListener(false, false);  // leaving keeps the touch state
    harness().step();
    down(1, Vec2(200, 200));
    EXPECT_EQ(HZBase::globalMovingTouchId, node->getTouchId());
    node->removeFromParent();  // the last reference
    EXPECT_EQ(HZBase::globalMovingTouchId, -1);
    up(1, Vec2(200, 200));
    TestHZNode* next = addNode(Vec2(100, 100));
    clicks(next, "next");
    // A new finger on a new node shows that nothing held by the destroyed node still blocks
    // touches.
    down(2, Vec2(100, 100));
    up(2, Vec2(100, 100));
    EXPECT_EQ(events, (std::vector<std::string>{"next"}));
}

TEST_F(ListenerTest, DestroyingAFixedPriorityNodeRemovesItsListener) {
    const size_t before = dispatcher()->getListenerCount();
    TestHZNode* node = TestHZNode::create();
    node->setTouchPriority(-2);
    clicks(node, "n");
    scene->addChild(node);
    EXPECT_EQ(dispatcher()->getListenerCount(), before + 1);
    node->setAutoRegisterTouchEventListener(false, false);
    node->removeFromParent();  // kept registered while it is alive …
    EXPECT_EQ(dispatcher()->getListenerCount(), before + 1);
    engine::AutoreleasePool::current().clear();  // … and gone with it
    EXPECT_EQ(dispatcher()->getListenerCount(), before);
    // The node sat at the origin with its anchor in the centre, covering -50 to 50, so a listener
    // still registered would log this tap.
    down(1, Vec2(0, 0));
    up(1, Vec2(0, 0));
    EXPECT_TRUE(events.empty());
}

// A callback may replace or clear itself (or another callback of its node) while it runs and
// still use what it captured.
TEST_F(ListenerTest, ACallbackMayReplaceItselfWhileItRuns) {
    TestHZNode* node = addNode(Vec2(200, 200));
    const std::string name(64, 'c');  // too long for the function's inline buffer
    node->setOnClick([this, node, name](Node*, HZTouchEvent*) {
        // This assignment replaces the function being run. The next line still reads the captured
        // name, so the running callable has to outlive its replacement.
        node->setOnClick([this](Node*, HZTouchEvent*) { events.push_back("second"); });
        events.push_back(name);
    });
    node->setOnTouchEnded([this, node, name](Node*, HZTouchEvent*) {
        node->setOnTouchEnded(nullptr);
        events.push_back("ended" + name);
    });
    // The first tap logs the name and then "ended" plus the name. By the second tap the click
    // callback is the new one and the ended callback is cleared, so only "second" is added.
    for (int tap = 0; tap < 2; ++tap) {
        engine::Clock::advance(1.0);
        down(1, Vec2(200, 200));
        up(1, Vec2(200, 200));
    }
    EXPECT_EQ(events, (std::vector<std::string>{name, "ended" + name, "second"}));
}

}  // namespace
