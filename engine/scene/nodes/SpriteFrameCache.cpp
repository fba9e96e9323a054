#include "engine/scene/nodes/SpriteFrameCache.h"

#include <cmath>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/formats/Plist.h"
#include "engine/renderer/ResourceReader.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/nodes/RendererSetup.h"

namespace engine {

namespace {

constexpr const char* kTag = "SpriteFrameCache";

SpriteFrameCache* g_instance = nullptr;

// Reads up to `count` numbers out of text such as "{{1,2},{3,4}}"; false unless exactly
// `count` finite numbers are found.
bool parseNumbers(std::string_view text, float* out, int count) {
    std::string copy(text);
    const char* p = copy.c_str();
    int found = 0;
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            float v = std::strtof(p, &end);
            if (end == p) {
                ++p;
                continue;
            }
            if (!std::isfinite(v) || found >= count) return false;
            out[found++] = v;
            p = end;
        } else {
            ++p;
        }
    }
    return found == count;
}

bool readRect(const PlistValue& v, Rect* out) {
    float n[4];
    if (!v.isString() || !parseNumbers(v.asString(), n, 4)) return false;
    *out = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

bool readVec2(const PlistValue& v, Vec2* out) {
    float n[2];
    if (!v.isString() || !parseNumbers(v.asString(), n, 2)) return false;
    *out = Vec2(n[0], n[1]);
    return true;
}

bool readSize(const PlistValue& v, Size* out) {
    Vec2 p;
    if (!readVec2(v, &p)) return false;
    *out = Size(p.x, p.y);
    return true;
}

bool readNumber(const PlistValue& v, float* out) {
    if (!v.isNumber()) return false;
    float f = v.asFloat();
    if (!std::isfinite(f)) return false;
    *out = f;
    return true;
}

std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string withPngEnding(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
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
    std::string full = resolveResourcePath(plist);
    return full.empty() ? plist : full;
}

bool SpriteFrameCache::readPlist(const std::string& fullPath, PlistValue* outRoot) const {
    std::vector<uint8_t> bytes;
    if (!readResourceFile(fullPath, &bytes)) {
        ENGINE_LOGW(kTag, "cannot read \"%s\"", fullPath.c_str());
        return false;
    }
    *outRoot = PlistValue::readBytes(bytes.data(), bytes.size());
    if (outRoot->isNone()) return false;  // the reader logged why
    if (!outRoot->isMap()) {
        ENGINE_LOGW(kTag, "\"%s\" is not a dictionary property list", fullPath.c_str());
        return false;
    }
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    installRendererSetup();
    const std::string fullPath = resolveResourcePath(plist);
    PlistValue root;
    if (fullPath.empty() || !readPlist(fullPath, &root)) {
        if (fullPath.empty()) ENGINE_LOGW(kTag, "file \"%s\" not found", plist.c_str());
        return false;
    }
    std::string textureName(root.get("metadata").get("textureFileName").asString());
    std::string texturePath = textureName.empty() ? withPngEnding(fullPath)
                                                  : directoryOf(fullPath) + textureName;
    Texture2D* texture = TextureCache::getInstance()->addImage(texturePath);
    if (!texture) return false;  // the cache logged which picture
    std::vector<std::string> names;
    if (!addFrames(root, texture, plist, &names)) return false;
    forgetFile(fullPath);
    _namesByFile[fullPath] = std::move(names);
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    installRendererSetup();
    Texture2D* texture = TextureCache::getInstance()->addImage(textureFile);
    if (!texture) return false;
    return addSpriteFramesWithFile(plist, texture);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    installRendererSetup();
    if (!texture) {
        ENGINE_LOGW(kTag, "\"%s\": no texture", plist.c_str());
        return false;
    }
    const std::string fullPath = resolveResourcePath(plist);
    PlistValue root;
    if (fullPath.empty() || !readPlist(fullPath, &root)) {
        if (fullPath.empty()) ENGINE_LOGW(kTag, "file \"%s\" not found", plist.c_str());
        return false;
    }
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
    std::vector<std::string> names;
    return addFrames(root, texture, "(content)", &names);
}

bool SpriteFrameCache::addFrames(const PlistValue& root, Texture2D* texture, const std::string& source,
                                 std::vector<std::string>* outNames) {
    const PlistValue& frames = root.get("frames");
    if (!frames.isMap()) {
        ENGINE_LOGW(kTag, "\"%s\" has no frames dictionary", source.c_str());
        return false;
    }
    const int format = root.get("metadata").get("format").asInt(0);
    if (format < 0 || format > 3) {
        ENGINE_LOGW(kTag, "\"%s\": unsupported format %d", source.c_str(), format);
        return false;
    }
    const float scale = Texture2D::getContentScaleFactor();
    int skipped = 0;
    for (const PlistEntry& entry : frames.getMap()) {
        const PlistValue& d = entry.value;
        Rect rect;
        bool rotated = false;
        Vec2 offset;
        Size original;
        Rect colorRect;
        bool ok = d.isMap();
        std::vector<std::string> aliases;
        if (ok && format == 0) {
            float x, y, w, h, ox, oy, ow, oh;
            ok = readNumber(d.get("x"), &x) && readNumber(d.get("y"), &y) &&
                 readNumber(d.get("width"), &w) && readNumber(d.get("height"), &h) &&
                 readNumber(d.get("offsetX"), &ox) && readNumber(d.get("offsetY"), &oy) &&
                 readNumber(d.get("originalWidth"), &ow) && readNumber(d.get("originalHeight"), &oh);
            if (ok) {
                rect = Rect(x, y, w, h);
                offset = Vec2(ox, oy);
                original = Size(std::fabs(ow), std::fabs(oh));
            }
        } else if (ok && (format == 1 || format == 2)) {
            ok = readRect(d.get("frame"), &rect) && readVec2(d.get("offset"), &offset) &&
                 readSize(d.get("sourceSize"), &original);
            if (ok && format == 2) {
                rotated = d.get("rotated").asBool(false);
                if (d.has("sourceColorRect")) ok = readRect(d.get("sourceColorRect"), &colorRect);
            }
        } else if (ok) {
            Size spriteSize;
            ok = readSize(d.get("spriteSize"), &spriteSize) && readVec2(d.get("spriteOffset"), &offset) &&
                 readSize(d.get("spriteSourceSize"), &original) && readRect(d.get("textureRect"), &rect);
            if (ok) {
                rect.size = spriteSize;
                rotated = d.get("textureRotated").asBool(false);
                if (d.has("spriteColorRect")) ok = readRect(d.get("spriteColorRect"), &colorRect);
                for (const PlistValue& alias : d.get("aliases").getArray()) {
                    if (alias.isString() && !alias.asString().empty()) aliases.emplace_back(alias.asString());
                }
            }
        }
        if (ok && (rect.size.width < 0 || rect.size.height < 0)) ok = false;
        if (!ok) {
            ++skipped;
            continue;
        }
        if (colorRect.size.isEmpty()) {
            // Without a colour rectangle: the trimmed area placed by the offset (y down).
            colorRect = Rect((original.width - rect.size.width) / 2 + offset.x,
                             (original.height - rect.size.height) / 2 - offset.y, rect.size.width,
                             rect.size.height);
        }
        SpriteFrame* frame = SpriteFrame::createWithTexture(
            texture, Rect(rect.origin / scale, rect.size / scale), rotated, offset / scale,
            original / scale);
        frame->setSourceColorRect(Rect(colorRect.origin / scale, colorRect.size / scale));
        _frames[entry.key] = frame;
        outNames->push_back(entry.key);
        for (const std::string& alias : aliases) {
            _frames[alias] = frame;
            outNames->push_back(alias);
        }
    }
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

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { _frames.erase(name); }

void SpriteFrameCache::forgetFile(const std::string& fullPath) {
    auto it = _namesByFile.find(fullPath);
    if (it == _namesByFile.end()) return;
    _namesByFile.erase(it);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = _namesByFile.find(fullPathOf(plist));
    if (it == _namesByFile.end()) return;
    for (const std::string& name : it->second) _frames.erase(name);
    _namesByFile.erase(it);
}

void SpriteFrameCache::removeSpriteFramesFromTexture(Texture2D* texture) {
    for (auto it = _frames.begin(); it != _frames.end();) {
        if (it->second->getTexture() == texture) it = _frames.erase(it);
        else ++it;
    }
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // Aliases share one frame: a frame held only by cache entries counts as unused.
    std::unordered_map<const SpriteFrame*, uint32_t> cacheRefs;
    for (const auto& entry : _frames) ++cacheRefs[entry.second.get()];
    for (auto it = _frames.begin(); it != _frames.end();) {
        const SpriteFrame* frame = it->second.get();
        if (frame->getReferenceCount() <= cacheRefs[frame]) it = _frames.erase(it);
        else ++it;
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    _frames.clear();
    _namesByFile.clear();
}

}  // namespace engine
