/*
 * Loads atlas descriptions and keeps their frames in one name table shared by all sources. A file
 * load resolves the path, parses the property list, obtains the texture and passes both to
 * addFrames, which converts pixels to points and fills the table. The names registered from a file
 * are recorded under its resolved path only after that succeeds, and removal by file works from
 * this record. Frames added from text or one at a time have no such record and are removed by
 * name, by texture, as unused, or with everything else.
 */
#include "engine/platform/FileUtils.h"
#include "engine/scene/nodes/SpriteFrameCache.h"

#include "engine/base/Log.h"
#include "engine/formats/Plist.h"
#include "engine/renderer/ResourceReader.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/nodes/SpriteFramePlist.h"

namespace engine {

namespace {

constexpr const char* kTag = "SpriteFrameCache";

SpriteFrameCache* g_instance = nullptr;

std::string withPngEnding(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder, not to an ending: "ui/hero.plist" becomes
    // "ui/hero.png", while "v1.2/hero" becomes "v1.2/hero.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ".png";
    return path.substr(0, dot) + ".png";
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!g_instance) g_instance = new SpriteFrameCache();
    return g_instance;
}

void SpriteFrameCache::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

std::string SpriteFrameCache::fullPathOf(const std::string& plist) const {
    // Resolving first lets different spellings of a path that lead to the same file find the same
    // record in _namesByFile.
    std::string full = resolveResourcePath(plist);
    return full.empty() ? plist : full;
}

// Succeeds only with a dictionary at the root, so callers can look up keys in outRoot without
// checking its kind again.
bool SpriteFrameCache::readPlist(const std::string& fullPath, PlistValue* outRoot) const {
    std::vector<uint8_t> bytes;
    std::string why;
    if (!FileUtils::getInstance()->readFile(fullPath, file_limits::kSpriteFrames, &bytes, &why)) {
        ENGINE_LOGW(kTag, "cannot read sprite frames: %s", why.c_str());
        return false;
    }
    *outRoot = PlistValue::readBytes(bytes.data(), bytes.size(), fullPath);
    if (outRoot->isNone()) return false;  // the reader logged why
    if (!outRoot->isMap()) {
        ENGINE_LOGW(kTag, "\"%s\" is not a dictionary property list", fullPath.c_str());
        return false;
    }
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    const std::string fullPath = resolveResourcePath(plist);
    PlistValue root;
    if (!readPlist(fullPath.empty() ? plist : fullPath, &root)) return false;
    std::string textureName(root.get("metadata").get("textureFileName").asString());
    std::string why;
    // A texture name in the metadata comes from the file's contents, so it goes through
    // resolveDataName with the plist's folder and may be refused. Only that branch can yield an
    // empty path, because withPngEnding adds an ending in every case.
    std::string texturePath = textureName.empty()
                                  ? withPngEnding(fullPath)
                                  : FileUtils::getInstance()->resolveDataName(textureName,
                                                                              FileUtils::getDirectoryPart(fullPath), &why);
    if (texturePath.empty()) {
        ENGINE_LOGW(kTag, "\"%s\": texture refused: %s", plist.c_str(), why.c_str());
        return false;
    }
    // The picture is obtained before any frame is registered, so a failed load leaves the name
    // table as it was.
    Texture2D* texture = TextureCache::getInstance()->addImage(texturePath);
    if (!texture) return false;  // the cache logged which picture
    std::vector<std::string> names;
    if (!addFrames(root, texture, plist, &names)) return false;
    forgetFile(fullPath);
    _namesByFile[fullPath] = std::move(names);
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    // The given picture replaces the one named in the metadata, which this path does not read. If
    // it fails to load, the plist is not opened.
    Texture2D* texture = TextureCache::getInstance()->addImage(textureFile);
    if (!texture) return false;
    return addSpriteFramesWithFile(plist, texture);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    if (!texture) {
        ENGINE_LOGW(kTag, "\"%s\": no texture", plist.c_str());
        return false;
    }
    const std::string fullPath = resolveResourcePath(plist);
    PlistValue root;
    if (!readPlist(fullPath.empty() ? plist : fullPath, &root)) return false;
    std::vector<std::string> names;
    if (!addFrames(root, texture, plist, &names)) return false;
    forgetFile(fullPath);
    _namesByFile[fullPath] = std::move(names);
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithFileContent(const std::string& plistContent, Texture2D* texture) {
    if (!texture) {
        ENGINE_LOGW(kTag, "addSpriteFramesWithFileContent: no texture");
        return false;
    }
    PlistValue root = PlistValue::readBytes(plistContent.data(), plistContent.size());
    if (root.isNone()) return false;  // the reader logged why
    if (!root.isMap()) {
        ENGINE_LOGW(kTag, "addSpriteFramesWithFileContent: not a property list");
        return false;
    }
    // These names are dropped on return: without a file path there is nothing to record them
    // under.
    std::vector<std::string> names;
    return addFrames(root, texture, "(content)", &names);
}

// Requires a non-null texture, which each caller checks first; createWithTexture would otherwise
// return nullptr and the next call on the frame would dereference it.
bool SpriteFrameCache::addFrames(const PlistValue& root, Texture2D* texture, const std::string& source,
                                 std::vector<std::string>* outNames) {
    std::vector<SpriteFrameDescription> frames;
    int skipped = 0;
    std::string error;
    if (!readSpriteFrameDescriptions(root, &frames, &skipped, &error)) {
        ENGINE_LOGW(kTag, "\"%s\": %s", source.c_str(), error.c_str());
        return false;
    }
    // The plist measures in pixels and frames in points, so position, size, offset and untrimmed
    // size are all divided. At scale factor 2, a 128 by 64 pixel rectangle becomes 64 by 32
    // points.
    const float scale = Texture2D::getContentScaleFactor();
    for (const SpriteFrameDescription& d : frames) {
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, Rect(d.rect.origin / scale, d.rect.size / scale),
                                                            d.rotated, d.offset / scale, d.originalSize / scale);
        frame->setSourceColorRect(Rect(d.sourceColorRect.origin / scale, d.sourceColorRect.size / scale));
        // A name already in the table now refers to the new frame; the old one lives on only if
        // something else retains it.
        _frames[d.name] = frame;
        outNames->push_back(d.name);
        for (const std::string& alias : d.aliases) {
            // An alias points to the same object, not a copy, so a change made through one name
            // shows under all of them.
            _frames[alias] = frame;
            outNames->push_back(alias);
        }
    }
    // Skipped entries do not fail the load; the result is true even if every frame was skipped.
    if (skipped > 0) {
        ENGINE_LOGW(kTag, "\"%s\": %d frame(s) with missing or bad keys skipped", source.c_str(), skipped);
    }
    return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return _namesByFile.count(fullPathOf(plist)) > 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame || name.empty()) return;
    _frames[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = _frames.find(name);
    return it == _frames.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    _frames.erase(name);
}

void SpriteFrameCache::forgetFile(const std::string& fullPath) {
    auto it = _namesByFile.find(fullPath);
    if (it == _namesByFile.end()) return;
    _namesByFile.erase(it);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = _namesByFile.find(fullPathOf(plist));
    if (it == _namesByFile.end()) return;
    // Names that were already removed singly do no harm here, since erasing an absent key does
    // nothing.
    for (const std::string& name : it->second) _frames.erase(name);
    _namesByFile.erase(it);
}

void SpriteFrameCache::removeSpriteFramesFromTexture(Texture2D* texture) {
    for (auto it = _frames.begin(); it != _frames.end();) {
        if (it->second->getTexture() == texture)
            it = _frames.erase(it);
        else
            ++it;
    }
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // Aliases share one frame: a frame held only by cache entries counts as unused.
    std::unordered_map<const SpriteFrame*, uint32_t> cacheRefs;
    // Counts the table's own references per frame, because each alias entry holds one. A frame
    // under three names with a reference count of 3 is unused; with a count of 4 something outside
    // holds it and all three entries stay.
    for (const auto& entry : _frames) ++cacheRefs[entry.second.get()];
    for (auto it = _frames.begin(); it != _frames.end();) {
        const SpriteFrame* frame = it->second.get();
        // The tallies stay fixed while entries are erased and reference counts fall. In the
        // three-name case the later checks compare 2 and then 1 with 3, so the remaining aliases
        // go too.
        if (frame->getReferenceCount() <= cacheRefs[frame])
            it = _frames.erase(it);
        else
            ++it;
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    _frames.clear();
    _namesByFile.clear();
}

}  // namespace engine
