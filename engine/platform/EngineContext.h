#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/base/FrameClock.h"

namespace engine {

class ActionRunner;  // engine/scene/ActionRunner.h, implemented by the actions module
class EventDispatcher;
class FrameLoop;
class Renderer;
class Scheduler;

// The services the engine's modules share, made once per process on first use and handed to
// every module from here, so that no module reaches up for them:
//
//   scheduler        per-frame work (owned)
//   event dispatcher input and custom events (owned)
//   renderer         made with the first view that has a GL context (owned)
//   clock            the frame interval and each frame's delta time
//   action runner    the actions module's manager; installed by it (not owned)
//   frame loop       the scene's director; installed by it (not owned)
//   frame tasks      work that runs once per frame after the game's logic, also while the
//                    logic is paused (the audio engine delivers finished sounds there)
//
// Director::getInstance() stays the façade the game calls; it reads and fills this context.
// Main thread only.
class EngineContext {
public:
    static EngineContext& get();

    Scheduler* getScheduler() const { return _scheduler.get(); }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher.get(); }
    // nullptr until ensureRenderer() (the director calls it when a view is set).
    Renderer* getRenderer() const { return _renderer.get(); }
    Renderer* ensureRenderer();
    FrameClock& getClock() { return _clock; }

    // nullptr until the actions module installed its manager (before the first action).
    ActionRunner* getActionRunner() const { return _actionRunner; }
    void setActionRunner(ActionRunner* runner) { _actionRunner = runner; }
    // nullptr until the director exists.
    FrameLoop* getFrameLoop() const { return _frameLoop; }
    void setFrameLoop(FrameLoop* loop) { _frameLoop = loop; }

    // Returns an id for removeFrameTask (0 for an empty task, which is not added).
    int addFrameTask(std::function<void()> task);
    void removeFrameTask(int id);
    // Runs the tasks in the order they were added; a task may add or remove tasks (changes
    // apply from the next run).
    void runFrameTasks();

private:
    EngineContext();
    ~EngineContext();
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    std::unique_ptr<Scheduler> _scheduler;
    std::unique_ptr<EventDispatcher> _eventDispatcher;
    std::unique_ptr<Renderer> _renderer;
    FrameClock _clock;
    ActionRunner* _actionRunner = nullptr;
    FrameLoop* _frameLoop = nullptr;

    struct FrameTask {
        int id;
        std::function<void()> task;
    };
    std::vector<FrameTask> _frameTasks;
    int _nextFrameTaskId = 1;
};

}  // namespace engine
