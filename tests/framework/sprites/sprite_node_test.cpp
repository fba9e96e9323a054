// HZSprite geometry, the protected node (drawing order, colour, lifecycle) and cloning.
#include <cmath>
#include <string>

#include "engine/scene/nodes/LayerColor.h"
#include "engine/scene/nodes/Sprite.h"
#include "framework/node/HZSprite.h"
#include "tests/framework/sprites/SpriteTestSupport.h"

using engine::Color3B;
using engine::Color4B;
using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

// Checks HZSprite as a node: its rectangles in node and world space, its protected node and its
// clones. The protected node is a holder made on first request; it has the sprite as parent but is
// kept out of the sprite's child list, so drawing order, enter and exit, colour and ownership are
// each tested for it. The drawing test reads pixels after a harness step, while the others query
// the nodes directly. Cloning is checked last, with ordinary, protected and plain engine children
// on one sprite.
class SpriteNodeTest : public spritetest::SceneTest {};

// Compares with a tolerance because the rectangles come out of float transforms. EXPECT is used so
// that one wrong field does not hide the others.
void expectRectNear(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-3f);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-3f);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3f);
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3f);
}

TEST_F(SpriteNodeTest, ContentRectanglesInNodeAndWorldSpace) {
    Node* parent = Node::create();
    parent->setPosition(Vec2(100, 50));
    parent->setScale(2.0f);
    scene->addChild(parent);
    HZSprite* sprite = HZSprite::create("pic.png", true);  // 40 × 30
    ASSERT_NE(sprite, nullptr);
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setPosition(Vec2(10, 20));
    // Unequal factors make swapped axes visible, as do the different width and height of the
    // picture.
    sprite->setScale(1.5f, 0.5f);
    parent->addChild(sprite);

    // In its own space the sprite keeps the picture's size: neither its position nor its scale
    // enters.
    expectRectNear(sprite->getContentRectInNode(), Rect(0, 0, 40, 30));
    // Parent at (100, 50) × 2, sprite at (10, 20) scaled (1.5, 0.5).
    expectRectNear(sprite->getContentRectInWorld(), Rect(120, 90, 120, 30));
    // Takes in the sprite's own scale alone: 40 × 1.5 = 60 and 30 × 0.5 = 15. In the world the
    // parent doubles that to 120 × 30, with the origin at 100 + 2 × 10 = 120 and 50 + 2 × 20 = 90.
    EXPECT_EQ(sprite->getContentScaleSize(), Size(60, 15));

    sprite->setRotation(90.0f);  // clockwise: the box turns below the anchor
    const Rect turned = sprite->getContentRectInWorld();
    // The result is an upright box around the turned sprite, so the quarter turn swaps the world
    // size from 120 × 30 to 30 × 120.
    EXPECT_NEAR(turned.size.width, 30.0f, 1e-3f);
    EXPECT_NEAR(turned.size.height, 120.0f, 1e-3f);
}

// A plain sprite of a picture, placed at `position`.
engine::Sprite* plain(const std::string& file, const Vec2& position) {
    engine::Sprite* sprite = engine::Sprite::create(file);
    // A picture that cannot be loaded gives null, which is passed on for the caller to assert.
    if (sprite) sprite->setPosition(position);
    return sprite;
}

TEST_F(SpriteNodeTest, TheProtectedNodeDrawsBetweenTheSpriteAndItsChildren) {
    // Four overlapping pictures, one per layer of the order: a child below z 0 (blue), the
    // sprite (red), the protected node's child (green), a child at z 1 (yellow).
    HZSprite* sprite = HZSprite::create("pic.png", true);  // 40 × 30 red
    ASSERT_NE(sprite, nullptr);
    sprite->setAnchorPoint(Vec2(0, 0));
    // With the anchor at (0, 0), a child's world place is its own plus 100. The pictures then span
    // x 80..120 (blue), 100..140 (red), 110..150 (green) and 120..170 (yellow).
    sprite->setPosition(Vec2(100, 100));
    scene->addChild(sprite);
    engine::Sprite* below = plain("pic_d.png", Vec2(0, 15));    // x -20..20: under the sprite's left half
    engine::Sprite* inside = plain("pic_s.png", Vec2(30, 15));  // x 10..50
    engine::Sprite* above = plain("other.png", Vec2(45, 15));   // x 20..70
    ASSERT_TRUE(below && inside && above);
    sprite->addChild(below, -1);
    // Added to the holder and not to the sprite, which is what puts it above the sprite's picture
    // but below the child at z 1.
    sprite->getProtectedNode()->addChild(inside);
    sprite->addChild(above, 1);
    harness().step();

    // The four reads go right in steps of 10, and each one enters one more picture: at x 95 there
    // is one, at 125 the upper three overlap.
    EXPECT_EQ(harness().readPixelAt(Vec2(95, 115)), spritetest::kBlue);     // only the z -1 child
    EXPECT_EQ(harness().readPixelAt(Vec2(105, 115)), spritetest::kRed);     // the sprite over it
    EXPECT_EQ(harness().readPixelAt(Vec2(115, 115)), spritetest::kGreen);   // protected over the sprite
    EXPECT_EQ(harness().readPixelAt(Vec2(125, 115)), spritetest::kYellow);  // z 1 over everything
    // Counts `below` and `above`; the protected node and its child do not appear among the
    // children.
    EXPECT_EQ(sprite->getChildrenCount(), 2u);
}

TEST_F(SpriteNodeTest, TheProtectedNodeFollowsTheLifecycleAndTheColours) {
    HZSprite* sprite = HZSprite::create("pic.png", true);
    ASSERT_NE(sprite, nullptr);
    // Asking does not create the node; the first getProtectedNode() does, and later calls return
    // that same one.
    EXPECT_FALSE(sprite->hasProtectedNode());
    Node* holder = sprite->getProtectedNode();
    EXPECT_TRUE(sprite->hasProtectedNode());
    EXPECT_EQ(sprite->getProtectedNode(), holder);
    EXPECT_EQ(holder->getParent(), sprite);  // conversions and visibility see through it
    Node* inner = Node::create();
    holder->addChild(inner);
    // The sprite is not in the scene yet, so nothing beneath it runs either.
    EXPECT_FALSE(inner->isRunning());

    scene->addChild(sprite);
    EXPECT_TRUE(holder->isRunning());
    EXPECT_TRUE(inner->isRunning());

    sprite->setOpacity(128);
    sprite->setColor(Color3B(100, 200, 50));
    // The values pass from the sprite through the holder to the inner node, which has no colour or
    // opacity of its own set.
    EXPECT_EQ(inner->getDisplayedOpacity(), 128);
    EXPECT_EQ(inner->getDisplayedColor(), Color3B(100, 200, 50));
    sprite->setCascadeOpacityEnabled(false);
    sprite->setCascadeColorEnabled(false);
    // Turning the cascade off must take effect at once: the inner node goes back to its own full
    // opacity and white although neither was set again.
    EXPECT_EQ(inner->getDisplayedOpacity(), 255);
    EXPECT_EQ(inner->getDisplayedColor(), Color3B::white());

    sprite->setPosition(Vec2(50, 60));
    sprite->setAnchorPoint(Vec2(0, 0));
    inner->setPosition(Vec2(5, 5));
    // The sprite's anchor is now (0, 0), so its origin sits at its position and the inner node
    // lands at 50 + 5 = 55 and 60 + 5 = 65.
    const Vec2 world = inner->convertToWorldSpace(Vec2());
    EXPECT_NEAR(world.x, 55.0f, 1e-4f);
    EXPECT_NEAR(world.y, 65.0f, 1e-4f);

    sprite->removeFromParent();
    EXPECT_FALSE(holder->isRunning());
    EXPECT_FALSE(inner->isRunning());

    // A protected node made while the sprite runs joins at once.
    HZSprite* late = HZSprite::create("pic.png", true);
    // Added before the protected node exists. The sprite's own entry is then over, so creating the
    // node has to start it.
    scene->addChild(late);
    EXPECT_TRUE(late->getProtectedNode()->isRunning());
}

TEST_F(SpriteNodeTest, TheProtectedNodeStaysWithItsOwner) {
    HZSprite* sprite = HZSprite::create("pic.png", true);
    ASSERT_NE(sprite, nullptr);
    scene->addChild(sprite);
    Node* holder = sprite->getProtectedNode();
    Node* other = Node::create();
    scene->addChild(other);

    other->addChild(holder);  // refused: it has its owner as parent
    EXPECT_EQ(holder->getParent(), sprite);
    // The refusal must be complete: a holder listed under `other` while its parent is still the
    // sprite would belong to two nodes.
    EXPECT_TRUE(other->getChildren().empty());

    // In a debug build the call runs in a child process that must die with this message; in a
    // release build it runs right here. The checks below therefore hold for both: the node is
    // still attached and running.
    EXPECT_DEBUG_DEATH(holder->removeFromParent(), "stays with its owner");
    EXPECT_EQ(holder->getParent(), sprite);
    EXPECT_TRUE(holder->isRunning());
    EXPECT_TRUE(sprite->getChildren().empty());

    // Nor can an owner be put inside its own protected node.
    HZSprite* loose = HZSprite::create("pic.png", true);
    Node* looseHolder = loose->getProtectedNode();
    // Accepting this would close a loop, the sprite above its holder and the holder above the
    // sprite, so the call leaves both unchanged.
    looseHolder->addChild(loose);
    EXPECT_EQ(loose->getParent(), nullptr);
    EXPECT_TRUE(looseHolder->getChildren().empty());
}

TEST_F(SpriteNodeTest, CloneCopiesPictureStateAndChildren) {
    HZSprite* sprite = HZSprite::create("pic.png", true);
    ASSERT_NE(sprite, nullptr);
    sprite->setOpacity(90);
    sprite->setColor(Color3B(1, 2, 3));
    sprite->setFlippedY(true);
    sprite->setBlendFunc(engine::BlendFunc::additive());
    sprite->setPosition(Vec2(30, 40));
    sprite->setScale(2.0f, 3.0f);
    sprite->setUserTag(7.0f);
    int clicks = 0;
    // The handler makes the sprite clickable, which is how the loop tells whether behaviour was
    // copied. It captures `clicks` by reference.
    sprite->setOnClick([&clicks](Node*, HZTouchEvent*) { ++clicks; });
    HZSprite* child = HZSprite::create("other.png", true);
    // The tags 44, 55 and 66 mark three kinds of child: an HZSprite, one inside the protected
    // node, and a plain engine sprite. The clone is searched for each by its tag.
    sprite->addChild(child, 3, 44);
    sprite->getProtectedNode()->addChild(HZSprite::create("a.png", true), 0, 55);
    sprite->addChild(plain("pic_s.png", Vec2(1, 2)), 0, 66);

    struct Case {
        bool copyBehaviour;
        bool clonePlainChildren;
    };
    // Both switches on, then both off. HZSprite children and the protected content are expected
    // either way; the switches govern just the click handler and the plain child.
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.copyBehaviour);
        // clone() is asked for an HZSprite and not just some node; the cast gives null if the type
        // got lost.
        auto* copy = dynamic_cast<HZSprite*>(sprite->clone(c.copyBehaviour, c.clonePlainChildren));
        ASSERT_NE(copy, nullptr);
        // The clone shares the texture, so copying a sprite loads no second picture.
        EXPECT_EQ(copy->getTexture(), sprite->getTexture());
        EXPECT_EQ(copy->getSpriteFileName(), "pic.png");
        EXPECT_TRUE(copy->isSpriteLoaded());
        EXPECT_EQ(copy->getOpacity(), 90);
        EXPECT_EQ(copy->getColor(), Color3B(1, 2, 3));
        EXPECT_TRUE(copy->isFlippedY());
        EXPECT_EQ(copy->getBlendFunc(), engine::BlendFunc::additive());
        EXPECT_EQ(copy->getPosition(), Vec2(30, 40));
        EXPECT_EQ(copy->getScaleY(), 3.0f);
        EXPECT_EQ(copy->getUserTag(), 7.0f);
        EXPECT_EQ(copy->isClickAble(), c.copyBehaviour);
        auto* childCopy = dynamic_cast<HZSprite*>(copy->getChildByTag(44));
        ASSERT_NE(childCopy, nullptr);
        EXPECT_EQ(childCopy->getSpriteFileName(), "other.png");
        EXPECT_EQ(childCopy->getLocalZOrder(), 3);
        ASSERT_TRUE(copy->hasProtectedNode());
        EXPECT_NE(copy->getProtectedNode()->getChildByTag(55), nullptr);
        EXPECT_EQ(copy->getChildByTag(66) != nullptr, c.clonePlainChildren);
    }

    // A sprite that is not loaded clones not loaded, on the placeholder.
    HZSprite* lazy = HZSprite::spriteWithoutLoad("a.png");
    auto* lazyCopy = dynamic_cast<HZSprite*>(lazy->clone(true, false));
    ASSERT_NE(lazyCopy, nullptr);
    EXPECT_FALSE(lazyCopy->isSpriteLoaded());
    EXPECT_EQ(lazyCopy->getSpriteFileName(), "a.png");
    // The copied name is enough for the clone to load by itself, without the sprite it came from.
    lazyCopy->loadSpriteTexture(false);
    EXPECT_EQ(shown(lazyCopy->getTexture()), "a.png");
}

}  // namespace
