#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/renderer/Texture2D.h"

namespace engine {

class Image;

// Textures by key and alpha mode, loaded once. File textures are keyed by their full path
// (look-ups accept the name as given and resolve it); textures made from images use the
// caller's key. The alpha mode is part of the key: one file loaded premultiplied and straight
// gives two textures, each loaded the way it was asked for, whichever load came first.
//
// Background loads decode on one loader thread and upload on the main thread at the next
// frame: through the poster set with setMainThreadPoster (the director wires its scheduler's
// performFunctionInMainThread), otherwise at the start of the next Renderer::render().
// Callbacks never run inside addImageAsync itself, and always on the main thread. Requests
// for a path already loading join the load; every requester is called back.
//
// Textures returned here are owned by the cache (not autoreleased): retain them to keep them
// beyond a removal. Look-ups (getTextureForKey, and addImage of a cached file) may be called
// from any thread; everything that creates or removes textures belongs on the main thread.
class TextureCache {
public:
    using SuccessCallback = std::function<void(Texture2D* texture)>;
    using FailureCallback = std::function<void(const std::string& path)>;
    using MainThreadPoster = std::function<void(std::function<void()>)>;

    static TextureCache* getInstance();
    // Stops the loader thread (requests still queued are dropped without callbacks) and
    // releases every texture.
    static void destroyInstance();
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
    // Blocks until the loader thread has decoded every background load requested so far; their
    // results then wait for the main thread as always (the next frame, or processAsyncResults).
    // For code that must know when the loads are through rather than guess a number of frames.
    void waitForLoader();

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
    struct Request {
        Key key;
    };
    struct Pending {
        std::vector<SuccessCallback> successes;
        std::vector<FailureCallback> failures;
    };

    void loaderMain();
    // Main thread: uploads the decoded image (null when decoding failed) and calls back.
    void finishLoad(const Key& key, Image* image);
    void callBack(const Key& key, Texture2D* texture);
    Texture2D* find(const Key& key) const;  // takes _mutex
    // Any thread: runs `task` on the main thread at the next frame.
    void postToMain(std::function<void()> task);
    bool onMainThread() const;

    mutable std::mutex _mutex;  // guards _textures
    std::unordered_map<Key, RefPtr<Texture2D>, KeyHash> _textures;

    // Main thread only.
    std::unordered_map<Key, Pending, KeyHash> _pending;

    std::mutex _queueMutex;  // guards everything below up to _quit
    std::condition_variable _queueCondition;
    std::condition_variable _idleCondition;  // the loader finished a request
    std::deque<Request> _requests;
    bool _decoding = false;                        // the loader holds a request taken off _requests
    std::deque<std::function<void()>> _mainTasks;  // used when no poster is set
    MainThreadPoster _poster;
    bool _quit = false;

    std::thread _loader;
    std::thread::id _mainThread;
    unsigned _generation = 0;
};

}  // namespace engine
