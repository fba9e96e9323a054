#include "app/loading/Loading.h"

#include <algorithm>

#include "app/base/Common.h"
#include "app/loading/PLoader.h"
#include "components/toolbar/KSToolbar.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/nodes/SpriteFrameCache.h"
#include "framework/layout/HZLayerJson.h"
#include "framework/layout/HZLayerJsonPreload.h"
#include "framework/platform/HZUtils.h"
#include "framework/skeleton/HZSkeletonDataCache.h"

namespace {
constexpr const char* kTag = "HZUtils";
constexpr const char* kPauseKey = "Loading.pause";
constexpr const char* kHandOverKey = "Loading.handOver";
// Less than a frame at 60 per second, more than the wall clock's millisecond steps and the
// frames' jitter.
constexpr int64_t kHandOverSlackMs = 4;
}  // namespace

Loading* Loading::s_active = nullptr;

bool Loading::gotoScene(int number, std::unique_ptr<int> data) {
    if (s_active) {
        ENGINE_LOGD(kTag, "%s: %s %d", "gotoScene", "ignored while a scene change runs, asked for", number);
        return false;
    }
    if (!PLoader::getLoader(number)) {
        ENGINE_LOGD(kTag, "%s: %s %d", "gotoScene", "no scene registered for", number);
        return false;
    }
    HZUtils::stopBackgroundMusic();
    KSToolbar::setBackKeyEnabled(false);
    Loading* loading = create(number, std::move(data));
    engine::Scene* scene = loading ? engine::Scene::create() : nullptr;
    if (!scene) {
        KSToolbar::setBackKeyEnabled(true);
        return false;
    }
    scene->addChild(loading);
    s_active = loading;
    HZUtils::showScene(scene, kFadeDuration);
    return true;
}

engine::Node* Loading::createNextSceneNode(int number, void* data) {
    const PLoader* loader = PLoader::getLoader(number);
    if (!loader || !loader->getCreateSceneSelector()) {
        delete static_cast<int*>(data);
        return nullptr;
    }
    return loader->getCreateSceneSelector()(data);
}

Loading* Loading::create(int number, std::unique_ptr<int> data) {
    auto* loading = new Loading();
    if (!loading->init(number, std::move(data))) {
        loading->release();
        return nullptr;
    }
    loading->autorelease();
    return loading;
}

bool Loading::init(int number, std::unique_ptr<int> data) {
    if (!HZLayer::init()) return false;
    _nextGameNumber = number;
    _nextSceneData = std::move(data);
    setClickAble(true);
    noClickMoveEffect();
    setTouchSwallowsTouches(true);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    setCustomizeTouchRect(engine::Rect(0, 0, win.width, win.height), false);
    _layout = HZLayerJson::create(kLayoutFile);
    if (_layout) {
        _layout->setIgnoreAnchorPointForPosition(false);
        _layout->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        _layout->setPosition(engine::Vec2(win.width / 2, 0));
        addChild(_layout.get());
        _layout->playAllAnimation(true, true, nullptr);
    } else {
        // The switch still works without its picture.
        ENGINE_LOGD(kTag, "%s: %s", "Loading", "no loading layout");
    }
    return true;
}

Loading::~Loading() {
    removeListeners();
    if (s_active == this) {
        // Torn down before the next scene was handed over (the program ends): the switch is
        // over all the same.
        s_active = nullptr;
        KSToolbar::setBackKeyEnabled(true);
    }
}

void Loading::onEnterTransitionDidFinish() {
    HZLayer::onEnterTransitionDidFinish();
    if (s_active != this || _startTime != 0) return;
    _startTime = HZUtils::millisecond();
    scheduleOnce(
        [this](float) {
            engine::RefPtr<Loading> keepAlive(this);
            releaseResources();
            loadNextSceneResources();
            loadNextSceneSound();
        },
        kPauseDuration, kPauseKey);
}

void Loading::onExit() {
    removeListeners();
    HZLayer::onExit();
}

void Loading::releaseResources() {
    HZSkeletonDataCache::getInstance()->removeUnusedSkeletonData();
    HZUtils::releaseLastScreenShot();
    engine::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    engine::TextureCache::getInstance()->removeUnusedTextures();
    Common::sound.releaseAll();
}

void Loading::loadNextSceneResources() {
    const PLoader* loader = PLoader::getLoader(_nextGameNumber);
    if (!loader || !loader->getAsyncLoadSceneSelector()) {
        createAndShowNextScene();
        return;
    }
    _pendingPreloads = 0;
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    _startListener = dispatcher->addCustomEventListener(HZLayerJsonPreload::kStartNotification,
                                                        [this](engine::EventCustom*) { ++_pendingPreloads; });
    _completeListener =
        dispatcher->addCustomEventListener(HZLayerJsonPreload::kCompleteNotification, [this](engine::EventCustom*) {
            if (_pendingPreloads <= 0) return;  // a task this switch did not see start
            if (--_pendingPreloads == 0) createAndShowNextScene();
        });
    loader->getAsyncLoadSceneSelector()();
    if (HZLayerJsonPreload::getInstance()->getTaskCount() > 0 && _pendingPreloads > 0) return;
    createAndShowNextScene();
}

void Loading::loadNextSceneSound() {
    Common::loadCommonEffect();
}

void Loading::createAndShowNextScene() {
    if (_sceneCreated) return;
    _sceneCreated = true;
    removeListeners();
    engine::RefPtr<Loading> keepAlive(this);
    _nextScene = createNextSceneNode(_nextGameNumber, _nextSceneData.release());
    handOverWhenDue();
}

void Loading::handOverWhenDue() {
    const int64_t elapsed = HZUtils::millisecond() - _startTime;
    if (elapsed >= kMinimumMs) {
        showNextScene(_nextScene.get());
        return;
    }
    // Checked again when the wait is over: the frame after a long build credits the scheduler
    // with time that passed before this wait began, so the wait alone may end early. For the
    // same reason the wait is asked a little short: the scheduler ends it at a whole frame, and
    // a wait a millisecond past a frame would otherwise hand over a whole frame late; ending
    // early costs only another look.
    const int64_t wait = std::max<int64_t>(kMinimumMs - elapsed - kHandOverSlackMs, 0);
    scheduleOnce([this](float) { handOverWhenDue(); }, static_cast<float>(wait) / 1000.0f, kHandOverKey);
}

void Loading::showNextScene(engine::Node* node) {
    engine::RefPtr<Loading> keepAlive(this);
    KSToolbar::setBackKeyEnabled(true);
    if (s_active == this) s_active = nullptr;
    engine::Scene* scene = engine::Scene::create();
    if (node && scene) {
        scene->addChild(node);
        HZUtils::showScene(scene, kFadeDuration);
    } else {
        ENGINE_LOGD(kTag, "%s: %s %d", "showNextScene", "the scene was not created:", _nextGameNumber);
    }
    _nextScene = nullptr;
}

void Loading::removeListeners() {
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // Stale handles (a listener already gone) match nothing.
    dispatcher->removeEventListener(_startListener);
    dispatcher->removeEventListener(_completeListener);
    _startListener = {};
    _completeListener = {};
}
