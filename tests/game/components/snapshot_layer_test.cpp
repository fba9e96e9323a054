/*
 * Checks the layer that photographs a scene and presents the picture in a frame with a close
 * button and share buttons. Buttons are added first, then the layer joins the scene and snapShow
 * takes the picture, lays everything out and, if asked, covers it with a flash. The layout tests
 * recompute each position from the bounding boxes of frame and photo, so they do not depend on the
 * size of the picture files. The remaining tests cover when the controls become usable and how a
 * close is reported through the click callback.
 */
#include <gtest/gtest.h>

#include <vector>

#include "components/snapshot/KSSnapshotLayer.h"
#include "components/toolbar/KSToolbar.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/nodes/LayerColor.h"
#include "framework/node/HZButton.h"
#include "framework/node/HZSprite.h"
#include "tests/game/GameTestSupport.h"

namespace {

class SnapshotLayerTest : public game_test::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        if (IsSkipped()) return;
        KSToolbar::s_backKeyEnabled = true;
        KSToolbar::s_keyBackClickedTime = -KSToolbar::kKeyDebounceMs - 1;
        scene = engine::Scene::create();
        scene->addChild(engine::LayerColor::create(engine::Color4B(40, 90, 160, 255)));
        harness().runScene(scene.get());
        // Every button reports through this one callback, so the list of tags shows which were
        // clicked and how often.
        layer = KSSnapshotLayer::create([this](engine::Node* node, HZTouchEvent*) { clicks.push_back(node->getTag()); });
        ASSERT_NE(layer, nullptr);
    }
    void TearDown() override {
        layer = nullptr;
        scene = nullptr;
        GameTest::TearDown();
    }
    // The count may be at most 4, the length of the tag table.
    void addShareButtons(int count) {
        const int tags[] = {115, 104, 102, 110};
        for (int i = 0; i < count; ++i) layer->addButton("button/camera.png", tags[i], 0.7f);
    }

    engine::RefPtr<engine::Scene> scene;
    engine::RefPtr<KSSnapshotLayer> layer;
    std::vector<int> clicks;
};

TEST_F(SnapshotLayerTest, PortraitFrameFollowsThePhotoAndFourButtonsShareTheGaps) {
    // Tag 3104 makes this the close button; it is not counted among the share buttons, so index 0
    // below is the first one added by addShareButtons.
    layer->addButton("button/snapshot/close.png", 3104);
    addShareButtons(4);
    scene->addChild(layer.get(), 9000);
    layer->setScaleToWidth(1.0f);
    ASSERT_TRUE(layer->snapShow(scene.get(), false, false));
    engine::Texture2D* texture = layer->getSnapshotSprite()->getTexture();
    ASSERT_EQ(texture->getPixelsWide(), 768);
    ASSERT_EQ(texture->getPixelsHigh(), 1363);

    const engine::Size frame = layer->getFrameSprite()->getContentSize();
    EXPECT_FLOAT_EQ(layer->getFrameSprite()->getScaleX(), 1.0f);
    // The frame takes the photo's proportions, less 15 units of height. A frame picture 700 wide,
    // for example, would be drawn 700 * 1363 / 768 - 15 = 1227.3 high.
    EXPECT_NEAR(layer->getFrameSprite()->getScaleY(), (frame.width * 1363.0f / 768.0f - 15.0f) / frame.height, 1e-5);
    const engine::Rect f = layer->getFrameSprite()->getBoundingBox();
    const engine::Rect p = layer->getSnapshotSprite()->getBoundingBox();
    EXPECT_NEAR(p.size.width, 0.8f * 768.0f, 0.01);
    // The gap above the photo equals the one beside it, after 16 units are taken off the frame's
    // width. A frame 768 wide with a photo of 614.4 gives (768 - 16 - 614.4) / 2 = 68.8.
    EXPECT_NEAR(p.getMaxY(), f.getMaxY() - (f.size.width - 16.0f - p.size.width) * 0.5f, 0.01);
    // Anchored at its top right corner, so the position checked next is that corner and not the
    // button's middle.
    EXPECT_EQ(layer->getCloseButton()->getAnchorPoint(), engine::Vec2(1, 1));
    EXPECT_NEAR(layer->getCloseButton()->getPositionX(), f.getMaxX() - 5.0f, 0.01);

    const float w = layer->getShareButtons()[0]->getContentScaleSize().width;
    // Four buttons leave five equal gaps, the outer ones included. With buttons 100 wide the gap
    // is (614.4 - 400) / 5 = 42.88, and the first centre lies 92.88 from the left edge of the
    // photo, as far as the last one from the right edge.
    const float gap = (p.size.width - 4 * w) / 5.0f;
    const float rowY = (p.getMinY() + f.getMinY() + 34.0f * layer->getFrameSprite()->getScaleY()) * 0.5f;
    for (int i = 0; i < 4; ++i) {
        const engine::Vec2 at = layer->getShareButtons()[i]->getPosition();
        EXPECT_NEAR(at.x, p.getMinX() + gap * (i + 1) + w * (i + 0.5f), 0.01) << i;
        EXPECT_NEAR(at.y, rowY, 0.01);
    }
    // Without the flash the controls work at once.
    EXPECT_TRUE(layer->isVisible());
    EXPECT_TRUE(layer->getCloseButton()->isEnabled());
    EXPECT_TRUE(layer->getShareButtons()[3]->isVisible());
}

TEST_F(SnapshotLayerTest, OneShareButtonSitsRightUnderThePhoto) {
    addShareButtons(1);
    scene->addChild(layer.get());
    ASSERT_TRUE(layer->snapShow(scene.get(), false, false));
    const engine::Rect p = layer->getSnapshotSprite()->getBoundingBox();
    HZButton* button = layer->getShareButtons()[0].get();
    // A single button is not centred: its right edge ends 20 units inside the photo's right edge.
    EXPECT_NEAR(button->getPositionX(), p.getMaxX() - button->getContentScaleSize().width / 2 - 20, 0.01);
}

TEST_F(SnapshotLayerTest, TheFlashHoldsTheControlsFor055Seconds) {
    layer->addButton("button/snapshot/close.png", 3104);
    addShareButtons(2);
    scene->addChild(layer.get());
    harness().step();
    ASSERT_TRUE(layer->snapShow(scene.get(), true, false));
    harness().step();
    // The flash covers the window, white.
    engine::Color4B centre = harness().readPixelAt({384, 680});
    // The scene's own colour has red 40 and blue 160, so values above 200 can only come from the
    // flash. Only a lower bound is checked, which leaves room for a flash that is not fully
    // opaque.
    EXPECT_GT(centre.r, 200);
    EXPECT_GT(centre.b, 200);
    EXPECT_FALSE(layer->getFrameSprite()->isVisible());
    // Stays just short of the 0.55 s limit; the 0.1 s further down goes past it.
    harness().run(0.5);
    EXPECT_FALSE(layer->getCloseButton()->isEnabled());
    EXPECT_FALSE(layer->getShareButtons()[0]->isVisible());
    harness().run(0.1);
    EXPECT_TRUE(layer->getCloseButton()->isEnabled());
    EXPECT_TRUE(layer->getShareButtons()[0]->isVisible());
    EXPECT_TRUE(layer->getSnapshotSprite()->isVisible());
    // The photo is on screen: the scene's blue inside the frame.
    engine::Color4B photo = harness().readPixelAt(layer->getSnapshotSprite()->getBoundingBox().origin + engine::Vec2(300, 300));
    EXPECT_NEAR(photo.b, 160, 6);
    EXPECT_NEAR(photo.r, 40, 6);
}

TEST_F(SnapshotLayerTest, CloseByButtonAndBackKeyOnlyWhileShown) {
    layer->addButton("button/snapshot/close.png", 3104);
    addShareButtons(2);
    // snapShow reveals the share buttons, but it must leave alone one that its owner has hidden.
    layer->getShareButtons()[1]->setVisible(false);  // the owner hides one before the first entry
    scene->addChild(layer.get());
    harness().step();
    harness().pressBack();  // hidden: nothing
    EXPECT_TRUE(clicks.empty());

    ASSERT_TRUE(layer->snapShow(scene.get(), false, false));
    harness().step();
    EXPECT_FALSE(layer->getShareButtons()[1]->isVisible());
    // The position is the button's top right corner, so the tap is moved 30 units down and left to
    // land on the button.
    harness().tap(layer->convertToWorldSpace(layer->getCloseButton()->getPosition()) - engine::Vec2(30, 30));
    EXPECT_EQ(clicks, std::vector<int>{3104});
    EXPECT_FALSE(layer->isVisible());

    harness().run(1.0);
    ASSERT_TRUE(layer->snapShow(scene.get(), false, false));
    harness().step();
    harness().pressBack();
    // The back key reports the close button's tag just as a tap does, so the owner sees the same
    // click either way.
    EXPECT_EQ(clicks, (std::vector<int>{3104, 3104}));
    EXPECT_FALSE(layer->isVisible());
    EXPECT_FALSE(layer->getCloseButton()->isEnabled());
}

// Changes only the window and design size; the scene, the layer and the click list come from the
// portrait fixture.
class LandscapeSnapshotTest : public SnapshotLayerTest {
protected:
    engine::test::HarnessOptions options() const override {
        engine::test::HarnessOptions o;
        o.frameWidth = 1024;
        o.frameHeight = 768;
        o.designWidth = 1024;
        o.designHeight = 768;
        return o;
    }
};

TEST_F(LandscapeSnapshotTest, LandscapeFrameAndClosePlacement) {
    layer->addButton("button/snapshot/close.png", 3104);
    scene->addChild(layer.get());
    ASSERT_TRUE(layer->snapShow(scene.get(), false, false));
    const engine::Size frame = layer->getFrameSprite()->getContentSize();
    const float sy = layer->getScaleToHeight();
    EXPECT_NEAR(sy, 768.0f / frame.height, 1e-5);
    // The frame is as high as the window, so frame.height * sy is 768 and its drawn width becomes
    // 768 * 1024 / 768 - 20 = 1004.
    EXPECT_NEAR(layer->getFrameSprite()->getScaleX(), (frame.height * sy * 1024.0f / 768.0f - 20.0f) / frame.width, 1e-5);
    const engine::Rect f = layer->getFrameSprite()->getBoundingBox();
    // The offsets 66 and 42 are measured in the frame picture, so each is multiplied by the scale
    // of its own axis. In portrait the distance from the right edge is a plain 5 units instead.
    EXPECT_NEAR(layer->getCloseButton()->getPositionX(), f.getMaxX() - 66.0f * layer->getFrameSprite()->getScaleX(), 0.01);
    EXPECT_NEAR(layer->getCloseButton()->getPositionY(), f.getMaxY() - 42.0f * sy, 0.01);
    // In landscape the photo is sized by its height, 768 * 0.775 = 595.2, and not by its width as
    // in portrait.
    EXPECT_NEAR(layer->getSnapshotSprite()->getBoundingBox().size.height, 768.0f * 0.775f, 0.01);
}

}  // namespace
