/*
 * Starts the application up to the welcome scene and then exercises what scenes built on PBase
 * share: releasing resources, music, the popup menu, the camera, sharing, dialogs and the back
 * key. Fixture tests begin with scene 1 on stage, and those that need another scene go there
 * through Loading::gotoScene while virtual frames are stepped. Results are read from shared state:
 * the running scene, HZUtils, Common::sound and the calls recorded by the platform. The
 * CommonHelpers tests check naming and image functions and need no running application.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "app/popup/Popup.h"
#include "components/dialog/KSModalDialog.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/TextureCache.h"
#include "framework/node/HZButton.h"
#include "framework/node/HZSprite.h"
#include "tests/game/shell/ShellTestSupport.h"

namespace shell_test {
namespace {

// Searches depth first, starting with the node itself, and returns the first match or null. The
// starting node must not be null.
engine::Node* findByName(engine::Node* node, const std::string& name) {
    if (node->getName() == name) return node;
    for (engine::Node* child : node->getChildren()) {
        if (engine::Node* found = findByName(child, name)) return found;
    }
    return nullptr;
}

class SceneBaseTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        // When the base set-up has skipped the test it returns before creating the application,
        // and launchToWelcome would dereference an empty pointer.
        if (IsSkipped()) return;
        launchToWelcome();
    }
    // Switches to `number` and waits until it is on stage and its entering has finished.
    TestScene* goTo(int number) {
        Loading::gotoScene(number);
        // The wait ends after at most 10 virtual seconds, so what is returned is the test scene on
        // stage by then, or null when there is none.
        runUntil([number] { return runningTestScene() && runningTestScene()->getGameNumber() == number; });
        harness().run(1.0);
        return runningTestScene();
    }
};

TEST_F(SceneBaseTest, UnusedResourcesGo01SecondsAfterTheSceneIsShown) {
    game_test::LogLines log;
    const std::string line = "operator(): ------------- PBase: release unused resource.------------- ";
    // Switches by hand instead of with goTo, whose extra second would run past the moment being
    // measured.
    Loading::gotoScene(2);
    runUntil([] { return runningTestScene() && runningTestScene()->getGameNumber() == 2; });
    // The scene has just been shown (its entering transition is over).
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    cache->addImage("game/popup/book02.png");  // nothing uses it
    // The two runs bracket the release: no log line at 0.05 s, exactly one at 0.15 s.
    harness().run(0.05);
    EXPECT_EQ(log.count("HZUtils", line), 0);
    harness().run(0.1);
    EXPECT_EQ(log.count("HZUtils", line), 1);
    // The picture was added by its short name but is asked for by its full path, the form of key
    // that finds a cached texture.
    EXPECT_EQ(cache->getTextureForKey(engine::FileUtils::getInstance()->fullPathForFilename("game/popup/book02.png")),
              nullptr);
    // Its music started when it was shown.
    EXPECT_EQ(HZUtils::getBackgroundMusicFile(), "sound/background2.mp3");
}

TEST_F(SceneBaseTest, MenuButtonsByScene) {
    TestScene* grooming = goTo(3);
    ASSERT_NE(grooming, nullptr);
    ASSERT_NE(grooming->getPopupMenu(), nullptr);
    ASSERT_NE(grooming->getSnapshotLayer(), nullptr);
    EXPECT_NE(grooming->getPopupMenu()->getButtonByTag(3103), nullptr);
    EXPECT_NE(grooming->getPopupMenu()->getButtonByTag(3105), nullptr);
    // The button sits 60 points in from the left and top edges of the visible area; y grows
    // upwards, hence getMaxY() - 60.
    EXPECT_EQ(grooming->getPopupMenu()->getButtonByTag(3101)->getPosition(),
              engine::Vec2(grooming->getVisibleOrigin().x + 60, grooming->getVisibleRect().getMaxY() - 60));
    EXPECT_EQ(grooming->getSnapshotLayer()->getShareButtons().size(), 4u);
    // Scene 3 already has its menu on entering. A second call must leave the UI layer with its
    // single child.
    grooming->initPopupMenu();  // once
    EXPECT_EQ(grooming->getUiLayer()->getChildrenCount(), 1u);
    EXPECT_EQ(HZUtils::getBackgroundMusicFile(), "sound/background3.mp3");

    // From here on `grooming` must not be used: that scene has left the stage and the test holds
    // no reference to it.
    TestScene* selection = goTo(2);
    ASSERT_NE(selection, nullptr);
    // Scene 2 has no menu until initPopupMenu is called, and the one it then gets lacks the button
    // 3103 that scene 3 has.
    EXPECT_EQ(selection->getPopupMenu(), nullptr);
    selection->initPopupMenu();
    EXPECT_EQ(selection->getPopupMenu()->getButtonByTag(3103), nullptr);
    EXPECT_NE(selection->getPopupMenu()->getButtonByTag(3105), nullptr);
    EXPECT_EQ(selection->getPopupMenu()->getHorizontalButtonCount(), 1);
    EXPECT_EQ(selection->getGameName(), "P002SelectPet");
}

TEST_F(SceneBaseTest, TheMenuSwitchesScenesThroughTheLoadingScreen) {
    TestScene* grooming = goTo(3);
    ASSERT_NE(grooming, nullptr);
    KSPopupMenu* menu = grooming->getPopupMenu();
    menu->openMenu(false);
    // Gives the opened menu time to settle, so the tap below meets the button at its final
    // position.
    harness().run(0.5);
    // The button's position is relative to the menu, while a tap needs a world point.
    harness().tap(menu->convertToWorldSpace(menu->getButtonByTag(3103)->getPosition()));
    EXPECT_NE(Loading::getActiveLoading(), nullptr);
    EXPECT_EQ(Loading::getActiveLoading()->getNextGameNumber(), 2);
    runUntil([] { return runningTestScene() && runningTestScene()->getGameNumber() == 2; });
    EXPECT_NE(runningTestScene(), nullptr);
}

TEST_F(SceneBaseTest, TheCameraTakesOnePhotoPer2000MsWithTheWatermarkInIt) {
    TestScene* grooming = goTo(3);
    ASSERT_NE(grooming, nullptr);
    // Counted before the shot, so that a watermark left behind in the scene would show as one
    // child more.
    const size_t children = grooming->getChildrenCount();
    grooming->onPopupMenuClick(grooming->getPopupMenu()->getButtonByTag(109), nullptr);
    KSSnapshotLayer* photo = grooming->getSnapshotLayer();
    EXPECT_TRUE(photo->isVisible());
    EXPECT_FALSE(grooming->getPopupMenu()->isVisible());
    EXPECT_EQ(grooming->getChildrenCount(), children);  // the watermark is gone again
    engine::Image* shot = HZUtils::getLastScreenShotImage();
    ASSERT_NE(shot, nullptr);
    // The watermark sits in the bottom-right corner of the capture (device pixels, rows from the top).
    // The round mark's centre lies about 85 points in from the corner; the scene is empty.
    EXPECT_EQ(shot->getPixel(shot->getWidth() - 85, shot->getHeight() - 88).a, 255);
    // Transparent in the opposite corner: the capture has no filled backdrop, so the opaque pixel
    // above really belongs to the mark.
    EXPECT_EQ(shot->getPixel(40, 40).a, 0);
    // The photo has to be hidden first, as its visibility is what tells below whether a press was
    // accepted.
    photo->hide(false);
    harness().run(1.0);
    grooming->onPopupMenuClick(grooming->getPopupMenu()->getButtonByTag(109), nullptr);
    EXPECT_FALSE(photo->isVisible());  // within 2000 ms: ignored
    // Now 2.1 s after the first photo but only 1.1 s after the ignored press. The photo taken next
    // therefore also shows that an ignored press does not restart the 2000 ms.
    harness().run(1.1);
    grooming->onPopupMenuClick(grooming->getPopupMenu()->getButtonByTag(109), nullptr);
    EXPECT_TRUE(photo->isVisible());
    // Closing the photo plays the close sound and brings the menu back.
    grooming->onSnapshotClick(photo->getCloseButton(), nullptr);
    EXPECT_TRUE(grooming->getPopupMenu()->isVisible());
    EXPECT_NE(Common::sound.findConParam("Common:close"), nullptr);
}

TEST_F(SceneBaseTest, ShareButtons) {
    TestScene* grooming = goTo(3);
    ASSERT_NE(grooming, nullptr);
    // Answers are filed by call number, and platform.with(n) below lists the recorded calls of
    // number n. They are set before any share button is pressed.
    platform.answers[40] = temp.path();  // the temporary folder
    platform.answers[5] = temp.path() + "album";
    std::filesystem::create_directories(temp.path() + "album");
    grooming->showSnapshot("");
    KSSnapshotLayer* photo = grooming->getSnapshotLayer();
    // Finds a share button by its tag and gives null when there is none; the pointer is borrowed
    // from the list.
    auto button = [&](int tag) -> engine::Node* {
        for (auto& b : photo->getShareButtons()) {
            if (b->getTag() == tag) return b.get();
        }
        return nullptr;
    };
    grooming->onSnapshotClick(button(102), nullptr);
    // An ASSERT rather than an EXPECT, because the next line reads element 0.
    ASSERT_EQ(platform.with(2).size(), 1u);
    const std::string mail = platform.with(2)[0].text;
    EXPECT_NE(mail.find("https://apps.example.com/details?id=com.example.tamvo.petsalon"), std::string::npos);
    // The share text in the table carries one "%s"; none may be left once the link has been put
    // in.
    EXPECT_EQ(mail.find("%s"), std::string::npos);
    EXPECT_NE(mail.find(temp.path() + "screenshot.jpg"), std::string::npos);

    grooming->onSnapshotClick(button(110), nullptr);
    grooming->onSnapshotClick(button(110), nullptr);  // within 2000 ms
    EXPECT_EQ(platform.with(17).size(), 1u);

    grooming->onSnapshotClick(button(115), nullptr);
    // This button asks before it mails. The text joins title, message and the two choices with
    // '|', and the answer comes back as the choice's position: "1" for Later, "2" for Go.
    ASSERT_EQ(platform.with(27).size(), 1u);
    EXPECT_EQ(platform.with(27)[0].text,
              "Weekly best photo show|Send us your most awesome photos of you and your pet!|Later|Go");
    HZUtils::cppcallback(115, "1", 0);
    harness().step();
    // Still the one mail from button 102. Only the answer "2" below raises the count to two.
    EXPECT_EQ(platform.with(2).size(), 1u);  // "Later"
    grooming->onSnapshotClick(button(115), nullptr);
    HZUtils::cppcallback(115, "2", 0);
    harness().step();
    ASSERT_EQ(platform.with(2).size(), 2u);
    // rfind with position 0 can match only at the very start, which makes this a test for the
    // prefix.
    EXPECT_EQ(platform.with(2)[1].text.rfind("contest@tamvo.example.com|", 0), 0u);
}

TEST_F(SceneBaseTest, TheWelcomeSceneSendsItsBackKeyToThePlatform) {
    ASSERT_NE(runningTestScene(), nullptr);
    EXPECT_EQ(runningTestScene()->getGameNumber(), 1);
    // The fixture already stands on scene 1, so no switch is needed; one press must give exactly
    // one call 16.
    harness().pressBack();
    EXPECT_EQ(platform.with(16).size(), 1u);
}

TEST_F(SceneBaseTest, ThePopupReportsTheChosenBookOnce) {
    std::vector<int> chosen;
    Popup::show(1, [&](int item) { chosen.push_back(item); });
    harness().run(1.0);
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    // Holds a reference of its own, so the dialog can still be asked for its parent after it has
    // closed and left the scene.
    engine::RefPtr<KSModalDialog> dialog;
    for (engine::Node* child : running->getChildren()) {
        if (auto* d = dynamic_cast<KSModalDialog*>(child)) dialog = d;
    }
    ASSERT_NE(dialog.get(), nullptr);
    // The cast is unchecked and relies on the dialog found being the one Popup::show has just
    // opened.
    auto* popup = static_cast<Popup*>(dialog->getContentNode());
    EXPECT_EQ(popup->getPopupTag(), 1);
    engine::Node* third = popup->getLayout()->getSubNode("book03");
    ASSERT_NE(third, nullptr);
    const engine::Vec2 at = third->getParent()->convertToWorldSpace(third->getPosition());
    harness().tap(at);
    harness().tap(at);  // closing: ignored
    EXPECT_EQ(chosen, std::vector<int>{3});
    EXPECT_NE(Common::sound.findConParam("P003:click"), nullptr);
    // Choosing a book gives the click sound alone; the closing sound belongs to a tap beside the
    // books, tried further down.
    EXPECT_EQ(Common::sound.findConParam("P003:closeBook"), nullptr);
    harness().run(0.8);
    EXPECT_EQ(dialog->getParent(), nullptr);

    Popup::show(1, [&](int item) { chosen.push_back(item); });
    harness().run(1.0);
    harness().tap({40, 40});  // on the layout, not on a book
    EXPECT_EQ(chosen, std::vector<int>{3});
    EXPECT_NE(Common::sound.findConParam("P003:closeBook"), nullptr);
}

TEST(CommonHelpers, GameNamesAndNumbers) {
    // Numbers are padded to three digits and never cut: 7 gives "P007", 1234 gives "P1234". Of the
    // numbers listed, only 1 to 4 have a word after them.
    const std::pair<int, const char*> names[] = {{1, "P001Welcome"}, {2, "P002SelectPet"}, {3, "P003Game"},
                                                 {4, "P004Story"},   {7, "P007"},          {12, "P012"},
                                                 {0, "P000"},        {1234, "P1234"}};
    for (const auto& [number, name] : names) EXPECT_EQ(Common::getGameName(number), name) << number;
    // The digits after the first letter count, whatever that letter is, and the text behind them
    // is ignored. "P012" is read as decimal 12 despite its leading zero, and a name without digits
    // gives 0.
    const std::pair<const char*, int> numbers[] = {{"P003Game", 3}, {"P012", 12}, {"P007", 7}, {"P", 0},
                                                   {"", 0},         {"X9y", 9},   {"p001Welcome", 1}, {"P004Story", 4}};
    for (const auto& [name, number] : numbers) EXPECT_EQ(Common::getGameNumber(name), number) << name;
    EXPECT_EQ(Common::getGameNumber(Common::getGameName(12)), 12);
}

TEST(CommonHelpers, BlankSpaceOfAnImage) {
    struct Case {
        int w, h;
        uint8_t alpha;
        float expected;
    };
    // The values fit samples taken every 5 pixels and divided by (w/5 + 1) * (h/5 + 1). At 10x10
    // the samples at 0 and 5 give 4 of 9, at 11x11 those at 0, 5 and 10 give 9 of 9, and at 5x5
    // there is 1 of 4. Alpha 10 still counts as blank, 11 no longer does.
    const Case cases[] = {{11, 11, 0, 1.0f}, {10, 10, 0, 4.0f / 9.0f}, {10, 10, 11, 0.0f}, {11, 11, 10, 1.0f},
                          {1, 1, 0, 1.0f},   {5, 5, 0, 0.25f}};
    for (const Case& c : cases) {
        std::vector<uint8_t> rgba(static_cast<size_t>(c.w * c.h * 4), 200);
        // Every fourth byte from index 3 is an alpha value. The colours stay at 200, so the result
        // can depend on alpha alone.
        for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = c.alpha;
        auto image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
        ASSERT_TRUE(image->initWithRawData(rgba.data(), rgba.size(), c.w, c.h, 4, false));
        EXPECT_FLOAT_EQ(Common::getImgBlankspace(image.get()), c.expected) << c.w << "x" << c.h << " a" << int(c.alpha);
    }
    // A null image counts as 0, not as fully blank; the cast gives the null pointer the type that
    // selects the overload.
    EXPECT_FLOAT_EQ(Common::getImgBlankspace(static_cast<const engine::Image*>(nullptr)), 0.0f);
}

}  // namespace
TEST_F(SceneBaseTest, TheParentsInformationOpensAsADialogAndItsCloseButtonEndsIt) {
    TestScene* selection = goTo(2);
    ASSERT_NE(selection, nullptr);
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    // Dialogs are direct children of the running engine scene, not of the test scene. The captured
    // pointer is good as long as no scene switch follows.
    auto dialogs = [running] {
        int count = 0;
        for (engine::Node* child : running->getChildren()) count += dynamic_cast<KSModalDialog*>(child) ? 1 : 0;
        return count;
    };
    selection->showInfoDialog();
    harness().run(0.5);
    ASSERT_EQ(dialogs(), 1);
    // The close button carries the back tag, so the back key reaches it too.
    engine::Node* close = nullptr;
    for (engine::Node* child : running->getChildren()) {
        // The search starts at the dialog, so a node named "close" elsewhere in the scene cannot
        // be picked by mistake.
        if (dynamic_cast<KSModalDialog*>(child)) close = findByName(child, "close");
    }
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->getTag(), 3103);
    harness().pressBack();
    // Lets the closing finish before the dialogs are counted again.
    harness().run(1.0);
    EXPECT_EQ(dialogs(), 0);
}

}  // namespace shell_test
