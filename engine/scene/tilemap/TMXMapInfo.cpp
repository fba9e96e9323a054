/*
 * Turns the XML text of a tile map into structs that own their data, so nothing in the result
 * points back into the XML. The map element's attributes are read first, because layers take their
 * default size from them and objects are placed through the geometry they fill. Its children are
 * then walked in file order, and a tileset may pull in another file through the caller's reader. A
 * failing helper stores a message in a shared context and returns false, which ends the parse,
 * while unreadable fractional values fall back to defaults. Tilesets are sorted last, and the gid
 * lookup relies on that order.
 */
#include "engine/platform/FileUtils.h"
#include "engine/scene/tilemap/TMXMapInfo.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/scene/tilemap/TMXTileData.h"

namespace engine {

namespace {

// Limits that keep a hostile file from asking for absurd allocations.
constexpr long kMaxTiles = 1L << 22;      // per layer
// Also bounds spacing, margin and image size. Values up to 65536 keep the later casts from long to
// int exact.
constexpr long kMaxDimension = 1L << 16;  // tiles per side, pixels per tile side
constexpr int kMaxExternalTilesets = 64;

// State of one parse call. Both pointers are borrowed from that call, so a context must not
// outlive it.
struct Context {
    const TMXMapInfo::FileReader* reader;
    std::string* error;
    // Counts over the whole map, not per element.
    int externalTilesets = 0;
};

// Returns false in every case, so a caller can record the reason and leave in one statement.
bool fail(Context& ctx, std::string message) {
    *ctx.error = std::move(message);
    return false;
}

// An integer attribute; `fallback` when absent. False when present but not a whole number in
// [low, high].
bool readInt(const pugi::xml_node& node, const char* name, long fallback, long low, long high, long* out) {
    // The fallback is handed back without a range check. Callers use this to spot a missing
    // attribute: they pass 0 or -1, outside the allowed range, and test for it afterwards.
    pugi::xml_attribute attr = node.attribute(name);
    if (!attr) {
        *out = fallback;
        return true;
    }
    const char* s = attr.value();
    char* end = nullptr;
    // strtol reports overflow only through errno and does not clear it on success, so an old value
    // would reject a good number.
    errno = 0;
    long v = std::strtol(s, &end, 10);
    if (errno != 0 || end == s || v < low || v > high) return false;
    *out = v;
    return true;
}

// More lenient than readInt: text that is not a number, an infinity or a NaN gives the fallback
// instead of failing the map, so the result is finite whenever the fallback is.
float readFloat(const pugi::xml_node& node, const char* name, float fallback) {
    pugi::xml_attribute attr = node.attribute(name);
    if (!attr) return fallback;
    const char* s = attr.value();
    char* end = nullptr;
    float v = std::strtof(s, &end);
    if (end == s || !std::isfinite(v)) return fallback;
    return v;
}

// Only the exact text "0" hides an element; a missing attribute or any other text leaves it
// visible.
bool readVisible(const pugi::xml_node& node) {
    pugi::xml_attribute attr = node.attribute("visible");
    return !attr || std::strcmp(attr.value(), "0") != 0;
}

float readOpacity(const pugi::xml_node& node) {
    return std::clamp(readFloat(node, "opacity", 1.0f), 0.0f, 1.0f);
}

void readProperties(const pugi::xml_node& owner, TMXProperties* out) {
    // A missing "properties" element yields a null node, whose child range is empty, so owners
    // without properties need no special case.
    for (pugi::xml_node p : owner.child("properties").children("property")) {
        const char* name = p.attribute("name").value();
        if (!*name) continue;
        // Multi-line string properties keep their text in the element instead of "value".
        pugi::xml_attribute value = p.attribute("value");
        out->set(name, value ? value.value() : p.text().get());
    }
}

// "#rrggbb" or "#aarrggbb" (the "#" may be left out).
bool parseColor(std::string_view text, Color4B* out) {
    // Leaves the output untouched on failure. Digits are shifted in from the right, so "#80ff0000"
    // becomes 0x80ff0000: alpha 0x80, red 0xff, green and blue 0.
    if (!text.empty() && text[0] == '#') text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return false;
    uint32_t v = 0;
    for (char c : text) {
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        if (digit < 0) return false;
        v = v << 4 | static_cast<uint32_t>(digit);
    }
    // Six digits never reach the top byte, so v >> 24 would give 0, fully transparent; such
    // colours are made opaque instead.
    const uint8_t a = text.size() == 8 ? static_cast<uint8_t>(v >> 24) : 255;
    *out = Color4B(static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v), a);
    return true;
}

// A name from the map joined to the folder it is relative to. Absolute names are not taken
// from data: they come back "" (the callers refuse them).
std::string resolve(const std::string& baseDir, const std::string& name) {
    // An empty name also gives "", because joining it would return the bare folder as if it were a
    // file.
    if (name.empty() || name[0] == '/') return "";
    return baseDir + name;
}

// Fills everything but firstGid, which the caller reads from the map's own element. `baseDir` must
// be the folder of the file that holds `node`, since the image name is relative to that file.
bool parseTilesetBody(Context& ctx, const pugi::xml_node& node, const std::string& baseDir, TMXTilesetInfo* ts) {
    ts->name = node.attribute("name").value();
    long tw, th, spacing, margin;
    // The lower limit of 1 applies only to a written value. An absent size arrives as the fallback
    // 0 and is caught by the second test.
    if (!readInt(node, "tilewidth", 0, 1, kMaxDimension, &tw) || tw <= 0 ||
        !readInt(node, "tileheight", 0, 1, kMaxDimension, &th) || th <= 0) {
        return fail(ctx, "tileset '" + ts->name + "' has no valid tile size");
    }
    if (!readInt(node, "spacing", 0, 0, kMaxDimension, &spacing) ||
        !readInt(node, "margin", 0, 0, kMaxDimension, &margin)) {
        return fail(ctx, "tileset '" + ts->name + "' has a bad spacing or margin");
    }
    ts->tileWidth = static_cast<int>(tw);
    ts->tileHeight = static_cast<int>(th);
    ts->spacing = static_cast<int>(spacing);
    ts->margin = static_cast<int>(margin);
    if (pugi::xml_node offset = node.child("tileoffset")) {
        ts->tileOffset = Vec2(readFloat(offset, "x", 0.0f), readFloat(offset, "y", 0.0f));
    }
    pugi::xml_node image = node.child("image");
    // Reading from a null image node is fine in pugixml and gives an empty string, so the test
    // below covers both a missing element and a missing source.
    const char* source = image.attribute("source").value();
    if (!image || !*source) {
        return fail(ctx, "tileset '" + ts->name + "' has no image");
    }
    ts->imageSource = resolve(baseDir, source);
    if (ts->imageSource.empty()) {
        return fail(ctx, "tileset '" + ts->name + "' names its image by an absolute path");
    }
    long iw, ih;
    if (!readInt(image, "width", 0, 0, kMaxDimension, &iw) || !readInt(image, "height", 0, 0, kMaxDimension, &ih)) {
        return fail(ctx, "tileset '" + ts->name + "' has a bad image size");
    }
    ts->imageWidth = static_cast<int>(iw);
    ts->imageHeight = static_cast<int>(ih);
    for (pugi::xml_node tile : node.children("tile")) {
        long id;
        // A tile without a usable id is skipped rather than failing the tileset. The ids here are
        // local, counted from 0 within the tileset, not gids.
        if (!readInt(tile, "id", -1, 0, kMaxTiles * 16, &id) || id < 0) continue;
        TMXProperties props;
        readProperties(tile, &props);
        // Only tiles with properties get an entry, which keeps the map sparse. If an id occurs
        // twice, the later non-empty set replaces the earlier one.
        if (!props.empty()) ts->tileProperties[static_cast<uint32_t>(id)] = std::move(props);
    }
    return true;
}

bool parseTileset(Context& ctx, const pugi::xml_node& node, const std::string& baseDir, TMXMapInfo* map) {
    TMXTilesetInfo ts;
    long firstGid;
    // The first gid belongs to the map, since one external tileset can be used by several maps at
    // different offsets. It is therefore read here, before any source is followed.
    if (!readInt(node, "firstgid", 1, 1, static_cast<long>(tmx::kGidMask), &firstGid)) {
        return fail(ctx, "tileset with a bad firstgid");
    }
    ts.firstGid = static_cast<uint32_t>(firstGid);
    const char* source = node.attribute("source").value();
    if (*source) {
        // Counted before the read, so 64 external tilesets are accepted and the 65th stops the
        // parse without being opened.
        if (++ctx.externalTilesets > kMaxExternalTilesets) {
            return fail(ctx, "too many external tilesets");
        }
        std::string path = resolve(baseDir, source);
        if (path.empty()) return fail(ctx, std::string("external tileset ") + source + " is named by an absolute path");
        std::string text;
        // Calling an empty std::function would throw, so a missing reader is treated like a file
        // that cannot be read.
        if (!*ctx.reader || !(*ctx.reader)(path, &text)) {
            return fail(ctx, "external tileset " + path + " cannot be read");
        }
        pugi::xml_document doc;
        if (!doc.load_buffer(text.data(), text.size())) {
            return fail(ctx, "external tileset " + path + " is not XML");
        }
        pugi::xml_node root = doc.child("tileset");
        if (!root) return fail(ctx, "external tileset " + path + " has no tileset element");
        // Image names in an external tileset are relative to its own folder, not the map's. The
        // body copies its strings into ts, so ts may outlive `doc`. The error text is already set
        // when this fails.
        if (!parseTilesetBody(ctx, root, FileUtils::getDirectoryPart(path), &ts)) return false;
    } else if (!parseTilesetBody(ctx, node, baseDir, &ts)) {
        return false;
    }
    map->tilesets.push_back(std::move(ts));
    return true;
}

bool parseLayer(Context& ctx, const pugi::xml_node& node, TMXMapInfo* map) {
    TMXLayerInfo layer;
    layer.name = node.attribute("name").value();
    long w, h;
    // A layer without its own size takes the map's. The product is checked too, because two sides
    // that are each in range can still exceed the tile limit.
    if (!readInt(node, "width", map->width, 1, kMaxDimension, &w) ||
        !readInt(node, "height", map->height, 1, kMaxDimension, &h) || w * h > kMaxTiles) {
        return fail(ctx, "layer '" + layer.name + "' has a bad size");
    }
    layer.width = static_cast<int>(w);
    layer.height = static_cast<int>(h);
    layer.opacity = readOpacity(node);
    layer.visible = readVisible(node);
    layer.offset = Vec2(readFloat(node, "offsetx", 0.0f), readFloat(node, "offsety", 0.0f));
    readProperties(node, &layer.properties);

    pugi::xml_node data = node.child("data");
    if (!data) return fail(ctx, "layer '" + layer.name + "' has no data");
    if (data.child("chunk")) {
        return fail(ctx, "layer '" + layer.name + "' is chunked (infinite maps are not supported)");
    }
    const size_t count = static_cast<size_t>(w * h);
    std::string_view encoding = data.attribute("encoding").value();
    if (encoding.empty()) {
        // One <tile gid="…"/> per cell, row by row.
        layer.gids.reserve(count);
        for (pugi::xml_node tile : data.children("tile")) {
            // Checked before the push, so a surplus of elements cannot grow the list past the
            // reserved cell count.
            if (layer.gids.size() == count) {
                return fail(ctx, "layer '" + layer.name + "' has more tiles than cells");
            }
            // Read as unsigned because flip flags use the top bits: 2147483649 is 0x80000001, tile
            // 1 flipped horizontally, which a signed 32-bit read could not hold. A missing gid
            // becomes 0, an empty cell.
            layer.gids.push_back(static_cast<uint32_t>(tile.attribute("gid").as_ullong(0)));
        }
        if (layer.gids.size() != count) {
            return fail(ctx, "layer '" + layer.name + "' has fewer tiles than cells");
        }
    } else {
        std::string reason;
        // The expected cell count goes along with the data, and the decoder's reason is prefixed
        // with the layer name.
        if (!tmx::decodeTileData(data.text().get(), encoding, data.attribute("compression").value(), count, &layer.gids,
                                 &reason)) {
            return fail(ctx, "layer '" + layer.name + "': " + reason);
        }
    }
    map->layers.push_back(std::move(layer));
    return true;
}

// Stops at the first malformed pair and keeps the points before it, so "10,5 32,16 x" gives
// (10,-5) and (32,-16). Empty text gives an empty list.
std::vector<Vec2> parsePoints(const char* text) {
    // "x1,y1 x2,y2 …", y down in the file, returned with y up.
    std::vector<Vec2> points;
    const char* s = text;
    while (*s) {
        char* end = nullptr;
        float x = std::strtof(s, &end);
        if (end == s || *end != ',') break;
        s = end + 1;
        float y = std::strtof(s, &end);
        if (end == s) break;
        // A pair with an infinity or NaN is dropped alone; the pairs after it are still read.
        if (std::isfinite(x) && std::isfinite(y)) points.emplace_back(x, -y);
        s = end;
        while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r') ++s;
    }
    return points;
}

void parseObjectGroup(const pugi::xml_node& node, TMXMapInfo* map) {
    TMXObjectGroup group;
    group.name = node.attribute("name").value();
    group.color = node.attribute("color").value();
    group.opacity = readOpacity(node);
    group.visible = readVisible(node);
    group.offset = Vec2(readFloat(node, "offsetx", 0.0f), readFloat(node, "offsety", 0.0f));
    readProperties(node, &group.properties);
    for (pugi::xml_node o : node.children("object")) {
        TMXObject obj;
        obj.id = o.attribute("id").as_int(0);
        obj.name = o.attribute("name").value();
        obj.type = o.attribute("type").value();
        // "class" is only a fallback: a non-empty "type" wins.
        if (obj.type.empty()) obj.type = o.attribute("class").value();
        obj.width = std::max(0.0f, readFloat(o, "width", 0.0f));
        obj.height = std::max(0.0f, readFloat(o, "height", 0.0f));
        obj.rotation = readFloat(o, "rotation", 0.0f);
        obj.gid = static_cast<uint32_t>(o.attribute("gid").as_ullong(0));
        obj.visible = readVisible(o);
        const float x = readFloat(o, "x", 0.0f);
        const float y = readFloat(o, "y", 0.0f);
        // The first matching child decides the shape. With none of them the default Rectangle
        // stays, and that includes tile objects.
        if (pugi::xml_node poly = o.child("polygon")) {
            obj.shape = TMXObject::Shape::Polygon;
            obj.points = parsePoints(poly.attribute("points").value());
        } else if (pugi::xml_node line = o.child("polyline")) {
            obj.shape = TMXObject::Shape::Polyline;
            obj.points = parsePoints(line.attribute("points").value());
        } else if (o.child("point")) {
            obj.shape = TMXObject::Shape::Point;
        } else if (o.child("ellipse")) {
            obj.shape = TMXObject::Shape::Ellipse;
        }
        const TMXGeometry& geometry = map->geometry;
        if (geometry.orientation == TMXOrientation::Isometric) {
            // Shapes are drawn along the tile axes: project the origin and every point.
            const Vec2 origin = geometry.objectToNode(Vec2(x, y));
            // The points already have y up, so y - point.y restores the file's downward coordinate
            // before projecting. Subtracting the projected origin makes them relative again.
            for (Vec2& point : obj.points) point = geometry.objectToNode(Vec2(x + point.x, y - point.y)) - origin;
            obj.x = origin.x;
            obj.y = origin.y;
        } else {
            // Tile objects and point shapes are placed by their bottom-left/origin already;
            // boxes by their top-left.
            bool byTop =
                obj.gid == 0 && (obj.shape == TMXObject::Shape::Rectangle || obj.shape == TMXObject::Shape::Ellipse);
            // File y grows downward, so adding the height reaches the bottom edge: a box at y 32
            // with height 16 is placed by y 48. The gid test keeps tile objects, which are also
            // Rectangles, from being shifted.
            const Vec2 p = geometry.objectToNode(Vec2(x, y + (byTop ? obj.height : 0.0f)));
            obj.x = p.x;
            obj.y = p.y;
        }
        readProperties(o, &obj.properties);
        group.objects.push_back(std::move(obj));
    }
    map->objectGroups.push_back(std::move(group));
}

}  // namespace

// The margin counts once: the editor does not require one past the last tile.
int TMXTilesetInfo::columnsFor(int imagePixels) const {
    // n tiles have only n - 1 gaps, so one extra spacing is added to make every tile a full step.
    // With margin 1, spacing 2 and 32-pixel tiles, 101 pixels give 102 / 34 = 3 columns; without
    // the extra spacing it would be 2.
    int usable = imagePixels - margin + spacing;
    int step = tileWidth + spacing;
    // A default tileset has step 0, so this also prevents a division by zero.
    return step > 0 && usable > 0 ? usable / step : 0;
}

int TMXTilesetInfo::rowsFor(int imagePixels) const {
    int usable = imagePixels - margin + spacing;
    int step = tileHeight + spacing;
    return step > 0 && usable > 0 ? usable / step : 0;
}

// Names need not be unique. The pointer refers into `objects` and is invalid once that vector is
// changed or destroyed.
const TMXObject* TMXObjectGroup::getObject(const std::string& objectName) const {
    for (const TMXObject& o : objects) {
        if (o.name == objectName) return &o;
    }
    return nullptr;
}

bool TMXMapInfo::parse(std::string_view text, const std::string& baseDir, const FileReader& reader, TMXMapInfo* out,
                       std::string* outError) {
    *out = TMXMapInfo();
    // fail() writes its message unconditionally, while `outError` may be null, so messages are
    // collected here first.
    std::string error;
    Context ctx{&reader, &error};
    // Every exit after this point goes through here. `outError` is written only on failure, and
    // done(false) is for helpers that have already stored their reason.
    auto done = [&](bool ok) {
        if (!ok && outError) *outError = error;
        return ok;
    };

    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    if (!parsed) return done(fail(ctx, std::string("not XML: ") + parsed.description()));
    pugi::xml_node root = doc.child("map");
    if (!root) return done(fail(ctx, "no map element"));

    out->orientation = root.attribute("orientation").value();
    if (out->orientation.empty()) out->orientation = "orthogonal";
    TMXGeometry& geometry = out->geometry;
    if (out->orientation == "orthogonal") {
        geometry.orientation = TMXOrientation::Orthogonal;
    } else if (out->orientation == "isometric") {
        geometry.orientation = TMXOrientation::Isometric;
    } else if (out->orientation == "staggered") {
        geometry.orientation = TMXOrientation::Staggered;
        const std::string_view axis = root.attribute("staggeraxis").value();
        const std::string_view index = root.attribute("staggerindex").value();
        if (!axis.empty() && axis != "x" && axis != "y") return done(fail(ctx, "staggeraxis is neither x nor y"));
        if (!index.empty() && index != "odd" && index != "even") {
            return done(fail(ctx, "staggerindex is neither odd nor even"));
        }
        // Absent attributes pass the checks above and mean rows are staggered, with the odd ones
        // shifted.
        geometry.staggerX = axis == "x";
        geometry.staggerOdd = index != "even";
    } else {
        return done(fail(ctx, "orientation '" + out->orientation + "' is not supported"));
    }
    if (pugi::xml_attribute bg = root.attribute("backgroundcolor")) {
        if (!parseColor(bg.value(), &out->backgroundColor)) {
            return done(fail(ctx, std::string("backgroundcolor '") + bg.value() + "' is not #rrggbb or #aarrggbb"));
        }
        out->hasBackgroundColor = true;
    }
    if (root.attribute("infinite").as_int(0) != 0) {
        return done(fail(ctx, "infinite maps are not supported"));
    }
    long w, h, tw, th;
    // Both limits apply: 65536 by 64 is exactly the 4194304 tiles allowed, and one more row is
    // refused.
    if (!readInt(root, "width", 0, 1, kMaxDimension, &w) || w <= 0 ||
        !readInt(root, "height", 0, 1, kMaxDimension, &h) || h <= 0 || w * h > kMaxTiles) {
        return done(fail(ctx, "map has a bad size"));
    }
    if (!readInt(root, "tilewidth", 0, 1, kMaxDimension, &tw) || tw <= 0 ||
        !readInt(root, "tileheight", 0, 1, kMaxDimension, &th) || th <= 0) {
        return done(fail(ctx, "map has a bad tile size"));
    }
    out->width = static_cast<int>(w);
    out->height = static_cast<int>(h);
    out->tileWidth = static_cast<int>(tw);
    out->tileHeight = static_cast<int>(th);
    geometry.width = out->width;
    geometry.height = out->height;
    geometry.tileWidth = static_cast<float>(out->tileWidth);
    geometry.tileHeight = static_cast<float>(out->tileHeight);
    readProperties(root, &out->properties);

    for (pugi::xml_node child : root.children()) {
        // Elements with other tags are skipped without an error.
        std::string_view tag = child.name();
        if (tag == "tileset") {
            if (!parseTileset(ctx, child, baseDir, out)) return done(false);
        } else if (tag == "layer") {
            if (!parseLayer(ctx, child, out)) return done(false);
        } else if (tag == "objectgroup") {
            parseObjectGroup(child, out);
        }
    }
    // The stable sort keeps file order between equal first gids, so tilesetForGid picks the later
    // of the two.
    std::stable_sort(out->tilesets.begin(), out->tilesets.end(),
                     [](const TMXTilesetInfo& a, const TMXTilesetInfo& b) { return a.firstGid < b.firstGid; });
    return done(true);
}

const TMXTilesetInfo* TMXMapInfo::tilesetForGid(uint32_t gid) const {
    gid &= tmx::kGidMask;
    if (gid == 0) return nullptr;
    const TMXTilesetInfo* found = nullptr;
    for (const TMXTilesetInfo& ts : tilesets) {
        // Keeps the last tileset that starts at or below the gid, which is the closest one because
        // of the ascending order. With first gids 1 and 101, gid 150 belongs to the second as
        // local tile 49. There is no upper bound, so a gid past the last picture still returns the
        // last tileset.
        if (ts.firstGid <= gid) found = &ts;
    }
    return found;
}

}  // namespace engine
