#include "engine/renderer/TextureCache.h"

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/ResourceReader.h"

namespace engine {

namespace {

constexpr const char* kTag = "TextureCache";

std::atomic<TextureCache*> g_instance{nullptr};
// The thread that made the current (or the last) cache; the only one that may use it or make
// the next one.
std::atomic<std::thread::id> g_mainThread{};
// Tasks posted to the main thread carry the generation of the cache that posted them, so a
// task that runs after that cache was destroyed (and maybe re-created) does nothing.
std::atomic<unsigned> g_generation{0};
std::atomic<unsigned> g_liveGeneration{0};

bool onCacheThread(const char* what) {
    const std::thread::id main = g_mainThread.load();
    if (main == std::thread::id() || main == std::this_thread::get_id()) return true;
    ENGINE_LOGE(kTag, "%s: the texture cache is used on the main thread only", what);
    return false;
}

}  // namespace

TextureCache* TextureCache::getInstance() {
    if (!onCacheThread("getInstance")) return nullptr;
    TextureCache* instance = g_instance.load();
    if (!instance) {
        instance = new TextureCache();
        g_mainThread = std::this_thread::get_id();
        g_instance = instance;
    }
    return instance;
}

void TextureCache::destroyInstance() {
    if (!onCacheThread("destroyInstance")) return;
    TextureCache* instance = g_instance.exchange(nullptr);
    delete instance;
}

bool TextureCache::hasInstance() {
    return g_instance.load() != nullptr;
}

TextureCache::TextureCache() : _mainThread(std::this_thread::get_id()) {
    _generation = ++g_generation;
    g_liveGeneration = _generation;
    _state->threadLimit = defaultLoaderThreadCount();
    _state->queue.setThreadCount(_state->threadLimit);
}

unsigned TextureCache::defaultLoaderThreadCount() {
    const unsigned hardware = std::thread::hardware_concurrency();  // 0 when unknown
    return std::clamp(hardware > 1 ? hardware - 1 : 1u, 1u, 4u);
}

void TextureCache::setLoaderThreadCount(unsigned count) {
    if (!mainThreadOnly("setLoaderThreadCount")) return;
    count = std::clamp(count, 1u, kMaxLoaderThreads);
    {
        std::lock_guard<std::mutex> lock(_state->mutex);
        _state->threadLimit = count;
        _state->queue.setThreadCount(count);
        startLoadersLocked();
    }
    // Surplus threads end, and a larger share for large files may let a waiting thread work.
    _state->wake.notify_all();
}

unsigned TextureCache::getLoaderThreadCount() const {
    if (!mainThreadOnly("getLoaderThreadCount")) return 0;
    std::lock_guard<std::mutex> lock(_state->mutex);
    return _state->threadLimit;
}

void TextureCache::startLoadersLocked() {
    LoaderState& state = *_state;
    // Threads that are not decoding are idle (or about to take a request); start more only for
    // requests nobody will take.
    while (state.threads < state.threadLimit && state.queue.queued() > state.threads - state.queue.decoding()) {
        ++state.threads;
        // Never joined: the cache does not wait for a decode in flight when it goes. Each
        // thread holds its own share of the state and ends when it sees `quit`.
        std::thread(&TextureCache::loaderMain, _state, _generation).detach();
    }
}

TextureCache::~TextureCache() {
    g_liveGeneration = 0;
    std::deque<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(_state->mutex);
        _state->quit = true;
        _state->queue.clear();
        tasks.swap(_state->mainTasks);
    }
    // The loader threads are not waited for: a decode in flight may take long. Each holds its
    // own share of the state, drops what it decodes once it sees `quit`, and ends.
    _state->wake.notify_all();
    _state->idle.notify_all();
    tasks.clear();  // dropped unrun: they hold the decoded images, released here
    _textures.clear();
}

bool TextureCache::onMainThread() const {
    return std::this_thread::get_id() == _mainThread;
}

bool TextureCache::mainThreadOnly(const char* what) const {
    if (onMainThread()) return true;
    ENGINE_LOGE(kTag, "%s: the texture cache is used on the main thread only", what);
    return false;
}

Texture2D* TextureCache::find(const Key& key) const {
    auto it = _textures.find(key);
    return it == _textures.end() ? nullptr : it->second.get();
}

Texture2D* TextureCache::addImage(const std::string& path, AlphaMode alpha) {
    if (!mainThreadOnly("addImage")) return nullptr;
    if (path.empty()) {
        ENGINE_LOGW(kTag, "addImage: empty path");
        return nullptr;
    }
    const std::string fullPath = resolveResourcePath(path);
    if (Texture2D* cached = find(Key{fullPath.empty() ? path : fullPath, alpha})) return cached;
    if (fullPath.empty()) {
        // The reader tells a folder from a miss.
        std::vector<uint8_t> none;
        std::string why;
        readResourceFile(path, &none, &why);
        ENGINE_LOGW(kTag, "addImage: file \"%s\" %s", path.c_str(),
                    why.find("folder") != std::string::npos ? "is a folder, not a file" : "not found");
        return nullptr;
    }
    RefPtr<Image> image = RefPtr<Image>::adopt(new Image());
    if (!image->initWithImageFile(fullPath)) return nullptr;  // Image logged why
    RefPtr<Texture2D> texture = RefPtr<Texture2D>::adopt(new Texture2D());
    if (!texture->initWithImage(image.get(), PixelFormat::Auto, alpha == AlphaMode::Premultiplied)) {
        ENGINE_LOGW(kTag, "addImage: cannot create a texture for \"%s\"", path.c_str());
        return nullptr;
    }
    // A load of the same key in flight is now stale: this texture is the answer.
    _textures[Key{fullPath, alpha}] = texture;
    return texture.get();
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key, AlphaMode alpha) {
    if (!mainThreadOnly("addImage")) return nullptr;
    if (!image || image->isEmpty() || key.empty()) {
        ENGINE_LOGW(kTag, "addImage: no image or no key (\"%s\")", key.c_str());
        return nullptr;
    }
    RefPtr<Texture2D> texture = RefPtr<Texture2D>::adopt(new Texture2D());
    if (!texture->initWithImage(image, PixelFormat::Auto, alpha == AlphaMode::Premultiplied)) return nullptr;
    _textures[Key{key, alpha}] = texture;
    return texture.get();
}

void TextureCache::addImageAsync(const std::string& path, SuccessCallback onSuccess, FailureCallback onFailure,
                                 AlphaMode alpha) {
    if (!mainThreadOnly("addImageAsync")) return;
    const std::string fullPath = resolveResourcePath(path);
    if (fullPath.empty()) {
        ENGINE_LOGW(kTag, "addImageAsync: file \"%s\" not found", path.c_str());
        postToMain([onFailure, path]() {
            if (onFailure) onFailure(path);
        });
        return;
    }
    const Key key{fullPath, alpha};
    if (Texture2D* cached = find(key)) {
        RefPtr<Texture2D> keep(cached);
        postToMain([onSuccess, keep]() {
            if (onSuccess) onSuccess(keep.get());
        });
        return;
    }
    auto it = _pending.find(key);
    const bool first = it == _pending.end();
    Pending& pending = _pending[key];
    if (first) pending.load = ++_nextLoad;
    pending.successes.push_back(std::move(onSuccess));
    pending.failures.push_back(std::move(onFailure));
    if (!first) return;
    // The file's size tells a long decode from a short one, for the order of the queue. A file
    // the plain file system does not know (a packaged asset) counts as small.
    std::error_code error;
    const uintmax_t bytes = std::filesystem::file_size(fullPath, error);
    const bool large = !error && bytes >= static_cast<uintmax_t>(TextureLoadQueue::kLargeBytes);
    {
        std::lock_guard<std::mutex> lock(_state->mutex);
        _state->queue.push(TextureLoadRequest{key.path, key.alpha, pending.load, large});
        startLoadersLocked();
    }
    _state->wake.notify_one();
}

void TextureCache::loaderMain(std::shared_ptr<LoaderState> state, unsigned generation) {
    std::unique_lock<std::mutex> lock(state->mutex);
    for (;;) {
        state->wake.wait(lock, [&state]() {
            return state->quit || state->threads > state->threadLimit || state->queue.canTake();
        });
        if (state->quit) return;
        if (state->threads > state->threadLimit) {
            --state->threads;  // a surplus thread after the count went down
            // The wake-up may have been meant for a request: pass it on to a thread that stays.
            state->wake.notify_one();
            return;
        }
        TextureLoadRequest request;
        if (!state->queue.take(&request)) continue;
        lock.unlock();
        RefPtr<Image> image = RefPtr<Image>::adopt(new Image());
        if (!image->initWithImageFile(request.path)) {
            image = nullptr;
        } else if (request.alpha == AlphaMode::Premultiplied) {
            image->premultiplyAlpha();  // here rather than on the main thread
        }
        lock.lock();
        state->queue.finished(request);
        if (state->quit) {
            // The cache is gone; the picture goes with this thread, released outside the lock.
            lock.unlock();
            return;
        }
        // The image moves into the task: from here on only the main thread touches its
        // reference count.
        postLocked(*state, generation,
                   [key = Key{std::move(request.path), request.alpha}, load = request.load, image = std::move(image)]() {
                       if (TextureCache* cache = g_instance.load()) cache->finishLoad(key, load, image.get());
                   });
        // This thread looks at the queue again itself, so no other needs waking.
        state->idle.notify_all();
    }
}

void TextureCache::waitForLoader() {
    if (!mainThreadOnly("waitForLoader")) return;
    std::unique_lock<std::mutex> lock(_state->mutex);
    _state->idle.wait(lock, [this]() { return _state->quit || _state->queue.idle(); });
}

void TextureCache::finishLoad(const Key& key, uint64_t load, Image* image) {
    auto it = _pending.find(key);
    // Cancelled by a removal (maybe asked for again since, under a new load): dropped.
    if (it == _pending.end() || it->second.load != load) return;
    Texture2D* texture = find(key);
    if (!texture && image) {
        RefPtr<Texture2D> created = RefPtr<Texture2D>::adopt(new Texture2D());
        if (created->initWithImage(image, PixelFormat::Auto, key.alpha == AlphaMode::Premultiplied)) {
            _textures[key] = created;
            texture = created.get();
        }
    }
    // A file that did not decode was logged by the loader already.
    if (!texture && image) {
        ENGINE_LOGW(kTag, "addImageAsync: cannot create a texture for \"%s\"", key.path.c_str());
    }
    callBack(key, texture);
}

void TextureCache::cancelPending(const std::function<bool(const Key&)>& matches) {
    std::vector<std::pair<std::string, std::vector<FailureCallback>>> failed;
    std::vector<uint64_t> loads;
    for (auto it = _pending.begin(); it != _pending.end();) {
        if (!matches(it->first)) {
            ++it;
            continue;
        }
        loads.push_back(it->second.load);
        failed.emplace_back(it->first.path, std::move(it->second.failures));
        it = _pending.erase(it);
    }
    if (loads.empty()) return;
    {
        // Not decoded at all when still queued.
        std::lock_guard<std::mutex> lock(_state->mutex);
        _state->queue.cancel([&loads](const TextureLoadRequest& request) {
            return std::find(loads.begin(), loads.end(), request.load) != loads.end();
        });
    }
    for (auto& [path, failures] : failed) {
        postToMain([path = path, failures = std::move(failures)]() {
            for (const auto& failure : failures) {
                if (failure) failure(path);
            }
        });
    }
}

void TextureCache::callBack(const Key& key, Texture2D* texture) {
    auto it = _pending.find(key);
    if (it == _pending.end()) return;
    // Taken out first: a callback may request the same path again or unbind.
    Pending pending = std::move(it->second);
    _pending.erase(it);
    RefPtr<Texture2D> keep(texture);  // a callback may remove it from the cache
    if (texture) {
        for (auto& success : pending.successes) {
            if (success) success(texture);
        }
    } else {
        for (auto& failure : pending.failures) {
            if (failure) failure(key.path);
        }
    }
}

void TextureCache::unbindImageAsync(const std::string& path) {
    if (!mainThreadOnly("unbindImageAsync")) return;
    const std::string fullPath = resolveResourcePath(path);
    for (AlphaMode alpha : {AlphaMode::Premultiplied, AlphaMode::Straight}) {
        auto it = _pending.find(Key{fullPath.empty() ? path : fullPath, alpha});
        if (it == _pending.end()) continue;
        it->second.successes.clear();
        it->second.failures.clear();
    }
}

void TextureCache::unbindAllImageAsync() {
    if (!mainThreadOnly("unbindAllImageAsync")) return;
    for (auto& entry : _pending) {
        entry.second.successes.clear();
        entry.second.failures.clear();
    }
}

size_t TextureCache::getPendingAsyncCount() const {
    if (!mainThreadOnly("getPendingAsyncCount")) return 0;
    return _pending.size();
}

void TextureCache::postLocked(LoaderState& state, unsigned generation, std::function<void()> task) {
    auto guarded = [generation, task = std::move(task)]() {
        if (g_instance.load() && g_liveGeneration == generation) task();
    };
    // Called under the state's lock: a cache being destroyed cannot let the poster's owner go
    // while a post through it is under way.
    if (state.poster) {
        state.poster(std::move(guarded));
    } else {
        state.mainTasks.push_back(std::move(guarded));
    }
}

void TextureCache::postToMain(std::function<void()> task) {
    std::lock_guard<std::mutex> lock(_state->mutex);
    postLocked(*_state, _generation, std::move(task));
}

void TextureCache::setMainThreadPoster(MainThreadPoster poster) {
    if (!mainThreadOnly("setMainThreadPoster")) return;
    std::lock_guard<std::mutex> lock(_state->mutex);
    _state->poster = std::move(poster);
    if (!_state->poster) return;
    // Tasks parked before the poster existed go through it, in order (they are guarded already).
    std::deque<std::function<void()>> parked;
    parked.swap(_state->mainTasks);
    for (auto& task : parked) _state->poster(std::move(task));
}

bool TextureCache::hasMainThreadPoster() const {
    if (!mainThreadOnly("hasMainThreadPoster")) return false;
    std::lock_guard<std::mutex> lock(_state->mutex);
    return static_cast<bool>(_state->poster);
}

void TextureCache::processAsyncResults() {
    if (!onMainThread()) return;
    std::deque<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(_state->mutex);
        tasks.swap(_state->mainTasks);
    }
    for (auto& task : tasks) task();
}

Texture2D* TextureCache::getTextureForKey(const std::string& key, AlphaMode alpha) const {
    if (!mainThreadOnly("getTextureForKey") || key.empty()) return nullptr;
    if (Texture2D* texture = find(Key{key, alpha})) return texture;
    std::string fullPath = resolveResourcePath(key);
    if (fullPath.empty() || fullPath == key) return nullptr;
    return find(Key{fullPath, alpha});
}

std::string TextureCache::getKeyForTexture(const Texture2D* texture) const {
    if (!mainThreadOnly("getKeyForTexture")) return std::string();
    for (const auto& entry : _textures) {
        if (entry.second.get() == texture) return entry.first.path;
    }
    return std::string();
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!mainThreadOnly("removeTexture") || !texture) return;
    RefPtr<Texture2D> dying;  // released after the map is consistent again
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second.get() == texture) {
            dying = it->second;
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    if (!mainThreadOnly("removeTextureForKey")) return;
    const std::string fullPath = resolveResourcePath(key);
    cancelPending([&](const Key& pending) { return pending.path == key || pending.path == fullPath; });
    std::vector<RefPtr<Texture2D>> dying;  // released after the map is consistent again
    for (AlphaMode alpha : {AlphaMode::Premultiplied, AlphaMode::Straight}) {
        auto it = _textures.find(Key{key, alpha});
        if (it == _textures.end() && !fullPath.empty()) it = _textures.find(Key{fullPath, alpha});
        if (it == _textures.end()) continue;
        dying.push_back(it->second);
        _textures.erase(it);
    }
}

void TextureCache::removeUnusedTextures() {
    if (!mainThreadOnly("removeUnusedTextures")) return;
    // Nothing holds a texture still loading: the purge takes those loads too.
    cancelPending([](const Key&) { return true; });
    std::vector<RefPtr<Texture2D>> dying;
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second->getReferenceCount() == 1) {
            dying.push_back(it->second);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    if (!mainThreadOnly("removeAllTextures")) return;
    cancelPending([](const Key&) { return true; });
    std::unordered_map<Key, RefPtr<Texture2D>, KeyHash> dying;
    dying.swap(_textures);
}

size_t TextureCache::getTextureCount() const {
    if (!mainThreadOnly("getTextureCount")) return 0;
    return _textures.size();
}

std::string TextureCache::getCachedTextureInfo() const {
    if (!mainThreadOnly("getCachedTextureInfo")) return std::string();
    std::string info;
    uint64_t totalBytes = 0;
    char line[512];
    for (const auto& entry : _textures) {
        const Texture2D* t = entry.second.get();
        uint64_t bytes = static_cast<uint64_t>(t->getPixelsWide()) * t->getPixelsHigh() *
                         Texture2D::bitsPerPixel(t->getPixelFormat()) / 8;
        totalBytes += bytes;
        std::snprintf(line, sizeof(line), "\"%s\"%s rc=%u id=%u %d x %d %" PRIu64 " KB\n", entry.first.path.c_str(),
                      entry.first.alpha == AlphaMode::Straight ? " straight" : "", t->getReferenceCount(), t->getName(),
                      t->getPixelsWide(), t->getPixelsHigh(), bytes / 1024);
        info += line;
    }
    std::snprintf(line, sizeof(line), "%zu textures, %.2f MB\n", _textures.size(),
                  static_cast<double>(totalBytes) / (1024.0 * 1024.0));
    info += line;
    return info;
}

}  // namespace engine
