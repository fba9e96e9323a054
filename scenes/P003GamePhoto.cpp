// The grooming scene's photo mode: the "next" button that comes up once the pet wears
// something, the curtain between dressing and the photo set, the five backgrounds with their
// music, the photo hooks around the scene base's snapshot flow, the platform camera, and the
// button back to the pet selection.
#include <cstdio>
#include <string>
#include <utility>

#include "app/base/Common.h"
#include "app/loading/Loading.h"
#include "app/popup/Popup.h"
#include "components/toolbar/KSPopupMenu.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/TextureCache.h"
#include "framework/layout/HZLayerJson.h"
#include "framework/node/HZActionInstant.h"
#include "framework/node/HZButton.h"
#include "framework/node/HZLayer.h"
#include "framework/node/HZSprite.h"
#include "framework/platform/HZUtils.h"
#include "framework/platform/HZUtilsNodes.h"
#include "framework/skeleton/HZSkeletonAnimation.h"
#include "scenes/P003Game.h"

using engine::Node;
using engine::Vec2;

namespace {

constexpr const char* kTag = "P003Game";
// Length of one scale step; a pop in or out has two, so it takes 0.3 seconds.
constexpr float kPopStep = 0.15f;
// Hidden while onPlatformCameraClick captures the screen, so that the backgrounds, the board and
// the button strips stay out of the picture.
const char* const kPhotoHiddenLayers[] = {"layer_bg", "layer_bg_snapshot", "layer_board", "layerButton_snapshot",
                                          "layer_top_snapshot"};
const char* const kGroomingMarks[] = {P003Game::kToolSkeletonName, "arrow_1", "arrow_2"};

// Going: wait, fade out, hide. Coming: wait, show, fade in. Interactive nodes fade with their
// children; plain ones fade themselves.
void runGoing(Node* node, float step) {
    // The lists in runFadeAction may hold null entries for nodes the layout lacks, so both helpers
    // skip them.
    if (!node) return;
    if (HZBase* base = HZBase::convertToHZBase(node)) {
        base->runActionFadeOut(step, step, true, 0, true);
        return;
    }
    // Drops a fade still under way, so that going and coming cannot work against each other on the
    // same node.
    node->stopAllActions();
    node->runAction(engine::Sequence::create(engine::DelayTime::create(step), engine::FadeOut::create(step),
                                             engine::Hide::create()));
}

void runComing(Node* node, float step) {
    if (!node) return;
    if (HZBase* base = HZBase::convertToHZBase(node)) {
        base->runActionFadeTo(step, 255, step, true, 0, true);
        return;
    }
    node->stopAllActions();
    node->runAction(engine::Sequence::create(engine::DelayTime::create(step), engine::Show::create(),
                                             engine::FadeIn::create(step)));
}

}  // namespace

// Searches the scene itself, where the particles and hint marks live, not the layout held by
// _sceneJson.
Node* P003Game::sceneChild(const char* name) const {
    return getChildByName(name);
}

// Either particle may be absent, since both are created and removed on the way into photo mode, so
// each is looked up anew.
void P003Game::setParticlesVisible(bool visible) {
    for (const char* name : {kEnvironmentParticle, kEndParticle}) {
        if (Node* particle = sceneChild(name)) particle->setVisible(visible);
    }
}

// Sets up the next button, the photo strips and the photo buttons. It needs the layout, the
// user-interface layer and the visible rectangle to be ready.
void P003Game::initPhotoControls() {
    // Backgrounds are numbered from 1, and this number also picks the music that photo mode starts
    // with.
    _backgroundIndex = 1;
    _photoBackground = _sceneJson->getSubLayer("layer_bg_snapshot");

    _nextButton = HZButton::create("button/next.png");
    if (_nextButton && _uiLayer) {
        const engine::Size size = _nextButton->getContentSize();
        _uiLayer->addChild(_nextButton.get());
        // The position is the button's centre, so half its size is taken off as well as the margin
        // of 10. With a right edge at 1000 and a width of 100, x is 1000 - 50 - 10 = 940.
        _nextButton->setPositionWorld(
            Vec2(_visibleRect.getMaxX() - size.width / 2 - 10.0f, _visibleRect.getMaxY() - size.height / 2 - 10.0f));
        // Starts visible; the showCanGoCamera call at the end of this method shrinks it away if
        // the pet wears nothing yet.
        _nextButton->setVisible(true);
        _nextButton->setOnClick([this](Node*, HZTouchEvent*) {
            // Disabled at the first press, so a second one cannot start the transition again.
            // backToGame enables it once more.
            _nextButton->setEnabled(false, true);
            playSound("Common:button2");
            gotoSnapshot();
        });
    }

    // The top strip stays put in the user-interface layer, above the content.
    if (HZLayer* top = _sceneJson->getSubLayer("layer_top_snapshot"); top && _uiLayer && top->getParent()) {
        // The world position must be read before the strip leaves its parent, and set again after
        // it has the new one, or the strip would jump.
        const Vec2 world = top->getPositionWorld();
        // Holds the strip between the two parents; without this reference, removing it could
        // destroy it.
        engine::RefPtr<Node> keep(top);
        top->removeFromParent();
        _uiLayer->addChild(top);
        top->setPositionWorld(world);
    }
    // The photo set's strips are transparent until photo mode, and hidden so that their
    // buttons cannot be pressed unseen over the tools.
    for (const char* name : {"layer_top_snapshot", "layerButton_snapshot"}) {
        if (Node* strip = _sceneJson->getSubNode(name)) strip->setVisible(false);
    }

    if (HZBase* book = _sceneJson->getSubBase("button_bgBook")) {
        book->setOnClick([this](Node*, HZTouchEvent*) { showChooseBG(); });
    }
    if (HZBase* back = _sceneJson->getSubBase("button_back")) {
        back->setOnClick([this](Node*, HZTouchEvent*) {
            playSound("P003:click");
            backToGame();
        });
    }
    if (HZBase* camera = _sceneJson->getSubBase("button_camera")) {
        camera->setOnClick([this, camera](Node*, HZTouchEvent*) {
            // Stays disabled until onSnapshotClosed, so one press starts one snapshot.
            camera->setEnabled(false, true);
            // No photo file is passed here; onCameraAnswer calls the same method with the path of
            // the platform camera's photo.
            showSnapshot("");
        });
    }
    if (HZBase* photo = _sceneJson->getSubBase("button_photo")) {
        photo->setOnClick([this](Node*, HZTouchEvent*) { onPlatformCameraClick(); });
    }
    if (HZBase* leave = _sceneJson->getSubBase("button_goSelectPet")) {
        leave->setOnClick([this](Node*, HZTouchEvent*) {
            playSound("P003:click");
            Loading::gotoScene(kGameSelectPet);
        });
    }
    showCanGoCamera();
}

// Brings the next button in line with what the pet wears. It acts only when the two disagree, so
// it can be called after any change to the pet.
void P003Game::showCanGoCamera() {
    if (!_nextButton || !_pet) return;
    HZButton* next = _nextButton.get();
    const bool worn = _pet->canGoCamera();
    if (worn && !next->isVisible()) {
        next->stopAllActions();
        // Set to zero before Show runs, so the button never flashes at full size. It then grows to
        // 1.1, settles at 1.0, and accepts presses only after that.
        next->setScale(0.0f);
        next->runAction(engine::Sequence::create(
            HZActionSetEnabled::create(false, true), engine::Show::create(), engine::ScaleTo::create(kPopStep, 1.1f),
            engine::ScaleTo::create(kPopStep, 1.0f), HZActionSetEnabled::create(true, true)));
    } else if (!worn && next->isVisible()) {
        next->stopAllActions();
        // Hide comes last so that the shrinking can be seen, which means the button still counts
        // as visible until the animation ends.
        next->runAction(engine::Sequence::create(
            HZActionSetEnabled::create(false, true), engine::ScaleTo::create(kPopStep, 1.1f),
            engine::ScaleTo::create(kPopStep, 0.0f), HZActionSetEnabled::create(true, true), engine::Hide::create()));
    }
}

// --- into photo mode and back ------------------------------------------------------------------------

void P003Game::gotoSnapshot() {
    // Plays the closing effect with the scene disabled, and starts the curtain only after
    // kNextDisabledSeconds.
    HZUtilsNodes::playParticle(kEndParticle, this, kParticleZ, true, false, _visibleRect.getCenter());
    playSound("Common:end01");
    setEnabled(false, true);
    // The tag lets a new request replace one still waiting, so that the switch to photo mode
    // cannot run twice.
    stopActionByTag(kGotoSnapshotTag);
    auto* enter =
        engine::Sequence::create(engine::DelayTime::create(kNextDisabledSeconds), engine::CallFunc::create([this] {
                                     if (Node* particle = sceneChild(kEndParticle)) particle->removeFromParent();
                                     runFadeAction(true);
                                     setEnabled(true, true);
                                     // Comes after the scene is enabled again, so the next button
                                     // ends up disabled whatever that call does to the children.
                                     if (_nextButton) _nextButton->setEnabled(false, true);
                                     if (_pet) _pet->setPetEnabled(false);
                                     // From here on the snapshot hooks take their photo branch,
                                     // although the curtain has only begun to close.
                                     _photoMode = true;
                                 }));
    enter->setTag(kGotoSnapshotTag);
    runAction(enter);
}

// Swaps the dressing and photo sets behind the curtain. With a step of s, the curtain closes from
// 0 to s, stays closed until 2s and opens until 3s. The nodes wait s and fade from s to 2s, so
// their change falls in the time when the curtain is fully closed. Without the curtain node the
// sets still swap, just in view.
void P003Game::runFadeAction(bool toPhoto) {
    if (Node* curtain = _sceneJson->getSubNode("Panel_balck")) {
        curtain->stopAllActions();
        if (HZBase* base = HZBase::convertToHZBase(curtain)) {
            // The children's opacity is reset as well, or they would show at once when the curtain
            // appears.
            base->setOpacityAndChildren(0);
        } else {
            curtain->setOpacity(0);
        }
        curtain->runAction(
            engine::Sequence::create(engine::Show::create(), engine::FadeIn::create(kCurtainStep),
                                     engine::DelayTime::create(kCurtainStep), engine::CallFunc::create([this] {
                                         // Runs at the end of the closed phase, so the pet's
                                         // change and the particles' removal are covered. The
                                         // environment particle is started anew afterwards, but
                                         // only on the way into photo mode.
                                         if (_pet) _pet->restorPet();
                                         for (const char* name : {kEnvironmentParticle, kEndParticle}) {
                                             if (Node* particle = sceneChild(name)) particle->removeFromParent();
                                         }
                                     }),
                                     engine::FadeOut::create(kCurtainStep), engine::CallFunc::create([this, toPhoto] {
                                         if (toPhoto) {
                                             HZUtilsNodes::playParticle(kEnvironmentParticle, this, kParticleZ, true,
                                                                        false, _visibleRect.getCenter());
                                         }
                                     }),
                                     engine::Hide::create()));
    }

    std::vector<Node*> dressing = {_popupMenu.get(),
                                   _nextButton.get(),
                                   _bottomScroll.get(),
                                   _bottomTrackBar.get(),
                                   _sceneJson->getSubNode("desk"),
                                   _board,
                                   _sceneJson->getSubNode("layer_bg")};
    std::vector<Node*> photo = {_sceneJson->getSubNode("layerButton_snapshot"),
                                _sceneJson->getSubNode("layer_top_snapshot"), _photoBackground};
    if (toPhoto) {
        PlayCameraBGM();
    } else {
        Common::sound.playBackgroundMusic("BGM:P003_game", -1.0f);
        // On the way back the two lists trade roles, so the loops below serve both directions.
        std::swap(dressing, photo);
    }
    for (Node* node : dressing) runGoing(node, kCurtainStep);
    for (Node* node : photo) runComing(node, kCurtainStep);
}

// The flag, the pet and the next button switch over at once, without waiting for the curtain to
// finish.
void P003Game::backToGame() {
    runFadeAction(false);
    _photoMode = false;
    if (_pet) _pet->setPetEnabled(true);
    if (_nextButton) _nextButton->setEnabled(true, true);
}

// Builds the music key from the current background number: 2 gives "BGM:P003_showBg02".
void P003Game::PlayCameraBGM() {
    char key[32];
    std::snprintf(key, sizeof key, "BGM:P003_showBg%02d", _backgroundIndex);
    Common::sound.playBackgroundMusic(key, -1.0f);
}

void P003Game::showChooseBG() {
    // The popup's callback holds this reference, so the scene stays alive until the choice has
    // been made.
    engine::RefPtr<P003Game> self(this);
    Popup::show(1, [self](int number) { self->changeBG(number); });
}

// The number is checked before anything changes, so a wrong one leaves the picture, the music and
// the stored index as they were.
void P003Game::changeBG(int number) {
    if (number < 1 || number > kBackgroundCount) {
        ENGINE_LOGW(kTag, "there is no background %d", number);
        return;
    }
    _backgroundIndex = number;
    PlayCameraBGM();
    // A background consists of four parts with one texture each. For background 3, part 2, the
    // sprite "bg02" gets game/p003_game/camera/03_02.png.
    for (int part = 1; part <= 4; ++part) {
        char name[8], file[48];
        std::snprintf(name, sizeof name, "bg0%d", part);
        std::snprintf(file, sizeof file, "game/p003_game/camera/%02d_%02d.png", number, part);
        HZSprite* sprite = _sceneJson->getSubSprite(name);
        // A missing sprite or picture costs only its own part: the loop goes on, and a sprite
        // whose picture fails keeps its old texture.
        if (!sprite) continue;
        if (engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(file)) {
            sprite->setTexture(texture);
        } else {
            ENGINE_LOGW(kTag, "no background part %s", file);
        }
    }
    purgeTextures();
}

void P003Game::visibleGameSnapShotLayer(bool visible) {
    // The casts are needed because a braced list in a range-for must have one element type, and
    // these pointers have different classes.
    for (Node* node : {static_cast<Node*>(_bottomScroll.get()), static_cast<Node*>(_bottomTrackBar.get()),
                       static_cast<Node*>(_board), _sceneJson->getSubNode("desk")}) {
        if (node) node->setVisible(visible);
    }
}

void P003Game::visibleSnapShotLayer(bool visible) {
    for (const char* name : {"layerButton_snapshot", "layer_top_snapshot"}) {
        if (Node* node = _sceneJson->getSubNode(name)) node->setVisible(visible);
    }
}

// --- the photo hooks ---------------------------------------------------------------------------------------

void P003Game::onSnapshotBefore() {
    // Photo mode only has to hide its own strips. While dressing or grooming, the tools, marks and
    // next button must go as well.
    if (_photoMode) {
        visibleSnapShotLayer(false);
    } else {
        _hiddenForPhoto.clear();
        // State 0 is the grooming stage, where a tool is in use; any other value, -1 included,
        // means the dressing room with its bar and board.
        if (_dressState != 0) {
            visibleGameSnapShotLayer(false);
        } else if (HZSprite* tool = getCurrentToolSprite()) {
            // The visibility is recorded before hiding, so a tool or mark that was already hidden
            // stays hidden after the photo.
            _hiddenForPhoto.emplace_back(tool, tool->isVisible());
            tool->setVisible(false);
        }
        for (const char* name : kGroomingMarks) {
            if (Node* mark = sceneChild(name)) {
                _hiddenForPhoto.emplace_back(mark, mark->isVisible());
                mark->setVisible(false);
            }
        }
        // Not recorded in _hiddenForPhoto, because showCanGoCamera decides in onSnapshotClosed
        // whether the button returns.
        if (_nextButton) _nextButton->setVisible(false);
    }
    setParticlesVisible(false);
    // The base runs last, when everything unwanted is already hidden.
    PBase::onSnapshotBefore();
}

void P003Game::onSnapshotAfter() {
    if (_photoMode) {
        if (Node* tip = _sceneJson->getSubNode("Panel_camera")) {
            tip->stopAllActions();
            // The tip comes up only after a delay; onSnapshotClosed stops this action, so a
            // snapshot closed early does not leave the tip to appear later.
            tip->runAction(
                engine::Sequence::create(engine::DelayTime::create(kCameraTipDelay), engine::Show::create()));
        }
    }
    PBase::onSnapshotAfter();
}

void P003Game::onSnapshotClosed() {
    if (_photoMode) {
        if (HZBase* camera = _sceneJson->getSubBase("button_camera")) camera->setEnabled(true, true);
        if (Node* tip = _sceneJson->getSubNode("Panel_camera")) {
            tip->stopAllActions();
            tip->setVisible(false);
        }
        PBase::onSnapshotClosed();
        // Follows the base call so that the popup menu ends up hidden in photo mode even if the
        // base shows it.
        if (_popupMenu) _popupMenu->setVisible(false);
        visibleSnapShotLayer(true);
    } else {
        if (_dressState != 0) visibleGameSnapShotLayer(true);
        // The tool and the hint marks come back as they were (a mark removed meanwhile stays away).
        for (auto& [node, visible] : _hiddenForPhoto) {
            if (node->getParent()) node->setVisible(visible);
        }
        _hiddenForPhoto.clear();
        if (_popupMenu) _popupMenu->closeMenu(false, false);
        showCanGoCamera();
        PBase::onSnapshotClosed();
    }
    // Once a snapshot has been closed outside the grooming stage, the player is offered the way
    // back to the pet selection.
    if (_dressState != 0) showGotoSelectPet();
    setParticlesVisible(true);
}

void P003Game::showGotoSelectPet() {
    Node* leave = _sceneJson->getSubNode("button_goSelectPet");
    // The button pops up once; later snapshots find it visible and leave it alone.
    if (!leave || leave->isVisible()) return;
    leave->stopAllActions();
    leave->setScale(0.0f);
    leave->setVisible(true);
    leave->runAction(
        engine::Sequence::create(engine::ScaleTo::create(kPopStep, 1.1f), engine::ScaleTo::create(kPopStep, 1.0f)));
}

// --- the platform camera ---------------------------------------------------------------------------------

void P003Game::onPlatformCameraClick() {
    playSound("P003:click");
    // Capture and restore happen within this one call, so a local list is enough to remember the
    // layers' visibility.
    std::vector<std::pair<Node*, bool>> saved;
    for (const char* name : kPhotoHiddenLayers) {
        if (Node* node = _sceneJson->getSubNode(name)) {
            saved.emplace_back(node, node->isVisible());
            node->setVisible(false);
        }
    }
    setParticlesVisible(false);
    const bool captured = HZUtils::captureScreen(this, true) != nullptr;
    // An empty path stands for either failure, in capturing or in saving, so one test below covers
    // both.
    const std::string path = captured ? HZUtils::saveLastScreenShot(false, false) : std::string();
    // Restored before the path is tested, so a failed capture does not leave the scene with its
    // layers hidden.
    for (auto& [node, visible] : saved) node->setVisible(visible);
    setParticlesVisible(true);
    if (path.empty()) {
        ENGINE_LOGW(kTag, "the dressed pet could not be captured for the camera");
        return;
    }
    // Keeps the scene alive until the camera answers, which may happen long after this method has
    // returned.
    engine::RefPtr<P003Game> self(this);
    HZUtils::showARCamera(
        1, path, true, true, false, true,
        [self](int tag, const std::string& photo) { self->onCameraAnswer(tag, photo); }, false, nullptr);
}

// An empty path means that the player cancelled. A photo that cannot be read is logged and
// dropped, so showSnapshot is reached only with a file that has loaded here.
void P003Game::onCameraAnswer(int /*tag*/, const std::string& photoPath) {
    if (photoPath.empty()) {
        ENGINE_LOGI(kTag, "the camera was cancelled");
        return;
    }
    // Loaded only to prove that the file can be read; showSnapshot is given the path, not this
    // image.
    engine::RefPtr<engine::Image> image(engine::Image::createWithImageFile(photoPath));
    if (!image) {
        ENGINE_LOGW(kTag, "the camera's photo %s cannot be read; ignored", photoPath.c_str());
        return;
    }
    showSnapshot(photoPath);
}
