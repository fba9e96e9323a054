#pragma once

// Scenes of the tests' own for the start-up and switch scenarios: one PBase per number, built
// through the registry as the real scenes will be. Knobs (build time, background loading) are
// set by the tests before a switch.
#include <memory>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/base/PBase.h"
#include "app/loading/Loading.h"
#include "app/loading/PLoader.h"
#include "app/loading/Splash.h"
#include "components/toolbar/KSToolbar.h"
#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/game/GameTestSupport.h"

namespace shell_test {

struct SceneKnobs {
    // Virtual seconds the creator of each scene takes.
    double buildSeconds[5] = {0, 0, 0, 0, 0};
    // Layout files the background loader of scene 2 hands to the preloader.
    std::vector<std::string> preloads;
    // What the creators saw.
    std::vector<int> built;
    std::vector<int> petNumbers;
    int64_t lastBuiltAt = 0;
};

inline SceneKnobs& knobs() {
    static SceneKnobs k;
    return k;
}

class TestScene : public PBase {
public:
    static TestScene* create(int number) {
        auto* scene = new TestScene(number);
        if (!scene->init()) {
            scene->release();
            return nullptr;
        }
        scene->autorelease();
        return scene;
    }
    int getGameNumber() const override { return _number; }

private:
    explicit TestScene(int number) : _number(number) {}
    int _number;
};

template <int N>
engine::Node* createTestScene(void* data) {
    std::unique_ptr<int> pet(static_cast<int*>(data));
    if (pet) knobs().petNumbers.push_back(*pet);
    if (knobs().buildSeconds[N] > 0) engine::Clock::advance(knobs().buildSeconds[N]);
    knobs().built.push_back(N);
    knobs().lastBuiltAt = HZUtils::millisecond();
    return TestScene::create(N);
}

void preloadForSelection();
void preloadNothing();

// The scene on stage, when it is a test scene.
inline TestScene* runningTestScene() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren()) {
        if (auto* test = dynamic_cast<TestScene*>(child)) return test;
    }
    return nullptr;
}

inline bool splashRunning() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return false;
    for (engine::Node* child : scene->getChildren()) {
        if (dynamic_cast<Splash*>(child)) return true;
    }
    return false;
}

// The real start-up in the harness: a GameApp launched on the harness's view.
class StartupTest : public game_test::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        if (IsSkipped()) return;
        knobs() = SceneKnobs();
        KSToolbar::s_backKeyEnabled = true;
        KSToolbar::s_keyBackClickedTime = -KSToolbar::kKeyDebounceMs - 1;
        app = std::make_unique<GameApp>();
    }
    void TearDown() override {
        if (app) {
            // Scenes go before the application, as at the end of the program.
            engine::Director::getInstance()->end();
            engine::Director::getInstance()->mainLoop();
            app.reset();
        }
        GameTest::TearDown();
    }
    void launch() { ASSERT_TRUE(harness().launch(*app)); }
    // Launch and wait for the welcome scene.
    void launchToWelcome() {
        launch();
        harness().run(3.2);
    }
    // Frames until `done` holds (at most `seconds`); the virtual time it took.
    template <class Done>
    double runUntil(Done done, double seconds = 10.0) {
        const int64_t start = HZUtils::millisecond();
        const int frames = static_cast<int>(seconds * 60);
        for (int i = 0; i < frames && !done(); ++i) harness().step();
        return static_cast<double>(HZUtils::millisecond() - start) / 1000.0;
    }

    std::unique_ptr<GameApp> app;
};

}  // namespace shell_test
