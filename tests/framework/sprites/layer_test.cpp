// HZLayer: the touch area of its interactive children, texture loading passed down, cloning.
#include <string>

#include "engine/base/Clock.h"
#include "engine/scene/nodes/LayerColor.h"
#include "framework/node/HZLayer.h"
#include "framework/node/HZSprite.h"
#include "tests/framework/sprites/SpriteTestSupport.h"

using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

// Checks how a layer derives its touch area from its interactive children, passes texture loads
// down to them and clones itself. The area is the box around those children, nested layers
// included, and falls back to the layer's own rectangle when there are none. The helpers build a
// layer with a click counter and tap it at a design point, so rectangles are tested both as
// numbers and as real hits. Loading tests compare the file behind each sprite's texture before and
// after a call on the outermost layer.
class LayerTest : public spritetest::SceneTest {
protected:
    // A click-able layer counting its clicks in `clicks`.
    HZLayer* clickLayer() {
        HZLayer* layer = HZLayer::create();
        layer->setOnClick([this](Node*, HZTouchEvent*) { ++clicks; });
        scene->addChild(layer);
        return layer;
    }
    HZSprite* addPicture(Node* parent, const Vec2& position) {
        HZSprite* sprite = HZSprite::create("pic.png", true);  // 40 × 30, centred
        sprite->setPosition(position);
        parent->addChild(sprite);
        return sprite;
    }
    // Returns the clicks caused by this tap alone, so the cases do not depend on each other or on
    // their order.
    int clickAt(const Vec2& p) {
        const int before = clicks;
        engine::Clock::advance(1.0);  // never a double click
        tap(p);
        return clicks - before;
    }
    int clicks = 0;
};

TEST_F(LayerTest, TheHitAreaIsTheUnionOfTheInteractiveChildren) {
    HZLayer* layer = clickLayer();
    addPicture(layer, Vec2(100, 100));  // 80..120 × 85..115
    addPicture(layer, Vec2(300, 250));  // 280..320 × 235..265
    // A plain child does not count.
    layer->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 255, 255), 10, 10));
    // The two pictures span 80..320 by 85..265, which makes an origin of (80, 85) and a size of
    // 240 × 180. Had the plain child counted, the box would start at (0, 0).
    const Rect area = layer->getContentRectInWorld();
    EXPECT_EQ(area, Rect(80, 85, 240, 180));
    // The layer sits unscaled at the origin, so its node space and the world agree here.
    EXPECT_EQ(layer->getContentRectInNode(), Rect(80, 85, 240, 180));
    EXPECT_EQ(layer->getContentScaleSize(), Size(240, 180));

    struct Case {
        Vec2 point;
        int clicks;
    };
    // Points near an edge lie one point to either side of it: 79 and 81 around the left edge at
    // 80, 264 and 266 around the top at 265.
    const Case cases[] = {
        {Vec2(100, 100), 1},  // on a child
        {Vec2(200, 175), 1},  // between the children, inside their box
        {Vec2(81, 264), 1},   // a far corner of the box
        {Vec2(79, 100), 0},   // left of it
        {Vec2(200, 266), 0},  // above it
        {Vec2(50, 380), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clickAt(c.point), c.clicks) << c.point.x << ", " << c.point.y;
    }
}

TEST_F(LayerTest, WithoutInteractiveChildrenTheLayerIsHitOnItsOwnRectangle) {
    HZLayer* layer = clickLayer();
    layer->setContentSize(Size(100, 60));
    layer->setPosition(Vec2(150, 150));  // lower-left corner (the anchor is ignored)
    EXPECT_EQ(layer->getContentRectInWorld(), Rect(150, 150, 100, 60));
    EXPECT_EQ(layer->getSelfRectInWorld(), Rect(150, 150, 100, 60));
    EXPECT_EQ(layer->getSelfRectInNode(), Rect(0, 0, 100, 60));
    // The rectangle covers 150..250 by 150..210, so the next two taps miss it by 10 points on the
    // left and 5 above.
    EXPECT_EQ(clickAt(Vec2(200, 180)), 1);
    EXPECT_EQ(clickAt(Vec2(140, 180)), 0);
    EXPECT_EQ(clickAt(Vec2(200, 215)), 0);

    // In node space the box is the layer's own; scaled, the world box grows with it.
    layer->setScale(2.0f);
    EXPECT_EQ(layer->getContentRectInNode(), Rect(0, 0, 100, 60));
    // Scaling works about the centre (200, 180) even though the anchor is ignored for the
    // position. Doubled, the box reaches 100 left and 60 down from there, to (100, 120).
    EXPECT_EQ(layer->getContentRectInWorld(), Rect(100, 120, 200, 120));
}

// Presets the running bounds: the box always reaches the origin.
class FromOriginLayer : public HZLayer {
public:
    // The inherited function would build a plain HZLayer without the override. The autorelease
    // pool takes over the reference from new, so the layer must be added to a parent to live on.
    static FromOriginLayer* create() {
        auto* layer = new FromOriginLayer();
        layer->init();
        layer->autorelease();
        return layer;
    }
    // Called before the children are merged in. The smallest edges start at 0, so min(0, 80) stays
    // 0, while the untouched largest edges still come from the picture: 120 and 115.
    void initContentRectInWorldEdge(float& minX, float& minY, float&, float&) override {
        minX = 0.0f;
        minY = 0.0f;
    }
};

TEST_F(LayerTest, SubclassesPresetTheEdges) {
    FromOriginLayer* layer = FromOriginLayer::create();
    scene->addChild(layer);
    addPicture(layer, Vec2(100, 100));
    EXPECT_EQ(layer->getContentRectInWorld(), Rect(0, 0, 120, 115));
}

TEST_F(LayerTest, NestedLayersAndTransformedChildrenCount) {
    HZLayer* outer = clickLayer();
    HZLayer* inner = HZLayer::create();
    inner->setPosition(Vec2(50, 0));
    // Moved by 50, the centre (200, 200) lands on (250, 200). The picture there shrinks from 40 ×
    // 30 to 20 × 15 and covers 240..260 by 192.5..207.5.
    inner->setScale(0.5f);  // about the centre of its 400 × 400 content
    outer->addChild(inner);
    addPicture(inner, Vec2(200, 200));  // the centre: stays at (250, 200), half size
    EXPECT_EQ(inner->getContentRectInWorld(), Rect(240, 192.5f, 20, 15));
    // The outer layer takes the inner one's touch box, not its 400 × 400 content, which would make
    // nearly any tap a hit.
    EXPECT_EQ(outer->getContentRectInWorld(), Rect(240, 192.5f, 20, 15));
    EXPECT_EQ(clickAt(Vec2(250, 200)), 1);
    EXPECT_EQ(clickAt(Vec2(235, 200)), 0);
}

TEST_F(LayerTest, LoadingAndLooksArePassedToTheInteractiveChildren) {
    HZLayer* layer = HZLayer::create();
    scene->addChild(layer);
    HZSprite* first = addPicture(layer, Vec2(100, 100));
    // Created without its texture, so the load further down is its first one and not a return from
    // the placeholder.
    HZSprite* second = HZSprite::spriteWithoutLoad("a.png");
    layer->addChild(second);
    HZLayer* nested = HZLayer::create();
    layer->addChild(nested);
    // Two levels below the layer being called, which shows that calls travel on through nested
    // layers.
    HZSprite* deep = addPicture(nested, Vec2(10, 10));

    layer->unloadSpriteTexture();
    EXPECT_FALSE(layer->isVisible());
    EXPECT_FALSE(nested->isVisible());
    EXPECT_FALSE(first->isSpriteLoaded());
    EXPECT_FALSE(deep->isSpriteLoaded());
    EXPECT_EQ(shown(first->getTexture()), "base/none.png");

    layer->loadSpriteTexture(false);
    EXPECT_TRUE(layer->isVisible());
    EXPECT_TRUE(nested->isVisible());
    EXPECT_EQ(shown(first->getTexture()), "pic.png");
    EXPECT_EQ(shown(second->getTexture()), "a.png");
    EXPECT_EQ(shown(deep->getTexture()), "pic.png");

    // Only the pic.png sprites are checked, since the fixture has a pic_s.png but no such variant
    // of a.png.
    layer->loadSpriteTextureAddSuffix("_s", "", false);
    EXPECT_EQ(shown(first->getTexture()), "pic_s.png");
    EXPECT_EQ(shown(deep->getTexture()), "pic_s.png");
    layer->loadSpriteTextureRemoveSuffix("_s", false);
    EXPECT_EQ(shown(first->getTexture()), "pic.png");
    EXPECT_EQ(shown(deep->getTexture()), "pic.png");
}

TEST_F(LayerTest, CloneKeepsSizeAnchorRuleAndChildren) {
    HZLayer* layer = HZLayer::create();
    layer->setContentSize(Size(120, 80));
    // A layer ignores its anchor by default, so a clone that forgot to copy this rule would show
    // up.
    layer->setIgnoreAnchorPointForPosition(false);
    layer->setPosition(Vec2(12, 34));
    layer->setName("box");
    // Tags are how the copies are found again. Ordinary and protected children are kept apart, so
    // one of each proves that both sets are cloned.
    addPicture(layer, Vec2(5, 5))->setTag(8);
    layer->getProtectedNode()->addChild(HZSprite::create("a.png", true), 0, 9);
    auto* copy = dynamic_cast<HZLayer*>(layer->clone(false, false));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getContentSize(), Size(120, 80));
    EXPECT_FALSE(copy->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(copy->getPosition(), Vec2(12, 34));
    EXPECT_EQ(copy->getName(), "box");
    EXPECT_NE(dynamic_cast<HZSprite*>(copy->getChildByTag(8)), nullptr);
    EXPECT_NE(copy->getProtectedNode()->getChildByTag(9), nullptr);
    EXPECT_EQ(copy->getHZInstanceType(), HZBase::kHZInstanceLayer);
}

}  // namespace
