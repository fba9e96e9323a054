// HZLayer clipping, read back from the frame buffer and from screen captures.
#include <string>

#include "engine/renderer/Image.h"
#include "engine/scene/nodes/LayerColor.h"
#include "framework/node/HZLayer.h"
#include "framework/platform/HZUtils.h"
#include "tests/framework/sprites/SpriteTestSupport.h"

using engine::Color4B;
using engine::LayerColor;
using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

const Color4B kBlack(0, 0, 0, 255);
const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);

// A layer covering the design with a red child filling it.
HZLayer* redLayer() {
    HZLayer* layer = HZLayer::create();
    layer->addChild(LayerColor::create(kRed, 400, 400));
    return layer;
}

struct Probe {
    Vec2 point;
    Color4B color;
};

class LayerClipTest : public spritetest::SceneTest {
protected:
    void expectPixels(const std::vector<Probe>& probes) {
        for (const Probe& p : probes) {
            const Color4B c = harness().readPixelAt(p.point);
            EXPECT_EQ(c, p.color) << "at " << p.point.x << ", " << p.point.y << ": " << int(c.r) << " " << int(c.g)
                                  << " " << int(c.b);
        }
    }
};

struct ClipCase {
    const char* what;
    Vec2 layerPosition;
    bool inParentSpace;
    Rect expectedWorld;  // where the red shows
};

TEST_F(LayerClipTest, AClippedLayerDrawsNothingOutsideItsRectangle) {
    const ClipCase cases[] = {
        {"layer space", Vec2(0, 0), false, Rect(100, 100, 100, 50)},
        {"moved layer, its own space", Vec2(50, 20), false, Rect(150, 120, 100, 50)},
        {"moved layer, parent space", Vec2(50, 20), true, Rect(100, 100, 100, 50)},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.what);
        HZLayer* layer = redLayer();
        layer->setPosition(c.layerPosition);
        layer->setClipArea(Rect(100, 100, 100, 50), c.inParentSpace);
        EXPECT_TRUE(layer->isClipAreaEnabled());
        scene->addChild(layer);
        harness().step();
        const Rect& r = c.expectedWorld;
        expectPixels({
            {Vec2(r.getMinX() + 0.5f, r.getMinY() + 0.5f), kRed},
            {Vec2(r.getMaxX() - 0.5f, r.getMaxY() - 0.5f), kRed},
            {r.getCenter(), kRed},
            {Vec2(r.getMinX() - 0.5f, r.getMidY()), kBlack},
            {Vec2(r.getMaxX() + 0.5f, r.getMidY()), kBlack},
            {Vec2(r.getMidX(), r.getMinY() - 0.5f), kBlack},
            {Vec2(r.getMidX(), r.getMaxY() + 0.5f), kBlack},
            {Vec2(10, 10), kBlack},
            {Vec2(390, 390), kBlack},
        });
        EXPECT_EQ(layer->getLastScissorBox(), r);  // one pixel per point here
        layer->removeFromParent();
    }
}

TEST_F(LayerClipTest, ClippingOffDrawsEverything) {
    HZLayer* layer = redLayer();
    layer->setClipArea(Rect(100, 100, 10, 10), false);
    layer->setClipEnabled(false);
    scene->addChild(layer);
    harness().step();
    expectPixels({{Vec2(10, 10), kRed}, {Vec2(390, 390), kRed}});
}

TEST_F(LayerClipTest, NestedClipsIntersectAndTheOuterOneComesBack) {
    HZLayer* outer = HZLayer::create();
    outer->setClipArea(Rect(50, 50, 300, 300), false);
    HZLayer* inner = redLayer();
    inner->setClipArea(Rect(100, 300, 100, 100), false);  // reaches out of the outer clip
    outer->addChild(inner, 0);
    // Drawn after the inner layer has let go of its clip: only the outer one may apply.
    outer->addChild(LayerColor::create(kGreen, 400, 100), 1);
    scene->addChild(outer);
    harness().step();
    expectPixels({
        {Vec2(150, 320), kRed},    // inside both
        {Vec2(150, 360), kBlack},  // inside the inner clip, outside the outer one
        {Vec2(250, 320), kBlack},  // inside the outer clip only: the inner layer draws nothing there
        {Vec2(60, 60), kGreen},    // the green strip inside the outer clip
        {Vec2(25, 60), kBlack},    // and cut off outside it
        {Vec2(360, 60), kBlack},
        {Vec2(200, 25), kBlack},
    });
}

// A 200 × 200 frame showing the 400 × 400 design: half a pixel per point.
class ScaledClipTest : public spritetest::SceneTest {
protected:
    engine::test::HarnessOptions options() const override {
        engine::test::HarnessOptions o;
        o.frameWidth = 200;
        o.frameHeight = 200;
        o.designWidth = 400;
        o.designHeight = 400;
        return o;
    }
    void TearDown() override {
        HZUtils::releaseLastScreenShot();
        spritetest::SceneTest::TearDown();
    }
};

TEST_F(ScaledClipTest, TheBoxIsInWindowPixels) {
    HZLayer* layer = redLayer();
    layer->setClipArea(Rect(100, 100, 100, 50), false);
    scene->addChild(layer);
    harness().step();
    EXPECT_EQ(layer->getLastScissorBox(), Rect(50, 50, 50, 25));
    EXPECT_EQ(harness().readPixel(75, 200 - 62), kRed);
    EXPECT_EQ(harness().readPixel(45, 200 - 62), kBlack);
    EXPECT_EQ(harness().readPixel(75, 200 - 80), kBlack);
}

struct CaptureCase {
    bool frameSize;
    int imageSize;
    Rect red;  // in image pixels, lower-left origin
};

TEST_F(ScaledClipTest, ACaptureClipsWhereTheScreenDid) {
    HZLayer* layer = redLayer();
    layer->setClipArea(Rect(100, 100, 100, 50), false);
    scene->addChild(layer);
    harness().step();  // the on-screen frame that places the box

    const CaptureCase cases[] = {
        {false, 400, Rect(100, 100, 100, 50)},  // design points
        {true, 200, Rect(50, 50, 50, 25)},      // frame pixels
    };
    for (const CaptureCase& c : cases) {
        SCOPED_TRACE(c.frameSize);
        ASSERT_NE(HZUtils::captureScreen(scene, c.frameSize), nullptr);
        EXPECT_FALSE(HZUtils::s_isCaptureScreen);
        engine::Image* image = HZUtils::getLastScreenShotImage();
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->getWidth(), c.imageSize);
        auto at = [&](float x, float y) {  // lower-left origin → image rows from the top
            return image->getPixel(static_cast<int>(x), c.imageSize - 1 - static_cast<int>(y));
        };
        const Rect& r = c.red;
        EXPECT_EQ(at(r.getMidX(), r.getMidY()).a, 255);
        EXPECT_EQ(at(r.getMidX(), r.getMidY()).r, 255);
        EXPECT_EQ(at(r.getMinX() + 1, r.getMinY() + 1).r, 255);
        EXPECT_EQ(at(r.getMaxX() - 1, r.getMaxY() - 1).r, 255);
        // Outside the box nothing was drawn into the capture.
        EXPECT_EQ(at(r.getMinX() - 2, r.getMidY()).a, 0);
        EXPECT_EQ(at(r.getMaxX() + 2, r.getMidY()).a, 0);
        EXPECT_EQ(at(r.getMidX(), r.getMaxY() + 2).a, 0);
        EXPECT_EQ(at(2, 2).a, 0);
        // The box of the screen is unchanged by the capture.
        EXPECT_EQ(layer->getLastScissorBox(), Rect(50, 50, 50, 25));
    }
    // The screen still clips as before.
    harness().step();
    EXPECT_EQ(harness().readPixel(75, 200 - 62), kRed);
    EXPECT_EQ(harness().readPixel(20, 20), kBlack);
}

}  // namespace
