#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/nodes/Sprite.h"
#include "framework/node/HZBase.h"
#include "tests/support/Harness.h"
#include "tests/support/PixelFrameTest.h"

namespace hztest {

// Stand-ins for the framework's node kinds, as small as the mixin allows: they wire the
// enter/exit hooks, report their kind, keep a plain content rectangle and log suffix requests.

class TestHZNode : public engine::Sprite, public HZBase {
public:
    // Autoreleased. A sprite without texture (it draws nothing) of `size`, anchor at the centre.
    static TestHZNode* create(const engine::Size& size = engine::Size(100, 100)) {
        auto* node = new TestHZNode();
        node->init();
        node->setContentSize(size);
        node->autorelease();
        return node;
    }
    // Autoreleased. A sprite showing the whole texture.
    static TestHZNode* createWithTexture(engine::Texture2D* texture) {
        auto* node = new TestHZNode();
        node->initWithTexture(texture);
        node->autorelease();
        return node;
    }

    void onEnter() override {
        doOnEnter();
        engine::Sprite::onEnter();
    }
    void onExit() override {
        doOnExit();
        engine::Sprite::onExit();
    }

    void loadSpriteTexture(bool) override {}
    void unloadSpriteTexture() override {}
    engine::Size getContentScaleSize() override {
        return engine::Size(getContentSize().width * getScaleX(), getContentSize().height * getScaleY());
    }
    engine::Rect getContentRectInNode() override {
        return engine::Rect(0, 0, getContentSize().width, getContentSize().height);
    }
    engine::Rect getContentRectInWorld() override {
        engine::Rect r = getContentRectInNode();
        engine::Vec2 a = convertToWorldSpace(r.origin);
        engine::Vec2 b = convertToWorldSpace(engine::Vec2(r.getMaxX(), r.getMaxY()));
        return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    }
    engine::Node* clone(bool copyBehaviour, bool clonePlainChildren) override {
        TestHZNode* copy = getTexture() ? createWithTexture(getTexture()) : create(getContentSize());
        copy->setContentSize(getContentSize());
        copyProperties(this, copy, copyBehaviour);
        cloneSubNodes(this, copy, copyBehaviour, clonePlainChildren);
        return copy;
    }
    void loadSpriteTextureAddSuffix(const std::string& suffix, const std::string& extra, bool) override {
        looks.push_back("+" + suffix + extra);
    }
    void loadSpriteTextureRemoveSuffix(const std::string& suffix, bool) override { looks.push_back("-" + suffix); }

    std::vector<std::string> looks;
    // The scheduler target and key counter of end-of-touch tasks and following.
    void* taskTarget() { return schedulerTarget(); }
    static int endTouchCounter() { return s_endTouchIdCounter; }

protected:
    int hzInstanceType() const override { return kHZInstanceSprite; }
};

// A layer whose own content rectangle is its content size (no cascading, like engine layers).
class TestHZLayer : public engine::Layer, public HZBase {
public:
    static TestHZLayer* create(const engine::Size& size = engine::Size(200, 200)) {
        auto* layer = new TestHZLayer();
        layer->init();
        layer->setContentSize(size);
        layer->autorelease();
        return layer;
    }
    void onEnter() override {
        doOnEnter();
        engine::Layer::onEnter();
    }
    void onExit() override {
        doOnExit();
        engine::Layer::onExit();
    }
    void loadSpriteTexture(bool) override {}
    void unloadSpriteTexture() override {}
    engine::Size getContentScaleSize() override { return getContentSize(); }
    engine::Rect getContentRectInNode() override {
        return engine::Rect(0, 0, getContentSize().width, getContentSize().height);
    }
    engine::Rect getContentRectInWorld() override { return getContentRectInNode(); }
    engine::Node* clone(bool copyBehaviour, bool clonePlainChildren) override {
        TestHZLayer* copy = create(getContentSize());
        copyProperties(this, copy, copyBehaviour);
        cloneSubNodes(this, copy, copyBehaviour, clonePlainChildren);
        return copy;
    }
    void loadSpriteTextureAddSuffix(const std::string&, const std::string&, bool) override {}
    void loadSpriteTextureRemoveSuffix(const std::string&, bool) override {}

protected:
    int hzInstanceType() const override { return kHZInstanceLayer; }
};

// A 400 × 400 frame showing a 400 × 400 design: one point is one pixel, so injected touches
// arrive exactly where they were aimed.
class TouchTest : public engine::test::PixelFrameTest<400> {
protected:
    void SetUp() override {
        PixelFrameTest::SetUp();
        HZBase::globalMovingTouchId = -1;
        scene = show();
    }

    // A node of `size` centred at `position`, in the scene.
    TestHZNode* addNode(const engine::Vec2& position, const engine::Size& size = engine::Size(100, 100),
                        engine::Node* parent = nullptr) {
        TestHZNode* node = TestHZNode::create(size);
        node->setPosition(position);
        (parent ? parent : scene)->addChild(node);
        return node;
    }

    // Fingers straight to the view (several at once when asked): exact design points.
    void down(intptr_t finger, const engine::Vec2& p) { harness().touchesBegan({finger}, {p}); }
    void move(intptr_t finger, const engine::Vec2& p) { harness().touchesMoved({finger}, {p}); }
    void up(intptr_t finger, const engine::Vec2& p) { harness().touchesEnded({finger}, {p}); }
    void cancel(intptr_t finger, const engine::Vec2& p) { harness().touchesCancelled({finger}, {p}); }

    engine::Scene* scene = nullptr;
};

}  // namespace hztest
