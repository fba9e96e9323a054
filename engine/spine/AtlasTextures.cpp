// The parts of Atlas that touch textures: the page loader hook and page lifetime.

#include <mutex>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/spine/Atlas.h"

namespace engine::spine {
namespace {

struct LoaderHook {
    std::mutex mutex;
    AtlasPageLoader loader;
};

LoaderHook& hook() {
    static LoaderHook h;
    return h;
}

bool isPowerOfTwo(int v) {
    return v > 0 && (v & (v - 1)) == 0;
}

uint32_t glFilter(AtlasFilter filter, bool minifying, bool hasMipmaps) {
    constexpr uint32_t kNearest = 0x2600, kLinear = 0x2601;
    switch (filter) {
        case AtlasFilter::Nearest:
            return kNearest;
        case AtlasFilter::Linear:
            return kLinear;
        default:
            break;
    }
    if (!minifying || !hasMipmaps) return filter == AtlasFilter::MipMapNearestNearest ? kNearest : kLinear;
    switch (filter) {
        case AtlasFilter::MipMapNearestNearest:
            return 0x2700;
        case AtlasFilter::MipMapLinearNearest:
            return 0x2701;
        case AtlasFilter::MipMapNearestLinear:
            return 0x2702;
        default:
            return 0x2703;
    }
}

// The page's filtering and wrapping, within what the texture supports (mipmaps only when it
// has them, repeating only for power-of-two sizes under OpenGL ES 2).
void applyParameters(const AtlasPage& page, Texture2D* texture) {
    constexpr uint32_t kRepeat = 0x2901, kClamp = 0x812F;
    bool pot = isPowerOfTwo(texture->getPixelsWide()) && isPowerOfTwo(texture->getPixelsHigh());
    Texture2D::TexParams params;
    params.minFilter = glFilter(page.minFilter, true, texture->hasMipmaps());
    params.magFilter = glFilter(page.magFilter, false, false);
    params.wrapS = page.wrapU == AtlasWrap::Repeat && pot ? kRepeat : kClamp;
    params.wrapT = page.wrapV == AtlasWrap::Repeat && pot ? kRepeat : kClamp;
    const Texture2D::TexParams& current = texture->getTexParameters();
    if (current.minFilter != params.minFilter || current.magFilter != params.magFilter ||
        current.wrapS != params.wrapS || current.wrapT != params.wrapT) {
        texture->setTexParameters(params);
    }
}

}  // namespace

void applyAtlasPageParameters(const AtlasPage& page) {
    if (page.parametersApplied || !page.texture) return;
    page.parametersApplied = true;
    applyParameters(page, page.texture);
}

void setAtlasPageLoader(AtlasPageLoader loader) {
    std::lock_guard<std::mutex> lock(hook().mutex);
    hook().loader = std::move(loader);
}

AtlasPageLoader getAtlasPageLoader() {
    std::lock_guard<std::mutex> lock(hook().mutex);
    if (hook().loader) return hook().loader;
    return &loadAtlasPageFromTextureCache;
}

Texture2D* loadAtlasPageFromTextureCache(const std::string&, const std::string& path) {
    return TextureCache::getInstance()->addImage(path);
}

Texture2D* loadPremultipliedPicture(const std::string& path) {
    TextureCache* cache = TextureCache::getInstance();
    const std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) {
        ENGINE_LOGW("Skeleton", "premultiplied picture not found: %s", path.c_str());
        return nullptr;
    }
    const std::string key = full + "#premultiplied";
    if (Texture2D* cached = cache->getTextureForKey(key)) return cached;
    Image* image = Image::createWithImageFile(full);  // logs why it cannot
    if (!image) return nullptr;
    if (image->hasAlpha()) image->setPremultipliedAlpha(true);
    return cache->addImage(image, key);
}

bool Atlas::loadPages(const std::string& dir, const AtlasPageLoader& loader) {
    TextureCache* cache = TextureCache::getInstance();
    for (AtlasPage& page : _pages) {
        std::string path = dir.empty() ? page.name : (dir.back() == '/' ? dir : dir + "/") + page.name;
        Texture2D* texture = loader ? loader(page.name, path) : nullptr;
        if (texture && page.premultipliedAlpha) {
            // The cache's file texture was multiplied at upload; a loader's own texture (a
            // render target, a stand-in) is left as it is.
            const std::string full = FileUtils::getInstance()->fullPathForFilename(path);
            if (!full.empty() && cache->getKeyForTexture(texture) == full) texture = loadPremultipliedPicture(full);
        }
        if (!texture) {
            ENGINE_LOGW("Skeleton", "atlas page picture not loaded: %s", path.c_str());
            return false;  // the destructor releases the pages loaded so far
        }
        texture->retain();
        page.texture = texture;
        page.width = texture->getPixelsWide();
        page.height = texture->getPixelsHigh();
    }
    return true;
}

bool Atlas::attachPageTextures(const std::string& dir, const AtlasPageLoader& loader) {
    for (const AtlasPage& page : _pages) {
        if (page.texture || page.width <= 0 || page.height <= 0) return false;
    }
    std::vector<Texture2D*> found;
    found.reserve(_pages.size());
    bool ok = static_cast<bool>(loader);
    for (const AtlasPage& page : _pages) {
        if (!ok) break;
        std::string path = dir.empty() ? page.name : (dir.back() == '/' ? dir : dir + "/") + page.name;
        Texture2D* texture = loader(page.name, path);
        if (!texture) {
            ENGINE_LOGD("Skeleton", "atlas page picture not loaded: %s", path.c_str());
            ok = false;
        } else if (texture->getPixelsWide() != page.width || texture->getPixelsHigh() != page.height) {
            ENGINE_LOGD("Skeleton", "atlas page picture %s is %dx%d, the atlas says %dx%d", path.c_str(),
                        texture->getPixelsWide(), texture->getPixelsHigh(), page.width, page.height);
            ok = false;
        } else {
            found.push_back(texture);
        }
    }
    if (!ok) return false;
    for (size_t i = 0; i < _pages.size(); ++i) {
        found[i]->retain();
        _pages[i].texture = found[i];
    }
    return true;
}

Atlas::~Atlas() {
    for (AtlasPage& page : _pages) {
        if (page.texture) page.texture->release();
        page.texture = nullptr;
    }
}

}  // namespace engine::spine
