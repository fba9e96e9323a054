#pragma once

#include <cstdint>

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

namespace engine {
class Scene;
}

// The first scene: no content of its own. The frame after it is shown it builds the welcome
// scene directly (through the welcome scene's registered creator, synchronously) and shows it,
// without a transition, 3000 ms after the splash was created — or at once when building took
// longer — then tells the platform side (bridge action 14).
class Splash : public engine::Layer {
public:
    static constexpr int64_t kMinimumMs = 3000;

    // A new scene holding one Splash layer (autoreleased), or nullptr.
    static engine::Scene* createScene();
    static Splash* create();
    bool init() override;

    void onEnterTransitionDidFinish() override;
    void onCreateNextScene(float dt);
    void onGotoNextScene(float dt);

    int64_t getStartTime() const { return _startTime; }
    engine::Scene* getNextScene() const { return _nextScene.get(); }

protected:
    Splash() = default;

    int64_t _startTime = 0;
    bool _creating = false;
    engine::RefPtr<engine::Scene> _nextScene;
};
