/*
 * Builds the shared context on first use, with the scheduler and event dispatcher ready at once
 * and the renderer made on demand. Frame tasks stay in insertion order under rising ids that start
 * at 1, so 0 can mean no task.
 */
#include "engine/platform/EngineContext.h"

#include <algorithm>

#include "engine/base/Scheduler.h"
#include "engine/events/EventDispatcher.h"
#include "engine/renderer/Renderer.h"

namespace engine {

EngineContext& EngineContext::get() {
    // Never destroyed: nodes anywhere (caches, statics) may still unschedule or remove their
    // listeners during process exit.
    static EngineContext* context = new EngineContext();
    return *context;
}

EngineContext::EngineContext()
    : _scheduler(std::make_unique<Scheduler>()), _eventDispatcher(std::make_unique<EventDispatcher>()) {}

// Defined here because deleting the unique_ptr members needs their complete types, which the
// header only forward-declares.
EngineContext::~EngineContext() = default;

Renderer* EngineContext::ensureRenderer() {
    if (!_renderer) _renderer = std::make_unique<Renderer>();
    return _renderer.get();
}

int EngineContext::addFrameTask(std::function<void()> task) {
    if (!task) return 0;
    int id = _nextFrameTaskId++;
    _frameTasks.push_back({id, std::move(task)});
    return id;
}

void EngineContext::removeFrameTask(int id) {
    _frameTasks.erase(
        std::remove_if(_frameTasks.begin(), _frameTasks.end(), [id](const FrameTask& entry) { return entry.id == id; }),
        _frameTasks.end());
}

void EngineContext::runFrameTasks() {
    // Iterating a copy lets a task edit the list while it runs.
    std::vector<FrameTask> tasks = _frameTasks;
    for (const FrameTask& entry : tasks) entry.task();
}

}  // namespace engine
