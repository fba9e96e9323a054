/*
 * Builds the common frame of a game scene and runs its shared controls. init measures the screen
 * and adds the control layer, then the scene's number decides which controls it gets. Clicks from
 * the popup menu and from the photo view each arrive in one handler that tells the buttons apart
 * by tag, while the information dialog goes by name. Taking a photo hides the menu and lays extra
 * sprites over the scene just for the capture; the menu returns when the photo view is closed.
 * Music and the release of unused resources wait for the end of the scene transition.
 */
#include "app/base/PBase.h"

#include "app/base/AppScale.h"
#include "app/base/Common.h"
#include "app/config/CommonTemplate.h"
#include "app/config/ConfigLanguageSetting.h"
#include "app/loading/Loading.h"
#include "components/dialog/KSModalDialog.h"
#include "components/snapshot/KSSnapshotLayer.h"
#include "components/toolbar/KSPopupMenu.h"
#include "engine/base/Log.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/nodes/SpriteFrameCache.h"
#include "framework/layout/HZLayerJson.h"
#include "framework/node/HZButton.h"
#include "framework/node/HZSprite.h"
#include "framework/platform/HZUtils.h"
#include "framework/skeleton/HZSkeletonDataCache.h"

namespace {

constexpr const char* kTag = "HZUtils";
constexpr const char* kReleaseKey = "PBase.releaseUnused";

// This project's placeholder settings (example domains); a release build puts its own here.
constexpr const char* kAwardPageLink = "https://tamvo.example.com/award";
constexpr const char* kMoreGamesLink = "https://apps.example.com/developer?id=tamvo";
constexpr const char* kSocialPageChinese = "https://social.example.com/tamvo.cn";
constexpr const char* kSocialPageOther = "https://social.example.com/tamvo";
constexpr const char* kSocialAppId = "100000000000000";
// The fields are parted by bars. The last bar has to stay, since the path of the photo is appended
// straight after it.
constexpr const char* kContestEmail =
    "contest@tamvo.example.com|My pet for the weekly photo show|Here is my best photo of my pet and me!|";
// Title, message and the two button labels, in that order. The order of the labels matters:
// showContestMessage acts on the second button.
constexpr const char* kContestDialog =
    "Weekly best photo show|Send us your most awesome photos of you and your pet!|Later|Go";

}  // namespace

PBase::~PBase() = default;

std::string PBase::getGameName() const {
    return Common::getGameName(getGameNumber());
}

bool PBase::init() {
    if (!HZLayer::init()) return false;
    engine::Director* director = engine::Director::getInstance();
    // With a fit that crops the design, the visible origin need not be (0, 0). Controls are
    // therefore placed from the visible rectangle, and centred layouts from the window size.
    _winSize = director->getWinSize();
    _visibleSize = director->getVisibleSize();
    _visibleOrigin = director->getVisibleOrigin();
    _visibleRect = engine::Rect(_visibleOrigin, _visibleSize);

    _uiLayer = HZLayer::create();
    if (!_uiLayer) return false;
    _uiLayer->saveCurrentPosition();
    addChild(_uiLayer.get(), 1000);

    // Just the grooming scene gets the menu and the photo view here. In other scenes both pointers
    // stay null unless a subclass calls the two functions itself, which is why later code tests
    // them before use.
    switch (getGameNumber()) {
        case kGameWelcome:
            if (KSToolbar* backKey = KSToolbar::createBackKey([] { HZUtils::sendKeyToPlatform(); })) addChild(backKey);
            break;
        case kGameGrooming:
            initPopupMenu();
            initSnapshot();
            break;
        default:
            break;
    }
    return true;
}

void PBase::initSceneJson(const std::string& file) {
    // The first layout that loads stays; a later call changes nothing, even with another file.
    // After a failed load the pointer is still null, so a new call can try again.
    if (_sceneJson) return;
    _sceneJson = HZLayerJson::create(file);
    if (!_sceneJson) {
        ENGINE_LOGD(kTag, "%s: %s", "initSceneJson", file.c_str());
        return;
    }
    // The anchor has to count in positioning, or the layout's lower left corner would land in the
    // middle of the window instead of its centre.
    _sceneJson->setIgnoreAnchorPointForPosition(false);
    _sceneJson->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    _sceneJson->setPosition(engine::Vec2(_winSize.width / 2, _winSize.height / 2));
    addChild(_sceneJson.get(), 0);
}

void PBase::initPopupMenu() {
    if (_popupMenu) return;
    // The callback keeps a plain pointer to this layer. The layer owns the menu, so a counted
    // pointer here would form a cycle and neither would be freed.
    _popupMenu = KSPopupMenu::create([this](engine::Node* node, HZTouchEvent* event) { onPopupMenuClick(node, event); });
    if (!_popupMenu) return;
    _popupMenu->setAutoCloseMenu(true);
    std::vector<HZButton*> buttons;
    // Placed 60 units in from the top left of the visible area. With 768 x 1024 visible at origin
    // (0, 169.5), the top edge is at 1193.5 and the button at (60, 1133.5).
    buttons.push_back(_popupMenu->setMainButton("button/menu.png", _visibleOrigin.x + 60, _visibleRect.getMaxY() - 60,
                                                kTagMenu, 1.0f, "", "", 100, 0));
    buttons.push_back(_popupMenu->addHorizontalButton("button/home.png", kTagHome));
    // Back leads to the pet selection scene, so that scene itself goes without the button.
    if (getGameNumber() != kGameSelectPet) buttons.push_back(_popupMenu->addHorizontalButton("button/back.png", kTagBack));
    buttons.push_back(_popupMenu->addVerticalButton("button/music_on.png", kTagMusic));
    buttons.push_back(_popupMenu->addVerticalButton("button/camera.png", kTagCamera));
    buttons.push_back(_popupMenu->addVerticalButton("button/rate.png", kTagInfo));
    buttons.push_back(_popupMenu->addVerticalButton("button/award.png", kTagAward));
    for (HZButton* button : buttons) {
        // A button that could not be made is null in the list and is passed over; the rest of the
        // menu still works.
        if (!button) continue;
        button->setClickAniType(ClickAniType::Squash);
        button->noClickMoveEffect();
    }
    _popupMenu->setMusicButtonFile("button/music_on.png", "button/music_off.png");
    _popupMenu->saveCurrentPosition();
    _uiLayer->addChild(_popupMenu.get(), 1000);
}

void PBase::onPopupMenuClick(engine::Node* node, HZTouchEvent* /*event*/) {
    if (!node) return;
    // The music button's tag has no case, so its clicks do nothing in this handler.
    switch (node->getTag()) {
        case kTagCamera:
            // A click that canClick refuses takes no photo and makes no sound, because the camera
            // sound is played inside showSnapshot.
            if (HZUtils::canClick("camera", 2000)) showSnapshot("");
            break;
        case kTagInfo:
            showInfoDialog();
            break;
        case kTagAward:
            HZUtils::showAwardDialog(CommonTemplate::setting("THIS_APP_ID"), kAwardPageLink);
            break;
        case kTagMoreGames:
            Common::sound.play("Common:popup");
            HZUtils::showMoreGameDialog(CommonTemplate::setting("THIS_APP_ID"), kMoreGamesLink);
            break;
        case kTagMenu:
            Common::sound.play("Common:button");
            break;
        case kTagBack:
            Common::sound.play("Common:button");
            Loading::gotoScene(kGameSelectPet);
            break;
        case kTagHome:
            Common::sound.play("Common:button");
            Loading::gotoScene(kGameWelcome);
            break;
        default:
            break;
    }
}

void PBase::initSnapshot() {
    if (_snapshotLayer) return;
    _snapshotLayer =
        KSSnapshotLayer::create([this](engine::Node* node, HZTouchEvent* event) { onSnapshotClick(node, event); });
    if (!_snapshotLayer) return;
    const std::string selected = "selected";
    _snapshotLayer->addButton("button/snapshot/close.png", kTagClose, 1.0f);
    // The four share buttons shrink with the visible height, while the close button keeps scale 1.
    // At a height factor of 0.751 this one is drawn at about 0.526. The factor is read once, so
    // launch must have set it before the scene is built.
    _snapshotLayer->addButton("button/snapshot/contest.png", kTagContest, 0.7f * TO_SCALE_HEIGHT, 0, 0, "_", selected);
    _snapshotLayer->addButton("button/snapshot/facebook.png", kTagSocial, 0.8f * TO_SCALE_HEIGHT, 0, 0, "_", selected);
    _snapshotLayer->addButton("button/snapshot/email.png", kTagEmail, 0.7f * TO_SCALE_HEIGHT, 0, 0, "_", selected);
    _snapshotLayer->addButton("button/snapshot/photos.png", kTagAlbum, 0.7f * TO_SCALE_HEIGHT, 0, 0, "_", selected);
    // Above the control layer's 1000, so the open photo view covers the controls.
    addChild(_snapshotLayer.get(), 9000);
}

// Takes a photo in a fixed order: the before hook, the optional picture, the watermark, the
// capture, the removal of both sprites, the after hook. The sprites are children of this layer
// just for the capture.
void PBase::showSnapshot(const std::string& file) {
    onSnapshotBefore();
    Common::sound.play("Common:camera");
    // Stays all zero when there is no picture to set the bounds of the photo.
    engine::Rect capture(0, 0, 0, 0);
    engine::RefPtr<HZSprite> picture;
    if (!file.empty()) {
        picture = HZSprite::create(file, true);
        // The width is a divisor below. A picture without width is not added, and the clean-up
        // recognises it by its missing parent.
        if (picture && picture->getContentSize().width > 0) {
            // Fits the picture to the visible width and keeps its proportions: 1536 x 2000 on a
            // visible width of 768 is scaled by 0.5 and stands 1000 high.
            picture->setScale(_visibleSize.width / picture->getContentSize().width);
            picture->setAnchorPoint(engine::Vec2(0, 0));
            picture->setPosition(_visibleOrigin);
            addChild(picture.get(), 9000);
            // Read after scale, anchor and position are set, since the box in the parent's
            // coordinates depends on all three.
            capture = picture->getBoundingBox();
        }
    }
    engine::RefPtr<HZSprite> watermark = HZSprite::create(kWatermarkFile, true);
    if (watermark) {
        watermark->setScale(TO_SCALE_HEIGHT);
        // Anchored at its lower right corner, so the 20-unit margins hold whatever the size of the
        // image.
        watermark->setAnchorPoint(engine::Vec2(1, 0));
        watermark->setPosition(engine::Vec2(_visibleRect.getMaxX() - 20, _visibleOrigin.y + 20));
        // It shares z 9000 with the picture. Siblings of equal z are drawn in the order they were
        // added, so the watermark ends up on top.
        addChild(watermark.get(), 9000);
    }
    if (_snapshotLayer) _snapshotLayer->snapShow(this, capture, file.empty(), true);
    if (watermark) watermark->removeFromParent();
    if (picture && picture->getParent()) {
        // The counted pointer still holds the sprite after it leaves the layer, so the texture is
        // valid until it is taken out of the cache. Without that step the cache would keep a
        // screen-wide picture after the photo.
        engine::Texture2D* texture = picture->getTexture();
        picture->removeFromParent();
        if (texture) engine::TextureCache::getInstance()->removeTexture(texture);
    }
    onSnapshotAfter();
}

void PBase::onSnapshotClick(engine::Node* node, HZTouchEvent* /*event*/) {
    if (!node) return;
    switch (node->getTag()) {
        case kTagEmail: {
            Common::sound.play("Common:button");
            std::string body = CommonTemplate::setting("EMAIL_SHARE");
            // The share text carries %s where the store link belongs. It also ends in a bar, so
            // the photo's path appended below becomes the last field.
            HZUtils::replace(body, "%s", CommonTemplate::setting("THIS_APP_STORE_URL_LONG"));
            const std::string path = HZUtils::saveLastScreenShot(true, false);
            HZUtils::callaction_void(HZBridgeCode::kSendEMail, body + path);
            break;
        }
        case kTagSocial: {
            Common::sound.play("Common:button");
            const std::string path = HZUtils::saveLastScreenShot(true, false);
            HZUtils::sharePhoto(path, "", kSocialAppId);
            break;
        }
        case kTagAlbum:
            // Asked before the sound, so a refused click is silent and saves nothing.
            if (!HZUtils::canClick("photos", 2000)) break;
            Common::sound.play("Common:button");
            HZUtils::saveLastScreenShotToSystemAlbum(kAlbumName, true, false);
            break;
        case kTagContest: {
            Common::sound.play("Common:button");
            // The answer arrives through a callback that may run after the scene has been left.
            // The counted reference keeps this layer alive for as long as the callback exists.
            engine::RefPtr<PBase> self(this);
            HZUtils::showMessage3Button(kContestDialog, kTagContest,
                                        [self](int code, const std::string& answer) {
                                            self->showContestMessage(code, answer);
                                        });
            break;
        }
        case kTagClose:
            Common::sound.play("Common:close");
            onSnapshotClosed();
            break;
        default:
            break;
    }
}

void PBase::showContestMessage(int id, const std::string& answer) {
    // The empty test has to precede the look at the first character. An answer starting with "1"
    // ends here; one starting with "2" goes on to save the photo and open the mail.
    if (id != kTagContest || answer.empty() || answer[0] != '2') return;
    const std::string path = HZUtils::saveLastScreenShot(true, false);
    HZUtils::callaction_void(HZBridgeCode::kSendEMail, std::string(kContestEmail) + path);
}

void PBase::onSnapshotBefore() {
    // The menu is hidden before the capture so it does not appear in the photo. An override that
    // skips this has to hide the menu itself.
    if (_popupMenu) _popupMenu->setVisible(false);
}

// A hook for subclasses. It runs once the extra sprites are gone, but the menu is still hidden
// then; onSnapshotClosed shows it again.
void PBase::onSnapshotAfter() {}

void PBase::onSnapshotClosed() {
    if (_popupMenu) _popupMenu->setVisible(true);
}

void PBase::playGameBgMusic() {
    const char* key = nullptr;
    switch (getGameNumber()) {
        case kGameWelcome: return;  // the welcome scene starts its own music
        case kGameSelectPet: key = "BGM:P002_selectdog"; break;
        case kGameGrooming: key = "BGM:P003_game"; break;
        case kGameStory: key = "BGM:P004"; break;
        // A scene number outside the four known ones gets the welcome tune.
        default: key = "BGM:P001_welcome"; break;
    }
    Common::sound.playBackgroundMusic(key, -1.0f);
}

void PBase::showInfoDialog() {
    Common::sound.play("Common:popup");
    HZLayerJson* layout = HZLayerJson::create(kInfoDialogFile);
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    // Without a layout or a running scene there is nothing to show or to attach to, so the call
    // ends with a log line after the sound has been played.
    if (!layout || !running) {
        ENGINE_LOGD(kTag, "%s: %s", "showInfoDialog", kInfoDialogFile);
        return;
    }
    layout->setIgnoreAnchorPointForPosition(false);
    layout->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    layout->setPosition(engine::Vec2(_winSize.width / 2, _winSize.height / 2));
    for (const char* name : {"close", "likeUs", "contactUs", "rateUs"}) {
        HZBase* button = layout->getSubBase(name);
        // A layout that lacks one of the four names still opens, just without that button.
        if (!button) continue;
        // The dialog lives on this scene, so it never outlives the scene layer.
        button->setOnClick([this, which = std::string(name)](engine::Node* node, HZTouchEvent*) {
            onInfoDialogClick(which, node);
        });
        if (std::string(name) == "close") button->nodeInstance()->setTag(kTagBack);
    }
    KSModalDialog* dialog = KSModalDialog::create(layout, true);
    if (!dialog) return;
    // Attached to the running scene and not to this layer, so the dialog is a sibling of the whole
    // game layer, and it is in the tree before its show animation starts.
    running->addChild(dialog);
    dialog->show(KSModalDialogAnimationPop);
}

void PBase::onInfoDialogClick(const std::string& name, engine::Node* node) {
    if (name == "close") {
        Common::sound.play("Common:close");
        // No pointer to the dialog is kept, so it is found by climbing from the clicked node to
        // the nearest modal dialog. With a null node, or no dialog above it, nothing is closed.
        for (engine::Node* up = node; up; up = up->getParent()) {
            if (auto* dialog = dynamic_cast<KSModalDialog*>(up)) {
                dialog->close(-1);
                break;
            }
        }
    } else if (name == "likeUs") {
        Common::sound.play("Common:button");
        const bool chinese = ConfigLanguageSetting::instance()->getCurLanguage() == 1;
        HZUtils::openURL(chinese ? kSocialPageChinese : kSocialPageOther);
    } else if (name == "contactUs") {
        Common::sound.play("Common:button");
        // The details from the platform are joined directly to the end of the feedback text, with
        // no separator added.
        const std::string text =
            CommonTemplate::setting("EMAIL_FEEDBACK") + HZUtils::callaction_retstr(HZBridgeCode::kFeedbackDetails, "");
        HZUtils::callaction_void(HZBridgeCode::kSendEMail, text);
    } else if (name == "rateUs") {
        Common::sound.play("Common:button");
        HZUtils::promptForRating(nullptr, kRatingMessage, CommonTemplate::setting("THIS_APP_STORE_URL"), false);
    }
}

void PBase::onEnterTransitionDidFinish() {
    HZLayer::onEnterTransitionDidFinish();
    playGameBgMusic();
    scheduleOnce(
        [](float) {
            ENGINE_LOGD(kTag, "%s: %s", "operator()", "------------- PBase: release unused resource.------------- ");
            // The order matters: sprite frames hold their textures, so stale frames go first. A
            // texture still held by one would count as used and survive the last call.
            HZSkeletonDataCache::getInstance()->removeUnusedSkeletonData();
            engine::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
            engine::TextureCache::getInstance()->removeUnusedTextures();
        },
        0.1f, kReleaseKey);
}
