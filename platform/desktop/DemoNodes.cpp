/*
 * Builds a showcase node whose pictures and map are made in memory. Small paint functions turn
 * pixel coordinates into colours, cachedPicture() stores the result in the texture cache under a
 * fixed key, and the particle systems draw with the texture it returns. The tile sheet has to be
 * cached before the map is created, because the generated map XML names it by its cache key. Map,
 * particles and text are then stacked in that order under one root.
 */
#include "platform/desktop/DemoNodes.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/renderer/Image.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/label/Label.h"
#include "engine/scene/label/SystemFont.h"
#include "engine/scene/particles/ParticleSystem.h"
#include "engine/scene/tilemap/TMXTiledMap.h"

namespace tamvo::desktop {

using namespace engine;

namespace {

constexpr const char* kDotKey = "demo/particle-dot.png";
constexpr const char* kTilesKey = "demo/meadow-tiles.png";

// Paints only on a miss: when the key is already cached, size and paint function are ignored, so
// each picture needs a key of its own. The buffer runs row by row with four bytes per pixel; in a
// picture 64 wide, pixel (2, 1) starts at (1 * 64 + 2) * 4 = 264.
Texture2D* cachedPicture(const char* key, int w, int h, Color4B (*paint)(int x, int y, int w, int h)) {
    TextureCache* cache = TextureCache::getInstance();
    if (Texture2D* t = cache->getTextureForKey(key)) return t;
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Color4B c = paint(x, y, w, h);
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    auto* image = new Image();
    image->initWithRawData(rgba.data(), rgba.size(), w, h, 4, false);
    Texture2D* texture = cache->addImage(image, key);
    // Drops the reference that `new` gave; the caller gets a texture it doesn't own.
    image->release();
    return texture;
}

// A soft round dot, white, fading out towards the edge.
Color4B dot(int x, int y, int w, int h) {
    // Adding half a pixel samples pixel centres and keeps the dot symmetric: for a width of 32, x
    // = 0 gives -0.96875 and x = 31 gives 0.96875.
    float dx = (x + 0.5f) / w * 2.0f - 1.0f, dy = (y + 0.5f) / h * 2.0f - 1.0f;
    float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
    // Squaring makes the dot fade fastest near its middle: halfway out, 0.5 becomes alpha 63. The
    // corners lie beyond distance 1 and were clamped to 0.
    return Color4B(255, 255, 255, static_cast<uint8_t>(a * a * 255.0f));
}

// Four 32×32 tiles: grass, water, sand, flowers.
Color4B meadow(int x, int y, int, int) {
    // Tiles are counted row by row in the 64 × 64 sheet: pixel (40, 10) is in tile 1, at local
    // position (8, 10).
    const int tile = (y / 32) * 2 + x / 32;
    const int lx = x % 32, ly = y % 32;
    const bool speck = ((lx * 7 + ly * 13) % 11) == 0;
    switch (tile) {
        case 0:
            return speck ? Color4B(70, 150, 60, 255) : Color4B(90, 180, 80, 255);
        case 1:
            return (ly % 8 < 2) ? Color4B(120, 180, 240, 255) : Color4B(60, 130, 210, 255);
        case 2:
            return speck ? Color4B(200, 170, 110, 255) : Color4B(230, 205, 140, 255);
        default: {
            const int cx = lx - 16, cy = ly - 16;
            if (cx * cx + cy * cy < 20) return Color4B(250, 220, 60, 255);
            if (cx * cx + cy * cy < 60) return Color4B(240, 110, 170, 255);
            return Color4B(90, 180, 80, 255);
        }
    }
}

// Tile numbers in the map are one higher than in meadow(), since firstgid is 1: gid 2 is tile 1,
// the water.
std::string meadowMap(int columns, int rows) {
    std::string csv;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            int gid = 1;
            // With 24 columns the water takes columns 9 to 11 of the last row. The rest of that
            // row falls through to the sand test.
            if (r == rows - 1 && c > columns / 3 && c < columns / 3 + 4)
                gid = 2;
            else if (r == 0)
                gid = (c % 3 == 0) ? 4 : 1;
            else if ((r + c) % 5 == 0)
                gid = 3;
            csv += std::to_string(gid);
            if (r != rows - 1 || c != columns - 1) csv += ",";
        }
        csv += "\n";
    }
    return "<map orientation=\"orthogonal\" width=\"" + std::to_string(columns) + "\" height=\"" +
           std::to_string(rows) +
           "\" tilewidth=\"32\" tileheight=\"32\">"
           "<tileset firstgid=\"1\" name=\"meadow\" tilewidth=\"32\" tileheight=\"32\">"
           "<image source=\"" +
           std::string(kTilesKey) +
           "\" width=\"64\" height=\"64\"/></tileset>"
           "<layer name=\"ground\"><data encoding=\"csv\">" +
           csv + "</data></layer></map>";
}

// 80 particles a second living 2 seconds on average come to 160, which matches maxParticles; raise
// one and the other has to follow.
ParticleConfig fountain() {
    ParticleConfig c;
    c.maxParticles = 160;
    c.life = 2.0f;
    c.lifeVar = 0.4f;
    c.emissionRate = 80.0f;
    c.angle = 90.0f;
    c.angleVar = 15.0f;
    c.speed = 260.0f;
    c.speedVar = 40.0f;
    c.gravity = Vec2(0.0f, -220.0f);
    c.startSize = 28.0f;
    c.startSizeVar = 8.0f;
    c.endSize = 8.0f;
    c.startColor = Color4F(0.4f, 0.7f, 1.0f, 1.0f);
    c.endColor = Color4F(0.9f, 0.95f, 1.0f, 0.0f);
    c.sourcePositionVar = Vec2(12.0f, 0.0f);
    c.blendFunc = BlendFunc::additive();
    return c;
}

// Each particle spirals inwards: in 3 seconds at 120 degrees a second it makes one full turn while
// its radius shrinks to 10. Here too 40 * 3 gives the 120 of maxParticles.
ParticleConfig swirl() {
    ParticleConfig c;
    c.mode = ParticleConfig::EmitterMode::Radius;
    c.maxParticles = 120;
    c.life = 3.0f;
    c.emissionRate = 40.0f;
    c.angleVar = 180.0f;
    c.startRadius = 120.0f;
    c.startRadiusVar = 10.0f;
    c.endRadius = 10.0f;
    c.rotatePerSecond = 120.0f;
    c.startSize = 22.0f;
    c.endSize = 6.0f;
    c.startColor = Color4F(1.0f, 0.6f, 0.1f, 1.0f);
    c.startColorVar = Color4F(0.0f, 0.3f, 0.2f, 0.0f);
    c.endColor = Color4F(1.0f, 0.2f, 0.5f, 0.2f);
    c.blendFunc = BlendFunc::additive();
    return c;
}

}  // namespace

// The title is made first, so a missing font returns before anything else is built. The map and
// the paragraph are optional: without them the node is still returned.
Node* createLabelsParticlesMap(const Size& area) {
    Label* title = Label::createWithTTF("Tamvo 宠物美容", kDefaultSystemFallbackFontPath, 56.0f);
    if (!title) title = Label::createWithSystemFont("Tamvo 宠物美容", "", 56.0f);
    if (!title) return nullptr;
    Node* root = Node::create();
    root->setContentSize(area);

    // Rounds up so that the tiles cover the full width: 750 / 32 gives 24 columns, 768 points
    // wide.
    const int columns = static_cast<int>(std::ceil(area.width / 32.0f));
    cachedPicture(kTilesKey, 64, 64, meadow);
    if (TMXTiledMap* map = TMXTiledMap::createWithXML(meadowMap(columns, 5), "")) {
        root->addChild(map, 0, "meadow");
    }

    Texture2D* dotTexture = cachedPicture(kDotKey, 32, 32, dot);
    ParticleSystem* water = ParticleSystem::createWithConfig(fountain(), dotTexture);
    water->setPosition(area.width * 0.3f, 150.0f);
    root->addChild(water, 1, "fountain");
    ParticleSystem* sparks = ParticleSystem::createWithConfig(swirl(), dotTexture);
    sparks->setPosition(area.width * 0.72f, area.height * 0.42f);
    root->addChild(sparks, 1, "swirl");

    title->setTextColor(Color4B(255, 214, 64, 255));
    title->enableOutline(Color4B(120, 50, 20, 255), 3);
    title->enableShadow(Color4B(0, 0, 0, 160), Size(4.0f, -4.0f));
    title->setPosition(area.width * 0.5f, area.height * 0.85f);
    root->addChild(title, 2, "title");

    if (Label* text =
            Label::createWithSystemFont("小狗洗澡、吹干、梳毛，然后换上新衣服。Labels wrap words and break CJK text "
                                        "between any two characters.",
                                        "", 30.0f, Size(area.width * 0.8f, 0.0f), TextHAlignment::Center)) {
        text->setTextColor(Color4B(255, 255, 255, 255));
        text->setPosition(area.width * 0.5f, area.height * 0.68f);
        root->addChild(text, 2, "paragraph");
    }
    return root;
}

}  // namespace tamvo::desktop
