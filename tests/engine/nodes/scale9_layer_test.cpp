/*
 * Tests the nine-slice sprite and the plain and gradient colour layers by reading screen pixels.
 * Each test adds nodes to a scene, steps the harness and checks points chosen just inside or
 * outside an expected border. Sizes, states and colours are then changed on the same node, and
 * another step is needed before the new look can be read.
 */
#include "engine/scene/nodes/Scale9Sprite.h"

#include "engine/scene/nodes/LayerColor.h"
#include "engine/scene/nodes/SpriteFrame.h"
#include "tests/engine/nodes/NodeTestSupport.h"

namespace engine {
namespace {

using test::near;
using test::nearRgb;
using test::NodeTest;

// 30 x 30: 10-pixel corners red (top-left), green (top-right), blue (bottom-left), yellow
// (bottom-right); edges gray, centre white.
RefPtr<Image> panelImage() {
    // Each pixel is sorted into a column and a row of thirds. The centre has to be tested before
    // the edges, because the edge condition is also true for it. Row 0 is the top of the picture.
    return test::makeImage(30, 30, [](int x, int y) {
        const int cx = x < 10 ? 0 : (x < 20 ? 1 : 2);
        const int cy = y < 10 ? 0 : (y < 20 ? 1 : 2);
        if (cx == 1 && cy == 1) return Color4B(255, 255, 255, 255);
        if (cx == 1 || cy == 1) return Color4B(128, 128, 128, 255);
        if (cy == 0) return cx == 0 ? Color4B(255, 0, 0, 255) : Color4B(0, 255, 0, 255);
        return cx == 0 ? Color4B(0, 0, 255, 255) : Color4B(255, 255, 0, 255);
    });
}

TEST_F(NodeTest, NineSliceKeepsCornersAndStretchesTheRest) {
    Scene* scene = show();
    Texture2D* texture = test::cachedTexture(panelImage(), "panel");
    // The second rectangle is the part that stretches: 10 pixels in from each side and 10 x 10 in
    // size, which leaves four 10 x 10 corners.
    Scale9Sprite* panel = Scale9Sprite::createWithSpriteFrame(
        SpriteFrame::createWithTexture(texture, Rect(0, 0, 30, 30)), Rect(10, 10, 10, 10));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getContentSize(), Size(30, 30));
    EXPECT_EQ(panel->getOriginalSize(), Size(30, 30));
    panel->setContentSize(Size(200, 100));
    panel->setAnchorPoint(Vec2(0, 0));
    // With the anchor at the lower left the panel covers x 20 to 220 and y 40 to 140, so (20, 139)
    // is its outermost top-left pixel and (29, 130) the innermost one of that corner.
    panel->setPosition(20, 40);
    scene->addChild(panel);
    harness().step();
    EXPECT_EQ(panel->getQuads().size(), 9u);
    // Corners: exactly 10 x 10 each, unstretched.
    EXPECT_EQ(at(20, 139), Color4B(255, 0, 0, 255));
    EXPECT_EQ(at(29, 130), Color4B(255, 0, 0, 255));
    EXPECT_EQ(at(25, 120), Color4B(128, 128, 128, 255));  // left edge, below the corner
    EXPECT_EQ(at(219, 139), Color4B(0, 255, 0, 255));
    EXPECT_EQ(at(210, 130), Color4B(0, 255, 0, 255));
    EXPECT_EQ(at(20, 40), Color4B(0, 0, 255, 255));
    EXPECT_EQ(at(29, 49), Color4B(0, 0, 255, 255));
    EXPECT_EQ(at(219, 40), Color4B(255, 255, 0, 255));
    EXPECT_EQ(at(120, 90), Color4B(255, 255, 255, 255));   // centre
    EXPECT_EQ(at(120, 135), Color4B(128, 128, 128, 255));  // top edge
    EXPECT_EQ(at(221, 90), Color4B(0, 0, 0, 255));         // outside

    // Smaller than two corners: the corners shrink, nothing overlaps.
    panel->setContentSize(Size(10, 10));
    harness().step();
    EXPECT_EQ(at(21, 48), Color4B(255, 0, 0, 255));
    EXPECT_EQ(at(28, 41), Color4B(255, 255, 0, 255));

    // Not sliced: the whole picture stretched.
    panel->setScale9Enabled(false);
    panel->setContentSize(Size(90, 90));
    harness().step();
    EXPECT_EQ(panel->getQuads().size(), 1u);
    // The panel covers x 20 to 110 and y 40 to 130, so red reaches x 50. With slicing still on,
    // this point would lie on the gray top edge.
    EXPECT_EQ(at(40, 120), Color4B(255, 0, 0, 255));  // the red third is 30 wide now
    EXPECT_EQ(at(65, 85), Color4B(255, 255, 255, 255));
}

TEST_F(NodeTest, GrayStateUsesTheLuminanceWeights) {
    Scene* scene = show();
    Texture2D* red = test::cachedTexture(test::solidImage(Color4B(255, 0, 0, 255), 12, 12), "red12");
    Scale9Sprite* panel = Scale9Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(red, Rect(0, 0, 12, 12)));
    panel->setPosition(100, 100);
    scene->addChild(panel);
    // Pure red shows the red weight on its own; a plain average of the channels would give 85
    // instead of 76.
    panel->setState(Scale9Sprite::State::Gray);
    harness().step();
    EXPECT_TRUE(nearRgb(at(100, 100), Color4B(76, 76, 76, 255)));  // 0.299 · 255
    // The state can be undone: the next frame shows the original colour again.
    panel->setState(Scale9Sprite::State::Normal);
    harness().step();
    EXPECT_EQ(at(100, 100), Color4B(255, 0, 0, 255));
}

TEST_F(NodeTest, ColourLayerAndGradient) {
    Scene* scene = show();
    LayerColor* layer = LayerColor::create(Color4B(0, 255, 0, 128), 50, 50);
    layer->setPosition(10, 10);
    scene->addChild(layer);
    LayerGradient* gradient = LayerGradient::create(Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 255));
    gradient->changeWidthAndHeight(100, 100);
    gradient->setPosition(120, 120);
    scene->addChild(gradient);
    harness().step();
    // Alpha 128 over black leaves about half of the green, 255 · 128/255 = 128.
    EXPECT_TRUE(nearRgb(at(30, 30), Color4B(0, 128, 0, 255)));
    // The gradient covers y 120 to 220, so this row is half a pixel from the top and the colour is
    // almost the pure start colour. The tolerance of 4 allows for that small offset and for
    // rounding.
    EXPECT_TRUE(nearRgb(at(170, 219), Color4B(252, 0, 3, 255), 4));  // start colour at the top
    EXPECT_TRUE(nearRgb(at(170, 120), Color4B(3, 0, 252, 255), 4));  // end colour at the bottom
    EXPECT_TRUE(nearRgb(at(170, 170), Color4B(128, 0, 128, 255), 4));
    // A horizontal vector: start on the left.
    gradient->setVector(Vec2(1, 0));
    gradient->setEndOpacity(0);
    harness().step();
    EXPECT_TRUE(nearRgb(at(121, 170), Color4B(252, 0, 3, 255), 4));
    // The pixel centre is 98.5 of 100 points along, so about 1.5 % of the start opacity is left.
    // That is roughly 4 of 255, within the tolerance of 6.
    EXPECT_TRUE(nearRgb(at(218, 170), Color4B(0, 0, 0, 255), 6));  // transparent over black
    EXPECT_EQ(gradient->getEndOpacity(), 0);
}

}  // namespace
}  // namespace engine
