#include "framework/skeleton/HZSlotTextureRegistry.h"

#include <map>
#include <mutex>

#include "engine/spine/Atlas.h"

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, engine::Texture2D*> textures;
};

Registry& registry() {
    static Registry r;
    return r;
}

engine::Texture2D* loadPage(const std::string& pageName, const std::string& path) {
    if (engine::Texture2D* registered = _getSlotAttachmentTexture(pageName)) return registered;
    // A page is named relative to its atlas; a stand-in may be registered under the page
    // picture's resource path instead ("game/skeleton/dog/longhair/0218.png").
    if (path != pageName) {
        if (engine::Texture2D* registered = _getSlotAttachmentTexture(path)) return registered;
    }
    return engine::spine::loadAtlasPageFromTextureCache(pageName, path);
}

}  // namespace

void _addSlotAttachmentTexture(const std::string& name, engine::Texture2D* texture) {
    if (!texture) return;
    std::lock_guard<std::mutex> lock(registry().mutex);
    registry().textures.emplace(name, texture);
}

engine::Texture2D* _getSlotAttachmentTexture(const std::string& name) {
    std::lock_guard<std::mutex> lock(registry().mutex);
    auto it = registry().textures.find(name);
    return it == registry().textures.end() ? nullptr : it->second;
}

void _removeSlotAttachmentTexture(const std::string& name) {
    std::lock_guard<std::mutex> lock(registry().mutex);
    registry().textures.erase(name);
}

void _clearSlotAttachmentTexture() {
    std::lock_guard<std::mutex> lock(registry().mutex);
    registry().textures.clear();
}

void installSlotTextureAtlasPageLoader() {
    // Set every time rather than once: whoever replaced the hook meanwhile (a test restoring
    // the default) gets the registry back before the next atlas is read.
    engine::spine::setAtlasPageLoader(&loadPage);
}
