#pragma once

#include <string>
#include <vector>

#include "engine/base/BlendFunc.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/TrianglesCommand.h"
#include "engine/renderer/Types.h"
#include "engine/scene/Node.h"
#include "engine/scene/tilemap/TMXMapInfo.h"

namespace engine {

class Texture2D;

// One tile layer of a map: its tiles drawn as quads, one quad list per tileset texture.
// Tile coordinates count columns and rows as the file does (orthogonal: from the top-left;
// isometric: columns down to the right, rows down to the left; staggered: rows of half-shifted
// tiles); node space has its origin at the bottom-left corner of the map's bounding box.
// Tiles are drawn far to near (TMXGeometry::drawOrder), a tileset's picture standing on its
// cell's bottom-left corner. Tiles whose id is 0 or belongs to no tileset (or lies past a
// tileset's picture) are not drawn. Flip flags are honoured.
class TMXLayer : public Node {
public:
    // Autoreleased; nullptr when `layerIndex` is out of range or the textures do not match
    // the map's tilesets. `tilesetTextures` are in the order of map.tilesets.
    static TMXLayer* create(const TMXMapInfo& map, size_t layerIndex,
                            const std::vector<RefPtr<Texture2D>>& tilesetTextures);

    const std::string& getLayerName() const { return _info.name; }
    // In tiles.
    Size getLayerSize() const { return Size(static_cast<float>(_info.width), static_cast<float>(_info.height)); }
    const Size& getMapTileSize() const { return _mapTileSize; }
    const TMXProperties& getProperties() const { return _info.properties; }
    std::string getProperty(const std::string& name) const { return _info.properties.getString(name); }

    // The tile id at (column, row) with the flags masked off, 0 outside the layer;
    // `outFlags` (optional) receives the flip bits.
    uint32_t getTileGIDAt(const Vec2& tileCoordinate, uint32_t* outFlags = nullptr) const;
    // Replaces a tile (flags included in `gid`); ignored outside the layer.
    void setTileGID(uint32_t gid, const Vec2& tileCoordinate);
    // The bottom-left corner of the tile's cell (its bounding box) in node space.
    Vec2 getPositionAt(const Vec2& tileCoordinate) const;
    // Number of tiles drawn (non-empty ids with a picture).
    int getDrawnTileCount();

    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    TMXLayer() = default;
    ~TMXLayer() override;
    void updateColor() override { _quadsDirty = true; }

private:
    struct Tileset {
        TMXTilesetInfo info;
        RefPtr<Texture2D> texture;
        int columns = 0;
        int rows = 0;
    };
    struct Batch {
        size_t tileset = 0;
        std::vector<V3F_C4B_T2F_Quad> quads;
    };

    bool index(const Vec2& tileCoordinate, size_t* outIndex) const;
    void rebuildQuads();

    TMXLayerInfo _info;
    Size _mapTileSize;
    TMXGeometry _geometry;
    std::vector<Tileset> _tilesets;  // by ascending first gid
    std::vector<Batch> _batches;
    BlendFunc _blendFunc = BlendFunc::alphaPremultiplied();
    bool _quadsDirty = true;
};

}  // namespace engine
