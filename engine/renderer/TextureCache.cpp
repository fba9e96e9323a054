#include "engine/renderer/TextureCache.h"

#include <atomic>
#include <cinttypes>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/ResourceReader.h"

namespace engine {

namespace {

constexpr const char* kTag = "TextureCache";

TextureCache* g_instance = nullptr;
// Tasks posted to the main thread carry the generation of the cache that posted them, so a
// task that runs after that cache was destroyed (and maybe re-created) does nothing.
std::atomic<unsigned> g_generation{0};
std::atomic<unsigned> g_liveGeneration{0};

}  // namespace

TextureCache* TextureCache::getInstance() {
    if (!g_instance) g_instance = new TextureCache();
    return g_instance;
}

void TextureCache::destroyInstance() {
    TextureCache* instance = g_instance;
    g_instance = nullptr;
    delete instance;
}

bool TextureCache::hasInstance() {
    return g_instance != nullptr;
}

TextureCache::TextureCache() : _mainThread(std::this_thread::get_id()) {
    _generation = ++g_generation;
    g_liveGeneration = _generation;
}

TextureCache::~TextureCache() {
    g_liveGeneration = 0;
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        _quit = true;
        _requests.clear();
    }
    _queueCondition.notify_all();
    _idleCondition.notify_all();
    if (_loader.joinable()) _loader.join();
    std::deque<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        tasks.swap(_mainTasks);
    }
    tasks.clear();  // dropped unrun: they hold the decoded images, released here
    std::lock_guard<std::mutex> lock(_mutex);
    _textures.clear();
}

bool TextureCache::onMainThread() const {
    return std::this_thread::get_id() == _mainThread;
}

Texture2D* TextureCache::find(const Key& key) const {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _textures.find(key);
    return it == _textures.end() ? nullptr : it->second.get();
}

Texture2D* TextureCache::addImage(const std::string& path, AlphaMode alpha) {
    if (path.empty()) {
        ENGINE_LOGW(kTag, "addImage: empty path");
        return nullptr;
    }
    const std::string fullPath = resolveResourcePath(path);
    if (Texture2D* cached = find(Key{fullPath.empty() ? path : fullPath, alpha})) return cached;
    if (!onMainThread()) {
        ENGINE_LOGE(kTag, "addImage \"%s\": textures are created on the main thread only", path.c_str());
        return nullptr;
    }
    if (fullPath.empty()) {
        ENGINE_LOGW(kTag, "addImage: file \"%s\" not found", path.c_str());
        return nullptr;
    }
    RefPtr<Image> image = RefPtr<Image>::adopt(new Image());
    if (!image->initWithImageFile(fullPath)) return nullptr;  // Image logged why
    RefPtr<Texture2D> texture = RefPtr<Texture2D>::adopt(new Texture2D());
    if (!texture->initWithImage(image.get(), PixelFormat::Auto, alpha == AlphaMode::Premultiplied)) {
        ENGINE_LOGW(kTag, "addImage: cannot create a texture for \"%s\"", path.c_str());
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    _textures[Key{fullPath, alpha}] = texture;
    return texture.get();
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key, AlphaMode alpha) {
    if (!image || image->isEmpty() || key.empty()) {
        ENGINE_LOGW(kTag, "addImage: no image or no key (\"%s\")", key.c_str());
        return nullptr;
    }
    if (!onMainThread()) {
        ENGINE_LOGE(kTag, "addImage \"%s\": textures are created on the main thread only", key.c_str());
        return nullptr;
    }
    RefPtr<Texture2D> texture = RefPtr<Texture2D>::adopt(new Texture2D());
    if (!texture->initWithImage(image, PixelFormat::Auto, alpha == AlphaMode::Premultiplied)) return nullptr;
    std::lock_guard<std::mutex> lock(_mutex);
    _textures[Key{key, alpha}] = texture;
    return texture.get();
}

void TextureCache::addImageAsync(const std::string& path, SuccessCallback onSuccess, FailureCallback onFailure,
                                 AlphaMode alpha) {
    if (!onMainThread()) {
        ENGINE_LOGE(kTag, "addImageAsync \"%s\": call from the main thread", path.c_str());
        return;
    }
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
    pending.successes.push_back(std::move(onSuccess));
    pending.failures.push_back(std::move(onFailure));
    if (!first) return;
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        _requests.push_back(Request{key});
        if (!_loader.joinable()) _loader = std::thread([this]() { loaderMain(); });
    }
    _queueCondition.notify_one();
}

void TextureCache::loaderMain() {
    for (;;) {
        Request request;
        {
            std::unique_lock<std::mutex> lock(_queueMutex);
            _queueCondition.wait(lock, [this]() { return _quit || !_requests.empty(); });
            if (_quit) return;
            request = std::move(_requests.front());
            _requests.pop_front();
            _decoding = true;
        }
        RefPtr<Image> image = RefPtr<Image>::adopt(new Image());
        if (!image->initWithImageFile(request.key.path)) {
            image = nullptr;
        } else if (request.key.alpha == AlphaMode::Premultiplied) {
            image->premultiplyAlpha();  // here rather than on the main thread
        }
        // The image moves into the task: from here on only the main thread touches its
        // reference count.
        postToMain([key = std::move(request.key), image = std::move(image)]() {
            if (g_instance) g_instance->finishLoad(key, image.get());
        });
        {
            std::lock_guard<std::mutex> lock(_queueMutex);
            _decoding = false;
        }
        _idleCondition.notify_all();
    }
}

void TextureCache::waitForLoader() {
    std::unique_lock<std::mutex> lock(_queueMutex);
    _idleCondition.wait(lock, [this]() { return _quit || (_requests.empty() && !_decoding); });
}

void TextureCache::finishLoad(const Key& key, Image* image) {
    Texture2D* texture = find(key);
    if (!texture && image) {
        RefPtr<Texture2D> created = RefPtr<Texture2D>::adopt(new Texture2D());
        if (created->initWithImage(image, PixelFormat::Auto, key.alpha == AlphaMode::Premultiplied)) {
            std::lock_guard<std::mutex> lock(_mutex);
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
    const std::string fullPath = resolveResourcePath(path);
    for (AlphaMode alpha : {AlphaMode::Premultiplied, AlphaMode::Straight}) {
        auto it = _pending.find(Key{fullPath.empty() ? path : fullPath, alpha});
        if (it == _pending.end()) continue;
        it->second.successes.clear();
        it->second.failures.clear();
    }
}

void TextureCache::unbindAllImageAsync() {
    for (auto& entry : _pending) {
        entry.second.successes.clear();
        entry.second.failures.clear();
    }
}

size_t TextureCache::getPendingAsyncCount() const {
    return _pending.size();
}

void TextureCache::postToMain(std::function<void()> task) {
    const unsigned generation = _generation;
    auto guarded = [generation, task = std::move(task)]() {
        if (g_instance && g_liveGeneration == generation) task();
    };
    MainThreadPoster poster;
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        if (!_poster) {
            _mainTasks.push_back(std::move(guarded));
            return;
        }
        poster = _poster;
    }
    poster(std::move(guarded));
}

void TextureCache::setMainThreadPoster(MainThreadPoster poster) {
    std::deque<std::function<void()>> parked;
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        _poster = std::move(poster);
        if (_poster) parked.swap(_mainTasks);
    }
    // Tasks parked before the poster existed go through it, in order.
    for (auto& task : parked) postToMain(std::move(task));
}

bool TextureCache::hasMainThreadPoster() const {
    std::lock_guard<std::mutex> lock(const_cast<std::mutex&>(_queueMutex));
    return static_cast<bool>(_poster);
}

void TextureCache::processAsyncResults() {
    if (!onMainThread()) return;
    std::deque<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        tasks.swap(_mainTasks);
    }
    for (auto& task : tasks) task();
}

Texture2D* TextureCache::getTextureForKey(const std::string& key, AlphaMode alpha) const {
    if (key.empty()) return nullptr;
    if (Texture2D* texture = find(Key{key, alpha})) return texture;
    std::string fullPath = resolveResourcePath(key);
    if (fullPath.empty() || fullPath == key) return nullptr;
    return find(Key{fullPath, alpha});
}

std::string TextureCache::getKeyForTexture(const Texture2D* texture) const {
    std::lock_guard<std::mutex> lock(_mutex);
    for (const auto& entry : _textures) {
        if (entry.second.get() == texture) return entry.first.path;
    }
    return std::string();
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    RefPtr<Texture2D> dying;  // released after the lock
    std::lock_guard<std::mutex> lock(_mutex);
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
    const std::string fullPath = resolveResourcePath(key);
    std::vector<RefPtr<Texture2D>> dying;  // released after the lock
    std::lock_guard<std::mutex> lock(_mutex);
    for (AlphaMode alpha : {AlphaMode::Premultiplied, AlphaMode::Straight}) {
        auto it = _textures.find(Key{key, alpha});
        if (it == _textures.end() && !fullPath.empty()) it = _textures.find(Key{fullPath, alpha});
        if (it == _textures.end()) continue;
        dying.push_back(it->second);
        _textures.erase(it);
    }
}

void TextureCache::removeUnusedTextures() {
    std::vector<RefPtr<Texture2D>> dying;
    std::lock_guard<std::mutex> lock(_mutex);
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
    std::unordered_map<Key, RefPtr<Texture2D>, KeyHash> dying;
    std::lock_guard<std::mutex> lock(_mutex);
    dying.swap(_textures);
}

size_t TextureCache::getTextureCount() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _textures.size();
}

std::string TextureCache::getCachedTextureInfo() const {
    std::lock_guard<std::mutex> lock(_mutex);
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
