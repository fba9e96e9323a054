// Saved state and restores, canned movement and fades, following, cloning.
#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Scheduler.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/nodes/LayerColor.h"
#include "engine/scene/nodes/Scale9Sprite.h"
#include "engine/scene/nodes/SpriteFrame.h"
#include "engine/actions/Actions.h"
#include "tests/framework/node/TestHZNode.h"

using engine::Node;
using engine::Vec2;
using hztest::TestHZLayer;
using hztest::TestHZNode;

namespace {

// Checks saved state, timed actions, placement, following and cloning on nodes in a running scene.
// A timed call only starts an action; harness().run() and harness().step() then advance the
// frames, so a test sets up state, starts the action, and compares values partway and after the
// end. Runs last a little longer than delay plus duration, so the final value has been reached.
// FadeTest and PlacementTest build their trees on top of StateTest::SetUp(), which supplies the
// scene. The tolerance below is for positions that went through transforms; values that are merely
// stored are compared exactly.
constexpr float kEps = 1e-3f;

// The tolerance is absolute and applies to each axis on its own. Converting to world space and
// back rounds floats, so exact equality would be too strict there.
void expectNear(const Vec2& a, const Vec2& b, float eps = kEps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

// Fills the pixels with 255, four bytes each, so the default 16 by 8 texture takes 512 bytes. The
// cast comes first so that the product is computed as size_t. adopt() takes over the reference
// from new, and the image is released on return, so callers rely on the cache for the texture's
// lifetime.
engine::Texture2D* solidTexture(const std::string& key, int w = 16, int h = 8) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 255);
    engine::RefPtr<engine::Image> image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
    image->initWithRawData(px.data(), px.size(), w, h, 4, false);
    return engine::TextureCache::getInstance()->addImage(image.get(), key);
}

class StateTest : public hztest::TouchTest {};

TEST_F(StateTest, RestoreAtOnceOrAnimated) {
    TestHZNode* node = addNode(Vec2(100, 100));
    node->saveCurrentPosition();
    node->setPosition(Vec2(300, 100));
    // A duration of 0 moves the node inside the call, with no frame in between. With 0.3 below,
    // the position is unchanged until frames run.
    node->restoreSavedPosition(0);
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));

    node->setPosition(Vec2(300, 100));
    node->restoreSavedPosition(0.3f);
    EXPECT_EQ(node->getPosition(), Vec2(300, 100));
    // Half of the 0.3 duration takes the node from 300 to about 200. The bounds of 150 and 250
    // leave room for frame steps.
    harness().run(0.15);
    EXPECT_GT(node->getPositionX(), 150);  // on its way
    EXPECT_LT(node->getPositionX(), 250);
    harness().run(0.2);
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
}

TEST_F(StateTest, SaveAndRestoreEveryProperty) {
    TestHZNode* node = addNode(Vec2(10, 20));
    node->setScale(1.5f, 0.5f);
    node->setRotation(33);
    node->setLocalZOrder(4);
    // The saved global z-order is an integer, so 7.8 is kept as 7 and comes back as 7.0.
    node->setGlobalZOrder(7.8f);
    node->setOpacity(90);
    node->setVisible(false);
    node->setEnabled(false, false);
    node->saveCurrentProperties();
    EXPECT_EQ(node->getSavedGlobalZOrder(), 7);
    EXPECT_FALSE(node->getSavedEnabled());

    // Each property is moved away from its saved value, so that a restore which did nothing would
    // fail the checks at the end.
    node->setPosition(Vec2(0, 0));
    node->setScale(1.0f);
    node->setRotation(0);
    node->setLocalZOrder(0);
    node->setGlobalZOrder(0);
    node->setOpacity(255);
    node->setVisible(true);
    node->setEnabled(true, false);

    node->restoreSavedPosition();
    node->restoreSavedScale(0.1f);
    node->restoreSavedRotation(0.1f);
    node->restoreSavedOpacity(0.1f);
    node->restoreSavedZOrder();
    node->restoreSavedGlobalZOrder();
    node->restoreSavedVisible();
    node->restoreSavedEnabled(false);
    // One run covers the three animated restores of 0.1 side by side. They must also finish
    // although the node is restored to hidden and disabled in the meantime.
    harness().run(0.2);
    EXPECT_EQ(node->getPosition(), Vec2(10, 20));
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(node->getRotation(), 33);
    EXPECT_EQ(node->getOpacity(), 90);
    EXPECT_EQ(node->getLocalZOrder(), 4);
    EXPECT_FLOAT_EQ(node->getGlobalZOrder(), 7.0f);
    EXPECT_FALSE(node->isVisible());
    EXPECT_FALSE(node->isEnabled());
}

TEST_F(StateTest, SavedEnabledRecursion) {
    TestHZNode* top = addNode(Vec2(100, 100));
    TestHZNode* child = addNode(Vec2(0, 0), engine::Size(10, 10), top);
    TestHZNode* grandchild = addNode(Vec2(0, 0), engine::Size(10, 10), child);
    top->setSavedEnabled(false, true);  // the direct children only
    EXPECT_FALSE(top->getSavedEnabled());
    EXPECT_FALSE(child->getSavedEnabled());
    EXPECT_TRUE(grandchild->getSavedEnabled());
    // The grandchild keeps its saved default of true because the call above stopped at the direct
    // children, so it stays enabled while top and child are disabled.
    top->restoreSavedEnabled(true);
    EXPECT_FALSE(top->isEnabled());
    EXPECT_FALSE(child->isEnabled());
    EXPECT_TRUE(grandchild->isEnabled());

    top->setEnabled(true, true);
    EXPECT_TRUE(child->isEnabled());
    grandchild->setEnabled(false, false);
    // Unlike setSavedEnabled(), saving the current state goes down the whole tree: the grandchild,
    // two levels below, records false while the child between them records true.
    top->saveCurrentEnabled(true);
    EXPECT_FALSE(grandchild->getSavedEnabled());
    EXPECT_TRUE(child->getSavedEnabled());
}

TEST_F(StateTest, RestorePositionSequenceWithEnabling) {
    TestHZNode* node = addNode(Vec2(100, 100));
    TestHZNode* child = addNode(Vec2(0, 0), engine::Size(10, 10), node);
    node->saveCurrentPosition();
    node->setPosition(Vec2(200, 100));
    int done = 0;
    // The delay of 0.1 comes before the move of 0.2, so everything ends at 0.3. The node and its
    // child are disabled already during the delay and enabled again at the end, and the callback
    // runs once.
    node->restoreSavedPosition(0.2f, false, true, true, 0.1f, [&done] { ++done; });
    harness().step();
    EXPECT_FALSE(node->isEnabled());
    EXPECT_FALSE(child->isEnabled());
    harness().run(0.1);
    EXPECT_EQ(node->getPosition(), Vec2(200, 100));  // still waiting
    EXPECT_EQ(done, 0);
    // Together with the earlier frames this passes 0.35, beyond the end at 0.3.
    harness().run(0.25);
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
    EXPECT_TRUE(node->isEnabled());
    EXPECT_TRUE(child->isEnabled());
    EXPECT_EQ(done, 1);
}

TEST_F(StateTest, MoveInMoveOutDelays) {
    TestHZNode* node = addNode(Vec2(100, 100));
    // The current position is the destination. The call puts the node at once at the offset, (100,
    // 100) plus (0, -50), and hides it until the delay is over.
    node->runActionMoveIn(0.2f, Vec2(0, -50), 0.1f);
    EXPECT_EQ(node->getPosition(), Vec2(100, 50));
    EXPECT_FALSE(node->isVisible());
    harness().run(0.35);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));

    // Moves away by the offset, hides the node and then puts it back at (100, 100). The next move
    // therefore starts from the old place and not from (150, 100).
    node->runActionMoveOut(0.2f, Vec2(50, 0), 0.0f);
    harness().run(0.1);
    EXPECT_GT(node->getPositionX(), 100);
    EXPECT_TRUE(node->isVisible());
    harness().run(0.15);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));

    node->runActionMoveTo(0.1f, Vec2(10, 10), 0.1f);
    harness().run(0.1);
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
    harness().run(0.15);
    EXPECT_EQ(node->getPosition(), Vec2(10, 10));

    // The three delays run side by side, not one after another. At 0.15 the callback has run once
    // and the node still has its parent; by 0.25 the removal due at 0.2 has happened.
    int called = 0;
    node->runActionDelay(0.1f, [&called] { ++called; });
    node->runActionDelay(0.1f, nullptr);  // only waits
    node->runActionDelayRemoveSelf(0.2f);
    harness().run(0.15);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(node->getParent(), static_cast<Node*>(scene));
    // The frames run so far have drained the pool, so removal would drop the last reference. Ours
    // keeps the node readable for the two checks that follow.
    node->retain();
    harness().run(0.1);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);  // cleaned up
    node->release();
}

// A layer that does not cascade opacity, with a hidden plain sprite, a hidden interactive child
// (saved opacity 100) and its hidden interactive grandchild.
class FadeTest : public StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        layer = TestHZLayer::create();
        scene->addChild(layer);
        plain = engine::Sprite::create();
        plain->setVisible(false);
        plain->setOpacity(40);
        layer->addChild(plain);
        child = addNode(Vec2(0, 0), engine::Size(10, 10), layer);
        // Differs from both the current opacity and the default of 255, so a test can tell which
        // of them a fade aimed at.
        child->setSavedOpacity(100);
        child->setVisible(false);
        grandchild = addNode(Vec2(0, 0), engine::Size(10, 10), child);
        grandchild->setVisible(false);
        // The fades reach the children only when the layer does not cascade. On a cascading layer
        // the tests built on this tree would check something else, so the setup stops here.
        ASSERT_FALSE(layer->isCascadeOpacityEnabled());
    }
    TestHZLayer* layer = nullptr;
    engine::Sprite* plain = nullptr;
    TestHZNode* child = nullptr;
    TestHZNode* grandchild = nullptr;
};

// Depth limits visibility, not opacity. Each level fades from 0 to 255 in both cases, but depth 0
// shows no children and depth 1 shows the layer's direct children.
TEST_F(FadeTest, FadeInWithDepthZeroAndOne) {
    struct Case {
        int depth;
        bool childrenShown;
    };
    for (const Case& c : {Case{0, false}, Case{1, true}}) {
        // The round with depth 1 leaves children visible, so each round hides them again and does
        // not depend on the order of the cases.
        plain->setVisible(false);
        child->setVisible(false);
        grandchild->setVisible(false);
        layer->runActionFadeIn(0.2f, 0.0f, true, c.depth, true);
        EXPECT_EQ(plain->getOpacity(), 0);
        EXPECT_EQ(child->getOpacity(), 0);
        harness().run(0.3);
        SCOPED_TRACE(c.depth);
        EXPECT_EQ(plain->getOpacity(), 255);
        EXPECT_EQ(child->getOpacity(), 255);
        EXPECT_EQ(grandchild->getOpacity(), 255);
        EXPECT_EQ(plain->isVisible(), c.childrenShown);
        EXPECT_EQ(child->isVisible(), c.childrenShown);
        EXPECT_FALSE(grandchild->isVisible());  // never deeper than asked
    }
}

TEST_F(FadeTest, SavedOpacityTargetOnANonCascadingLayer) {
    // A current opacity of 200 that must not become the target: the plain sprite still ends at
    // 255.
    plain->setOpacity(200);
    layer->runActionFadeInSavedOpacity(0.2f, 0.0f, true, 1, true);
    EXPECT_EQ(plain->getOpacity(), 0);  // negative targets start from 0
    EXPECT_EQ(child->getOpacity(), 0);
    harness().run(0.3);
    EXPECT_EQ(plain->getOpacity(), 255);       // a plain child has no saved opacity
    EXPECT_EQ(child->getOpacity(), 100);       // its own saved opacity
    EXPECT_EQ(grandchild->getOpacity(), 255);  // saved default
}

TEST_F(FadeTest, CurrentOpacityTargetAndLowBits) {
    child->setOpacity(120);
    // The target of 120 has to be read before the call sets the opacity to 0, or the fade would
    // end where it started.
    child->runActionFadeInCurrentOpacity(0.1f);
    EXPECT_EQ(child->getOpacity(), 0);
    harness().run(0.2);
    EXPECT_EQ(child->getOpacity(), 120);
    EXPECT_TRUE(child->isVisible());  // show defaults on

    // The sum is -179, whose low 8 bits are 77, so the fade ends at 77.
    child->runActionFadeTo(0.1f, -256 + 77, 0.0f, false, 0, true);  // low 8 bits: 77
    harness().run(0.2);
    EXPECT_EQ(child->getOpacity(), 77);
    // A target above the range is limited to 255 and not cut to its low 8 bits, which would give
    // 44.
    child->runActionFadeTo(0.1f, 300, 0.0f, false, 0, true);
    harness().run(0.2);
    EXPECT_EQ(child->getOpacity(), 255);
}

TEST_F(FadeTest, ACascadingNodeFadesOnlyItself) {
    child->setVisible(true);
    child->setCascadeOpacityEnabled(true);
    grandchild->setOpacity(50);
    // Depth 5 makes no difference here. A cascading node already dims its children when drawn, so
    // the fade leaves the grandchild's own opacity at 50 and does not show it.
    child->runActionFadeTo(0.1f, 10, 0.0f, true, 5, true);
    harness().run(0.2);
    EXPECT_EQ(child->getOpacity(), 10);
    EXPECT_EQ(grandchild->getOpacity(), 50);
    EXPECT_FALSE(grandchild->isVisible());
}

TEST_F(FadeTest, FadeOutHidesByDepth) {
    plain->setVisible(true);
    child->setVisible(true);
    grandchild->setVisible(true);
    layer->runActionFadeOut(0.2f, 0.1f, true, 1, true);
    // At 0.2 the delay of 0.1 is over and the fade is half done, so the layer has to be visible
    // still. It is hidden only after 0.3.
    harness().run(0.2);
    EXPECT_TRUE(layer->isVisible());
    harness().run(0.15);
    EXPECT_FALSE(layer->isVisible());  // after delay + duration
    EXPECT_EQ(plain->getOpacity(), 0);
    EXPECT_EQ(child->getOpacity(), 0);
    EXPECT_FALSE(plain->isVisible());
    EXPECT_FALSE(child->isVisible());
    EXPECT_EQ(grandchild->getOpacity(), 0);
    EXPECT_TRUE(grandchild->isVisible());  // depth 1: one level hides
}

TEST_F(StateTest, OpacityAndColourReachChildrenOnlyWithoutCascading) {
    TestHZLayer* layer = TestHZLayer::create();
    scene->addChild(layer);
    engine::Sprite* plain = engine::Sprite::create();
    layer->addChild(plain);
    TestHZNode* child = addNode(Vec2(), engine::Size(10, 10), layer);
    engine::Sprite* grandchild = engine::Sprite::create();
    child->addChild(grandchild);
    layer->setOpacityAndChildren(70);
    layer->setColorAndChildren(engine::Color3B::red());
    // Naming the vector's element type turns the different node kinds into Node pointers, which a
    // braced list could not work out by itself.
    for (Node* n : std::vector<Node*>{layer, plain, child, grandchild}) {
        EXPECT_EQ(n->getOpacity(), 70);
        EXPECT_EQ(n->getColor(), engine::Color3B::red());
    }
    child->setCascadeOpacityEnabled(true);
    // The value now stops at the child, because passing it on as well would dim the grandchild
    // twice.
    layer->setOpacityAndChildren(30);
    EXPECT_EQ(child->getOpacity(), 30);
    EXPECT_EQ(grandchild->getOpacity(), 70);  // the child cascades instead
    // In integers 70 * 30 / 255 is 8. The layer's own 30 does not enter, since the layer does not
    // cascade.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 70 * 30 / 255);
}

// --- geometry, following, cloning ---------------------------------------------------------------

// Two differently placed, scaled and rotated parents.
class PlacementTest : public StateTest {
protected:
    // The parents differ by a factor of 4 in scale and by 75 degrees, so mixing up their spaces
    // shows in the results. Each scale is the same on both axes, so moving a node between them
    // needs no skew.
    void SetUp() override {
        StateTest::SetUp();
        a = Node::create();
        a->setPosition(Vec2(100, 120));
        a->setScale(2.0f);
        a->setRotation(30);
        scene->addChild(a);
        b = Node::create();
        b->setPosition(Vec2(300, 50));
        b->setScale(0.5f);
        b->setRotation(-45);
        scene->addChild(b);
    }
    // Three corners that are not in one line fix a flat transform completely, so equal corners
    // mean equal position, scale and rotation. The corners come from the first node's size, which
    // is applied to both. The tolerance is wider than kEps because each side goes through a chain
    // of transforms.
    static void expectSameOnScreen(Node* x, Node* y) {
        const Vec2 corners[] = {Vec2(0, 0), Vec2(x->getContentSize().width, 0),
                                Vec2(x->getContentSize().width, x->getContentSize().height)};
        for (const Vec2& c : corners) expectNear(x->convertToWorldSpace(c), y->convertToWorldSpace(c), 2e-3f);
    }
    Node* a = nullptr;
    Node* b = nullptr;
};

TEST_F(PlacementTest, CloneToNodeLandsExactlyOverTheOriginal) {
    TestHZNode* node = addNode(Vec2(20, 10), engine::Size(40, 20), a);
    node->setLocalZOrder(6);
    node->setScale(1.5f);
    node->setRotation(15);
    node->setUserTag(4.0f);
    node->setName("item");
    std::vector<std::string> events;
    node->setOnClick([&events](Node*, HZTouchEvent*) { events.push_back("click"); });

    // The clone keeps z-order 6 through the constant, while an explicit number, as the 3 further
    // down, is used as given. To look the same under the other parent it needs a scale of 1.5 * 2
    // / 0.5 = 6 and a rotation of 15 + 30 + 45 = 90.
    Node* copy = node->cloneToNode(b, HZBase::kCloneOwnZOrder, true, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getParent(), b);
    EXPECT_EQ(copy->getLocalZOrder(), 6);
    EXPECT_EQ(copy->getName(), "item");
    expectSameOnScreen(node, copy);
    HZBase* base = HZBase::convertToHZBase(copy);
    ASSERT_NE(base, nullptr);
    EXPECT_FLOAT_EQ(base->getUserTag(), 4.0f);
    EXPECT_TRUE(base->isClickAble());
    // Both nodes lie under the same point. Hidden nodes take no touches by default, so the single
    // click comes from the clone and proves that the callback was copied.
    node->setVisible(false);
    const Vec2 centre = node->convertToWorldSpace(Vec2(20, 10));
    down(1, centre);
    up(1, centre);
    EXPECT_EQ(events, (std::vector<std::string>{"click"}));

    // Without behaviour the clone has neither the callback nor the clickable flag. The null parent
    // below yields no clone.
    Node* bare = node->cloneToNode(b, 3, false, false);
    EXPECT_EQ(bare->getLocalZOrder(), 3);
    HZBase* bareBase = HZBase::convertToHZBase(bare);
    EXPECT_FALSE(bareBase->isClickAble());
    EXPECT_FALSE(static_cast<bool>(bareBase->getOnClick()));
    EXPECT_EQ(node->cloneToNode(nullptr, 0, true, false), nullptr);
}

TEST_F(PlacementTest, CopyPropertiesKeepsLooksAndBehaviour) {
    TestHZNode* node = TestHZNode::create(engine::Size(40, 20));
    // Set before the node enters the scene, since a node in scene-graph order would not take it.
    node->setTouchPriority(-3);
    a->addChild(node);
    int selectedCalls = 0;
    node->setSelectedSpriteSuffix("_s", "2", true);
    node->setOnSelected([&selectedCalls](Node*, bool) { ++selectedCalls; });
    node->setIsSelected(true);
    node->setCustomizeTouchRect(engine::Rect(1, 2, 3, 4), true);
    node->setZoomAble(true);
    node->setZoomMaxScale(5);
    node->setEnabled(false, false);
    node->setRelativeMove(false);
    node->setEffectOpacity(10);
    node->setAnchorPoint(Vec2(0.25f, 0.75f));
    node->setRotationSkewX(12);
    // Selecting the original has already called the callback, so the counter is cleared to see
    // only the calls made by cloning.
    selectedCalls = 0;

    TestHZNode* copy = static_cast<TestHZNode*>(node->clone(true, false));
    EXPECT_EQ(selectedCalls, 0);  // the selected callback is copied after the selection
    EXPECT_TRUE(copy->isSelected());
    EXPECT_EQ(copy->getSelectedSpriteSuffix(), "_s");
    EXPECT_EQ(copy->getSelectedSpriteExtra(), "2");
    // The flag is not carried over as it was: the original was set to true, and the clone reports
    // false.
    EXPECT_FALSE(copy->getSelectedSpriteAsync());
    // One entry means the clone asked for its selected look once, built from "+", "_s" and "2".
    // The log is not copied, so this request came from setting the selection on the clone.
    EXPECT_EQ(copy->looks, (std::vector<std::string>{"+_s2"}));
    EXPECT_TRUE(copy->isCustomizeTouchRectSet());
    EXPECT_EQ(copy->getCustomizeTouchRect(), engine::Rect(1, 2, 3, 4));
    EXPECT_TRUE(copy->isZoomAble());
    EXPECT_FLOAT_EQ(copy->getZoomMaxScale(), 5);
    EXPECT_EQ(copy->getTouchPriority(), -3);
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_FALSE(copy->isRelativeMove());
    EXPECT_EQ(copy->getEffectOpacity(), 10);
    EXPECT_EQ(copy->getAnchorPoint(), Vec2(0.25f, 0.75f));
    EXPECT_FLOAT_EQ(copy->getRotationSkewX(), 12);
    // The copied callback refers to the same counter, so a single call here shows that the clone
    // received it.
    copy->setIsSelected(false);
    EXPECT_EQ(selectedCalls, 1);

    // Zoom, priority and effect opacity fall back to their defaults without behaviour, while the
    // selection and the disabled state still come across.
    TestHZNode* plain = static_cast<TestHZNode*>(node->clone(false, false));
    EXPECT_FALSE(plain->isZoomAble());
    EXPECT_EQ(plain->getTouchPriority(), 0);
    EXPECT_EQ(plain->getEffectOpacity(), 200);
    EXPECT_TRUE(plain->isSelected());  // looks are always copied
    EXPECT_FALSE(plain->isEnabled());
}

TEST_F(PlacementTest, CloneSubNodesCopiesTheKindsAskedFor) {
    engine::Texture2D* texture = solidTexture("clone.png", 32, 16);
    TestHZNode* node = addNode(Vec2(50, 50), engine::Size(40, 40), a);
    // The frame covers only part of the texture, so the clone has to copy the rectangle as well as
    // the texture.
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(
        engine::SpriteFrame::createWithTexture(texture, engine::Rect(8, 0, 16, 16)));
    sprite->setBlendFunc(engine::BlendFunc::additive());
    sprite->setPosition(Vec2(3, 4));
    sprite->setScale(2.0f, 3.0f);
    sprite->setAnchorPoint(Vec2(0, 1));
    // The last two arguments are the z-order and the tag. The tags 11 to 16 are how each clone is
    // found again below.
    node->addChild(sprite, 2, 11);
    engine::LayerColor* colour = engine::LayerColor::create(engine::Color4B(10, 20, 30, 40), 7, 8);
    colour->setVisible(false);
    node->addChild(colour, 3, 12);
    engine::LayerGradient* gradient =
        engine::LayerGradient::create(engine::Color4B(1, 2, 3, 4), engine::Color4B(5, 6, 7, 8), Vec2(1, 0));
    gradient->setContentSize(engine::Size(9, 10));
    node->addChild(gradient, 4, 13);
    engine::Scale9Sprite* nine = engine::Scale9Sprite::createWithSpriteFrame(
        engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, 32, 16)), engine::Rect(4, 4, 8, 8));
    nine->setScale9Enabled(false);
    nine->setContentSize(engine::Size(50, 60));
    nine->setRotationSkewY(20);
    node->addChild(nine, 5, 14);
    node->addChild(Node::create(), 6, 15);  // a kind that is not cloned
    TestHZNode* inner = addNode(Vec2(1, 1), engine::Size(5, 5), node);
    inner->setTag(16);
    inner->setLocalZOrder(-1);

    // Without plain children only the interactive child is cloned, so tag 16 is the single result.
    // The count is asserted before the list is indexed.
    Node* without = node->clone(true, false);
    ASSERT_EQ(without->getChildrenCount(), 1u);
    EXPECT_EQ(without->getChildren()[0]->getTag(), 16);

    Node* copy = node->clone(true, true);
    // Five of the six children are cloned; the bare Node with tag 15 is left out.
    ASSERT_EQ(copy->getChildrenCount(), 5u);
    auto* s = dynamic_cast<engine::Sprite*>(copy->getChildByTag(11));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getTexture(), texture);
    EXPECT_EQ(s->getTextureRect(), engine::Rect(8, 0, 16, 16));
    EXPECT_EQ(s->getBlendFunc(), engine::BlendFunc::additive());
    EXPECT_EQ(s->getPosition(), Vec2(3, 4));
    EXPECT_FLOAT_EQ(s->getScaleY(), 3.0f);
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0, 1));
    EXPECT_EQ(s->getLocalZOrder(), 2);
    auto* c = dynamic_cast<engine::LayerColor*>(copy->getChildByTag(12));
    ASSERT_NE(c, nullptr);
    // Makes sure a plain colour layer does not come back as a gradient.
    EXPECT_EQ(dynamic_cast<engine::LayerGradient*>(c), nullptr);
    EXPECT_EQ(c->getColor(), engine::Color3B(10, 20, 30));
    // The fourth component of the colour, 40, ends up as the layer's opacity, and the first three
    // as its colour.
    EXPECT_EQ(c->getOpacity(), 40);
    EXPECT_EQ(c->getContentSize(), engine::Size(7, 8));
    EXPECT_FALSE(c->isVisible());
    auto* g = dynamic_cast<engine::LayerGradient*>(copy->getChildByTag(13));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getStartColor(), engine::Color3B(1, 2, 3));
    // The alpha of the second colour, kept apart from the start colour that is checked above.
    EXPECT_EQ(g->getEndOpacity(), 8);
    EXPECT_EQ(g->getVector(), Vec2(1, 0));
    EXPECT_EQ(g->getContentSize(), engine::Size(9, 10));
    auto* n9 = dynamic_cast<engine::Scale9Sprite*>(copy->getChildByTag(14));
    ASSERT_NE(n9, nullptr);
    EXPECT_EQ(n9->getTexture(), texture);
    EXPECT_EQ(n9->getCapInsets(), engine::Rect(4, 4, 8, 8));
    EXPECT_FALSE(n9->isScale9Enabled());
    EXPECT_EQ(n9->getContentSize(), engine::Size(50, 60));
    EXPECT_FLOAT_EQ(n9->getRotationSkewY(), 20);
    EXPECT_EQ(copy->getChildByTag(15), nullptr);
    Node* innerCopy = copy->getChildByTag(16);
    ASSERT_NE(innerCopy, nullptr);
    EXPECT_EQ(innerCopy->getLocalZOrder(), -1);
}

TEST_F(PlacementTest, FollowingUnderAMovingScalingParent) {
    TestHZNode* leader = addNode(Vec2(10, 0), engine::Size(10, 10), a);
    Node* followerParent = Node::create();
    followerParent->setPosition(Vec2(40, 40));
    followerParent->setScale(0.5f);
    scene->addChild(followerParent);
    TestHZNode* follower = addNode(Vec2(), engine::Size(10, 10), followerParent);
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    EXPECT_FALSE(scheduler->isUpdateScheduled(follower->taskTarget()));

    follower->followNode(leader, Vec2(6, 0), true, true);
    EXPECT_TRUE(scheduler->isUpdateScheduled(follower->taskTarget()));
    EXPECT_EQ(follower->getFollowingNode(), static_cast<Node*>(leader));
    // The leader's own position does not change; only its parent moves and grows. The follower
    // therefore has to go through world space on each frame instead of watching the leader.
    a->runAction(
        engine::Spawn::create(engine::MoveBy::create(0.5f, Vec2(80, 30)), engine::ScaleTo::create(0.5f, 3.0f)));
    // Forty frames outlast the 0.5 animation, since the scale check after the loop needs the
    // parent at its full 3.0. Comparing after each step also requires the follower to update in
    // the same frame, after the parent's action.
    for (int i = 0; i < 40; ++i) {
        harness().step();
        // The offset is added in the follower's parent space, after the conversion. With that
        // parent at scale 0.5, the 6 units appear as 3 on screen.
        const Vec2 expected =
            followerParent->convertToNodeSpace(a->convertToWorldSpace(leader->getPosition())) + Vec2(6, 0);
        expectNear(follower->getPosition(), expected, 2e-3f);
    }
    // The leader appears at scale 3, and the follower's parent halves its children, so the
    // follower needs 6. That parent is not rotated, so the rotation is the 30 degrees of the
    // leader's parent.
    EXPECT_NEAR(follower->getScaleX(), 3.0f / 0.5f, 1e-4);
    EXPECT_NEAR(follower->getRotation(), 30.0f, 1e-4);

    // Following nothing ends the per-frame update, so the move of the leader's parent afterwards
    // must leave the follower in place.
    follower->followNode(nullptr);
    EXPECT_FALSE(scheduler->isUpdateScheduled(follower->taskTarget()));
    const Vec2 stopped = follower->getPosition();
    a->setPosition(Vec2(0, 0));
    harness().step();
    EXPECT_EQ(follower->getPosition(), stopped);
}

TEST_F(PlacementTest, FollowingKeepsTheLeaderAliveAndIgnoresItWhileItIsOffStage) {
    TestHZNode* follower = addNode(Vec2(5, 5));
    Node* leader = TestHZNode::create();
    leader->setPosition(Vec2(70, 80));
    scene->addChild(leader);
    follower->followNode(leader);
    leader->removeFromParent();  // only the follower holds it now
    harness().step();
    // The leader still has a position of (70, 80), but outside a running scene it is not followed.
    EXPECT_EQ(follower->getPosition(), Vec2(5, 5));
    scene->addChild(leader);
    harness().step();
    // Following picks up again without another call. Both nodes are children of the scene and no
    // offset was given, so the positions are equal.
    EXPECT_EQ(follower->getPosition(), Vec2(70, 80));
    follower->removeFromParent();  // destroyed while following: its update goes with it
    // Runs one more frame after the follower is destroyed, so an update still scheduled for it
    // would be called here.
    harness().step();
}

TEST_F(PlacementTest, GeometryHelpers) {
    TestHZNode* node = addNode(Vec2(20, 10), engine::Size(10, 10), a);
    TestHZNode* other = addNode(Vec2(-4, 8), engine::Size(10, 10), b);
    node->setScale(3.0f);
    node->setRotation(10);
    expectNear(node->getPositionWorld(), a->convertToWorldSpace(Vec2(20, 10)));
    expectNear(node->getPositionInNode(b), b->convertToNodeSpace(node->getPositionWorld()));
    expectNear(node->getPositionFromNode(other), a->convertToNodeSpace(b->convertToWorldSpace(Vec2(-4, 8))));
    // On screen the node has scale 3 * 2 = 6; divided by the 0.5 of the target parent this gives
    // 12.
    expectNear(node->getScaleInNode(b), Vec2(6.0f / 0.5f, 6.0f / 0.5f));
    // Works the other way round: the other node appears at 0.5, and inside this node's parent,
    // which has scale 2, that is 0.25. The node's own scale of 3 plays no part.
    expectNear(node->getScaleFromNode(other), Vec2(0.5f / 2.0f, 0.5f / 2.0f));
    // The node appears at 10 + 30 = 40 degrees, and taking away the parent's -45 gives 85. The
    // next check turns the other node's -45 into this node's parent space, giving -75.
    EXPECT_NEAR(node->getRotationInNode(b), 40.0f + 45.0f, kEps);
    EXPECT_NEAR(node->getRotationFromNode(other), -45.0f - 30.0f, kEps);
    node->setPositionFromNode(other);
    expectNear(node->getPositionWorld(), other->getPositionWorld());
    node->setPositionWorld(Vec2(5, 6));
    expectNear(node->getPositionWorld(), Vec2(5, 6));

    // Without a parent there is no space to convert to, so the node's own position counts as its
    // world position and setting a world position has no effect.
    TestHZNode* orphan = TestHZNode::create();
    orphan->setPosition(Vec2(1, 2));
    EXPECT_EQ(orphan->getPositionWorld(), Vec2(1, 2));
    orphan->setPositionWorld(Vec2(9, 9));  // no parent: nothing
    EXPECT_EQ(orphan->getPosition(), Vec2(1, 2));
}

}  // namespace
