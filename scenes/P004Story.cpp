/*
 * The story moves forward through callbacks: when an animation completes, its listener puts a
 * short delay on a layout node, and the delayed call starts the next animation, sound or scene.
 * Two static members, the pass count and the state of the next button, carry over when the scene
 * replaces itself, and each init raises the count before the layout is read, since the setup
 * depends on it. The paper's listener leads to the dog and later to the narration, and the dog's
 * listener leads to the second pass. All waiting steps sit on nodes or keys that stopLeftovers can
 * reach, so a scene on its way out starts nothing new.
 */
#include "scenes/P004Story.h"

#include "app/base/Common.h"
#include "app/config/SoundTemplate.h"
#include "app/loading/Loading.h"
#include "app/loading/PLoader.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/ScaleActions.h"
#include "engine/actions/Sequence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scene.h"
#include "framework/layout/HZLayerJson.h"
#include "framework/layout/HZLayerJsonPreload.h"
#include "framework/node/HZLayer.h"
#include "framework/node/HZSprite.h"
#include "framework/platform/HZUtils.h"
#include "framework/skeleton/HZSkeletonAnimation.h"

namespace {

// This static object ties the scene's number to its creator and its preload function before any
// scene is asked for.
const PLoader kStoryLoader(P004Story::kGameNumber, &P004Story::createSceneNode, &P004Story::asyncLoadSceneResource);

constexpr const char* kStartKey = "P004Story.start";
constexpr float kStartDelay = 3.0f;
constexpr float kPromptRest = 1.5f;
constexpr float kAfterPaper = 0.5f;
constexpr float kRoarUnderNarration = 0.4f;
// The pause between the end of the narration and the scene change: a narration of 16 s leads to
// the change after 17.5 s.
constexpr float kNarratorTail = 1.0f + 0.5f;

// The default of true makes an install without a stored value count as a first visit.
bool firstEnter() {
    return engine::UserDefault::getInstance()->getBoolForKey(P004Story::kFirstEnterKey, true);
}

// The flush writes the flag out at once, so that it survives if the app is closed soon after.
void storeSeen() {
    engine::UserDefault::getInstance()->setBoolForKey(P004Story::kFirstEnterKey, false);
    engine::UserDefault::getInstance()->flush();
}

}  // namespace

// Zero means that no pass has begun. The count belongs to the class, because the second pass is a
// new object and could not learn from a member that a first one ran.
int P004Story::storyPass = 0;
bool P004Story::nextButtonShown = false;

P004Story* P004Story::create() {
    auto* scene = new P004Story();
    if (!scene->init()) {
        scene->release();
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

// The function takes ownership of data, which must be null or an int made with new. Deleting null
// is harmless, and onDogComplete relies on that.
engine::Node* P004Story::createSceneNode(void* data) {
    delete static_cast<int*>(data);
    return create();
}

void P004Story::asyncLoadSceneResource() {
    HZLayerJsonPreload::getInstance()->asyncPreload(kLayoutFile, nullptr, nullptr);
}

// Naming kStoryLoader here ties a caller to this source file, and with it to the static object
// that does the registering.
bool P004Story::isRegistered() {
    return PLoader::getLoader(kGameNumber) != nullptr && kStoryLoader.getGameNumber() == kGameNumber;
}

bool P004Story::init() {
    if (!PBase::init()) return false;
    _dogSoundId = 0;
    // The count goes up before the layout is read, as initSceneJson branches on it. A failed base
    // init returns earlier and so uses up no pass.
    ++storyPass;
    initSceneJson(kLayoutFile);
    return true;
}

engine::Node* P004Story::layerBg() const {
    return _sceneJson ? _sceneJson->getSubNode("layer_bg") : nullptr;
}

HZBase* P004Story::closePaperRect() const {
    return _sceneJson ? _sceneJson->getSubBase("closePaperRect") : nullptr;
}

HZSprite* P004Story::getNextButton() const {
    return dynamic_cast<HZSprite*>(_uiLayer ? _uiLayer->getChildByTag(kTagNextButton) : nullptr);
}

// The order matters: the skeletons are looked up first, then get their listeners, and only then
// may secondStartGame play anything. In pass 1 the letter and its shadow stay hidden until
// startGame. Without a layout nothing beyond the base call is set up.
void P004Story::initSceneJson(const std::string& file) {
    PBase::initSceneJson(file);
    if (!_sceneJson) return;
    _paperSkeleton = _sceneJson->getSubSkeleton("ani_papper");
    _paperShadowSkeleton = _sceneJson->getSubSkeleton("ani_papper_shadow");
    _dogSkeleton = _sceneJson->getSubSkeleton("ani_dog");
    skeletonCallBack();
    // The loop of a previous pass would otherwise go on under this one's.
    Common::sound.stop("P004:stove");
    Common::sound.play("P004:stove");
    _promptCount = 0;
    if (storyPass == 1) {
        if (_paperSkeleton) _paperSkeleton->setVisible(false);
        if (_paperShadowSkeleton) _paperShadowSkeleton->setVisible(false);
    } else if (storyPass == 2) {
        secondStartGame();
    }
    // A returning player gets the button, still hidden, and the tap area that toggles it. On a
    // first visit there is no button, so the call for nextButtonShown below would find none and do
    // nothing.
    if (!firstEnter()) {
        showNextSceneButton();
        closePaperEvent();
    }
    if (nextButtonShown) showNextButtonAni();
}

// Only track 0 drives the story, so animations on other tracks cannot advance it. The lambdas hold
// this, which is why stopLeftovers takes them off before the scene goes.
void P004Story::skeletonCallBack() {
    if (_paperSkeleton) {
        _paperSkeleton->setCompleteListener([this](int track, int) {
            if (track == 0) onPaperComplete(_paperSkeleton->getAnimationName(0));
        });
    }
    if (_dogSkeleton) {
        _dogSkeleton->setCompleteListener([this](int track, int) {
            if (track == 0) onDogComplete(_dogSkeleton->getAnimationName(0));
        });
    }
}

// The name of the finished animation tells which step comes next. "aniXin05", the resting state,
// has no branch, so it ends without starting anything.
void P004Story::onPaperComplete(const std::string& animation) {
    engine::Node* bg = layerBg();
    if (animation == "aniXin01") {
        if (!bg) return;
        bg->runAction(engine::Sequence::create(engine::DelayTime::create(kAfterPaper), engine::CallFunc::create([this] {
                                                   if (_dogSkeleton) _dogSkeleton->playAnimation("aniGou02", false, 0);
                                                   Common::sound.play("P004:shock");
                                               })));
    } else if (animation == "aniXin02") {
        // paperPromptAni queues the glow twice, so the first completion raises the count to 1 and
        // returns, and the second makes it 2 and goes on. The letter then rests for 1.5 s before
        // the next pair. The wait runs on the touch node, so a tap on the letter can cancel it.
        if (++_promptCount < 2) return;
        if (engine::Node* touch = _sceneJson->getSubNode("paperTouchRect")) {
            touch->runAction(engine::Sequence::create(engine::DelayTime::create(kPromptRest),
                                                      engine::CallFunc::create([this] { paperPromptAni(); })));
        }
        hidePaperLight();
        _promptCount = 0;
    } else if (animation == "aniXin03") {
        if (!bg) return;
        bg->runAction(engine::Sequence::create(engine::DelayTime::create(kAfterPaper), engine::CallFunc::create([this] {
                                                   closePaperEvent();
                                                   // The roar goes on under the voice at 0.4 of full
                                                   // volume, using the id kept when it was started.
                                                   engine::AudioEngine::setVolume(_dogSoundId, kRoarUnderNarration);
                                                   Common::sound.play("P004:narrator");
                                                   checkIsPlayingNarrator();
                                               })));
    }
}

void P004Story::onDogComplete(const std::string& animation) {
    if (animation != "aniGou02") return;
    // A scene change already under way (the next button, tapped during pass 1) wins: a second
    // replace would cut the loading screen's fade and leave the switch half done.
    if (_leaving || Loading::getActiveLoading()) return;
    _dogSkeleton->stopAllAnimation();
    // Creating the next node runs its init at once, so storyPass is already 2 while this scene is
    // still on screen. The new scene's dog plays "aniGou03", which the name test above ignores, so
    // there is no third pass.
    engine::Node* next = createSceneNode(nullptr);
    engine::Scene* scene = next ? engine::Scene::create() : nullptr;
    if (!scene) return;
    _leaving = true;
    scene->addChild(next);
    HZUtils::showScene(scene, kPassFade);
}

// The waits begin here, not in init, so that they are counted from the end of the fade. In pass 1
// the letter comes after 3 s; in pass 2 the first glow comes after 1.5 s.
void P004Story::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    if (storyPass == 1) {
        scheduleOnce([this](float) { startGame(); }, kStartDelay, kStartKey);
    } else if (storyPass == 2) {
        if (engine::Node* touch = _sceneJson ? _sceneJson->getSubNode("paperTouchRect") : nullptr) {
            touch->runAction(engine::Sequence::create(engine::DelayTime::create(kPromptRest),
                                                      engine::CallFunc::create([this] { paperPromptAni(); })));
        }
    }
}

// The flag and the clean-up come before the base call, so nothing of the story can fire while the
// scene is fading out.
void P004Story::onExitTransitionDidStart() {
    _leaving = true;
    stopLeftovers();
    PBase::onExitTransitionDidStart();
}

// It covers each way the story can go on: the delays on the background, the glow waiting on the
// touch area, the start timer and the listeners. A new timed step has to use one of these or be
// stopped here as well. Missing nodes are passed over, so it also works without a layout.
void P004Story::stopLeftovers() {
    if (engine::Node* bg = layerBg()) bg->stopAllActions();
    if (engine::Node* touch = _sceneJson ? _sceneJson->getSubNode("paperTouchRect") : nullptr) touch->stopAllActions();
    unschedule(kStartKey);
    for (HZSkeletonAnimation* skeleton : {_paperSkeleton, _paperShadowSkeleton, _dogSkeleton}) {
        if (!skeleton) continue;
        skeleton->setCompleteListener(nullptr);
        skeleton->setEventListener(nullptr);
    }
}

// The letter and its shadow are separate skeletons and must start together to match. Only the
// letter has a listener, so the story waits for the letter and not for the shadow.
void P004Story::startGame() {
    if (_paperSkeleton) {
        _paperSkeleton->setVisible(true);
        _paperSkeleton->playAnimation("aniXin01", false, 0);
    }
    if (_paperShadowSkeleton) {
        _paperShadowSkeleton->setVisible(true);
        _paperShadowSkeleton->playAnimation("aniXin01yin", false, 0);
    }
    Common::sound.play("P004:paper_fly");
}

void P004Story::secondStartGame() {
    if (HZBase* touch = _sceneJson->getSubBase("paperTouchRect")) {
        touch->setOnClick([this](engine::Node* node, HZTouchEvent*) { paperOnClick(node); });
    }
    if (_dogSkeleton) _dogSkeleton->playAnimation("aniGou03", true, 0);
    // The id is kept so that the roar can be turned down when the narration begins.
    _dogSoundId = Common::sound.play("P004:dog");
    hidePaperLight();
}

// Two glows in a row, the second queued behind the first on track 0. The count in onPaperComplete
// expects exactly this pair.
void P004Story::paperPromptAni() {
    if (!_paperSkeleton) return;
    _paperSkeleton->playAnimation("aniXin02", false, 0);
    _paperSkeleton->addAnimation("aniXin02", false, 0, 0.0f);
}

void P004Story::hidePaperLight() {
    if (_paperSkeleton) _paperSkeleton->playAnimation("aniXin05", false, 0);
    if (_paperShadowSkeleton) _paperShadowSkeleton->setVisible(false);
}

// Stopping the node's actions drops a glow that is still waiting; it would otherwise replace the
// opening animation, whose completion starts the narration. Disabling the area lets the letter be
// opened once.
void P004Story::paperOnClick(engine::Node* node) {
    if (node) {
        node->stopAllActions();
        if (HZBase* touch = HZBase::convertToHZBase(node)) touch->setEnabled(false, false);
    }
    if (HZBase* close = closePaperRect()) close->setEnabled(true, false);
    if (_paperShadowSkeleton) _paperShadowSkeleton->setVisible(false);
    if (_paperSkeleton) {
        _paperSkeleton->stopAllActions();
        _paperSkeleton->setScale(1.0f);
        _paperSkeleton->playAnimation("aniXin03", false, 0);
    }
    Common::sound.play("P004:fly");
    Common::sound.play("P004:paper_open");
}

void P004Story::closePaperEvent() {
    HZBase* close = closePaperRect();
    if (!close) return;
    // Touches also go on to what lies below this area, as it does not keep them to itself.
    close->setTouchSwallowsTouches(false);
    // Each tap turns the button's visible state around. On a first visit there is no button, and
    // the tap does nothing.
    close->setOnClick([this](engine::Node*, HZTouchEvent*) {
        HZSprite* next = getNextButton();
        if (!next) return;
        if (next->isVisible()) {
            hideNextButtonAni();
        } else {
            showNextButtonAni();
        }
    });
}

// The wait is taken from the sound table and not from the playing sound, so the table has to match
// the recording. Without a row the length counts as 0, and the scene leaves after 1.5 s.
void P004Story::checkIsPlayingNarrator() {
    const SoundTemplate* row = SoundTemplate::find("P004:narrator");
    const float d = row ? row->duration : 0.0f;
    engine::Node* bg = layerBg();
    if (!bg) return;
    bg->runAction(engine::Sequence::create(engine::DelayTime::create(d + kNarratorTail),
                                           engine::CallFunc::create([this] { leaveToSelection(); })));
}

// Resetting the pass makes a later visit start the story from the beginning. The flag is set
// first, so that onDogComplete turns back from now on.
void P004Story::leaveToSelection() {
    _leaving = true;
    Loading::gotoScene(kGameSelectPet);
    storeSeen();
    storyPass = 0;
}

// A second call changes nothing, as an existing button is kept. The button is placed half its size
// plus 20 from the top right edges: with a right edge of 640 and a width of 100, x is 570. It
// starts hidden at scale 0, ready for showNextButtonAni to grow it.
void P004Story::showNextSceneButton() {
    if (getNextButton()) return;
    HZSprite* next = HZSprite::create("button/next.png", true);
    if (!next) return;
    const engine::Size size = next->getContentSize();
    next->setPosition(engine::Vec2(_visibleRect.getMaxX() - size.width / 2 - 20,
                                   _visibleRect.getMaxY() - size.height / 2 - 20));
    next->setScale(0.0f);
    next->setVisible(false);
    next->setOnClick([this, next](engine::Node*, HZTouchEvent*) {
        Common::sound.play("Common:button2");
        // Disabling the button first keeps a quick second tap from starting another scene change.
        next->setEnabled(false, false);
        _leaving = true;
        Loading::gotoScene(kGameSelectPet);
        storyPass = 0;
        storeSeen();
        nextButtonShown = false;
    });
    _uiLayer->addChild(next, 0, kTagNextButton);
}

// Switching both together during an animation keeps a tap from starting the opposite one halfway.
// Whichever of the two is absent is skipped.
void P004Story::setNextAndCloseEnabled(bool enabled) const {
    if (HZSprite* next = getNextButton()) next->setEnabled(enabled, false);
    if (HZBase* close = closePaperRect()) close->setEnabled(enabled, false);
}

// The button swells to 1.1 and settles at 1.0, in 0.15 s each, and takes no taps for those 0.3 s.
// nextButtonShown changes at the end, so a pass that ends in mid-animation carries over the
// earlier state.
void P004Story::showNextButtonAni() {
    HZSprite* next = getNextButton();
    if (!next) return;
    next->runAction(engine::Sequence::create(
        engine::CallFunc::create([this] {
            Common::sound.play("P001:button");
            setNextAndCloseEnabled(false);
        }),
        engine::Show::create(), engine::EaseOut::create(engine::ScaleTo::create(0.15f, 1.1f), 1.0f),
        engine::EaseOut::create(engine::ScaleTo::create(0.15f, 1.0f), 1.0f), engine::CallFunc::create([this] {
            setNextAndCloseEnabled(true);
            nextButtonShown = true;
        })));
}

// The reverse of showing: a short swell, then down to 0. Hide comes at the end because
// closePaperEvent goes by the visible flag, and a button merely at scale 0 would still count as
// shown.
void P004Story::hideNextButtonAni() {
    HZSprite* next = getNextButton();
    if (!next) return;
    next->runAction(engine::Sequence::create(
        engine::CallFunc::create([this] { setNextAndCloseEnabled(false); }),
        engine::EaseOut::create(engine::ScaleTo::create(0.15f, 1.1f), 1.0f),
        engine::EaseOut::create(engine::ScaleTo::create(0.15f, 0.0f), 1.0f), engine::CallFunc::create([this] {
            setNextAndCloseEnabled(true);
            nextButtonShown = false;
        }),
        engine::Hide::create()));
}
