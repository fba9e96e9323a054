/*
 * Runs the start-up as a chain of one-shot steps: init() notes the time, the end of the enter
 * transition schedules the build, and the build either schedules the switch or makes it directly.
 * The finished scene waits in _nextScene between the last two steps.
 */
#include "app/loading/Splash.h"

#include "app/base/Common.h"
#include "app/loading/Loading.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/platform/HZUtils.h"

namespace {
constexpr const char* kTag = "HZUtils";
}

engine::Scene* Splash::createScene() {
    engine::Scene* scene = engine::Scene::create();
    Splash* splash = scene ? create() : nullptr;
    if (!splash) return nullptr;
    scene->addChild(splash);
    return scene;
}

Splash* Splash::create() {
    auto* splash = new Splash();
    if (!splash->init()) {
        splash->release();
        return nullptr;
    }
    splash->autorelease();
    return splash;
}

bool Splash::init() {
    if (!engine::Layer::init()) return false;
    _startTime = HZUtils::millisecond();
    return true;
}

void Splash::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    // The flag is never reset, so entering again cannot build a second welcome scene.
    if (_creating) return;
    _creating = true;
    scheduleOnce([this](float dt) { onCreateNextScene(dt); }, 0.0f, "Splash.create");
}

void Splash::onCreateNextScene(float /*dt*/) {
    engine::Node* welcome = Loading::createNextSceneNode(kGameWelcome, nullptr);
    engine::Scene* scene = welcome ? engine::Scene::create() : nullptr;
    if (!scene) {
        ENGINE_LOGD(kTag, "%s: %s", "onCreateNextScene", "the welcome scene could not be created");
        return;
    }
    scene->addChild(welcome);
    // The counted reference keeps the scene alive over the frames until the switch; nothing else
    // holds it yet.
    _nextScene = scene;
    // If building ends 1200 ms after the start, 1800 ms remain and the wait is 1.8 s; at 3400 ms
    // the result is -400 and the switch is immediate.
    const int64_t remaining = _startTime + kMinimumMs - HZUtils::millisecond();
    if (remaining > 0) {
        scheduleOnce([this](float dt) { onGotoNextScene(dt); }, static_cast<float>(remaining) / 1000.0f,
                     "Splash.goto");
    } else {
        onGotoNextScene(0.0f);
    }
}

void Splash::onGotoNextScene(float /*dt*/) {
    if (!_nextScene) return;
    // Replacing the scene can drop the last other reference to this layer, and _nextScene is still
    // written afterwards.
    engine::RefPtr<Splash> keepAlive(this);
    engine::Director::getInstance()->replaceScene(_nextScene.get());
    HZUtils::notifyFirstSceneShown();
    _nextScene = nullptr;
}
