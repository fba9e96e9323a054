// Blend-equation sprites: the equation covers the node and its subtree, and only them.
#include "engine/renderer/GLStateCache.h"
#include "engine/scene/nodes/LayerColor.h"
#include "framework/shader/HZSpriteBlendEquation.h"
#include "tests/framework/shader/ShaderTestSupport.h"

using engine::BlendFunc;
using engine::Color4B;
using engine::Vec2;
using shadertest::near;

namespace {

constexpr uint32_t kFuncAdd = 0x8006;

class BlendEquationTest : public shadertest::ShaderTest {
protected:
    // An opaque 8 × 8 node of `c` drawn with (ONE, ONE), so the equation alone decides.
    HZSpriteBlendEquation* node(const Color4B& c) {
        HZSpriteBlendEquation* n = HZSpriteBlendEquation::createWithTexture(solid(c));
        n->setBlendFunc(BlendFunc{1, 1});
        return n;
    }
    void background(const Color4B& c) { scene->addChild(engine::LayerColor::create(c), -10); }
};

TEST_F(BlendEquationTest, EachModeAgainstItsEquation) {
    struct Case {
        int mode;
        Color4B behind;
        Color4B source;
        shadertest::Rgba expected;
    };
    // add: d + s; subtract: s − d; reverse subtract: d − s (clamped at 0 and 1).
    const Case cases[] = {
        {HZSpriteBlendEquation::kModeAdd, {60, 60, 60, 255}, {100, 50, 20, 255}, {160 / 255.f, 110 / 255.f, 80 / 255.f}},
        {HZSpriteBlendEquation::kModeSubtract, {60, 60, 60, 255}, {100, 50, 200, 255}, {40 / 255.f, 0, 140 / 255.f}},
        {HZSpriteBlendEquation::kModeReverseSubtract, {255, 255, 255, 255}, {100, 50, 20, 255},
         {155 / 255.f, 205 / 255.f, 235 / 255.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        scene->removeAllChildren();
        background(c.behind);
        HZSpriteBlendEquation* n = node(c.source);
        if (c.mode == HZSpriteBlendEquation::kModeSubtract) n->setBlendGlFuncSubtract();
        if (c.mode == HZSpriteBlendEquation::kModeReverseSubtract) n->setBlendGlFuncReverseSutract();
        EXPECT_EQ(n->getBlendEquationMode(), c.mode);
        n->setPosition(Vec2(32, 32));
        scene->addChild(n);
        harness().step();
        EXPECT_TRUE(near(harness().readPixelAt(Vec2(32, 32)), c.expected));
        EXPECT_EQ(engine::GLStateCache::currentBlendEquation(), kFuncAdd);
    }
}

TEST_F(BlendEquationTest, ReverseSubtractCoversTheChildrenAndStopsAfterTheNode) {
    background(Color4B(255, 255, 255, 255));
    HZSpriteBlendEquation* n = node(Color4B(100, 50, 20, 255));
    n->setBlendGlFuncReverseSutract();
    n->setPosition(Vec2(16, 32));
    scene->addChild(n);
    // A child beside its parent (node space: the parent is 8 × 8).
    engine::Sprite* child = engine::Sprite::createWithTexture(solid(Color4B(20, 100, 50, 255)));
    child->setBlendFunc(BlendFunc{1, 1});
    child->setPosition(Vec2(4 + 16, 4));
    n->addChild(child);
    // A sibling after the node, plain (ONE, ONE_MINUS_SRC_ALPHA): shows its own colour under
    // addition, black if reverse subtraction leaked past the node.
    engine::Sprite* after = engine::Sprite::createWithTexture(solid(Color4B(90, 30, 200, 255)));
    after->setPosition(Vec2(48, 32));
    scene->addChild(after);
    harness().step();
    EXPECT_TRUE(near(harness().readPixelAt(Vec2(16, 32)), {155 / 255.f, 205 / 255.f, 235 / 255.f}));
    EXPECT_TRUE(near(harness().readPixelAt(Vec2(32, 32)), {235 / 255.f, 155 / 255.f, 205 / 255.f}));
    EXPECT_TRUE(near(harness().readPixelAt(Vec2(48, 32)), {90 / 255.f, 30 / 255.f, 200 / 255.f}));
}

TEST_F(BlendEquationTest, ModeZeroMakesNoBlendEquationCall) {
    // The same frame with a plain sprite and with a mode-0 node: the blend calls that reach GL
    // and the redundant ones the cache skipped are the same.
    auto countFrame = [&](engine::Sprite* sprite) {
        scene->removeAllChildren();
        sprite->setPosition(Vec2(32, 32));
        scene->addChild(sprite);
        harness().step();
        engine::GLStateCache::resetCounters();
        harness().step();
        return engine::GLStateCache::counters();
    };
    const auto plain = countFrame(HZSprite::createWithTexture(solid(Color4B(10, 20, 30, 255))));
    const auto zero = countFrame(HZSpriteBlendEquation::createWithTexture(solid(Color4B(10, 20, 30, 255))));
    HZSpriteBlendEquation* subtracting = HZSpriteBlendEquation::createWithTexture(solid(Color4B(10, 20, 30, 255)));
    subtracting->setBlendGlFuncSubtract();
    const auto one = countFrame(subtracting);
    EXPECT_EQ(zero.blendChanges, plain.blendChanges);
    EXPECT_EQ(zero.skipped, plain.skipped);
    EXPECT_EQ(one.blendChanges, plain.blendChanges + 2);  // subtract, then add again
}

}  // namespace
