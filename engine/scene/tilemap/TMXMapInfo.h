#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/scene/tilemap/TMXGeometry.h"
#include "engine/scene/tilemap/TMXProperties.h"

namespace engine {

// Global tile ids carry the flip state in their top bits; the rest is the id proper.
namespace tmx {
inline constexpr uint32_t kFlippedHorizontally = 0x80000000u;
inline constexpr uint32_t kFlippedVertically = 0x40000000u;
inline constexpr uint32_t kFlippedDiagonally = 0x20000000u;
inline constexpr uint32_t kRotatedHexagonal120 = 0x10000000u;
inline constexpr uint32_t kFlagsMask = 0xF0000000u;
inline constexpr uint32_t kGidMask = ~kFlagsMask;
}  // namespace tmx

struct TMXTilesetInfo {
    std::string name;
    uint32_t firstGid = 1;
    int tileWidth = 0;
    int tileHeight = 0;
    int spacing = 0;
    int margin = 0;
    Vec2 tileOffset;          // drawing offset of every tile, in pixels (y down, as written)
    std::string imageSource;  // resolved against the folder of the file that names it
    int imageWidth = 0;       // as written; 0 when absent (the texture's size is used)
    int imageHeight = 0;
    std::map<uint32_t, TMXProperties> tileProperties;  // by local tile id

    // Columns and rows of tiles on an image of the given size (spacing and margin applied).
    int columnsFor(int imagePixels) const;
    int rowsFor(int imagePixels) const;
};

struct TMXLayerInfo {
    std::string name;
    int width = 0;  // in tiles
    int height = 0;
    float opacity = 1.0f;
    bool visible = true;
    Vec2 offset;  // pixels, y down, as written
    TMXProperties properties;
    std::vector<uint32_t> gids;  // row-major from the top-left tile, flags kept
};

struct TMXObject {
    enum class Shape { Rectangle, Ellipse, Point, Polygon, Polyline };
    int id = 0;
    std::string name;
    std::string type;
    // In the map's node space: x to the right, y up from the map's bottom edge. In orthogonal
    // and staggered maps (x, y) is the object's bottom-left corner (for tile objects, the
    // tile's bottom-left as the editor places them). In isometric maps it is the object's
    // origin as the editor projects it (a box's top corner, a tile object's bottom centre);
    // width and height stay in the file's units along the tile axes.
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float rotation = 0.0f;  // degrees clockwise, as written
    uint32_t gid = 0;       // tile objects only, flags kept
    bool visible = true;
    Shape shape = Shape::Rectangle;
    std::vector<Vec2> points;  // polygon/polyline, relative to (x, y), y up (projected in isometric maps)
    TMXProperties properties;
};

struct TMXObjectGroup {
    std::string name;
    std::string color;
    float opacity = 1.0f;
    bool visible = true;
    Vec2 offset;
    TMXProperties properties;
    std::vector<TMXObject> objects;

    // The first object with that name; nullptr when none.
    const TMXObject* getObject(const std::string& objectName) const;
};

// Everything a TMX file describes, parsed and checked: an orthogonal, isometric or staggered
// map, its tilesets
// (embedded or from external .tsx files), tile layers with decoded data (CSV, base64, base64
// with zlib or gzip, or one <tile> element per cell) and object groups.
struct TMXMapInfo {
    int width = 0;  // in tiles
    int height = 0;
    int tileWidth = 0;
    int tileHeight = 0;
    std::string orientation;  // as written ("orthogonal" when absent)
    TMXGeometry geometry;     // orientation, size and stagger, for placing cells and objects
    bool hasBackgroundColor = false;
    Color4B backgroundColor;  // "backgroundcolor", #rrggbb or #aarrggbb
    TMXProperties properties;
    std::vector<TMXTilesetInfo> tilesets;  // by ascending first gid
    std::vector<TMXLayerInfo> layers;      // in file (drawing) order
    std::vector<TMXObjectGroup> objectGroups;

    // Reads a file referenced by the map (an external tileset) given its resolved path;
    // returns false when it cannot.
    using FileReader = std::function<bool(const std::string& path, std::string* outText)>;

    // Parses TMX text. `baseDir` ("" or ending with "/") resolves relative file names.
    // Returns false and sets `outError` to a one-line reason when the text is not a usable
    // map: not XML, another orientation (hexagonal), bad sizes, a tileset without tile size or image, layer data
    // that does not decode or does not hold width × height tiles.
    static bool parse(std::string_view text, const std::string& baseDir, const FileReader& reader, TMXMapInfo* out,
                      std::string* outError);

    // The tileset a gid (flags ignored) belongs to; nullptr for 0 or a gid below every tileset.
    const TMXTilesetInfo* tilesetForGid(uint32_t gid) const;
};

}  // namespace engine
