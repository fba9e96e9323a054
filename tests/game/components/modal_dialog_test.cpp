/*
 * Exercises the modal dialog's life cycle: opening with a dimming mask, closing by its content's
 * button, by the back key or by a tap outside, and then hiding or leaving the scene. The fixture
 * places a button behind the dialog, and both this button and the dialog's own one write to a
 * shared list, so the list shows who received an input and in what order. Opening and closing are
 * animated, so the tests run frames between a call and the state they expect from it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/dialog/KSModalDialog.h"
#include "components/toolbar/KSToolbar.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/nodes/LayerColor.h"
#include "framework/node/HZButton.h"
#include "framework/node/HZLayer.h"
#include "tests/game/GameTestSupport.h"

namespace {

class ModalDialogTest : public game_test::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        if (IsSkipped()) return;
        KSToolbar::s_backKeyEnabled = true;
        // Puts the last back-key press just over one debounce interval before time 0, so the first
        // press of a test is accepted however early it comes. The field is static and would
        // otherwise carry over from an earlier test.
        KSToolbar::s_keyBackClickedTime = -KSToolbar::kKeyDebounceMs - 1;
        scene = engine::Scene::create();
        scene->addChild(engine::LayerColor::create(engine::Color4B(255, 255, 255, 255)));
        // A button behind the dialog, at the bottom-left.
        behind = HZButton::create("button/home.png");
        behind->setPosition(engine::Vec2(100, 100));
        behind->setOnClick([this](engine::Node*, HZTouchEvent*) { heard.push_back("behind"); });
        scene->addChild(behind.get());
        harness().runScene(scene.get());
    }
    void TearDown() override {
        // The fixture's references are dropped before the base class tears down, so that no node
        // is kept alive past it.
        behind = nullptr;
        scene = nullptr;
        GameTest::TearDown();
    }

    // Content: a layer in the middle with a close button of `closeTag` (0: none) that closes
    // the dialog from its own handler, as the game's dialogs do.
    KSModalDialog* dialogWithClose(int closeTag, bool removeOnClose = true) {
        HZLayer* content = HZLayer::create();
        content->setContentSize(engine::Size(300, 300));
        // Lets the centre anchor count for the position. The 300 by 300 layer then spans x 234 to
        // 534 and y 530 to 830, which leaves the button at (100, 100) outside it.
        content->setIgnoreAnchorPointForPosition(false);
        content->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        content->setPosition(engine::Vec2(384, 680));
        HZButton* closeButton = HZButton::create("button/back.png");
        closeButton->setPosition(engine::Vec2(150, 150));
        content->addChild(closeButton);
        KSModalDialog* dialog = KSModalDialog::create(content, removeOnClose);
        if (closeTag) {
            closeButton->setTag(closeTag);
            // The entry is written before close is called, so the list proves that a close went
            // through this handler and not straight to the dialog.
            closeButton->setOnClick([this, dialog](engine::Node*, HZTouchEvent*) {
                heard.push_back("close button");
                dialog->close(-1);
            });
        }
        scene->addChild(dialog);
        return dialog;
    }

    engine::RefPtr<engine::Scene> scene;
    engine::RefPtr<HZButton> behind;
    std::vector<std::string> heard;
};

TEST_F(ModalDialogTest, ShowsWithTheMaskAndIsGone07SecondsAfterClose) {
    // A counted reference, because the scene lets go of the dialog after the close and its parent
    // is still queried then.
    engine::RefPtr<KSModalDialog> dialog = dialogWithClose(3104);
    EXPECT_FALSE(dialog->isShowing());
    dialog->show(1);
    harness().run(0.3);
    // Opening has two stages: isShowing is already true during the animation, isShown only once it
    // has finished.
    EXPECT_TRUE(dialog->isShowing());
    EXPECT_FALSE(dialog->isShown());
    harness().run(0.3);
    EXPECT_TRUE(dialog->isShown());
    EXPECT_EQ(dialog->getMask()->getOpacity(), 150);
    // The mask dims the whole window: white behind shows as 105 grey in a corner.
    engine::Color4B corner = harness().readPixel(2, 2);
    // Black at opacity 150 over white leaves 255 * (1 - 150 / 255) = 105; the tolerance of 3
    // absorbs rounding.
    EXPECT_NEAR(corner.r, 105, 3);
    EXPECT_FLOAT_EQ(dialog->getContentNode()->getScale(), 1.0f);

    dialog->close(-1);
    dialog->close(-1);  // harmless
    harness().run(0.55);
    // Hiding and removal are separate steps: visible at 0.55 s, hidden but still in the scene at
    // 0.65 s, and without a parent at 0.75 s.
    EXPECT_TRUE(dialog->isVisible());
    harness().run(0.1);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->getParent(), scene.get());
    harness().run(0.1);
    EXPECT_EQ(dialog->getParent(), nullptr);
}

TEST_F(ModalDialogTest, TheBackKeyGoesThroughTheContentsCloseButton) {
    // Either tag marks a button in the content as the one that the back key should click.
    for (int tag : {3103, 3104}) {
        SCOPED_TRACE(tag);
        heard.clear();
        KSModalDialog* dialog = dialogWithClose(tag);
        dialog->show(1);
        harness().run(1.0);
        harness().pressBack();
        EXPECT_EQ(heard, std::vector<std::string>{"close button"});
        // Longer than the key debounce, so it is not the debounce that keeps the second press out
        // of the list.
        harness().run(0.9);
        harness().pressBack();  // closing: the button is disabled, nothing happens
        EXPECT_EQ(heard, std::vector<std::string>{"close button"});
        harness().run(0.5);
    }
}

TEST_F(ModalDialogTest, WithoutACloseButtonTheDialogClosesItselfAndADisabledOneBlocks) {
    // Tag 0 leaves the content's button without tag and handler, so the back key finds nothing to
    // click and the dialog has to close itself. With removeOnClose false it is only hidden and can
    // be shown again.
    engine::RefPtr<KSModalDialog> plain = dialogWithClose(0, false);
    plain->show(2);
    harness().run(1.0);
    harness().pressBack();
    harness().run(0.7);
    EXPECT_FALSE(plain->isVisible());
    EXPECT_EQ(plain->getParent(), scene.get());  // not removed
    plain->show(2);  // shown again after it was hidden
    harness().run(1.0);
    EXPECT_TRUE(plain->isShown());

    KSModalDialog* guarded = dialogWithClose(3103);
    guarded->show(1);
    harness().run(1.0);
    // The cast holds because dialogWithClose put this tag on an HZButton. A disabled close button
    // does not fall back to closing the dialog directly: the press is used up and the dialog
    // stays.
    static_cast<HZButton*>(HZUtils::findChildByTag(guarded->getContentNode(), 3103))->setEnabled(false, false);
    harness().run(1.0);
    harness().pressBack();
    harness().run(1.0);
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(guarded->isShown());
}

TEST_F(ModalDialogTest, TapsOutsideAreSwallowedAndCloseOnlyWhenAsked) {
    engine::RefPtr<KSModalDialog> dialog = dialogWithClose(3104);
    dialog->show(1);
    harness().run(1.0);
    // This is exactly where the button behind sits, so an empty list means that the dialog
    // swallowed the tap.
    harness().tap({100, 100});
    harness().run(0.8);
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(dialog->isShown());

    dialog->setClickOutsideClose(true);
    harness().tap({100, 100});
    // A tap outside takes the same way as the back key, through the content's close button, so its
    // handler runs as well.
    EXPECT_EQ(heard, std::vector<std::string>{"close button"});
    harness().run(1.0);
    EXPECT_EQ(dialog->getParent(), nullptr);
    // Gone: the button behind hears taps again.
    harness().run(1.0);
    harness().tap({100, 100});
    EXPECT_EQ(heard.back(), "behind");
}

TEST_F(ModalDialogTest, CallbacksAndAnUnknownAnimationType) {
    int shown = 0, closing = 0;
    KSModalDialog* dialog = dialogWithClose(3104);
    dialog->setOnDialogShown([&](KSModalDialog*) { ++shown; });
    dialog->setOnDialogClose([&](KSModalDialog*) { ++closing; });
    dialog->show(2);
    // Must neither restart the animation nor lead to a second shown callback.
    dialog->show(2);  // already visible
    harness().run(0.7);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(dialog->getAnimationType(), 2);
    dialog->close(-1);
    // The close callback comes from within close itself, before another frame runs, while the
    // shown callback is only checked after the animation.
    EXPECT_EQ(closing, 1);
    harness().run(1.0);

    KSModalDialog* other = dialogWithClose(3104, false);
    // No animation belongs to type 7, so the content stays as prepared for opening, hidden and at
    // half scale, and the dialog never counts as shown.
    other->show(7);
    harness().run(1.0);
    EXPECT_FALSE(other->getContentNode()->isVisible());
    EXPECT_FLOAT_EQ(other->getContentNode()->getScale(), 0.5f);
    EXPECT_FALSE(other->isShown());
}

}  // namespace
