#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/formats/Json.h"

namespace engine {
class Texture2D;
}

struct PreloadJsonResourceInfo;

// One task handed to the preloader.
struct PreloadInfo {
    using Callback = std::function<void(const std::string& file, void* userData)>;

    std::string file;       // layout file, or skeleton file; empty for a skeleton-loading pass
    std::string atlasFile;  // empty for a layout task
    void* userData = nullptr;
    Callback callback;
    // Only for the skeleton-loading pass of an earlier task: what that task needs.
    std::unique_ptr<PreloadJsonResourceInfo> resourceInfo;
    // For a nested layout: the files of the layouts it is nested in, outermost first.
    std::vector<std::string> enclosingFiles;
};

// What one task needs loaded.
struct PreloadJsonResourceInfo {
    std::unique_ptr<PreloadInfo> task;
    std::set<std::string> images;
    std::map<std::string, std::string> skeletons;  // skeleton file → atlas file
    std::set<std::string> nestedLayouts;
    bool done = false;  // the skeleton-loading pass has run

    // Adds `path` when it names an existing file (once).
    void addImage(const std::string& path);
};

// The process-wide layout resource preloader. A layout task is read on a worker thread, which
// collects the pictures, skeletons and nested layouts the file refers to; the main thread then
// has the texture cache load the pictures in the background, a worker reads the skeletons
// (without textures), and the main thread finishes them in the skeleton data cache (page
// textures are made and retained on the main thread only: reference counts are not atomic)
// before calling back.
//
// Every task handed in through asyncPreload / asyncPreloadSpine dispatches one
// "AsyncPreloadStartNotification" at once and, on a later frame, exactly one
// "AsyncPreloadCompleteNotification" (payload: the task's user data), also when nothing needed
// loading. Nested layouts are tasks of their own (no user data, no callback); a nested layout
// already in its chain of enclosing layouts is skipped with a log line, so a layout that nests
// itself cannot queue tasks forever.
//
// Threads: the task queue and the result queue each have their own lock, held to append or
// take one element; idle workers wait on the wake-up condition under the task lock (so a task
// queued between a worker's look at the queue and its wait is never missed). The task count,
// the busy flag and the current batch belong to the main thread.
class HZLayerJsonPreload : public engine::Ref {
public:
    static constexpr const char* kStartNotification = "AsyncPreloadStartNotification";
    static constexpr const char* kCompleteNotification = "AsyncPreloadCompleteNotification";

    // Made on first call (starting the two workers); never destroyed.
    static HZLayerJsonPreload* getInstance();

    void asyncPreload(const std::string& file, void* userData, PreloadInfo::Callback callback);
    void asyncPreloadSpine(const std::string& skeletonFile, const std::string& atlasFile, void* userData,
                           PreloadInfo::Callback callback);
    // Tasks handed in and not finished yet.
    int getTaskCount() const { return _taskCount; }

    // --- steps (public for the tests and the benchmark) -------------------------------------------
    // Any thread: the collections of a layout file (either generation) / a skeleton task.
    static void parseJson(PreloadJsonResourceInfo* info);
    static void parseSpineJson(PreloadJsonResourceInfo* info);
    // The page pictures of an atlas: every non-empty line right after an empty one.
    static void parseAtlasFile(const std::string& atlasFile, PreloadJsonResourceInfo* info);

private:
    HZLayerJsonPreload();
    ~HZLayerJsonPreload() override;

    void asyncPreload(std::unique_ptr<PreloadInfo> task);
    void onCheckPreloadTimer(float dt);
    void onAsyncLoadImageCallback(engine::Texture2D* texture);
    void onAsyncLoadImageFailCallback();
    void onAsyncLoadImageAllCompleted(float dt);
    void doCallback(std::unique_ptr<PreloadJsonResourceInfo> info);
    void parseJsonThreadRun();

    static void collect2x(const engine::JsonItem* node, PreloadJsonResourceInfo* info);
    static void collect1x(const engine::JsonItem* node, bool skeletonsOnly, PreloadJsonResourceInfo* info);
    static void collectSkeleton1x(const engine::JsonItem* options, PreloadJsonResourceInfo* info);

    std::mutex _taskLock;  // guards _tasks; the wake-up condition waits under it
    std::condition_variable _wakeUp;
    std::deque<std::unique_ptr<PreloadInfo>> _tasks;

    std::mutex _resultLock;  // guards _results
    std::deque<std::unique_ptr<PreloadJsonResourceInfo>> _results;

    // Main thread only.
    int _taskCount = 0;
    bool _busy = false;
    std::unique_ptr<PreloadJsonResourceInfo> _current;
    size_t _loaded = 0;

    std::vector<std::thread> _workers;
};
