/*
 * Loads the pictures and skeletons of layout files ahead of use, shared between two worker threads
 * and the main thread. A task goes through _tasks to a worker, which parses it and puts the
 * outcome in _results; onCheckPreloadTimer takes one outcome per call on the main thread. That
 * outcome becomes _current, and _busy holds back the next one until its pictures have reported. If
 * skeletons are still needed, it passes through both queues a second time before doCallback ends
 * it. The queues are shared under their locks, while the count and the current batch stay on the
 * main thread.
 */
#include "framework/layout/HZLayerJsonPreload.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/events/EventDispatcher.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/spine/Atlas.h"
#include "engine/spine/SkeletonData.h"
#include "framework/skeleton/HZSkeletonDataCache.h"

namespace {

constexpr const char* kTag = "HZLayerJsonPreload";
// Both steps are scheduled on the same object, so separate keys keep one from being taken for the
// other.
constexpr const char* kCheckKey = "HZLayerJsonPreload.check";
constexpr const char* kAllCompletedKey = "HZLayerJsonPreload.allCompleted";

void notify(const char* name, void* userData) {
    // Without a dispatcher the notification is dropped silently.
    if (engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher())
        dispatcher->dispatchCustomEvent(name, userData);
}

}  // namespace

HZLayerJsonPreload* HZLayerJsonPreload::getInstance() {
    // Lives as long as the process; its workers wait for tasks until then.
    static HZLayerJsonPreload* instance = new HZLayerJsonPreload();
    return instance;
}

HZLayerJsonPreload::HZLayerJsonPreload() {
    for (int i = 0; i < 2; ++i) _workers.emplace_back([this] { parseJsonThreadRun(); });
    // Nothing ever joins these threads. They capture this, which stays valid because the instance
    // is never deleted.
    for (std::thread& worker : _workers) worker.detach();
}

HZLayerJsonPreload::~HZLayerJsonPreload() = default;

void HZLayerJsonPreload::asyncPreload(const std::string& file, void* userData, PreloadInfo::Callback callback) {
    notify(kStartNotification, userData);
    auto task = std::make_unique<PreloadInfo>();
    task->file = file;
    task->userData = userData;
    task->callback = std::move(callback);
    asyncPreload(std::move(task));
}

void HZLayerJsonPreload::asyncPreloadSpine(const std::string& skeletonFile, const std::string& atlasFile,
                                           void* userData, PreloadInfo::Callback callback) {
    notify(kStartNotification, userData);
    auto task = std::make_unique<PreloadInfo>();
    task->file = skeletonFile;
    task->atlasFile = atlasFile;
    task->userData = userData;
    task->callback = std::move(callback);
    asyncPreload(std::move(task));
}

// New tasks, nested layouts and skeleton passes all enter here and are counted alike. Call it on
// the main thread only: _taskCount has no lock.
void HZLayerJsonPreload::asyncPreload(std::unique_ptr<PreloadInfo> task) {
    {
        std::lock_guard<std::mutex> lock(_taskLock);
        _tasks.push_back(std::move(task));
    }
    _wakeUp.notify_one();
    // Counting after the push is no race with a fast worker, because the count is lowered in
    // onCheckPreloadTimer on this same thread.
    ++_taskCount;
    // Checked rather than inferred from the count: an engine reset may have dropped the step.
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    if (scheduler && !scheduler->isScheduled(kCheckKey, this)) {
        scheduler->schedule([this](float dt) { onCheckPreloadTimer(dt); }, this, 0.0f, false, kCheckKey);
    }
}

void HZLayerJsonPreload::parseJsonThreadRun() {
    for (;;) {
        std::unique_ptr<PreloadInfo> task;
        {
            std::unique_lock<std::mutex> lock(_taskLock);
            // The wait releases the lock while sleeping and tests the queue again on waking, so a
            // spurious wake-up or a task taken by the other worker does no harm.
            _wakeUp.wait(lock, [this] { return !_tasks.empty(); });
            task = std::move(_tasks.front());
            _tasks.pop_front();
        }
        std::unique_ptr<PreloadJsonResourceInfo> info;
        if (task->resourceInfo) {
            // The skeleton-loading pass: read without textures; the main thread finishes them.
            info = std::move(task->resourceInfo);
            HZSkeletonDataCache* cache = HZSkeletonDataCache::getInstance();
            for (const auto& [skeleton, atlas] : info->skeletons)
                cache->addParsedSkeletonData(HZSkeletonDataCache::parseSkeletonData(skeleton, atlas));
            info->done = true;
            // Only the wrapper of this pass goes away; the original task, with its callback and
            // user data, lives on in info->task.
            task.reset();
        } else {
            info = std::make_unique<PreloadJsonResourceInfo>();
            // From here on the task is owned by the info and must be reached through it.
            info->task = std::move(task);
            if (!info->task->atlasFile.empty()) {
                parseSpineJson(info.get());
            } else {
                parseJson(info.get());
            }
        }
        // Taken only after parsing, so a slow file does not block the main thread at this lock.
        std::lock_guard<std::mutex> lock(_resultLock);
        _results.push_back(std::move(info));
    }
}

void HZLayerJsonPreload::onCheckPreloadTimer(float /*dt*/) {
    // _current and _loaded describe a single batch, so a further result has to wait in the queue.
    if (_busy) return;
    std::unique_ptr<PreloadJsonResourceInfo> info;
    {
        std::lock_guard<std::mutex> lock(_resultLock);
        if (_results.empty()) return;
        info = std::move(_results.front());
        _results.pop_front();
    }
    if (!info->nestedLayouts.empty() && info->task) {
        std::vector<std::string> chain = info->task->enclosingFiles;
        chain.push_back(info->task->file);
        for (const std::string& nested : info->nestedLayouts) {
            if (std::find(chain.begin(), chain.end(), nested) != chain.end()) {
                ENGINE_LOGW(kTag, "nested layout %s skipped: it encloses itself", nested.c_str());
                continue;
            }
            notify(kStartNotification, nullptr);
            auto task = std::make_unique<PreloadInfo>();
            // Queued before the count is lowered below: a lone task with one nested layout takes
            // it from 1 to 2 and back to 1, and the check keeps running.
            task->file = nested;
            task->enclosingFiles = chain;
            asyncPreload(std::move(task));
        }
    }
    // The same info may come back after its skeleton pass; without clearing, its nested layouts
    // would be queued twice.
    info->nestedLayouts.clear();

    if (info->done) {
        // The pictures were handled in the first round, so only the main-thread part of the
        // skeletons is left.
        HZSkeletonDataCache::getInstance()->finishParsedSkeletonData();
        doCallback(std::move(info));
    } else {
        _busy = true;
        _loaded = 0;
        _current = std::move(info);
        if (_current->images.empty()) {
            // Stands in for a picture report: _loaded becomes 1, which is at least 0, and the
            // batch completes by the usual route.
            onAsyncLoadImageCallback(nullptr);
        } else {
            engine::TextureCache* textures = engine::TextureCache::getInstance();
            // The cache calls back on a later frame, never inside addImageAsync.
            for (const std::string& image : _current->images) {
                textures->addImageAsync(
                    image, [this](engine::Texture2D* texture) { onAsyncLoadImageCallback(texture); },
                    [this](const std::string&) { onAsyncLoadImageFailCallback(); });
            }
        }
    }
    // Lowered when a result is taken, so the check may stop while pictures still load;
    // asyncPreload starts it again if a skeleton pass follows.
    if (--_taskCount <= 0) {
        _taskCount = 0;
        if (engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler())
            scheduler->unschedule(kCheckKey, this);
    }
}

void HZLayerJsonPreload::onAsyncLoadImageCallback(engine::Texture2D* /*texture*/) {
    if (!_current) return;
    ++_loaded;
    // Failures count as well: of three pictures with one missing, the third report still completes
    // the batch. Completion is put off to a scheduled step, so _current is not moved away under
    // the caller.
    if (_loaded >= _current->images.size()) {
        if (engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler()) {
            scheduler->scheduleOnce([this](float dt) { onAsyncLoadImageAllCompleted(dt); }, this, 0.0f,
                                    kAllCompletedKey);
        }
    }
}

void HZLayerJsonPreload::onAsyncLoadImageFailCallback() { onAsyncLoadImageCallback(nullptr); }

void HZLayerJsonPreload::onAsyncLoadImageAllCompleted(float /*dt*/) {
    // Batch and busy flag are released first, so the next result can be taken whichever way this
    // one goes on.
    std::unique_ptr<PreloadJsonResourceInfo> info = std::move(_current);
    _busy = false;
    if (!info) return;
    // Skeletons the cache holds already need no second reading.
    HZSkeletonDataCache* cache = HZSkeletonDataCache::getInstance();
    std::erase_if(info->skeletons, [cache](const auto& entry) { return cache->getSkeletonData(entry.first) != nullptr; });
    if (!info->skeletons.empty()) {
        auto pass = std::make_unique<PreloadInfo>();
        // The whole info travels inside the pass; a set resourceInfo is how the worker recognises
        // it.
        pass->resourceInfo = std::move(info);
        asyncPreload(std::move(pass));
    } else {
        doCallback(std::move(info));
    }
}

// Runs the task's callback first and the notification after it. The info is owned here until the
// end, so the file name handed to the callback stays valid during the call.
void HZLayerJsonPreload::doCallback(std::unique_ptr<PreloadJsonResourceInfo> info) {
    PreloadInfo* task = info->task.get();
    void* userData = task ? task->userData : nullptr;
    if (task && task->callback) {
        PreloadInfo::Callback callback = task->callback;
        callback(task->file, userData);
    }
    notify(kCompleteNotification, userData);
}
