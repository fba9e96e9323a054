#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureLoadQueue.h"

namespace engine {

class Image;

// Textures by key and alpha mode, loaded once. File textures are keyed by their full path
// (look-ups accept the name as given and resolve it); textures made from images use the
// caller's key. The alpha mode is part of the key: one file loaded premultiplied and straight
// gives two textures, each loaded the way it was asked for, whichever load came first.
//
// Background loads decode on a small pool of loader threads (setLoaderThreadCount; by default
// one fewer than the machine's hardware threads, at most 4, at least 1), each thread reading,
// decoding and premultiplying whole files, and upload on the main thread at the next frame
// after their decode: through the poster set with setMainThreadPoster (the director wires its
// scheduler's performFunctionInMainThread), otherwise at the start of the next
// Renderer::render(). Callbacks never run inside addImageAsync itself, and always on the main
// thread. Requests for a path already loading join the load; every requester is called back,
// the requesters of one load in the order they asked. Loads of different files finish in the
// order their decodes do (TextureLoadQueue says which file a free thread takes next).
//
// Textures returned here are owned by the cache (not autoreleased): retain them to keep them
// beyond a removal.
//
// Threads: the cache is used on the main thread only, look-ups included. Textures are GL
// objects and their reference counts are not atomic, so a pointer handed to another thread
// could be freed under it by the next removal. The main thread is the one that made the
// cache; the engine makes it there when the director gets its view. Every call from another
// thread (getInstance() and destroyInstance() too) is refused with an error line: nullptr,
// nothing done. Only the loader threads inside work off the main thread, on their own state.
//
// A removal (removeTextureForKey, removeUnusedTextures — the memory-warning purge —, or
// removeAllTextures) wins over a background load in flight for what it removes: that load's
// picture is dropped when it arrives, never cached, and its requesters get the failure
// callback at the next frame. A later request starts a fresh load.
class TextureCache {
public:
    using SuccessCallback = std::function<void(Texture2D* texture)>;
    using FailureCallback = std::function<void(const std::string& path)>;
    using MainThreadPoster = std::function<void(std::function<void()>)>;

    // Main thread only: nullptr (and an error line) on any other thread.
    static TextureCache* getInstance();
    // Releases every texture and lets the loader threads go: requests still queued are dropped
    // without callbacks, and decodes in flight are not waited for (each loader thread drops
    // its picture and ends when it is through). Main thread only.
    static void destroyInstance();
    // Any thread.
    static bool hasInstance();

    // The texture of an image file in that alpha mode, decoded and uploaded now on a miss.
    // nullptr with one log line on failure.
    Texture2D* addImage(const std::string& path, AlphaMode alpha = AlphaMode::Premultiplied);
    // A texture of `image` under `key` (and `alpha`), replacing a texture cached there
    // (holders of the old one keep it). nullptr for an empty image or key.
    Texture2D* addImage(Image* image, const std::string& key, AlphaMode alpha = AlphaMode::Premultiplied);

    void addImageAsync(const std::string& path, SuccessCallback onSuccess, FailureCallback onFailure = {},
                       AlphaMode alpha = AlphaMode::Premultiplied);
    // The callbacks of the pending loads of the file (both alpha modes) are dropped (the
    // textures still arrive in the cache).
    void unbindImageAsync(const std::string& path);
    void unbindAllImageAsync();
    size_t getPendingAsyncCount() const;
    // Blocks until the loader threads have decoded every background load requested so far; their
    // results then wait for the main thread as always (the next frame, or processAsyncResults).
    // For code that must know when the loads are through rather than guess a number of frames.
    void waitForLoader();
    // How many loader threads decode background loads at most (values below 1 count as 1,
    // above kMaxLoaderThreads as that). Threads start when loads need them; surplus ones end
    // once idle after the count went down. The count belongs to this cache: a cache made after
    // destroyInstance() starts with defaultLoaderThreadCount() again. Main thread only.
    void setLoaderThreadCount(unsigned count);
    unsigned getLoaderThreadCount() const;
    // min(4, hardware threads - 1), at least 1.
    static unsigned defaultLoaderThreadCount();
    static constexpr unsigned kMaxLoaderThreads = 16;

    Texture2D* getTextureForKey(const std::string& key, AlphaMode alpha = AlphaMode::Premultiplied) const;
    // The key (path) a texture is cached under, "" when it is not cached.
    std::string getKeyForTexture(const Texture2D* texture) const;
    void removeTexture(Texture2D* texture);
    // Removes the textures of `key` in both alpha modes.
    void removeTextureForKey(const std::string& key);
    // Removes the textures that nothing but the cache retains.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t getTextureCount() const;
    // One line per texture (key, size, reference count) and the total memory.
    std::string getCachedTextureInfo() const;

    void setMainThreadPoster(MainThreadPoster poster);
    bool hasMainThreadPoster() const;
    // Uploads and calls back the loads that have finished decoding (when no poster is set);
    // Renderer::render() calls it every frame.
    void processAsyncResults();

private:
    TextureCache();
    ~TextureCache();

    struct Key {
        std::string path;
        AlphaMode alpha = AlphaMode::Premultiplied;
        bool operator==(const Key& other) const { return alpha == other.alpha && path == other.path; }
    };
    struct KeyHash {
        size_t operator()(const Key& key) const {
            return std::hash<std::string>()(key.path) ^ (key.alpha == AlphaMode::Straight ? 0x9e3779b9u : 0u);
        }
    };
    struct Pending {
        uint64_t load = 0;
        std::vector<SuccessCallback> successes;
        std::vector<FailureCallback> failures;
    };
    // What the loader threads share with the cache. Held by each of them and by the cache, so
    // that the cache can go without waiting for a decode in flight: the threads find `quit`
    // set and end.
    struct LoaderState {
        std::mutex mutex;  // guards everything here
        std::condition_variable wake;  // a request may be taken, the thread count fell, or quit
        std::condition_variable idle;  // a loader thread finished a request
        TextureLoadQueue queue;
        unsigned threads = 0;      // loader threads running
        unsigned threadLimit = 1;  // loader threads wanted at most
        std::deque<std::function<void()>> mainTasks;  // used when no poster is set
        MainThreadPoster poster;
        bool quit = false;
    };

    static void loaderMain(std::shared_ptr<LoaderState> state, unsigned generation);
    // Starts loader threads while queued requests outnumber the idle threads and the limit
    // allows. `_state->mutex` must be held.
    void startLoadersLocked();
    // Main thread: uploads the decoded image (null when decoding failed) and calls back.
    void finishLoad(const Key& key, uint64_t load, Image* image);
    void callBack(const Key& key, Texture2D* texture);
    // Main thread: drops the pending loads `matches` picks; their requesters hear of a failure
    // at the next frame.
    void cancelPending(const std::function<bool(const Key&)>& matches);
    Texture2D* find(const Key& key) const;
    // Runs `task` on the main thread at the next frame. `state.mutex` must be held.
    static void postLocked(LoaderState& state, unsigned generation, std::function<void()> task);
    void postToMain(std::function<void()> task);
    bool onMainThread() const;
    // onMainThread(), or false after an error line naming `what`.
    bool mainThreadOnly(const char* what) const;

    std::unordered_map<Key, RefPtr<Texture2D>, KeyHash> _textures;
    std::unordered_map<Key, Pending, KeyHash> _pending;
    uint64_t _nextLoad = 0;

    std::shared_ptr<LoaderState> _state = std::make_shared<LoaderState>();
    const std::thread::id _mainThread;
    unsigned _generation = 0;
};

}  // namespace engine
