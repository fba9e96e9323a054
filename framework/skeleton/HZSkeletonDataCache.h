#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/skeleton/HZSkeletonData.h"

namespace engine::spine {
class Atlas;
class SkeletonData;
}  // namespace engine::spine

// A skeleton read on a worker thread and not handed to the cache yet: the skeleton data and
// its atlas, whose pages have no textures. Touches no reference count, so it may be made on
// any thread and passed to another.
struct HZParsedSkeletonData {
    std::string jsonFile;
    std::string atlasFile;
    std::unique_ptr<engine::spine::Atlas> atlas;  // pages without textures
    std::unique_ptr<engine::spine::SkeletonData> skeletonData;
};

// The process-wide cache of loaded skeletons, keyed by the skeleton JSON path exactly as
// passed. The map holds one reference to each entry; a node built on an entry holds another,
// so an entry whose count is exactly 1 is used by nobody but the cache.
//
// Threads. The map is read and changed only under the cache's lock, which is never held while
// a file is parsed. Reference counts and textures are main-thread business (neither the
// engine's Ref nor its texture cache may be touched from a worker), so the worker path is
// split in two:
//   1. parseSkeletonData (any thread) reads the atlas without textures and the skeleton JSON
//      against it; addParsedSkeletonData (any thread) queues the result under the lock.
//   2. finishParsedSkeletonData (main thread) takes the queue, resolves every page picture
//      through the page loader (slot texture registry first, then the texture cache), wraps
//      the pair in an HZSkeletonData and stores it.
// addSkeletonData(json, atlas) on the main thread finishes a queued parse of the same key
// instead of reading the files again. Every other operation is main-thread only.
class HZSkeletonDataCache {
public:
    // Made on first call; lives for the rest of the process.
    static HZSkeletonDataCache* getInstance();

    // The entry for `jsonFile` (no reload; a second atlas path is never read), else loads both
    // files and stores the result. nullptr after one debug log line ("HZUtils") when a load
    // step fails. Main thread. Not retained for the caller.
    HZSkeletonData* addSkeletonData(const std::string& jsonFile, const std::string& atlasFile);
    // Wraps the given pair under `key`; false when the key is present (nothing taken over:
    // the caller still owns both). Main thread.
    bool addSkeletonData(const std::string& key, std::unique_ptr<engine::spine::SkeletonData>&& skeletonData,
                         std::unique_ptr<engine::spine::Atlas>&& atlas);
    // nullptr when absent; reference counts unchanged.
    HZSkeletonData* getSkeletonData(const std::string& key);
    // Releases the cache's reference and forgets the key; nodes holding the entry keep it.
    void removeSkeletonData(const std::string& key);
    // Releases and forgets every entry whose reference count is exactly 1.
    void removeUnusedSkeletonData();
    void removeAllSkeletonData();
    size_t getSkeletonDataCount();

    // Has the layout preloader read the pair on a worker and finish it here; then, on the main
    // thread, callback(jsonFile as the preloader reports it, atlasFile, userData). The
    // preloader's start and completion notifications carry `userData`.
    using AsyncCallback = std::function<void(const std::string& jsonFile, const std::string& atlasFile, void* userData)>;
    void addSkeletonDataAsync(const std::string& jsonFile, const std::string& atlasFile, void* userData,
                              AsyncCallback callback);

    // --- the worker path ------------------------------------------------------------------------
    // Any thread: reads the pair without creating or retaining any texture. nullptr after one
    // of the failure lines (an atlas whose pages do not state their size cannot be read this
    // way: its texture coordinates depend on the pictures).
    static std::unique_ptr<HZParsedSkeletonData> parseSkeletonData(const std::string& jsonFile,
                                                                   const std::string& atlasFile);
    // Any thread: queues a parse for the main thread.
    void addParsedSkeletonData(std::unique_ptr<HZParsedSkeletonData> parsed);
    // Main thread: stores every queued parse (a key already present keeps its entry and the
    // parse is dropped). Returns how many were stored.
    int finishParsedSkeletonData();

private:
    HZSkeletonDataCache() = default;
    ~HZSkeletonDataCache();

    // Stores `data` under `key` unless the key is taken. Returns the entry now stored under the
    // key; when it is not `data`, `data` has been released.
    HZSkeletonData* storeOrDiscard(const std::string& key, HZSkeletonData* data);
    // Main thread: textures for a parsed pair, then the entry. nullptr (logged) on failure.
    HZSkeletonData* finish(std::unique_ptr<HZParsedSkeletonData> parsed);
    std::unique_ptr<HZParsedSkeletonData> takeQueued(const std::string& key);

    std::mutex _lock;
    std::map<std::string, HZSkeletonData*> _entries;
    std::vector<std::unique_ptr<HZParsedSkeletonData>> _parsed;
};
