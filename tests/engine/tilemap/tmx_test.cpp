/*
 * Tests the path a TMX tile map takes from text to pixels: decoding the tile payload, parsing the
 * map, and building and rendering the node tree. Small string builders assemble map text from a
 * tileset, layers and a data element, with one shared 12-cell layer and a generated four-tile
 * picture supplying most of the input. The plain tests hand that text straight to the parser or
 * decoder, while the fixture-based ones write files into a temporary folder, create a map and
 * mostly check colours read back from a rendered frame. Expected positions are worked out by hand
 * in node space, where y runs up, whereas the file's y runs down. The last test feeds broken maps
 * and counts log lines through a capturing sink.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/formats/Base64.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/tilemap/TMXLayer.h"
#include "engine/scene/tilemap/TMXMapInfo.h"
#include "engine/scene/tilemap/TMXTileData.h"
#include "engine/scene/tilemap/TMXTiledMap.h"
#include "tests/engine/label/GLFixture.h"
#include "tests/support/Deflate.h"
#include "tests/support/TempFolder.h"

namespace engine {
namespace {

// Collects log output for as long as the object lives. The sink holds a pointer to this object, so
// it must stay where it was built. Only one should be alive at a time: the destructor installs an
// empty sink rather than the previous one, so an inner capture would silence an outer one when it
// ends.
class LogCapture {
public:
    LogCapture() {
        logSetSink([this](LogPriority priority, const std::string& tag, const std::string& text) {
            lines.push_back(tag + ": " + text);
            priorities.push_back(priority);
        });
    }
    ~LogCapture() { logSetSink({}); }
    // Both vectors grow together in the sink, so entry i of one belongs to entry i of the other.
    std::vector<std::string> lines;
    std::vector<LogPriority> priorities;
};

// The layer used throughout: 4 × 3 tiles, row by row from the top-left; 0 is empty, 99 is
// past the tileset, and one tile carries the horizontal flip flag.
const std::vector<uint32_t> kGids = {1,
                                     2,
                                     3,
                                     4,  //
                                     0,
                                     4,
                                     3,
                                     2,  //
                                     1 | tmx::kFlippedHorizontally,
                                     0,
                                     99,
                                     1};

// Writes the ids as decimal text with a comma between neighbours and none after the last. The line
// break after each fourth id and the newlines at both ends make the decoder cope with whitespace
// around the numbers. The 4 affects the layout only, so lists of 11 or 13 ids work too.
std::string csv(const std::vector<uint32_t>& gids) {
    std::string s = "\n";
    for (size_t i = 0; i < gids.size(); ++i) {
        s += std::to_string(gids[i]);
        if (i + 1 < gids.size()) s += (i % 4 == 3) ? ",\n" : ",";
    }
    return s + "\n";
}

// Lays out each id as four bytes, lowest first, whatever the byte order of the host. The id 99
// becomes 63 00 00 00 in hex, and the 12 ids of the shared layer become 48 bytes.
std::vector<uint8_t> littleEndian(const std::vector<uint32_t>& gids) {
    std::vector<uint8_t> bytes;
    for (uint32_t g : gids) {
        for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<uint8_t>(g >> (8 * k)));
    }
    return bytes;
}

using engine::test::deflateBytes;

std::string b64(const std::vector<uint8_t>& bytes) {
    return base64Encode(bytes.data(), bytes.size());
}

// Builds the data element for one encoding name. An unrecognised name, such as the "xml" used
// below, falls through to the form with one tile element per cell.
std::string dataElement(const std::string& encoding, const std::vector<uint32_t>& gids) {
    if (encoding == "csv") return "<data encoding=\"csv\">" + csv(gids) + "</data>";
    // The line breaks and spaces around the payload are deliberate input: the decoder has to
    // accept base64 text that is indented inside its element.
    if (encoding == "base64") return "<data encoding=\"base64\">\n   " + b64(littleEndian(gids)) + "\n  </data>";
    if (encoding == "zlib") {
        // The last argument follows zlib's window-bits convention: 15 gives a zlib wrapper, and 31
        // (15 + 16), used in the next branch, gives a gzip wrapper around the same kind of
        // compressed data.
        return "<data encoding=\"base64\" compression=\"zlib\">" + b64(deflateBytes(littleEndian(gids), 15)) +
               "</data>";
    }
    if (encoding == "gzip") {
        return "<data encoding=\"base64\" compression=\"gzip\">" + b64(deflateBytes(littleEndian(gids), 31)) +
               "</data>";
    }
    std::string s = "<data>";
    for (uint32_t g : gids) s += "<tile gid=\"" + std::to_string(g) + "\"/>";
    return s + "</data>";
}

// The tile id inside a tileset counts from 0 while ids in a layer count from firstgid, so the
// "water" property on tile 2 belongs to layer id 1 + 2 = 3.
const char* const kTileset =
    "<tileset firstgid=\"1\" name=\"colours\" tilewidth=\"8\" tileheight=\"8\" spacing=\"2\" "
    "margin=\"1\">\n"
    " <image source=\"tiles.png\" width=\"19\" height=\"19\"/>\n"
    " <tile id=\"2\"><properties><property name=\"kind\" value=\"water\"/></properties></tile>\n"
    "</tileset>\n";

// Wraps the pieces in a fixed 4 × 3 orthogonal map with two properties. Layers passed in must
// therefore hold 12 cells to be accepted. The extra text goes in after the layers.
std::string map(const std::string& tilesets, const std::string& layers, const std::string& extra = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<map version=\"1.2\" orientation=\"orthogonal\" renderorder=\"right-down\" "
           "width=\"4\" height=\"3\" tilewidth=\"8\" tileheight=\"8\">\n"
           " <properties><property name=\"title\" value=\"demo\"/>"
           "<property name=\"level\" type=\"int\" value=\"3\"/></properties>\n" +
           tilesets + layers + extra + "</map>\n";
}

// The attributes are pasted directly behind the height, so a non-empty attrs has to begin with a
// space.
std::string layer(const std::string& name, const std::string& data, const std::string& attrs = "") {
    return " <layer name=\"" + name + "\" width=\"4\" height=\"3\"" + attrs + ">\n  " + data + "\n </layer>\n";
}

// Tiles (8×8, margin 1, spacing 2) on a 19×19 picture: 1 left half red / right half green,
// 2 blue, 3 yellow, 4 white.
void writeTiles(const std::string& path) {
    const int w = 19, h = 19;
    // Starts out fully transparent, so the margin and the gaps between tiles hold no colour. A
    // tile cut from the wrong place would pick up these pixels and fail the colour checks.
    std::vector<uint8_t> rgba(size_t(w) * h * 4, 0);
    auto fill = [&](int x0, int y0, int bw, int bh, Color4B c) {
        for (int y = y0; y < y0 + bh; ++y)
            for (int x = x0; x < x0 + bw; ++x) {
                uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            }
    };
    // Tile 1 has two different halves so that a horizontal flip can be seen; the other tiles are
    // plain and would look the same mirrored.
    fill(1, 1, 4, 8, Color4B(255, 0, 0, 255));
    fill(5, 1, 4, 8, Color4B(0, 255, 0, 255));
    // The second column starts at margin 1 + tile 8 + spacing 2 = 11 and ends at 11 + 8 = 19,
    // exactly the picture's width. There is no margin on the far side.
    fill(11, 1, 8, 8, Color4B(0, 0, 255, 255));
    fill(1, 11, 8, 8, Color4B(255, 255, 0, 255));
    fill(11, 11, 8, 8, Color4B(255, 255, 255, 255));
    RefPtr<Image> image = RefPtr<Image>::adopt(new Image());
    ASSERT_TRUE(image->initWithRawData(rgba.data(), rgba.size(), w, h, 4, false));
    ASSERT_TRUE(image->saveToFile(path));
}

void writeFile(const std::string& path, const std::string& text) {
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and can be read as soon as the function returns. Binary mode keeps line endings as written.
    std::ofstream(path, std::ios::binary) << text;
}

TEST(TMXTileData, DecodesEveryEncodingToTheSameTiles) {
    const char* encodings[] = {"csv", "base64", "zlib", "gzip", "xml"};
    for (const char* encoding : encodings) {
        TMXMapInfo info;
        std::string error;
        // The empty reader is enough here because the tileset is embedded and no other file has to
        // be fetched.
        ASSERT_TRUE(TMXMapInfo::parse(map(kTileset, layer("L", dataElement(encoding, kGids))), "", {}, &info, &error))
            << encoding << ": " << error;
        ASSERT_EQ(info.layers.size(), 1u);
        // The comparison is with the raw ids: the flip flag and the unknown id 99 both pass
        // through parsing unchanged. They are dealt with later, when the layer is built.
        EXPECT_EQ(info.layers[0].gids, kGids) << encoding;
    }
}

TEST(TMXTileData, RefusesPayloadsThatDoNotHoldOneIdPerCell) {
    struct Case {
        const char* what;
        std::string payload;
        const char* encoding;
        const char* compression;
    };
    // One id fewer and one more than the 12 cells, giving 11 and 13, so that both a short and a
    // long payload are covered.
    std::vector<uint32_t> shorter(kGids.begin(), kGids.end() - 1);
    std::vector<uint32_t> longer = kGids;
    longer.push_back(1);
    // Several entries isolate one cause. The corrupt zlib bytes begin with a valid header (78 9c),
    // then a stored block whose length and its complement disagree. "gzip as zlib" holds the right
    // 12 ids in the wrong wrapper, so the declared compression is what counts. The zstd entry is a
    // correct uncompressed payload, refused for its compression name.
    const Case cases[] = {
        {"csv short", csv(shorter), "csv", ""},
        {"csv long", csv(longer), "csv", ""},
        {"csv letters", "1,2,x,4", "csv", ""},
        {"csv too big", "1,2,3,99999999999", "csv", ""},
        {"base64 short", b64(littleEndian(shorter)), "base64", ""},
        {"base64 garbage", "!!!!", "base64", ""},
        {"zlib long", b64(deflateBytes(littleEndian(longer), 15)), "base64", "zlib"},
        {"zlib corrupt", b64({0x78, 0x9c, 1, 2, 3, 4, 5}), "base64", "zlib"},
        {"gzip as zlib", b64(deflateBytes(littleEndian(kGids), 31)), "base64", "zlib"},
        {"gzip short", b64(deflateBytes(littleEndian(shorter), 31)), "base64", "gzip"},
        {"zstd", b64(littleEndian(kGids)), "base64", "zstd"},
        {"unknown encoding", "1", "hex", ""},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> out;
        std::string error;
        // The decoder is called directly with the expected cell count, 12, and must both return
        // false and leave a message for the caller to report.
        EXPECT_FALSE(tmx::decodeTileData(c.payload, c.encoding, c.compression, kGids.size(), &out, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(TMXMapInfo, ReadsTilesetsLayersObjectsAndProperties) {
    const std::string objects =
        " <objectgroup name=\"spawns\" opacity=\"0.5\">\n"
        "  <properties><property name=\"team\" value=\"red\"/></properties>\n"
        "  <object id=\"1\" name=\"start\" type=\"spawn\" x=\"8\" y=\"4\" width=\"8\" height=\"4\">\n"
        "   <properties><property name=\"hp\" type=\"int\" value=\"12\"/></properties>\n"
        "  </object>\n"
        "  <object id=\"2\" name=\"path\" x=\"0\" y=\"24\"><polyline points=\"0,0 8,-8 16,0\"/></object>\n"
        "  <object id=\"3\" name=\"tree\" gid=\"3\" x=\"16\" y=\"16\" width=\"8\" height=\"8\"/>\n"
        " </objectgroup>\n";
    const std::string text =
        map(std::string(kTileset) + "<tileset firstgid=\"5\" source=\"more.tsx\"/>\n",
            layer("ground", dataElement("csv", kGids)) +
                layer("fog", dataElement("gzip", kGids), " opacity=\"0.25\" visible=\"0\" offsetx=\"3\" offsety=\"4\""),
            objects);
    // Stands in for the file system. The source "more.tsx" joined to the base folder "maps/" asks
    // for "maps/more.tsx"; a path outside the two listed reports failure.
    TMXMapInfo::FileReader reader = [](const std::string& path, std::string* out) {
        if (path != "maps/sets/more.tsx" && path != "maps/more.tsx") return false;
        *out =
            "<tileset name=\"more\" tilewidth=\"16\" tileheight=\"16\">"
            "<tileoffset x=\"2\" y=\"3\"/><image source=\"big.png\"/></tileset>";
        return true;
    };
    TMXMapInfo info;
    std::string error;
    ASSERT_TRUE(TMXMapInfo::parse(text, "maps/", reader, &info, &error)) << error;
    EXPECT_EQ(info.width, 4);
    EXPECT_EQ(info.tileHeight, 8);
    EXPECT_EQ(info.properties.getString("title"), "demo");
    EXPECT_EQ(info.properties.getInt("level"), 3);

    ASSERT_EQ(info.tilesets.size(), 2u);
    const TMXTilesetInfo& colours = info.tilesets[0];
    EXPECT_EQ(colours.imageSource, "maps/tiles.png");
    EXPECT_EQ(colours.spacing, 2);
    EXPECT_EQ(colours.margin, 1);
    // Two tiles fit: 1 + 8 + 2 + 8 = 19. The count must not demand spacing or margin after the
    // last tile.
    EXPECT_EQ(colours.columnsFor(19), 2);
    EXPECT_EQ(colours.rowsFor(19), 2);
    EXPECT_EQ(colours.tileProperties.at(2).getString("kind"), "water");
    const TMXTilesetInfo& more = info.tilesets[1];
    // The first id comes from the map's tileset element, since the external text carries none.
    // That lets the same tileset be used at different ids in different maps.
    EXPECT_EQ(more.firstGid, 5u);
    EXPECT_EQ(more.tileWidth, 16);
    EXPECT_EQ(more.imageSource, "maps/big.png");  // beside the .tsx
    EXPECT_EQ(more.tileOffset, Vec2(2, 3));
    // Id 4 is the last below the second tileset's first id of 5, so it belongs to the first one.
    EXPECT_EQ(info.tilesetForGid(4), &colours);
    // Flip flags have to be masked off before the lookup, otherwise the id would be compared as a
    // huge number.
    EXPECT_EQ(info.tilesetForGid(5 | tmx::kFlippedVertically), &more);
    EXPECT_EQ(info.tilesetForGid(0), nullptr);

    ASSERT_EQ(info.layers.size(), 2u);
    EXPECT_FLOAT_EQ(info.layers[1].opacity, 0.25f);
    EXPECT_FALSE(info.layers[1].visible);
    EXPECT_EQ(info.layers[1].offset, Vec2(3, 4));

    ASSERT_EQ(info.objectGroups.size(), 1u);
    const TMXObjectGroup& group = info.objectGroups[0];
    EXPECT_EQ(group.properties.getString("team"), "red");
    EXPECT_FLOAT_EQ(group.opacity, 0.5f);
    ASSERT_EQ(group.objects.size(), 3u);
    const TMXObject* start = group.getObject("start");
    ASSERT_TRUE(start);
    EXPECT_EQ(start->type, "spawn");
    EXPECT_FLOAT_EQ(start->x, 8);
    EXPECT_FLOAT_EQ(start->y, 24 - 4 - 4);  // bottom-left corner, y up from the map's bottom
    EXPECT_EQ(start->properties.getInt("hp"), 12);
    const TMXObject* path = group.getObject("path");
    ASSERT_TRUE(path);
    EXPECT_EQ(path->shape, TMXObject::Shape::Polyline);
    ASSERT_EQ(path->points.size(), 3u);
    // Polyline points are relative to their object and have y negated: (8, -8) in the file points
    // up and becomes (8, 8).
    EXPECT_EQ(path->points[1], Vec2(8, 8));
    // The map is 3 × 8 = 24 high and the file's y is 24, so the origin lands at 24 - 24 = 0.
    EXPECT_FLOAT_EQ(path->y, 0);
    const TMXObject* tree = group.getObject("tree");
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->gid, 3u);
    // 24 - 16 = 8. The height is not subtracted, unlike for the "start" rectangle, because y
    // already names the bottom edge.
    EXPECT_FLOAT_EQ(tree->y, 8);  // tile objects are placed by their bottom edge
    EXPECT_EQ(group.getObject("absent"), nullptr);
}

// Gives each test its own folder with the tile picture already in it, on top of the GL fixture
// that supplies rendering and pixel reads.
class TMXTiledMapTest : public test::GLFixture {
protected:
    void SetUp() override {
        test::GLFixture::SetUp();
        writeTiles(dir.path() + "tiles.png");
    }
    void TearDown() override {
        // Cached textures are dropped before the base fixture is torn down, so that they do not
        // outlive the GL setup they were made under or carry over into the next test.
        TextureCache::getInstance()->removeAllTextures();
        test::GLFixture::TearDown();
    }
    // Returns the full path for passing on to create. The name may include a subfolder, but that
    // folder must already exist because opening a file does not create it.
    std::string write(const std::string& name, const std::string& text) {
        writeFile(dir.path() + name, text);
        return dir.path() + name;
    }
    test::TempFolder dir;
};

TEST_F(TMXTiledMapTest, ContentSizeOfTheLargestAcceptedMapDoesNotOverflow) {
    // 65536 tiles of 65536 pixels: the greatest width and tile width the reader accepts.
    TMXTiledMap* tmx = TMXTiledMap::createWithXML(
        "<map orientation=\"orthogonal\" width=\"65536\" height=\"1\" tilewidth=\"65536\" "
        "tileheight=\"1\"/>",
        "");
    ASSERT_TRUE(tmx);
    // The product is 2^32, one more than an unsigned 32-bit integer can hold, so the size has to
    // be multiplied in floating point. Being a power of two, it is exact in a float and can be
    // compared for equality.
    EXPECT_EQ(tmx->getContentSize(), Size(65536.0f * 65536.0f, 1));
}

TEST_F(TMXTiledMapTest, DrawsTheTilesWithFlipsAndSkipsUnknownIds) {
    TMXTiledMap* tmx = TMXTiledMap::create(write("m.tmx", map(kTileset, layer("ground", dataElement("zlib", kGids)))));
    ASSERT_TRUE(tmx);
    EXPECT_EQ(tmx->getMapSize(), Size(4, 3));
    EXPECT_EQ(tmx->getContentSize(), Size(32, 24));
    EXPECT_EQ(tmx->getProperty("title"), "demo");
    TMXLayer* ground = tmx->getLayer("ground");
    ASSERT_TRUE(ground);
    EXPECT_EQ(tmx->getLayer("nothing"), nullptr);
    uint32_t flags = 0;
    // Coordinates are column and row counted from the top, so (0, 2) is entry 2 × 4 + 0 = 8, the
    // flipped tile. The id comes back without its flag, which is delivered through the second
    // argument.
    EXPECT_EQ(ground->getTileGIDAt(Vec2(0, 2), &flags), 1u);
    EXPECT_EQ(flags, tmx::kFlippedHorizontally);
    EXPECT_EQ(ground->getTileGIDAt(Vec2(3, 0)), 4u);
    EXPECT_EQ(ground->getTileGIDAt(Vec2(4, 0)), 0u);   // outside
    EXPECT_EQ(ground->getTileGIDAt(Vec2(-1, 0)), 0u);  // outside
    EXPECT_EQ(ground->getDrawnTileCount(), 9);         // 12 cells − 2 empty − 1 unknown
    // The lookup takes the layer id, 3, and finds the properties stored under tile 2 of the
    // tileset.
    ASSERT_TRUE(tmx->getPropertiesForGID(3));
    EXPECT_EQ(tmx->getPropertiesForGID(3)->getString("kind"), "water");
    EXPECT_EQ(tmx->getPropertiesForGID(1), nullptr);

    // Scaled ×4 so each tile is 32×32 pixels; the map's bottom-left at (0, 0).
    tmx->setScale(4);
    render(tmx);
    EXPECT_EQ(lastFrameStats().drawCalls, 1u);  // one tileset, one batch
    // Cell centres: column c → x = 32c + 16; row r (from the top) → y = 96 − 32r − 16.
    auto at = [this](int col, int row, int dx = 16) { return pixel(32 * col + dx, 80 - 32 * row); };
    EXPECT_EQ(at(1, 0), Color4B(0, 0, 255, 255));      // 2 blue
    EXPECT_EQ(at(2, 0), Color4B(255, 255, 0, 255));    // 3 yellow
    EXPECT_EQ(at(3, 0), Color4B(255, 255, 255, 255));  // 4 white
    EXPECT_EQ(at(0, 1), Color4B(0, 0, 0, 255));        // empty
    EXPECT_EQ(at(2, 2), Color4B(0, 0, 0, 255));        // id past the tileset: skipped
    EXPECT_EQ(at(0, 0, 8), Color4B(255, 0, 0, 255));   // 1: red left half…
    EXPECT_EQ(at(0, 0, 24), Color4B(0, 255, 0, 255));  // …green right half
    EXPECT_EQ(at(0, 2, 8), Color4B(0, 255, 0, 255));   // flipped: green on the left
    EXPECT_EQ(at(0, 2, 24), Color4B(255, 0, 0, 255));

    // Changing a tile redraws it.
    ground->setTileGID(2, Vec2(0, 1));
    render(tmx);
    EXPECT_EQ(at(0, 1), Color4B(0, 0, 255, 255));
}

TEST_F(TMXTiledMapTest, LayerOpacityVisibilityAndOrder) {
    std::vector<uint32_t> white(12, 4), blue(12, 2);
    std::string text = map(kTileset, layer("under", dataElement("csv", white)) +
                                         layer("over", dataElement("base64", blue), " opacity=\"0.5\"") +
                                         layer("hidden", dataElement("gzip", kGids), " visible=\"0\""));
    TMXTiledMap* tmx = TMXTiledMap::create(write("layers.tmx", text));
    ASSERT_TRUE(tmx);
    ASSERT_EQ(tmx->getLayers().size(), 3u);
    EXPECT_EQ(tmx->getLayers()[0]->getLayerName(), "under");
    // 0.5 × 255 = 127.5, which rounds up to 128.
    EXPECT_EQ(tmx->getLayer("over")->getOpacity(), 128);
    EXPECT_FALSE(tmx->getLayer("hidden")->isVisible());
    tmx->setScale(4);
    render(tmx);
    // Half-transparent blue over white, nothing of the hidden layer.
    Color4B c = pixel(40, 40);
    // Blending leaves 255 × (1 - 128 / 255) = 127 of the white in red and green, while blue stays
    // full from both layers. The tolerance allows for rounding. The point lies in column 1, row 1,
    // where the hidden layer has the white tile 4, so drawing that layer by mistake would push red
    // and green to 255.
    EXPECT_NEAR(c.r, 127, 3);
    EXPECT_NEAR(c.g, 127, 3);
    EXPECT_EQ(c.b, 255);
}

TEST_F(TMXTiledMapTest, ExternalTilesetBesideTheMap) {
    ::mkdir((dir.path() + "sets").c_str(), 0755);
    // The fixture has already put another tiles.png beside the map, so the picture would load from
    // either folder. The path check below is what proves that the source is resolved against the
    // tileset's own folder.
    writeTiles(dir.path() + "sets/tiles.png");
    write("sets/colours.tsx",
          "<?xml version=\"1.0\"?><tileset name=\"colours\" tilewidth=\"8\" tileheight=\"8\" "
          "spacing=\"2\" margin=\"1\"><image source=\"tiles.png\"/></tileset>");
    TMXTiledMap* tmx = TMXTiledMap::create(write("ext.tmx", map("<tileset firstgid=\"1\" source=\"sets/colours.tsx\"/>",
                                                                layer("g", dataElement("csv", kGids)))));
    ASSERT_TRUE(tmx);
    EXPECT_EQ(tmx->getTilesets()[0].imageSource, dir.path() + "sets/tiles.png");
    // Nine tiles again, as with the embedded tileset: the way the tileset is supplied must not
    // change what is drawn.
    EXPECT_EQ(tmx->getLayer("g")->getDrawnTileCount(), 9);
}

// Maps of 8 × 8 cells whose tiles overlap their neighbours: at each sample point (pixels, y up,
// map scaled ×4) the colour is that of the tile drawn last there, so a wrong position, a
// mirrored axis or a wrong drawing order shows. Colours: 2 blue, 3 yellow, 4 white.
TEST_F(TMXTiledMapTest, IsometricAndStaggeredMapsPlaceAndOrderTheirTiles) {
    const Color4B blue(0, 0, 255, 255), yellow(255, 255, 0, 255), white(255, 255, 255, 255);
    // The background is #336699 from the isometric case, which is 51, 102, 153 in decimal. Maps
    // without that attribute show black where no tile lies.
    const Color4B background(51, 102, 153, 255), black(0, 0, 0, 255);
    struct Sample {
        int x, y;
        Color4B color;
    };
    struct Case {
        const char* name;
        const char* attributes;
        int width, height;
        std::vector<uint32_t> gids;
        Size contentSize;
        std::vector<Sample> samples;
    };
    // Neighbours overlap by half a tile, so sizes grow by 4 per step: the staggered rows are 2 × 8
    // + 4 = 20 wide and 8 + 2 × 4 = 16 high. Many samples sit where two tiles meet. In the
    // isometric case, (36, 25) is inside both the yellow tile and the last blue one, and blue must
    // win. In the staggered columns, (32, 57) is inside yellow and white, and yellow wins although
    // white comes later in the file.
    const Case cases[] = {
        // Columns run down to the right, rows down to the left; (0, 0) is the top diamond.
        {"isometric",
         "orientation=\"isometric\" backgroundcolor=\"#336699\"",
         2,
         2,
         {2, 3, 4, 2},
         Size(16, 16),
         {{36, 57, blue}, {52, 41, yellow}, {20, 41, white}, {36, 25, blue}, {2, 62, background}}},
        // Odd rows pushed right by half a tile, each row half a tile below the last.
        {"staggered rows",
         "orientation=\"staggered\" staggeraxis=\"y\" staggerindex=\"odd\"",
         2,
         3,
         {2, 3, 4, 2, 3, 4},
         Size(20, 16),
         {{16, 57, blue},
          {48, 57, yellow},
          {32, 41, white},
          {64, 41, blue},
          {16, 25, yellow},
          {48, 25, white},
          {72, 55, black}}},
        {"staggered rows, even",
         "orientation=\"staggered\" staggeraxis=\"y\" staggerindex=\"even\"",
         2,
         3,
         {2, 3, 4, 2, 3, 4},
         Size(20, 16),
         {{32, 57, blue}, {64, 57, yellow}, {16, 41, white}, {48, 41, blue}, {32, 25, yellow}, {2, 57, black}}},
        // Odd columns lowered by half a tile and drawn after the raised ones of their row.
        {"staggered columns",
         "orientation=\"staggered\" staggeraxis=\"x\"",
         3,
         2,
         {2, 3, 4, 4, 2, 3},
         Size(16, 20),
         {{16, 73, blue}, {32, 57, yellow}, {48, 73, white}, {16, 41, white}, {32, 25, blue}, {48, 41, yellow}}},
    };
    for (const Case& c : cases) {
        const std::string dims = " width=\"" + std::to_string(c.width) + "\" height=\"" + std::to_string(c.height) +
                                 "\" tilewidth=\"8\" tileheight=\"8\"";
        std::string data = "<data encoding=\"csv\">";
        for (size_t i = 0; i < c.gids.size(); ++i) data += (i ? "," : "") + std::to_string(c.gids[i]);
        data += "</data>";
        // The layer reuses the map's width and height; the text is cut before the tile size, which
        // belongs on the map element only.
        const std::string text = std::string("<map ") + c.attributes + dims + ">" + kTileset + "<layer name=\"g\"" +
                                 dims.substr(0, dims.find(" tilewidth")) + ">" + data + "</layer></map>";
        TMXTiledMap* tmx = TMXTiledMap::createWithXML(text, dir.path());
        ASSERT_TRUE(tmx) << c.name;
        EXPECT_EQ(tmx->getContentSize(), c.contentSize) << c.name;
        // The layer must span the same area as the map, including the extra half tile of the
        // staggered forms.
        EXPECT_EQ(tmx->getLayer("g")->getContentSize(), c.contentSize) << c.name;
        tmx->setScale(4);
        render(tmx);
        for (const Sample& s : c.samples) {
            EXPECT_EQ(pixel(s.x, s.y), s.color) << c.name << " at " << s.x << ", " << s.y;
        }
    }
}

TEST(TMXMapInfo, IsometricObjectsAreProjectedAlongTheTileAxes) {
    // A 2 × 2 map of 8 × 8 tiles: the file counts object positions in tile-height units along
    // the columns (x) and rows (y) from the top corner, which is at (8, 16) in node space.
    const char* text =
        "<map orientation=\"isometric\" width=\"2\" height=\"2\" tilewidth=\"8\" tileheight=\"8\">"
        "<objectgroup name=\"things\">"
        " <object id=\"1\" name=\"corner\" x=\"0\" y=\"0\"/>"
        " <object id=\"2\" name=\"centre\" x=\"8\" y=\"8\"><point/></object>"
        " <object id=\"3\" name=\"edge\" x=\"0\" y=\"0\"><polyline points=\"0,0 16,0\"/></object>"
        "</objectgroup></map>";
    TMXMapInfo info;
    std::string error;
    ASSERT_TRUE(TMXMapInfo::parse(text, "", {}, &info, &error)) << error;
    const TMXObjectGroup& group = info.objectGroups[0];
    EXPECT_EQ(Vec2(group.getObject("corner")->x, group.getObject("corner")->y), Vec2(8, 16));
    // (8, 8) is one column and one row from the corner: x = 8 + (1 - 1) × 4 = 8 and y = 16 - (1 +
    // 1) × 4 = 8.
    EXPECT_EQ(Vec2(group.getObject("centre")->x, group.getObject("centre")->y), Vec2(8, 8));
    // Along the first column's edge to the right corner of the map.
    const std::vector<Vec2> edge = {Vec2(0, 0), Vec2(8, -8)};
    // Points are projected as offsets, without the corner's position: 16 along x is two columns,
    // giving (2 × 4, -2 × 4) = (8, -8).
    EXPECT_EQ(group.getObject("edge")->points, edge);
}

TEST_F(TMXTiledMapTest, MalformedFilesGiveNoneWithOneLogLine) {
    const std::string ok = layer("g", dataElement("csv", kGids));
    struct Case {
        const char* name;
        std::string text;
    };
    // The files sit beside a valid tiles.png, so entries naming it fail for the stated defect and
    // not for lack of a picture. The defects range from the XML itself through map attributes and
    // layer data to pictures and tilesets that cannot be loaded; each has to end in a null map and
    // a single message.
    const Case cases[] = {
        {"not-xml.tmx", "<map"},
        {"no-map.tmx", "<?xml version=\"1.0\"?><tileset/>"},
        {"hexagonal.tmx", "<map orientation=\"hexagonal\" width=\"4\" height=\"3\" tilewidth=\"8\" tileheight=\"8\"/>"},
        {"no-size.tmx", "<map orientation=\"orthogonal\" tilewidth=\"8\" tileheight=\"8\"/>"},
        {"huge.tmx", "<map width=\"100000\" height=\"100000\" tilewidth=\"8\" tileheight=\"8\"/>"},
        {"no-image.tmx", map("<tileset firstgid=\"1\" tilewidth=\"8\" tileheight=\"8\"/>", ok)},
        {"no-tile-size.tmx", map("<tileset firstgid=\"1\"><image source=\"tiles.png\"/></tileset>", ok)},
        {"missing-picture.tmx",
         map("<tileset firstgid=\"1\" tilewidth=\"8\" tileheight=\"8\"><image source=\"absent.png\"/></tileset>", ok)},
        {"missing-tsx.tmx", map("<tileset firstgid=\"1\" source=\"absent.tsx\"/>", ok)},
        {"short-csv.tmx", map(kTileset, layer("g", "<data encoding=\"csv\">1,2,3</data>"))},
        {"bad-zlib.tmx", map(kTileset, layer("g", "<data encoding=\"base64\" compression=\"zlib\">AAAA</data>"))},
        {"no-data.tmx", map(kTileset, layer("g", ""))},
        {"chunked.tmx",
         map(kTileset,
             layer("g", "<data encoding=\"csv\"><chunk x=\"0\" y=\"0\" width=\"4\" height=\"3\">1</chunk></data>"))},
        {"bad-firstgid.tmx",
         map("<tileset firstgid=\"-3\" tilewidth=\"8\" tileheight=\"8\"><image source=\"tiles.png\"/></tileset>", ok)},
        {"bad-stagger.tmx",
         "<map orientation=\"staggered\" staggeraxis=\"z\" width=\"4\" height=\"3\" "
         "tilewidth=\"8\" tileheight=\"8\"/>"},
        {"bad-background.tmx",
         "<map orientation=\"orthogonal\" backgroundcolor=\"#12345\" width=\"4\" "
         "height=\"3\" tilewidth=\"8\" tileheight=\"8\"/>"},
        {"broken-picture.tmx",
         map("<tileset firstgid=\"1\" tilewidth=\"8\" tileheight=\"8\"><image source=\"broken.png\"/></tileset>", ok)},
    };
    // Must exist before the loop, so that "broken.png" tests a file that can be opened but not
    // decoded, as opposed to the absent picture.
    write("broken.png", "not a picture");
    for (const Case& c : cases) {
        std::string path = write(c.name, c.text);
        // Created inside the loop so that each case starts with no lines, and destroyed before the
        // next case installs its own sink.
        LogCapture log;
        EXPECT_EQ(TMXTiledMap::create(path), nullptr) << c.name;
        EXPECT_EQ(log.lines.size(), 1u) << c.name;
        // Still there when the log is filtered to warnings.
        for (LogPriority p : log.priorities) EXPECT_GE(p, LogPriority::Warn) << c.name;
    }
    // The loop's captures are gone by now, so this one can take over the sink. A map file that
    // does not exist follows the same rule: null and one line.
    LogCapture log;
    EXPECT_EQ(TMXTiledMap::create(dir.path() + "absent.tmx"), nullptr);
    EXPECT_EQ(log.lines.size(), 1u);
}

}  // namespace
}  // namespace engine
