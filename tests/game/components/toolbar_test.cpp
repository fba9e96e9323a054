/*
 * Tests the toolbar and the popup menu that unfolds from a main button: where the buttons go,
 * which clicks are reported, and how the music button and the hardware keys behave. Button clicks
 * arrive as tags in a list filled by the callback, so the tests can tell an action that reports a
 * click from one that stays silent. The key switch and the times of the last presses are static
 * and shared by all toolbars, so the fixture resets them around each test. Folding and unfolding
 * take time, so frames are run before final positions and visibility are read.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "components/toolbar/KSPopupMenu.h"
#include "components/toolbar/KSToolbar.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/node/HZButton.h"
#include "tests/game/GameTestSupport.h"

namespace {

class ToolbarTest : public game_test::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        if (IsSkipped()) return;
        KSToolbar::s_backKeyEnabled = true;
        // Both key times are set to just over one debounce interval before time 0, so the first
        // press in a test is never taken for a repeat.
        KSToolbar::s_keyBackClickedTime = -KSToolbar::kKeyDebounceMs - 1;
        KSToolbar::s_keyMenuClickedTime = -KSToolbar::kKeyDebounceMs - 1;
        scene = engine::Scene::create();
        harness().runScene(scene.get());
    }
    void TearDown() override {
        // One test switches the back key off. The switch is static, so a test that stopped halfway
        // would otherwise leave it off for whatever runs next.
        KSToolbar::s_backKeyEnabled = true;
        scene = nullptr;
        GameTest::TearDown();
    }

    // A menu with its main button at `at`, two horizontal and two vertical buttons.
    KSPopupMenu* menuAt(const engine::Vec2& at) {
        KSPopupMenu* menu = KSPopupMenu::create([this](engine::Node* node, HZTouchEvent*) { clicks.push_back(node->getTag()); });
        menu->setMainButton("button/menu.png", at.x, at.y, 3101, 1.0f, "", "", 100, 0);
        menu->addHorizontalButton("button/home.png", 3105);
        menu->addHorizontalButton("button/back.png", 3103);
        menu->addVerticalButton("button/music_on.png", 3102);
        menu->addVerticalButton("button/camera.png", 109);
        menu->setMusicButtonFile("button/music_on.png", "button/music_off.png");
        scene->addChild(menu);
        harness().step();
        return menu;
    }

    engine::RefPtr<engine::Scene> scene;
    std::vector<int> clicks;
};

TEST_F(ToolbarTest, TheMenuUnfoldsTowardsTheMiddleOfTheScreen) {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    struct Case {
        engine::Vec2 at;
        // The direction in which the buttons unfold, as signs: 1 is right or up, -1 is left or
        // down.
        float dx, dy;
    };
    const Case cases[] = {
        {{100, win.height - 100}, 1, -1},
        {{win.width - 100, win.height - 100}, -1, -1},
        {{100, 100}, 1, 1},
        {{win.width - 100, 100}, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        KSPopupMenu* menu = menuAt(c.at);
        const engine::Size main = menu->getMainButtonSize();
        ASSERT_GT(main.width, 0);
        EXPECT_FALSE(menu->getButtonByTag(3105)->isVisible());
        menu->openMenu(false);
        harness().run(0.3);
        // One place is the main button's size plus a gap of 10. With a main button 80 wide at x =
        // 100, the two horizontal buttons would stand at 190 and 280; near the right edge the sign
        // turns them the other way.
        const float stepX = (10 + main.width) * c.dx;
        const float stepY = (10 + main.height) * c.dy;
        EXPECT_TRUE(menu->getButtonByTag(3105)->isVisible());
        EXPECT_NEAR(menu->getButtonByTag(3105)->getPosition().x, c.at.x + stepX, 0.01);
        EXPECT_NEAR(menu->getButtonByTag(3103)->getPosition().x, c.at.x + 2 * stepX, 0.01);
        EXPECT_NEAR(menu->getButtonByTag(3103)->getPosition().y, c.at.y, 0.01);
        EXPECT_NEAR(menu->getButtonByTag(3102)->getPosition().y, c.at.y + stepY, 0.01);
        EXPECT_NEAR(menu->getButtonByTag(109)->getPosition().y, c.at.y + 2 * stepY, 0.01);
        EXPECT_EQ(menu->getButtonByTag(3101)->getSpriteFileName(), "button/menu_opened.png");
        menu->closeMenu(false, false);
        harness().run(0.3);
        EXPECT_FALSE(menu->getButtonByTag(3105)->isVisible());
        // Folded buttons are hidden and moved back exactly onto the main button.
        EXPECT_EQ(menu->getButtonByTag(3105)->getPosition(), c.at);
        EXPECT_EQ(menu->getButtonByTag(3101)->getSpriteFileName(), "button/menu.png");
        // Opening and closing from code with these arguments reports no click, unlike a tap on the
        // main button.
        EXPECT_TRUE(clicks.empty());
        // The next corner gets its own menu, so this one must not stay in the scene beside it.
        menu->removeFromParent();
    }
}

TEST_F(ToolbarTest, MissingButtonsTakeNoPlaceAndFixedButtonsStayNextToTheMain) {
    KSPopupMenu* menu = menuAt({100, 100});
    menu->addFixedVerticalButton("button/rate.png", 111);
    menu->addFixedVerticalButton("button/award.png", 114);
    // The tags set both the choice and the order of the row. No button has the tag 999, and the
    // tag for home is left out on purpose of the list, so only the back button remains.
    menu->setHorizontalButtonTags({999, 3103});
    const float step = 10 + menu->getMainButtonSize().height;
    // The second round shows that repeated folding does not shift the fixed buttons or change
    // their order.
    for (int round = 0; round < 2; ++round) {
        menu->toggleMenu(false);
        harness().run(0.3);
        menu->toggleMenu(false);
        harness().run(0.3);
        EXPECT_FALSE(menu->isOpened());
        // Folded: the fixed ones in their fixed order above the main button, visible.
        EXPECT_NEAR(menu->getButtonByTag(111)->getPosition().y, 100 + step, 0.01);
        EXPECT_NEAR(menu->getButtonByTag(114)->getPosition().y, 100 + 2 * step, 0.01);
        EXPECT_TRUE(menu->getButtonByTag(111)->isVisible());
        EXPECT_FALSE(menu->getButtonByTag(3102)->isVisible());
    }
    menu->openMenu(false);
    harness().run(0.3);
    // The unknown tag is skipped: the back button takes the first place.
    const float stepX = 10 + menu->getMainButtonSize().width;
    EXPECT_NEAR(menu->getButtonByTag(3103)->getPosition().x, 100 + stepX, 0.01);
    // Open, the two ordinary vertical buttons take places 1 and 2 and push the fixed ones to 3 and
    // 4. With a main button 80 high this one would stand at 100 + 4 * 90 = 460.
    EXPECT_NEAR(menu->getButtonByTag(114)->getPosition().y, 100 + 4 * step, 0.01);
    // Folded at once: under the main button, later ones further down.
    menu->closeMenu(false, true);
    EXPECT_EQ(menu->getButtonByTag(3102)->getLocalZOrder(), 99);
    EXPECT_EQ(menu->getButtonByTag(109)->getLocalZOrder(), 98);
}

TEST_F(ToolbarTest, AutoCloseReportsTheMainButtonOnlyWhenItFolds) {
    KSPopupMenu* menu = menuAt({100, 1200});
    menu->setAutoCloseMenu(true);
    harness().tap({600, 300});
    // The menu is still folded, so a tap elsewhere has nothing to close and must not be reported.
    EXPECT_TRUE(clicks.empty());
    harness().tap({100, 1200});  // the main button
    harness().run(0.3);
    EXPECT_TRUE(menu->isOpened());
    EXPECT_EQ(clicks, std::vector<int>{3101});
    clicks.clear();
    harness().tap({600, 300});
    // The menu counts as closed as soon as the tap arrives; its buttons disappear only once the
    // fold has run.
    EXPECT_FALSE(menu->isOpened());
    EXPECT_EQ(clicks, std::vector<int>{3101});
    harness().run(0.3);
    EXPECT_FALSE(menu->getButtonByTag(3103)->isVisible());
}

TEST_F(ToolbarTest, TheMusicButtonSwitchesBothMutesAndItsPicture) {
    KSPopupMenu* menu = menuAt({100, 1200});
    EXPECT_EQ(menu->getButtonByTag(3102)->getSpriteFileName(), "button/music_on.png");
    menu->openMenu(false);
    harness().run(0.3);
    const engine::Vec2 at = menu->getButtonByTag(3102)->getPosition();
    harness().tap(at);
    EXPECT_TRUE(HZUtils::getIsBGMusicMute());
    EXPECT_TRUE(HZUtils::getIsEffectMute());
    EXPECT_EQ(menu->getButtonByTag(3102)->getSpriteFileName(), "button/music_off.png");
    EXPECT_EQ(clicks, std::vector<int>{3102});
    // A toolbar entering later shows the stored state, with the default pictures.
    KSToolbar* later = KSToolbar::create(nullptr);
    // This toolbar gets the button while outside the scene. The picture is checked after addChild,
    // since entering is what brings it in line with the stored mute state.
    later->addButton("button/music_def_on.png", 400, 400, 3102);
    scene->addChild(later);
    EXPECT_EQ(later->getButtonByTag(3102)->getSpriteFileName(), "button/music_def_off.png");
    harness().run(1.0);  // the pulse of the first tap is over
    harness().tap(at);
    EXPECT_FALSE(HZUtils::getIsBGMusicMute());
    EXPECT_FALSE(HZUtils::getIsEffectMute());
    EXPECT_EQ(menu->getButtonByTag(3102)->getSpriteFileName(), "button/music_on.png");
}

TEST_F(ToolbarTest, BackKeyDebounceTargetsAndSwitch) {
    std::vector<std::string> heard;
    KSToolbar* toolbar = KSToolbar::create([&](engine::Node* node, HZTouchEvent*) { heard.push_back("click " + std::to_string(node->getTag())); });
    toolbar->addButton("button/home.png", 200, 200, 3105);
    toolbar->addButton("button/back.png", 400, 200, 3103);
    toolbar->setOnBackKey([&] { heard.push_back("back key"); });
    scene->addChild(toolbar);
    harness().step();

    harness().pressBack();
    harness().run(0.5);
    harness().pressBack();  // 0.5 s later: ignored
    // One accepted press gives two entries, first the click on the back button and then the
    // back-key callback; the ignored press adds none.
    EXPECT_EQ(heard, (std::vector<std::string>{"click 3103", "back key"}));
    harness().run(0.4);
    harness().pressBack();  // 0.9 s after the first
    // The interval counts from the last accepted press. This one comes only 0.4 s after the
    // ignored press, so an ignored press must not start the wait anew.
    EXPECT_EQ(heard.size(), 4u);

    heard.clear();
    harness().run(1.0);
    KSToolbar::setBackKeyEnabled(false);
    harness().pressBack();
    EXPECT_TRUE(heard.empty());
    // The next press follows with no time in between and is still heard, so a press made while the
    // switch is off must not start the debounce either.
    KSToolbar::setBackKeyEnabled(true);

    // A hidden back button is not clicked by a plain toolbar; home is not tried instead.
    toolbar->getButtonByTag(3103)->setVisible(false);
    harness().pressBack();
    EXPECT_EQ(heard, std::vector<std::string>{"back key"});

    // Not heard at all while the toolbar is hidden.
    heard.clear();
    // Gets past the debounce, so that the silence below can only come from the hidden toolbar.
    harness().run(1.0);
    toolbar->setVisible(false);
    harness().pressBack();
    EXPECT_TRUE(heard.empty());
}

TEST_F(ToolbarTest, TheMenuClicksItsFoldedBackButton) {
    KSPopupMenu* menu = menuAt({100, 1200});
    // The back button is hidden because the menu is folded, yet the key still clicks it. A plain
    // toolbar, as tested above, leaves a hidden back button alone.
    EXPECT_FALSE(menu->getButtonByTag(3103)->isVisible());
    harness().pressBack();
    EXPECT_EQ(clicks, std::vector<int>{3103});
}

TEST_F(ToolbarTest, TheMenuKeyGoesToThePlatformOncePer800Ms) {
    KSToolbar* toolbar = KSToolbar::createBackKey([] {});
    scene->addChild(toolbar);
    harness().step();
    harness().pressMenu();
    harness().run(0.5);
    harness().pressMenu();
    // Two presses 0.5 s apart give one message to the platform; the third comes 1.0 s after the
    // first and is passed on.
    EXPECT_EQ(platform.with(16).size(), 1u);
    harness().run(0.5);
    harness().pressMenu();
    EXPECT_EQ(platform.with(16).size(), 2u);
    EXPECT_EQ(platform.with(16)[0].text, "");
}

TEST_F(ToolbarTest, RemovingAnItemWhileOpenWaitsForTheFold) {
    KSPopupMenu* menu = menuAt({100, 1200});
    menu->openMenu(false);
    harness().run(0.3);
    menu->removeItem(3105);
    // An open menu folds first, and this fold is reported with the main button's tag although
    // nobody tapped it.
    EXPECT_FALSE(menu->isOpened());
    EXPECT_EQ(clicks, std::vector<int>{3101});
    // The button leaves the count at once, but its node stays until the fold is over: still found
    // after 0.4 s, gone after 0.6 s.
    EXPECT_EQ(menu->getHorizontalButtonCount(), 1);
    harness().run(0.4);
    EXPECT_NE(menu->getButtonByTag(3105), nullptr);
    harness().run(0.2);
    EXPECT_EQ(menu->getButtonByTag(3105), nullptr);
    // With the menu already folded there is nothing to wait for, so the button is gone without
    // another frame.
    menu->removeItem(3102);
    EXPECT_EQ(menu->getButtonByTag(3102), nullptr);
    EXPECT_EQ(menu->getVerticalButtonCount(), 1);
}

}  // namespace
