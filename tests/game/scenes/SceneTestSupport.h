#pragma once

// The game's own scenes through the real start-up: a GameApp launched on the harness's view,
// the splash, the welcome scene and every switch through the loading screen, on the virtual
// clock with the generated asset pack.
#include <algorithm>
#include <memory>

#include "app/GameApp.h"
#include "app/base/PBase.h"
#include "app/loading/Loading.h"
#include "components/toolbar/KSToolbar.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/layout/HZLayerJson.h"
#include "framework/skeleton/HZSkeletonAnimation.h"
#include "scenes/P001Welcome.h"
#include "scenes/P002SelectPet.h"
#include "scenes/P004Story.h"
#include "tests/game/GameTestSupport.h"

namespace scenes_test {

// The game scene on stage (the root layer of the running scene), when it is a T.
template <class T>
T* running() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren()) {
        if (auto* found = dynamic_cast<T*>(child)) return found;
    }
    return nullptr;
}

inline engine::Vec2 worldMiddle(engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

class SceneTest : public game_test::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        if (IsSkipped()) return;
        KSToolbar::s_backKeyEnabled = true;
        KSToolbar::s_keyBackClickedTime = -KSToolbar::kKeyDebounceMs - 1;
        P001Welcome::s_storyFirst = true;
        P004Story::storyPass = 0;
        P004Story::nextButtonShown = false;
        app = std::make_unique<GameApp>();
    }
    void TearDown() override {
        if (app) {
            engine::Director::getInstance()->end();
            engine::Director::getInstance()->mainLoop();
            app.reset();
        }
        GameTest::TearDown();
    }
    // Frames until `done` holds (at most `seconds`); whether it held.
    template <class Done>
    bool runUntil(Done done, double seconds = 10.0) {
        const int frames = static_cast<int>(seconds * 60);
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            harness().step();
        }
        return done();
    }
    // Launch; the welcome scene is on stage and its shown handler has run.
    P001Welcome* launchToWelcome() {
        if (!harness().launch(*app)) return nullptr;
        runUntil([] { return running<P001Welcome>() != nullptr; }, 5.0);
        return running<P001Welcome>();
    }
    // Scene `number` through the loading screen, until it is on stage.
    template <class T>
    T* gotoAndWait(int number) {
        if (!Loading::gotoScene(number)) {
            ADD_FAILURE() << "gotoScene " << number << " refused";
            return nullptr;
        }
        // The preloader and the texture loader work on threads in real time while frames run
        // on the virtual clock, so the wait is for the scene, with a generous frame budget.
        return runUntilScene<T>();
    }
    // Until a T is on stage (a switch under way).
    template <class T>
    T* runUntilScene() {
        runUntil([] { return running<T>() != nullptr; }, 120.0);
        return running<T>();
    }
    // The loading screen on stage (or fading in).
    static bool loadingActive() { return Loading::getActiveLoading() != nullptr; }

    std::unique_ptr<GameApp> app;
};

}  // namespace scenes_test
