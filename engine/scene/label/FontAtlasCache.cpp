/*
 * Builds font atlases on demand and shares them through one process-wide map. Both getters resolve
 * the file to its full path, form a key from it and the settings that change the result, and
 * return the cached atlas if there is one. Otherwise they load the data, build the atlas and store
 * it; a failure stores nothing, so the next request tries again. The map holds a strong reference
 * to each atlas, while font file bytes are held only weakly and live as long as some face uses
 * them.
 */
#include "engine/scene/label/FontAtlasCache.h"

#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/label/BMFontConfiguration.h"
#include "engine/scene/label/FontAtlas.h"
#include "engine/scene/label/FontFreeType.h"
#include "engine/scene/label/SystemFont.h"

namespace engine {

namespace {

constexpr const char* kTag = "Font";

// Keys in `atlases` combine the full path with size and outline, or with the image offset for
// bitmap fonts.
struct CacheState {
    std::unordered_map<std::string, RefPtr<FontAtlas>> atlases;
    // Font file bytes by full path, shared while some face uses them.
    std::unordered_map<std::string, std::weak_ptr<const std::vector<uint8_t>>> fontFiles;
};

CacheState& state() {
    // Created at first use, so it does not depend on the order in which other static objects are
    // initialised.
    static CacheState s;
    return s;
}

FontFreeType::FontData loadFontFile(const std::string& fullPath) {
    auto& files = state().fontFiles;
    auto it = files.find(fullPath);
    if (it != files.end()) {
        // lock() gives null once the last face using the bytes is gone; the file is then read
        // again and the expired entry replaced below.
        if (auto shared = it->second.lock()) return shared;
    }
    std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(fullPath, file_limits::kFont);
    // An empty file counts as a failed read and is not remembered.
    if (bytes.empty()) return nullptr;
    auto shared = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    files[fullPath] = shared;
    return shared;
}

// The full path of an existing file, "" when there is none (absolute names are checked too).
// The page picture as a texture; nullptr when it cannot be loaded (one log line, written here
// or by the image loader).
RefPtr<Texture2D> loadPage(const std::string& fntFullPath, const std::string& pageFile) {
    FileUtils* files = FileUtils::getInstance();
    std::string why;
    // The page name comes from the .fnt and is resolved against that file's directory. An empty
    // result means the name was refused, with the reason in `why`; a name that is accepted but has
    // no file is reported separately below.
    const std::string path = files->resolveDataName(pageFile, FileUtils::getDirectoryPart(fntFullPath), &why);
    if (path.empty()) {
        ENGINE_LOGW(kTag, "bitmap font %s: page picture refused: %s", fntFullPath.c_str(), why.c_str());
        return nullptr;
    }
    std::string full = files->fullPathForFilename(path);
    if (full.empty()) {
        ENGINE_LOGW(kTag, "bitmap font %s: page picture %s not found", fntFullPath.c_str(), pageFile.c_str());
        return nullptr;
    }
    Image* image = Image::createWithImageFile(full);
    if (!image) return nullptr;
    return Texture2D::createWithImage(image);
}

// The faces that lend `primary` the characters it lacks: the system font, then the fallback
// files. Missing or unreadable files are skipped quietly: they only cost those characters.
std::vector<RefPtr<FontFreeType>> fallbackFaces(const std::string& primary, int pixelSize, int outlineSize) {
    // Order matters: FontFreeType::renderGlyph takes a missing character from the first face in
    // this list that has it.
    std::vector<std::string> paths{getSystemFontPath()};
    for (const std::string& p : getSystemFallbackFontPaths()) paths.push_back(p);
    std::vector<RefPtr<FontFreeType>> faces;
    FileUtils* files = FileUtils::getInstance();
    for (const std::string& path : paths) {
        if (path == primary || path.empty() || !files->isFileExist(path)) continue;
        std::string full = files->fullPathForFilename(path);
        // Compared again after resolving, because a different spelling of the path may lead to the
        // primary font itself, which cannot supply characters it lacks.
        if (full == primary) continue;
        // Goes through the shared bytes, so the same fallback file used at several sizes is held
        // in memory once.
        FontFreeType::FontData data = loadFontFile(full);
        if (!data) continue;
        if (FontFreeType* face = FontFreeType::createWithData(data, pixelSize, outlineSize, full)) {
            faces.emplace_back(face);
        }
    }
    return faces;
}

}  // namespace

FontAtlas* FontAtlasCache::getFontAtlasTTF(const TTFConfig& config) {
    if (config.fontFilePath.empty()) {
        ENGINE_LOGW(kTag, "no font file given");
        return nullptr;
    }
    // Rounded before the key is made, so sizes 23.6 and 24.2 share the atlas for 24. A size below
    // 0.5 becomes 0 or less and is refused by FontFreeType.
    const int pixelSize = static_cast<int>(std::lround(config.fontSize));
    std::string full = FileUtils::getInstance()->fullPathForFilename(config.fontFilePath);
    if (full.empty()) {
        ENGINE_LOGW(kTag, "font %s", FileUtils::getInstance()->describeMissing(config.fontFilePath).c_str());
        return nullptr;
    }
    // Uses the resolved path, so different names for the same file end in one atlas as long as
    // they resolve alike.
    const std::string key = full + "|" + std::to_string(pixelSize) + "|" + std::to_string(config.outlineSize);
    auto& atlases = state().atlases;
    auto it = atlases.find(key);
    if (it != atlases.end()) return it->second.get();

    FontFreeType::FontData data = loadFontFile(full);
    if (!data) {
        ENGINE_LOGW(kTag, "font %s cannot be read", full.c_str());
        return nullptr;
    }
    FontFreeType* font = FontFreeType::createWithData(data, pixelSize, config.outlineSize, full);
    // No log here: createWithData has already written the line.
    if (!font) return nullptr;
    // Set before the atlas renders anything, since a letter once stored is not rendered again and
    // would keep the missing-glyph picture. The fallbacks get the same size and outline so that
    // their letters match.
    font->setFallbacks(fallbackFaces(full, pixelSize, config.outlineSize));
    FontAtlas* atlas = FontAtlas::createWithFreeType(font);
    // The map entry takes the cache's own reference; the new atlas is autoreleased and would not
    // outlast the pool without it.
    atlases[key] = atlas;
    return atlas;
}

FontAtlas* FontAtlasCache::getFontAtlasFNT(const std::string& fntFile, const Vec2& imageOffset) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(fntFile);
    if (full.empty()) {
        ENGINE_LOGW(kTag, "bitmap font %s", FileUtils::getInstance()->describeMissing(fntFile).c_str());
        return nullptr;
    }
    // The offset is part of the key because createWithBMFont adds it into every letter's texture
    // position. Offset (1, 0) gives "1.000000,0.000000", so offsets that agree to six decimals
    // share an atlas.
    const std::string key = full + "|" + std::to_string(imageOffset.x) + "," + std::to_string(imageOffset.y);
    auto& atlases = state().atlases;
    auto it = atlases.find(key);
    if (it != atlases.end()) return it->second.get();

    std::string text = FileUtils::getInstance()->getStringFromFile(full, file_limits::kBitmapFont);
    BMFontConfiguration config;
    std::string error;
    if (!BMFontConfiguration::parse(text, &config, &error)) {
        ENGINE_LOGW(kTag, "bitmap font %s: %s", full.c_str(), error.c_str());
        return nullptr;
    }
    std::vector<RefPtr<Texture2D>> pages;
    for (const std::string& pageFile : config.getPageFiles()) {
        RefPtr<Texture2D> page = loadPage(full, pageFile);
        // One missing page gives up the whole font, as its characters refer to pages by position
        // in this list.
        if (!page) return nullptr;
        pages.push_back(page);
    }
    FontAtlas* atlas = FontAtlas::createWithBMFont(config, std::move(pages), imageOffset);
    if (!atlas) {
        ENGINE_LOGW(kTag, "bitmap font %s: pages do not match", full.c_str());
        return nullptr;
    }
    atlases[key] = atlas;
    return atlas;
}

void FontAtlasCache::removeUnusedFontAtlases() {
    auto& atlases = state().atlases;
    for (auto it = atlases.begin(); it != atlases.end();) {
        // A count of 1 is the map's own reference. Erasing it destroys the atlas and its hold on
        // the font faces, after which unused file bytes can be freed too.
        if (it->second->getReferenceCount() == 1) {
            it = atlases.erase(it);
        } else {
            ++it;
        }
    }
}

void FontAtlasCache::purgeCachedData() {
    // The weak font file entries stay and keep no bytes alive. If a label still holds an old
    // atlas, the next request for the same key builds a second one beside it.
    state().atlases.clear();
}

size_t FontAtlasCache::getCachedCount() {
    return state().atlases.size();
}

}  // namespace engine
