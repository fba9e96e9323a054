#pragma once

#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/tilemap/TMXMapInfo.h"

namespace engine {

class TMXLayer;

// A map from a TMX file: one TMXLayer child per tile layer (named after it, local z = its
// position in the file), the object groups and properties readable. The content size is the
// map's bounding box in points, its origin the box's bottom-left corner. A map with a
// "backgroundcolor" fills that box with it under the layers.
class TMXTiledMap : public Node {
public:
    // Autoreleased; nullptr with one log line when the file is missing or malformed, or a
    // tileset picture cannot be loaded. A texture already cached under a tileset's image name
    // (as resolved against the map's folder) is used instead of the file.
    static TMXTiledMap* create(const std::string& tmxFile);
    // The same from TMX text; relative file names resolve against `resourcePath` (a folder).
    static TMXTiledMap* createWithXML(const std::string& tmxText, const std::string& resourcePath);

    // In tiles.
    Size getMapSize() const { return Size(static_cast<float>(_info.width), static_cast<float>(_info.height)); }
    Size getTileSize() const { return Size(static_cast<float>(_info.tileWidth), static_cast<float>(_info.tileHeight)); }
    const std::string& getMapOrientation() const { return _info.orientation; }
    const TMXGeometry& getGeometry() const { return _info.geometry; }

    // Among the current children: nullptr when no layer of that name is there.
    TMXLayer* getLayer(const std::string& layerName) const;
    std::vector<TMXLayer*> getLayers() const;
    // nullptr when there is no object group of that name.
    const TMXObjectGroup* getObjectGroup(const std::string& groupName) const;
    const std::vector<TMXObjectGroup>& getObjectGroups() const { return _info.objectGroups; }
    const TMXProperties& getProperties() const { return _info.properties; }
    std::string getProperty(const std::string& name) const { return _info.properties.getString(name); }
    // Properties of a tile by its global id (flags ignored); nullptr when it has none.
    const TMXProperties* getPropertiesForGID(uint32_t gid) const;
    const std::vector<TMXTilesetInfo>& getTilesets() const { return _info.tilesets; }

protected:
    TMXTiledMap() = default;
    ~TMXTiledMap() override;

private:
    bool initWithText(const std::string& text, const std::string& baseDir, const std::string& name);

    TMXMapInfo _info;  // layer tiles moved out into the layers
};

}  // namespace engine
