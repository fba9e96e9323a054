#pragma once

#include "engine/events/EventDispatcher.h"

#include <cstdint>
#include <memory>

#include "engine/base/RefPtr.h"
#include "framework/node/HZLayer.h"

namespace engine {
class EventListenerCustom;
class Node;
}  // namespace engine
class HZLayerJson;

// The loading screen and the one way from scene to scene.
//
// gotoScene fades (0.8 s through black) to the loading screen; when the fade has ended it
// waits 0.1 s, frees what the old scene left (unused skeletons, the last screenshot, unused
// textures and frames, every sound), starts the next scene's background loader and preloads
// the common sounds again. The next scene is built once the preloader's start and complete
// notifications balance (at once when nothing was queued), handed over no earlier than
// 500 ms after the end of the fade-in, and faded to.
//
// One switch at a time: from gotoScene until the new scene is handed to the engine the back
// key is off and a further gotoScene is ignored (its data is freed), so the old scene's own
// timers cannot start a second switch during the fade.
class Loading : public HZLayer {
public:
    static constexpr const char* kLayoutFile = "game/json/p007_loading.json";
    static constexpr float kFadeDuration = 0.8f;
    static constexpr float kPauseDuration = 0.1f;
    static constexpr int64_t kMinimumMs = 500;

    // The data (only the grooming scene gets any: the chosen pet's number) goes to the next
    // scene's creator, which takes it over. False (the data freed, nothing else done) when a
    // switch is already running or `number` has no registration.
    static bool gotoScene(int number, std::unique_ptr<int> data = nullptr);
    // The registered creator's result (it takes `data` over); nullptr without a registration.
    static engine::Node* createNextSceneNode(int number, void* data);
    // The loading layer of the switch in progress, or nullptr.
    static Loading* getActiveLoading() { return s_active; }

    static Loading* create(int number, std::unique_ptr<int> data);

    int getNextGameNumber() const { return _nextGameNumber; }
    // The data the next scene's creator will be given (until it is built), or nullptr.
    const int* getNextSceneData() const { return _nextSceneData.get(); }
    int64_t getStartTime() const { return _startTime; }
    int getPendingPreloads() const { return _pendingPreloads; }
    HZLayerJson* getLayout() const { return _layout.get(); }

    void onEnterTransitionDidFinish() override;
    void onExit() override;

protected:
    Loading() = default;
    ~Loading() override;
    bool init(int number, std::unique_ptr<int> data);

    void releaseResources();
    void loadNextSceneResources();
    void loadNextSceneSound();
    void createAndShowNextScene();
    // Hands the built scene over once 500 ms have passed since the end of the fade-in.
    void handOverWhenDue();
    void showNextScene(engine::Node* node);
    void removeListeners();

    static Loading* s_active;

    int _nextGameNumber = 0;
    std::unique_ptr<int> _nextSceneData;
    int64_t _startTime = 0;
    int _pendingPreloads = 0;
    bool _sceneCreated = false;
    engine::RefPtr<HZLayerJson> _layout;
    engine::EventListenerHandle _startListener;
    engine::EventListenerHandle _completeListener;
    engine::RefPtr<engine::Node> _nextScene;
};
