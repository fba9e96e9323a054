/*
 * Acts as a scene that forwards drawing and lifecycle calls to an outgoing and an incoming scene,
 * neither of which it adds as a child. Initialisation picks the pair, entering starts a timer, and
 * finish() closes the outgoing scene and passes the incoming one to the director. The _finished
 * flag decides who winds the pair down: finish() itself, or onExit() and cleanup() when it never
 * ran. Event dispatch is off between onEnter() and onExit().
 */
#include "engine/scene/TransitionScene.h"

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
constexpr const char* kTag = "TransitionScene";
const std::string kFinishKey = "TransitionScene.finish";
}  // namespace

TransitionScene* TransitionScene::create(float duration, Scene* inScene) {
    auto* transition = new TransitionScene();
    if (!transition->initWithDuration(duration, inScene)) {
        delete transition;
        return nullptr;
    }
    transition->autorelease();
    return transition;
}

bool TransitionScene::initWithDuration(float duration, Scene* inScene) {
    if (!inScene) {
        ENGINE_LOGE(kTag, "initWithDuration: null in scene");
        return false;
    }
    Director* director = Director::getInstance();
    if (inScene == director->getRunningScene()) {
        ENGINE_LOGE(kTag, "initWithDuration: the in scene is already running");
        return false;
    }
    if (!Scene::init()) return false;
    // A negative or NaN duration fails the comparison and becomes 0.
    _duration = duration > 0.0f ? duration : 0.0f;
    _inScene = inScene;
    // Without a running scene there is nothing to leave: an empty one stands in.
    Scene* out = director->getRunningScene();
    _outScene = out ? out : Scene::create();
    return _outScene != nullptr;
}

void TransitionScene::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    uint32_t flags = processParentFlags(parentTransform, parentFlags);
    // Both scenes are roots of their own trees drawn inside ours.
    if (_outScene) _outScene->visit(renderer, _modelViewTransform, flags);
    if (_inScene) _inScene->visit(renderer, _modelViewTransform, flags);
    // Visits the transition's own children after both scenes, with the flags computed above merged
    // in so that these children receive them too.
    Scene::visit(renderer, parentTransform, parentFlags | flags);
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    Director::getInstance()->getEventDispatcher()->setEnabled(false);
    _inScene->setVisible(false);
    _outScene->setVisible(true);
    if (_outScene->isRunning()) _outScene->onExitTransitionDidStart();
    _inScene->onEnter();
    startTransition();
}

void TransitionScene::startTransition() {
    scheduleOnce([this](float) { finish(); }, _duration, kFinishKey);
}

void TransitionScene::hideOutShowIn() {
    _inScene->setVisible(true);
    _outScene->setVisible(false);
}

void TransitionScene::finish() {
    if (_finished) return;
    // Set before the calls below, so that a nested finish() returns at once and a later onExit()
    // or cleanup() does not wind the scenes down a second time.
    _finished = true;
    // Drops the pending timer when finish() is called before the duration is over.
    unschedule(kFinishKey);
    _inScene->setVisible(true);
    _outScene->setVisible(true);
    Director* director = Director::getInstance();
    if (_outScene->isRunning()) _outScene->onExit();
    if (director->isSendCleanupToScene()) _outScene->cleanup();
    // The in scene has entered already; the director only completes it.
    director->replaceScene(_inScene.get());
}

void TransitionScene::onExit() {
    Scene::onExit();
    Director::getInstance()->getEventDispatcher()->setEnabled(true);
    // Replaced before it finished: neither scene stays on screen.
    if (!_finished) {
        if (_outScene && _outScene->isRunning()) _outScene->onExit();
        if (_inScene && _inScene->isRunning()) {
            // The in scene was entered in onEnter(), so it gets the full exit sequence; the out
            // scene already had its onExitTransitionDidStart there.
            _inScene->onExitTransitionDidStart();
            _inScene->onExit();
        }
    }
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (!_finished) {
        if (_outScene) _outScene->cleanup();
        if (_inScene) _inScene->cleanup();
    }
}

}  // namespace engine
