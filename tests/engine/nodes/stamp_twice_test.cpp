// Every drawable node kind stamped twice into one render texture before the queue runs: both
// stamps must land (the painting tools and the photo mode draw nodes like this).

#include <functional>
#include <memory>
#include <string>

#include "engine/renderer/Image.h"
#include "engine/scene/label/Label.h"
#include "engine/scene/label/SystemFont.h"
#include "engine/scene/nodes/LayerColor.h"
#include "engine/scene/nodes/RenderTexture.h"
#include "engine/scene/nodes/Scale9Sprite.h"
#include "engine/scene/nodes/Sprite.h"
#include "engine/scene/nodes/SpriteBatchNode.h"
#include "engine/scene/nodes/SpriteFrame.h"
#include "engine/scene/particles/ParticleSystem.h"
#include "engine/scene/tilemap/TMXTiledMap.h"
#include "engine/spine/Atlas.h"
#include "engine/spine/SkeletonJson.h"
#include "engine/spine/SkeletonRenderer.h"
#include "tests/engine/nodes/NodeTestSupport.h"
#include "tests/support/TempFolder.h"

namespace engine {
namespace {

using test::NodeTest;

const Color4B kRed(255, 0, 0, 255);
constexpr float kSide = 16;

// Used by several kinds with one key and one picture, so they are all checked against the same
// red.
Texture2D* redTexture() {
    return test::cachedTexture(test::solidImage(kRed, 16, 16), "stamp_red");
}

// A kind of node, made to show a red 16 × 16 picture, and where the middle of that picture is
// relative to the node's position.
struct Kind {
    // The name goes into the trace, so a failure tells which kind of node it belongs to.
    const char* name;
    // Run inside the test and not when the table is built, so nodes and textures are created only
    // once the fixture is set up. The folder is for kinds that read files; the rest ignore it.
    std::function<Node*(const std::string& folder)> make;
    Vec2 middle;
    bool anyInk = false;  // glyphs: some ink in the box rather than a red middle
};

Node* skeleton() {
    const char* atlasText =
        "\nstamp.png\nsize: 16,16\nformat: RGBA8888\nfilter: Nearest,Nearest\nrepeat: none\n"
        "box\n  rotate: false\n  xy: 0, 0\n  size: 16, 16\n  orig: 16, 16\n  offset: 0, 0\n  index: -1\n";
    const char* json = R"({
      "bones": [{"name": "root"}],
      "slots": [{"name": "box", "bone": "root", "attachment": "box"}],
      "skins": {"default": {"box": {"box": {"width": 16, "height": 16}}}}
    })";
    // The loader ignores the page name and returns the red texture, so "stamp.png" never has to
    // exist as a file.
    std::unique_ptr<spine::Atlas> atlas = spine::Atlas::createFromText(
        atlasText, "", [](const std::string&, const std::string&) { return redTexture(); });
    if (!atlas) return nullptr;
    // The atlas is needed while the attachments are read and is handed over only afterwards,
    // together with the data, so that both share one owner. The box has no offset from the root
    // bone, which puts its middle at the node's position.
    std::unique_ptr<spine::SkeletonData> data = spine::SkeletonJson::create(atlas.get())->readSkeletonData(json);
    return spine::SkeletonRenderer::createWithData(
        spine::SharedSkeletonData::create(std::move(data), std::move(atlas)));
}

Node* tileMap(const std::string& folder) {
    // The map names its image without a path, so the tile is written to the folder that is passed
    // along with the XML.
    if (!test::solidImage(kRed, 16, 16)->saveToFile(folder + "tile.png")) return nullptr;
    return TMXTiledMap::createWithXML(
        "<map orientation=\"orthogonal\" width=\"1\" height=\"1\" tilewidth=\"16\" tileheight=\"16\">"
        "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"16\" tileheight=\"16\">"
        "<image source=\"tile.png\" width=\"16\" height=\"16\"/></tileset>"
        "<layer name=\"l\" width=\"1\" height=\"1\"><data encoding=\"csv\">1</data></layer></map>",
        folder);
}

Node* particles() {
    ParticleConfig config;
    // The node is moved after its particle is born, so the particle has to follow the node instead
    // of staying where it was emitted.
    config.positionType = ParticleConfig::PositionType::Grouped;
    config.maxParticles = 1;
    // At 1000 particles a second, the 0.1 second update below would yield 100, but maxParticles
    // holds it to one. The life of 100 seconds keeps that one from expiring during the test.
    config.emissionRate = 1000;
    config.life = 100;
    config.startSize = kSide;
    config.endSize = ParticleConfig::kSameAsStart;
    // The texture is white, so the red comes from the particle's colour alone; equal start and end
    // values keep it constant over the particle's life.
    config.startColor = config.endColor = Color4F(1, 0, 0, 1);
    ParticleSystem* system = ParticleSystem::createWithConfig(
        config, test::cachedTexture(test::solidImage(Color4B(255, 255, 255, 255), 16, 16), "stamp_white"));
    if (system) system->update(0.1f);  // one particle, in the middle of the emitter
    return system;
}

Node* renderTexture() {
    RenderTexture* picture = RenderTexture::create(16, 16);
    if (picture) picture->clear(1, 0, 0, 1);
    return picture;
}

// The middle is zero for kinds centred on their position and (8, 8), half of 16, for the layers
// and the tile map, which extend up and right from it.
const Kind kKinds[] = {
    {"sprite", [](const std::string&) -> Node* { return Sprite::createWithTexture(redTexture()); }, Vec2()},
    {"colour layer", [](const std::string&) -> Node* { return LayerColor::create(kRed, kSide, kSide); }, Vec2(8, 8)},
    {"gradient layer",
     [](const std::string&) -> Node* {
         LayerGradient* layer = LayerGradient::create(kRed, kRed);
         if (layer) layer->setContentSize(Size(kSide, kSide));
         return layer;
     },
     Vec2(8, 8)},
    {"nine-slice sprite",
     [](const std::string&) -> Node* {
         return Scale9Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(redTexture(), Rect(0, 0, 16, 16)));
     },
     Vec2()},
    {"sprite batch",
     [](const std::string&) -> Node* {
         // A batch accepts only sprites that use its own texture, so both are made from the same
         // pointer.
         Texture2D* texture = redTexture();
         SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(texture);
         if (batch) batch->addChild(Sprite::createWithTexture(texture));
         return batch;
     },
     Vec2()},
    {"label", [](const std::string&) -> Node* { return Label::createWithTTF("田", kDefaultSystemFontPath, 16); },
     Vec2(), true},
    {"particles", [](const std::string&) { return particles(); }, Vec2()},
    {"tile map", [](const std::string& folder) { return tileMap(folder); }, Vec2(8, 8)},
    {"skeleton", [](const std::string&) { return skeleton(); }, Vec2()},
    {"render texture", [](const std::string&) { return renderTexture(); }, Vec2()},
};

TEST_F(NodeTest, EveryDrawableKindStampedTwiceBeforeTheQueueRunsShowsBothStamps) {
    show();
    test::TempFolder folder;
    // In the 128 x 64 target these centres leave a gap between the 16-pixel stamps: centred kinds
    // cover x from 24 to 40 and from 88 to 104.
    const Vec2 first(32, 32), second(96, 32);
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        RefPtr<Node> node(kind.make(folder.path()));
        ASSERT_TRUE(node);
        RefPtr<RenderTexture> target(RenderTexture::create(128, 64));
        ASSERT_TRUE(target);
        // Clearing to zero alpha lets the ink test below rely on alpha alone.
        target->beginWithClear(0, 0, 0, 0);
        node->setPosition(first);
        target->renderNode(node.get());
        // Moves the same node while its first stamp may still be queued. A kind whose command
        // looked up the node's state only when the queue ran would draw both stamps at x = 96 and
        // leave x = 32 empty.
        node->setPosition(second);
        target->renderNode(node.get());
        target->end();
        RefPtr<Image> image = RefPtr<Image>::adopt(target->newImage(false));  // rows bottom-up
        ASSERT_TRUE(image);

        auto pixel = [&](Vec2 p) { return image->getPixel(static_cast<int>(p.x), static_cast<int>(p.y)); };
        // Ink somewhere in the 16 × 16 box around `centre`.
        auto inked = [&](Vec2 centre) {
            // Covers offsets -8 to 7, so 16 pixels each way. Midway between the stamps that is x
            // from 56 to 71, or 64 to 79 for kinds with a shifted middle, clear of both.
            for (int y = -8; y < 8; ++y) {
                for (int x = -8; x < 8; ++x) {
                    if (pixel(centre + Vec2(float(x), float(y))).a > 0) return true;
                }
            }
            return false;
        };
        for (Vec2 stamp : {first, second}) {
            const Vec2 middle = stamp + kind.middle;
            // The middle of a glyph need not be covered by a stroke, so the label passes if
            // anything at all was drawn in its box.
            if (kind.anyInk) {
                EXPECT_TRUE(inked(middle)) << "stamp at " << stamp.x;
            } else {
                EXPECT_TRUE(test::near(pixel(middle), kRed)) << "stamp at " << stamp.x;
            }
        }
        // Between the stamps the target stays clear.
        EXPECT_FALSE(inked((first + second) * 0.5f + kind.middle));
    }
}

}  // namespace
}  // namespace engine
