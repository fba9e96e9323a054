// Photo mode: the way in after "next", the curtain, the backgrounds and their music, the photo
// hooks around the scene base's snapshot flow, the platform camera and the way out.
#include <filesystem>

#include "app/popup/Popup.h"
#include "components/dialog/KSModalDialog.h"
#include "components/snapshot/KSSnapshotLayer.h"
#include "engine/renderer/TextureCache.h"
#include "framework/platform/HZUtils.h"
#include "tests/game/dressup/DressUpTestSupport.h"

namespace dressup_test {
namespace {

// Dressing-room fixture whose platform answers point at the test's temporary folder, so photos are
// written and looked up there.
class PhotoMode : public DressUpTest {
protected:
    void SetUp() override {
        DressUpTest::SetUp();
        // A skip in the base SetUp ends only that function, so it has to be asked about here
        // before the platform and the folder are touched.
        if (IsSkipped()) return;
        platform.answers[HZBridgeCode::kTemporaryFolder] = temp.path();
        platform.answers[HZBridgeCode::kAlbumFolder] = temp.path() + "album";
        // The name is joined to temp.path() without a slash of its own, so that path has to end in
        // one for the album to lie inside it.
        std::filesystem::create_directories(temp.path() + "album");
    }

    // Dressed in clothes 1, then "next", the 2 s wait and the curtain.
    void enterPhotoMode() {
        // Needs a running dressing room. The clothes come first because the next button shows only
        // once something is worn. A failed ASSERT leaves just this helper, and the calling test
        // goes on.
        openCategory(kCloth);
        harness().tap(world(item(kCloth, 1)));
        harness().run(0.5);
        ASSERT_TRUE(game->getNextButton()->isVisible());
        harness().tap(world(game->getNextButton()));
        harness().run(P003Game::kNextDisabledSeconds + 1.0);
        ASSERT_TRUE(game->isPhotoMode());
    }

    // The chooser hangs on the running scene, not on the game layer, so the scene's direct
    // children are searched; null means that no dialog is open.
    KSModalDialog* openDialog() const {
        for (engine::Node* child : engine::Director::getInstance()->getRunningScene()->getChildren()) {
            if (auto* dialog = dynamic_cast<KSModalDialog*>(child)) return dialog;
        }
        return nullptr;
    }

    bool snapshotShown() const { return game->getSnapshotLayer()->isVisible(); }
    // The second before the tap gives the layer time to come in. Only one frame follows, so
    // callers see the state right after closing and wait for animations themselves.
    void closeSnapshot() {
        harness().run(1.0);
        harness().tap(world(game->getSnapshotLayer()->getCloseButton()));
        harness().step();
    }
};

TEST_F(PhotoMode, NextLeadsThroughTheCurtainToThePhotoSetAndBack) {
    ASSERT_TRUE(startDressing());
    HZSkeletonAnimation* dog = game->getPet()->getSprite();
    EXPECT_FALSE(dog->isEnabled());
    openCategory(kCloth);
    harness().tap(world(item(kCloth, 1)));
    harness().run(0.5);
    // Moved and turned by hand, so that the reset behind the curtain has something to undo.
    dog->setPosition(dog->getSavedPosition() + Vec2(40, 25));
    dog->setRotation(20.0f);

    harness().tap(world(game->getNextButton()));
    // The scene ignores touches for 2 s: the open category's button would close the board.
    harness().run(1.0);
    harness().tap(world(categoryButton(kCloth)));
    // 1.0 s and 0.9 s stay just short of the 2 s; the 0.15 s further down goes past them, which
    // pins the start of photo mode to that moment.
    harness().run(0.9);
    // Still 5, the clothes: a tap that got through would have closed the board and given -1.
    EXPECT_EQ(game->getDressState(), 5);
    EXPECT_FALSE(game->isPhotoMode());
    harness().run(0.15);
    EXPECT_TRUE(game->isPhotoMode());
    EXPECT_FALSE(game->getNextButton()->isEnabled());
    // Only now can the pet itself be pinched and turned.
    EXPECT_TRUE(dog->isEnabled());
    EXPECT_EQ(HZUtils::getBackgroundMusicFile(), "sound/background3_1.mp3");
    harness().run(0.5);
    // Behind the closed curtain the pet is put back.
    EXPECT_EQ(dog->getPosition(), dog->getSavedPosition());
    EXPECT_FLOAT_EQ(dog->getRotation(), dog->getSavedRotation());
    harness().run(0.4);
    for (engine::Node* gone :
         {static_cast<engine::Node*>(game->getBottomScroll()), static_cast<engine::Node*>(game->getBoard()),
          sub("layer_bg"), sub("desk"), static_cast<engine::Node*>(game->getNextButton())}) {
        EXPECT_FALSE(gone->isVisible());
    }
    for (const char* shown : {"layerButton_snapshot", "layer_top_snapshot", "layer_bg_snapshot"}) {
        EXPECT_TRUE(sub(shown)->isVisible()) << shown;
    }
    EXPECT_FALSE(sub("Panel_balck")->isVisible());
    EXPECT_TRUE(game->getChildByName(P003Game::kEnvironmentParticle));

    // Back to dressing: bar, board and the grooming music; the pet stays dressed.
    harness().tap(world(sub("button_back")));
    harness().run(1.0);
    EXPECT_FALSE(game->isPhotoMode());
    EXPECT_TRUE(game->getBottomScroll()->isVisible());
    EXPECT_TRUE(game->getBoard()->isVisible());
    EXPECT_TRUE(game->getNextButton()->isVisible());
    EXPECT_TRUE(game->getNextButton()->isEnabled());
    EXPECT_FALSE(sub("layerButton_snapshot")->isVisible());
    EXPECT_EQ(HZUtils::getBackgroundMusicFile(), "sound/background3.mp3");
    EXPECT_EQ(game->getPet()->getClothIndex(), 1);
    EXPECT_FALSE(dog->isEnabled());
}

TEST_F(PhotoMode, BackgroundThreeSwapsTheFourPartsAndTheMusic) {
    ASSERT_TRUE(startDressing());
    enterPhotoMode();
    harness().tap(world(sub("button_bgBook")));
    harness().run(1.0);
    KSModalDialog* dialog = openDialog();
    ASSERT_TRUE(dialog);
    // The cast is unchecked and relies on the chooser's content being a Popup. The books lie in
    // the popup's own layout, out of reach of sub(), which searches the scene's.
    auto* popup = static_cast<Popup*>(dialog->getContentNode());
    harness().tap(world(popup->getLayout()->getSubNode("book03")));
    harness().run(1.0);
    EXPECT_EQ(game->getBackgroundIndex(), 3);
    EXPECT_EQ(HZUtils::getBackgroundMusicFile(), "sound/background3_3.mp3");
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    for (int part = 1; part <= 4; ++part) {
        // Part 2, for example, is the sprite bg02 and the file 03_02.png, where the leading 03 is
        // the background.
        const std::string name = "bg0" + std::to_string(part);
        const std::string file = "game/p003_game/camera/03_0" + std::to_string(part) + ".png";
        EXPECT_EQ(game->getSceneJson()->getSubSprite(name)->getTexture(), cache->addImage(file)) << name;
    }

    // Closing the chooser without a choice keeps everything.
    harness().tap(world(sub("button_bgBook")));
    harness().run(1.0);
    // Without an open dialog the tap beside the books would close nothing, and the unchanged index
    // would prove nothing.
    ASSERT_TRUE(openDialog());
    harness().tap({40, 40});
    harness().run(1.0);
    EXPECT_EQ(game->getBackgroundIndex(), 3);
    EXPECT_EQ(HZUtils::getBackgroundMusicFile(), "sound/background3_3.mp3");
}

TEST_F(PhotoMode, APhotoDuringGroomingHidesAndRestoresTheToolAndTheArrows) {
    ASSERT_TRUE(startGrooming(5));
    HZSprite* tool = game->getCurrentToolSprite();
    ASSERT_TRUE(tool);
    ASSERT_TRUE(tool->isVisible());
    // Brings up arrow_1, which has to be visible before the photo for its hiding and return to
    // mean something.
    game->updateEyesArrow(0);
    engine::Node* arrow = game->getChildByName("arrow_1");
    ASSERT_TRUE(arrow);
    ASSERT_TRUE(arrow->isVisible());

    game->showSnapshot("");
    EXPECT_TRUE(snapshotShown());
    EXPECT_FALSE(tool->isVisible());
    EXPECT_FALSE(arrow->isVisible());
    EXPECT_FALSE(game->getBottomScroll()->isVisible());
    closeSnapshot();
    EXPECT_FALSE(snapshotShown());
    EXPECT_TRUE(tool->isVisible());
    EXPECT_TRUE(arrow->isVisible());
    // Hidden before the photo too: closing gives back what was there and does not simply show
    // everything.
    EXPECT_FALSE(game->getBottomScroll()->isVisible());
    // Only a photo while dressing or in photo mode leads to the pet selection.
    EXPECT_FALSE(sub("button_goSelectPet")->isVisible());
}

TEST_F(PhotoMode, ThePetSelectionButtonComesOnlyAfterAPhoto) {
    ASSERT_TRUE(startDressing());
    engine::Node* leave = sub("button_goSelectPet");
    openCategory(kHat);
    dragItem(item(kHat, 1), hatPlace());
    harness().run(0.5);
    EXPECT_FALSE(leave->isVisible());

    game->showSnapshot("");
    EXPECT_FALSE(game->getBottomScroll()->isVisible());
    EXPECT_FALSE(game->getBoard()->isVisible());
    EXPECT_FALSE(game->getNextButton()->isVisible());
    closeSnapshot();
    EXPECT_TRUE(game->getBottomScroll()->isVisible());
    EXPECT_TRUE(game->getBoard()->isVisible());
    EXPECT_TRUE(leave->isVisible());
    harness().run(0.4);
    EXPECT_FLOAT_EQ(leave->getScale(), 1.0f);
    EXPECT_TRUE(game->getNextButton()->isVisible());
}

TEST_F(PhotoMode, ThePhotoButtonShowsTheCameraTipAndTheAlbumKeepsEveryPhoto) {
    ASSERT_TRUE(startDressing());
    enterPhotoMode();
    engine::Node* tip = sub("Panel_camera");
    HZBase* camera = game->getSceneJson()->getSubBase("button_camera");
    harness().tap(world(sub("button_camera")));
    EXPECT_TRUE(snapshotShown());
    EXPECT_FALSE(camera->isEnabled());
    EXPECT_FALSE(sub("layerButton_snapshot")->isVisible());
    // The tip comes with a delay: still hidden after 0.5 s, shown by 0.6 s.
    harness().run(0.5);
    EXPECT_FALSE(tip->isVisible());
    harness().run(0.1);
    EXPECT_TRUE(tip->isVisible());

    // Saved twice in the same second: two files.
    game->onSnapshotClick(game->getSnapshotLayer()->getShareButtons()[3].get(), nullptr);
    harness().run(2.1);
    game->onSnapshotClick(game->getSnapshotLayer()->getShareButtons()[3].get(), nullptr);
    auto saved = platform.with(HZBridgeCode::kRegisterAlbumFile);
    // Must hold before the two entries are indexed. Different names matter because a second photo
    // under the same one would overwrite the first.
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_NE(saved[0].text, saved[1].text);
    for (const auto& file : saved) {
        EXPECT_TRUE(std::filesystem::exists(file.text)) << file.text;
        EXPECT_EQ(std::filesystem::path(file.text).extension(), ".jpg");
    }
    EXPECT_EQ(platform.with(HZBridgeCode::kShowMessage).size(), 2u);

    closeSnapshot();
    EXPECT_TRUE(camera->isEnabled());
    EXPECT_FALSE(tip->isVisible());
    EXPECT_TRUE(sub("layerButton_snapshot")->isVisible());
    EXPECT_TRUE(sub("button_goSelectPet")->isVisible());
}

TEST_F(PhotoMode, ThePlatformCameraGetsTheDressedPetAndOnlyARealPhotoIsShown) {
    ASSERT_TRUE(startDressing());
    enterPhotoMode();
    harness().tap(world(sub("button_photo")));
    auto requests = platform.with(HZBridgeCode::kCamera);
    ASSERT_EQ(requests.size(), 1u);
    // The request is the overlay's path, then fields parted by bars. The path varies with the
    // temporary folder, so it is cut off at the first bar and put back in front of the expected
    // rest.
    const std::string overlay = requests[0].text.substr(0, requests[0].text.find('|'));
    EXPECT_EQ(requests[0].text, overlay + "|1|1|0|1|0|");
    ASSERT_TRUE(std::filesystem::exists(overlay));
    // The backgrounds were hidden only for the capture.
    EXPECT_TRUE(sub("layer_bg_snapshot")->isVisible());
    EXPECT_TRUE(sub("layerButton_snapshot")->isVisible());

    struct Case {
        std::string answer;
        bool shown;
    };
    // The overlay serves as a readable picture. A copy under another name keeps the answer apart
    // from the file the photo button writes.
    std::filesystem::copy_file(overlay, temp.path() + "camera.png");
    {
        // A file that exists but is no picture. It is closed before the scene is asked to read it,
        // so the text is really written out.
        std::FILE* broken = std::fopen((temp.path() + "broken.png").c_str(), "wb");
        ASSERT_TRUE(broken);
        std::fputs("not a picture", broken);
        std::fclose(broken);
    }
    // The good photo comes last: it hides the buttons of photo mode, and the photo button could
    // not be tapped again after it.
    for (const Case& c : {Case{"", false}, Case{temp.path() + "broken.png", false},
                          Case{temp.path() + "absent.png", false}, Case{temp.path() + "camera.png", true}}) {
        harness().tap(world(sub("button_photo")));
        HZUtils::cppcallback(1, c.answer, HZBridgeCode::kCamera);
        harness().step();
        EXPECT_EQ(snapshotShown(), c.shown) << c.answer;
        EXPECT_EQ(sub("layerButton_snapshot")->isVisible(), !c.shown) << c.answer;
    }
}

}  // namespace
}  // namespace dressup_test
