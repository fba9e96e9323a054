/*
 * Builds a node tree from a tile map. Both factories end in initWithText, which parses the text
 * into _info, gathers one texture per tileset, and then adds the optional background and the tile
 * layers as children. The textures are complete before the first child is added, so a bad picture
 * fails the map before any layer is built. Layer lookups walk the live children, while object
 * groups and tile properties are read from _info.
 */
#include "engine/scene/tilemap/TMXTiledMap.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/nodes/LayerColor.h"
#include "engine/scene/tilemap/TMXLayer.h"

namespace engine {

namespace {

constexpr const char* kTag = "TMX";

// The full path of an existing file, "" when there is none (absolute names are checked too).
}  // namespace

TMXTiledMap::~TMXTiledMap() = default;

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile) {
    FileUtils* files = FileUtils::getInstance();
    std::string full = FileUtils::getInstance()->fullPathForFilename(tmxFile);
    if (full.empty()) {
        ENGINE_LOGW(kTag, "map %s", files->describeMissing(tmxFile).c_str());
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    std::string why;
    if (!files->readFile(full, file_limits::kMap, &bytes, &why)) {
        ENGINE_LOGW(kTag, "map refused: %s", why.c_str());
        return nullptr;
    }
    auto* map = new TMXTiledMap();
    // Names inside the map resolve against the folder of the file that was found, not against the
    // name the caller passed. On failure release() drops the reference held since new; on success
    // autorelease() gives it to the pool.
    if (!map->initWithText(std::string(bytes.begin(), bytes.end()), FileUtils::getDirectoryPart(full), full)) {
        map->release();
        return nullptr;
    }
    map->autorelease();
    return map;
}

TMXTiledMap* TMXTiledMap::createWithXML(const std::string& tmxText, const std::string& resourcePath) {
    std::string dir = resourcePath;
    // The folder gets a closing slash, so "maps" becomes "maps/"; an empty path stays empty rather
    // than turning into the root "/".
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
    auto* map = new TMXTiledMap();
    if (!map->initWithText(tmxText, dir, "(text)")) {
        map->release();
        return nullptr;
    }
    map->autorelease();
    return map;
}

bool TMXTiledMap::initWithText(const std::string& text, const std::string& baseDir, const std::string& name) {
    Node::init();
    FileUtils* files = FileUtils::getInstance();
    // Nested files (external tilesets) stay inside the map's folder and the search paths.
    TMXMapInfo::FileReader reader = [files, &baseDir, &name](const std::string& path, std::string* out) {
        std::string why;
        std::vector<uint8_t> bytes;
        if (!files->staysInsideAssetFolders(path, baseDir, &why) ||
            !files->readFile(path, file_limits::kMap, &bytes, &why)) {
            // A plain miss is said once, by the map reader; a refusal says why first.
            if (!files->fullPathForFilename(path).empty() || why.find("leaves") != std::string::npos) {
                // The test above depends on the wording of the reason: a path that resolves to
                // nothing is logged only when the reason contains "leaves".
                ENGINE_LOGW(kTag, "map %s: %s", name.c_str(), why.c_str());
            }
            return false;
        }
        out->assign(bytes.begin(), bytes.end());
        return true;
    };
    std::string error;
    if (!TMXMapInfo::parse(text, baseDir, reader, &_info, &error)) {
        ENGINE_LOGW(kTag, "map %s: %s", name.c_str(), error.c_str());
        return false;
    }

    // Holds a reference to each texture until the layers are created. The order is that of the
    // tilesets, so index i here belongs to _info.tilesets[i].
    std::vector<RefPtr<Texture2D>> textures;
    TextureCache* cache = TextureCache::getInstance();
    for (const TMXTilesetInfo& ts : _info.tilesets) {
        // A picture put into the texture cache under the tileset's image name is used as is.
        if (Texture2D* cached = cache->getTextureForKey(ts.imageSource)) {
            textures.emplace_back(cached);
            continue;
        }
        if (std::string why; !files->staysInsideAssetFolders(ts.imageSource, baseDir, &why)) {
            ENGINE_LOGW(kTag, "map %s: tileset picture refused: %s", name.c_str(), why.c_str());
            return false;
        }
        std::string full = files->fullPathForFilename(ts.imageSource);
        if (full.empty()) {
            ENGINE_LOGW(kTag, "map %s: tileset picture %s not found", name.c_str(), ts.imageSource.c_str());
            return false;
        }
        Texture2D* texture = cache->addImage(full);
        if (!texture) return false;  // the texture cache wrote the line
        textures.emplace_back(texture);
    }

    setContentSize(_info.geometry.pixelSize());
    if (_info.hasBackgroundColor) {
        // Under every layer: local z below the layers' 0, 1, ….
        const Size size = getContentSize();
        addChild(LayerColor::create(_info.backgroundColor, size.width, size.height), -1);
    }
    for (size_t i = 0; i < _info.layers.size(); ++i) {
        TMXLayer* layer = TMXLayer::create(_info, i, textures);
        // A layer that cannot be created is left out and the map still loads; i keeps counting, so
        // the others keep their z from the file.
        if (!layer) continue;
        addChild(layer, static_cast<int>(i), _info.layers[i].name);
    }
    // The layers keep their own copy of the tiles.
    for (TMXLayerInfo& layer : _info.layers) std::vector<uint32_t>().swap(layer.gids);
    return true;
}

TMXLayer* TMXTiledMap::getLayer(const std::string& layerName) const {
    for (Node* child : getChildren()) {
        // The cast skips children that are not tile layers, such as the background; with equal
        // names the first child wins.
        auto* layer = dynamic_cast<TMXLayer*>(child);
        if (layer && layer->getLayerName() == layerName) return layer;
    }
    return nullptr;
}

std::vector<TMXLayer*> TMXTiledMap::getLayers() const {
    std::vector<TMXLayer*> layers;
    for (Node* child : getChildren()) {
        if (auto* layer = dynamic_cast<TMXLayer*>(child)) layers.push_back(layer);
    }
    return layers;
}

const TMXObjectGroup* TMXTiledMap::getObjectGroup(const std::string& groupName) const {
    for (const TMXObjectGroup& group : _info.objectGroups) {
        if (group.name == groupName) return &group;
    }
    return nullptr;
}

const TMXProperties* TMXTiledMap::getPropertiesForGID(uint32_t gid) const {
    // The flags must go first, because the tileset lookup and the subtraction below both need the
    // bare id.
    gid &= tmx::kGidMask;
    const TMXTilesetInfo* ts = _info.tilesetForGid(gid);
    if (!ts) return nullptr;
    // Tile properties are keyed by the id within the tileset: with firstGid 101, gid 105 looks up
    // 4.
    auto it = ts->tileProperties.find(gid - ts->firstGid);
    return it == ts->tileProperties.end() ? nullptr : &it->second;
}

}  // namespace engine
