// Tile layers, repeating sprites and frame animations, in the headless engine.
#include <vector>

#include "engine/actions/Action.h"
#include "engine/actions/Animate.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/nodes/SpriteBatchNode.h"
#include "engine/scene/nodes/SpriteFrame.h"
#include "framework/widgets/HZLayerTile.h"
#include "framework/widgets/HZSpriteAni.h"
#include "framework/widgets/HZSpriteTile.h"
#include "tests/framework/sprites/SpriteTestSupport.h"

using engine::Color4B;
using engine::Rect;
using engine::Vec2;

namespace {

// Tests a grid of picture copies, a sprite that repeats its image, and a sprite animated from
// numbered files, on a 128-pixel frame. Each test first writes small pictures into its own folder,
// then builds the widget and checks numbers, and where the look matters it steps the harness and
// reads pixels. AniTest adds a ready animation sprite and helpers that turn textures back into
// file names.
class TilesTest : public engine::test::PixelFrameTest<128> {
protected:
    // The base must be set up first, because show() needs the frame it prepares.
    void SetUp() override {
        PixelFrameTest::SetUp();
        scene = show();
    }
    // An 8 × 8 picture: left half red, right half blue.
    bool writeHalves(const std::string& name) {
        // The lambda is asked for the colour at each x and y: columns 0 to 3 are red, 4 to 7 blue.
        // The result of saving is returned so that the test can assert it.
        return engine::test::makeImage(8, 8, [](int x, int) { return x < 4 ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 255, 255); })
            ->saveToFile(pictures.path() + name);
    }
    // Loose limits instead of exact colours, since enlarging the picture may blend neighbouring
    // pixels.
    static bool isRed(const Color4B& c) { return c.r > 200 && c.b < 50; }
    static bool isBlue(const Color4B& c) { return c.b > 200 && c.r < 50; }

    spritetest::PictureFolder pictures;
    engine::Scene* scene = nullptr;
};

TEST_F(TilesTest, AGridOfScaledCopies) {
    ASSERT_TRUE(pictures.addPicture("tile.png", 10, 20, Color4B(0, 200, 0, 255)));
    // Scale 2, 3 columns, 2 rows. One copy is 10 × 2 = 20 wide and 20 × 2 = 40 high, and the grid
    // is 3 × 20 = 60 by 2 × 40 = 80.
    HZLayerTile* layer = HZLayerTile::create("tile.png", 2.0f, 3, 2);
    ASSERT_NE(layer, nullptr);
    EXPECT_FLOAT_EQ(layer->getOneTileWidth(), 20.0f);
    EXPECT_FLOAT_EQ(layer->getOneTileHeight(), 40.0f);
    EXPECT_FLOAT_EQ(layer->getTileWidth(), 60.0f);
    EXPECT_FLOAT_EQ(layer->getTileHeight(), 80.0f);
    EXPECT_EQ(layer->getTileSpriteFileName(), "tile.png");
    ASSERT_NE(layer->getBatch(), nullptr);
    ASSERT_EQ(layer->getBatch()->getChildren().size(), 6u);
    // Row by row, anchored at the lower-left corner.
    const std::vector<Vec2> expected = {{0, 0}, {0, 0}, {20, 0}, {40, 0}, {0, 40}, {20, 40}, {40, 40}};
    std::vector<Vec2> positions;
    for (engine::Node* copy : layer->getBatch()->getChildren()) {
        // With this anchor a copy's position is simply column × 20 and row × 40; the last one,
        // column 2 in row 1, sits at (40, 40).
        EXPECT_EQ(copy->getAnchorPoint(), Vec2(0, 0));
        EXPECT_FLOAT_EQ(copy->getScale(), 2.0f);
        positions.push_back(copy->getPosition());
    }
    // The comparison starts at the second entry of `expected`, leaving six positions for the six
    // copies. The order counts too.
    EXPECT_EQ(positions, std::vector<Vec2>(expected.begin() + 1, expected.end()));

    // The world edges are the grid's, wherever the layer is and however it is scaled.
    layer->setPosition(Vec2(10, 5));
    layer->setScale(0.5f);
    scene->addChild(layer);
    // Covers the grid and not the layer's own 128 × 128 area.
    const Rect world = layer->getContentRectInWorld();
    // A layer covers the design size (128 × 128) and scales about its centre: (0, 0) lands at
    // (10 + 64 − 32, 5 + 64 − 32).
    EXPECT_FLOAT_EQ(world.origin.x, 42.0f);
    EXPECT_FLOAT_EQ(world.origin.y, 37.0f);
    // The layer's scale acts on top of the copies' own: 60 × 0.5 = 30 and 80 × 0.5 = 40.
    EXPECT_FLOAT_EQ(world.size.width, 30.0f);
    EXPECT_FLOAT_EQ(world.size.height, 40.0f);

    layer->setScale(1.0f);
    // Back at scale 1 the grid covers x 10..70 and y 5..85. So (65, 80) is inside the last copy,
    // (75, 80) lies past the right edge and (65, 90) above the top.
    harness().step();
    EXPECT_EQ(harness().readPixelAt(Vec2(15, 10)).g, 200);   // first copy
    EXPECT_EQ(harness().readPixelAt(Vec2(65, 80)).g, 200);   // last copy
    EXPECT_EQ(harness().readPixelAt(Vec2(75, 80)).g, 0);     // beyond the grid
    EXPECT_EQ(harness().readPixelAt(Vec2(65, 90)).g, 0);
}

TEST_F(TilesTest, NoGridFromNothing) {
    // The picture exists, so the null results for 0 columns and −1 rows come from the counts and
    // not from a failed load.
    ASSERT_TRUE(pictures.addPicture("tile.png", 10, 20, Color4B(0, 200, 0, 255)));
    EXPECT_EQ(HZLayerTile::create("missing.png", 1.0f, 2, 2), nullptr);
    EXPECT_EQ(HZLayerTile::create("tile.png", 1.0f, 0, 2), nullptr);
    EXPECT_EQ(HZLayerTile::create("tile.png", 1.0f, 2, -1), nullptr);
}

TEST_F(TilesTest, ARectangleTwiceTheImageShowsItTwice) {
    ASSERT_TRUE(writeHalves("halves.png"));
    // The rectangle is 16 wide over an image 8 wide, so the image has to start again at x 8
    // instead of being stretched.
    HZSpriteTile* tile = HZSpriteTile::create("halves.png", Rect(0, 0, 16, 8));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->getContentSize(), engine::Size(16, 8));
    tile->setAnchorPoint(Vec2(0, 0));
    // After scaling, red covers x 0..16 and 32..48, blue 16..32 and 48..64. The reads at 8, 24, 40
    // and 56 hit the middle of each stripe, away from blended edges.
    tile->setScale(4.0f);  // 64 × 32 on screen, each half 16 pixels
    tile->setPosition(Vec2(0, 0));
    scene->addChild(tile);
    harness().step();
    const float y = 16;
    EXPECT_TRUE(isRed(harness().readPixelAt(Vec2(8, y))));
    EXPECT_TRUE(isBlue(harness().readPixelAt(Vec2(24, y))));
    EXPECT_TRUE(isRed(harness().readPixelAt(Vec2(40, y))));
    EXPECT_TRUE(isBlue(harness().readPixelAt(Vec2(56, y))));
    EXPECT_EQ(tile->getTexture()->getTexParameters().wrapS, 0x2901u);
    // Set in both directions, although in this test the height fits the image exactly once.
    EXPECT_EQ(tile->getTexture()->getTexParameters().wrapT, 0x2901u);
    EXPECT_EQ(HZSpriteTile::create("missing.png", Rect(0, 0, 16, 8)), nullptr);
}

// Adds a resting picture and three run pictures in different colours, with a sprite that starts on
// the resting one. It stands in the scene, so harness time moves its animation.
class AniTest : public TilesTest {
protected:
    void SetUp() override {
        TilesTest::SetUp();
        // A failed ASSERT in SetUp makes the test framework skip the test body, so the tests can
        // use `ani` without checking it for null.
        ASSERT_TRUE(pictures.addPicture("rest.png", 4, 4, Color4B(255, 255, 255, 255)));
        ASSERT_TRUE(pictures.addPicture("run_01.png", 4, 4, Color4B(255, 0, 0, 255)));
        ASSERT_TRUE(pictures.addPicture("run_02.png", 4, 4, Color4B(0, 255, 0, 255)));
        ASSERT_TRUE(pictures.addPicture("run_03.png", 4, 4, Color4B(0, 0, 255, 255)));
        ani = HZSpriteAni::create("rest.png");
        ASSERT_NE(ani, nullptr);
        scene->addChild(ani);
    }
    // Lists the pictures of the current animation in playing order, by asking the texture cache
    // for each frame's key. Without an animation the list is empty.
    std::vector<std::string> frameFiles() const {
        std::vector<std::string> files;
        if (!ani->getAnimation()) return files;
        for (const auto& frame : ani->getAnimation()->getFrames()) {
            const std::string key =
                engine::TextureCache::getInstance()->getKeyForTexture(frame->getSpriteFrame()->getTexture());
            // Cuts off the folder. For a key without a slash, find_last_of gives npos, and npos +
            // 1 wraps to 0, so the whole key is kept.
            files.push_back(key.substr(key.find_last_of('/') + 1));
        }
        return files;
    }
    // The file name of the picture on screen right now, which changes as the animation runs.
    std::string shownFile() const {
        const std::string key = engine::TextureCache::getInstance()->getKeyForTexture(ani->getTexture());
        return key.substr(key.find_last_of('/') + 1);
    }
    HZSpriteAni* ani = nullptr;
};

TEST_F(AniTest, FramesComeFromTheNumberedFilesInOrder) {
    struct Case {
        // The numbers run from `first` for `count` files, padded with zeros to `digits`: 3 from 1
        // with 2 digits asks for 01, 02 and 03.
        int count, first, digits;
        std::vector<std::string> files;
        bool built;
    };
    const Case cases[] = {
        {3, 1, 2, {"run_01.png", "run_02.png", "run_03.png"}, true},
        {2, 2, 2, {"run_02.png", "run_03.png"}, true},
        {5, 0, 2, {"run_01.png", "run_02.png", "run_03.png"}, true},  // 00 and 04 missing: left out
        {2, 1, 3, {}, false},                                         // run_001.png … do not exist
        {0, 1, 2, {}, false},
    };
    // The same sprite goes through all rows, so a row that fails must also clear the animation
    // built by the row before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " from " + std::to_string(c.first));
        EXPECT_EQ(ani->initAni("run_", c.count, 0.1f, 1, false, c.first, c.digits), c.built);
        EXPECT_EQ(frameFiles(), c.files);
        EXPECT_EQ(ani->getAnimation() != nullptr, c.built);
    }
}

TEST_F(AniTest, PlayingTwiceLeavesOneRunningAnimation) {
    ASSERT_TRUE(ani->initAni("run_", 3, 0.1f, 1, false, 1, 2));
    EXPECT_FLOAT_EQ(ani->getAnimation()->getDelayPerUnit(), 0.1f);
    ani->playAni(true, false, false);
    // The second call has to replace the first action; two at once would both keep setting the
    // picture.
    ani->playAni(true, false, false);
    EXPECT_EQ(ani->getNumberOfRunningActionsByTag(HZSpriteAni::kAniActionTag), 1u);
    // The total is checked besides the tagged count, so a leftover action without the tag would be
    // found too.
    EXPECT_EQ(ani->getNumberOfRunningActions(), 1u);
    harness().run(0.15);
    // Each frame lasts 0.1 s, so 0.15 s falls in the middle of the second one.
    EXPECT_EQ(shownFile(), "run_02.png");
    // Now 0.45 s in, past the 0.3 s one round takes: an animation played once would have ended.
    harness().run(0.3);  // forever: round again
    EXPECT_EQ(ani->getNumberOfRunningActionsByTag(HZSpriteAni::kAniActionTag), 1u);

    ani->stopAni(true);
    EXPECT_EQ(ani->getNumberOfRunningActions(), 0u);
    // Stopping this way also brings the resting picture back instead of leaving the sprite on the
    // run frame it had reached.
    EXPECT_EQ(shownFile(), "rest.png");
}

TEST_F(AniTest, ReversedOnceAndWithoutAnimation) {
    ASSERT_TRUE(ani->initAni("run_", 3, 0.1f, 1, false, 1, 2));
    ani->playAni(false, false, true);
    harness().step();
    // One step is enough to show the first frame, and reversed that is the last file.
    EXPECT_EQ(shownFile(), "run_03.png");
    // Longer than the 0.3 s of a single round, so the action must have finished and removed
    // itself.
    harness().run(0.5);
    EXPECT_EQ(ani->getNumberOfRunningActions(), 0u);  // once, then done

    // A caller's action is tagged and replaces a running animation.
    ani->playAni(true, false, false);
    // Built from the same animation but by the caller, so its tag has to be set by playAni.
    engine::Action* own = engine::Animate::create(ani->getAnimation());
    ani->playAni(own, false);
    EXPECT_EQ(own->getTag(), HZSpriteAni::kAniActionTag);
    EXPECT_EQ(ani->getNumberOfRunningActions(), 1u);

    // initAni stops everything; without frames nothing plays.
    EXPECT_FALSE(ani->initAni("none_", 2, 0.1f, 1, false, 1, 2));
    // A failing initAni stops the running action as well, so no frames of the old animation go on
    // playing.
    EXPECT_EQ(ani->getNumberOfRunningActions(), 0u);
    ani->playAni(true, true, false);
    // Neither form of playAni may start anything here: the first has no animation to play, this
    // one is given no action.
    ani->playAni(nullptr, false);
    EXPECT_EQ(ani->getNumberOfRunningActions(), 0u);
}

}  // namespace
