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

namespace {

// The path the loader is given for a page: its name beside the atlas (or through the search
// paths). "" when the name is refused, after one warning line. Without a folder the text is
// the caller's own (a generated atlas) and its names are used as they are.
std::string pagePath(const std::string& dir, const AtlasPage& page) {
    if (dir.empty()) return page.name;
    std::string why;
    std::string path = FileUtils::getInstance()->resolveDataName(page.name, dir, &why);
    if (path.empty()) ENGINE_LOGW("Skeleton", "atlas page picture refused: %s", why.c_str());
    return path;
}

}  // namespace

bool Atlas::loadPages(const std::string& dir, const AtlasPageLoader& loader) {
    TextureCache* cache = TextureCache::getInstance();
    for (AtlasPage& page : _pages) {
        // A page without its picture keeps the size the text gives (so the regions' texture
        // coordinates stay right) and draws nothing; the rest of the atlas goes on.
        const std::string path = pagePath(dir, page);
        if (path.empty()) continue;
        Texture2D* texture = loader ? loader(page.name, path) : nullptr;
        if (texture && page.premultipliedAlpha) {
            // The cache's file texture was multiplied at upload; a loader's own texture (a
            // render target, a stand-in) is left as it is.
            const std::string full = FileUtils::getInstance()->fullPathForFilename(path);
            if (!full.empty() && cache->getKeyForTexture(texture) == full) texture = loadPremultipliedPicture(full);
        }
        if (!texture) {
            ENGINE_LOGW("Skeleton", "atlas page picture not loaded, its attachments draw nothing: %s", path.c_str());
            continue;
        }
        texture->retain();
        page.texture = texture;
        page.width = texture->getPixelsWide();
        page.height = texture->getPixelsHigh();
    }
    return true;
}

bool Atlas::attachPageTextures(const std::string& dir, const AtlasPageLoader& loader) {
    if (!loader) return false;
    for (const AtlasPage& page : _pages) {
        if (page.texture || page.width <= 0 || page.height <= 0) return false;
    }
    for (AtlasPage& page : _pages) {
        const std::string path = pagePath(dir, page);
        if (path.empty()) continue;
        Texture2D* texture = loader(page.name, path);
        if (!texture) {
            ENGINE_LOGW("Skeleton", "atlas page picture not loaded, its attachments draw nothing: %s", path.c_str());
        } else if (texture->getPixelsWide() != page.width || texture->getPixelsHigh() != page.height) {
            // The regions were placed for the stated size: another size would show wrong parts.
            ENGINE_LOGW("Skeleton", "atlas page picture %s is %dx%d, the atlas says %dx%d; its attachments draw nothing",
                        path.c_str(), texture->getPixelsWide(), texture->getPixelsHigh(), page.width, page.height);
        } else {
            texture->retain();
            page.texture = texture;
        }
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
