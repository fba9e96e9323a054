#include <gtest/gtest.h>

#include <vector>

#include "SpineTestSupport.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/spine/Atlas.h"
#include "engine/spine/RegionAttachment.h"
#include "engine/spine/Skeleton.h"
#include "engine/spine/SkeletonAnimation.h"
#include "engine/spine/SkeletonJson.h"
#include "engine/spine/SkeletonViewer.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/Harness.h"
#include "tests/support/TempFolder.h"

namespace engine::spine {
namespace {

// Two pages resolved through the page-loader hook:
//   upright.png: a 4 × 4 picture, top half red, bottom half green;
//   turned.png:  a 4 × 2 picture (left half red, right half green) stored a quarter turn
//                counter-clockwise in the left 2 × 4 of the page: top rows green, bottom red.
const char* kNodeAtlas =
    "\n"
    "upright.png\n"
    "size: 4,4\n"
    "format: RGBA8888\n"
    "filter: Nearest,Nearest\n"
    "repeat: none\n"
    "upright\n  rotate: false\n  xy: 0, 0\n  size: 4, 4\n  orig: 4, 4\n  offset: 0, 0\n  index: -1\n"
    "\n"
    "turned.png\n"
    "size: 4,4\n"
    "format: RGBA8888\n"
    "filter: Nearest,Nearest\n"
    "repeat: none\n"
    "turned\n  rotate: true\n  xy: 0, 0\n  size: 4, 2\n  orig: 4, 2\n  offset: 0, 0\n  index: -1\n";

// A 40 × 40 upright picture at the root, a 40 × 20 turned one 60 below it; "spin" turns the
// root a half turn in one second.
const char* kNodeJson = R"({
  "bones": [{"name": "root"}, {"name": "low", "parent": "root", "y": -60}],
  "slots": [{"name": "up", "bone": "root", "attachment": "upright"}, {"name": "turn", "bone": "low", "attachment": "turned"}],
  "skins": {"default": {"up": {"upright": {"width": 40, "height": 40}}, "turn": {"turned": {"width": 40, "height": 20}}}},
  "animations": {"spin": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 180}]}}}}
})";

Texture2D* makeTexture(const std::vector<Color4B>& pixels) {
    auto* texture = new Texture2D();
    texture->initWithData(pixels.data(), pixels.size() * 4, PixelFormat::RGBA8888, 4, 4, true);
    texture->autorelease();
    return texture;
}

class SkeletonNodeTest : public ::engine::test::HarnessTest {
protected:
    ::engine::test::HarnessOptions options() const override {
        ::engine::test::HarnessOptions o;
        o.frameWidth = o.frameHeight = 200;
        o.designWidth = o.designHeight = 200;
        return o;
    }
    void SetUp() override {
        ::engine::test::HarnessTest::SetUp();
        ASSERT_TRUE(harness().ok());
        const Color4B r(255, 0, 0, 255), g(0, 255, 0, 255), b(0, 0, 255, 255);
        upright = makeTexture({r, r, r, r, r, r, r, r, g, g, g, g, g, g, g, g});
        turned = makeTexture({g, g, b, b, g, g, b, b, r, r, b, b, r, r, b, b});
        setAtlasPageLoader([this](const std::string& name, const std::string& path) -> Texture2D* {
            asked.push_back(name);
            if (name == "upright.png") return upright.get();
            if (name == "turned.png") return turned.get();
            return loadAtlasPageFromTextureCache(name, path);
        });
    }
    void TearDown() override {
        setAtlasPageLoader(nullptr);
        ::engine::test::HarnessTest::TearDown();
    }

    RefPtr<Texture2D> upright, turned;
    std::vector<std::string> asked;
};

TEST_F(SkeletonNodeTest, AtlasPagesResolveThroughTheLoaderHook) {
    uint32_t before = upright->getReferenceCount();
    {
        auto atlas = Atlas::createFromText(kNodeAtlas, "some/dir");
        ASSERT_NE(atlas, nullptr);
        EXPECT_EQ(asked, (std::vector<std::string>{"upright.png", "turned.png"}));
        EXPECT_EQ(atlas->getPages()[0].texture, upright.get());
        EXPECT_EQ(atlas->getPages()[1].texture, turned.get());
        EXPECT_EQ(upright->getReferenceCount(), before + 1);  // the page retains its texture
        EXPECT_EQ(atlas->findRegion("turned")->page, &atlas->getPages()[1]);
    }
    EXPECT_EQ(upright->getReferenceCount(), before);  // disposing the atlas releases it
}

TEST_F(SkeletonNodeTest, RegionsDrawWhereTheyShouldUprightAndTurned) {
    auto atlas = Atlas::createFromText(kNodeAtlas, "");
    ASSERT_NE(atlas, nullptr);
    auto reader = SkeletonJson::create(atlas.get());
    auto data = reader->readSkeletonData(kNodeJson);
    ASSERT_NE(data, nullptr);
    SkeletonAnimation* node =
        SkeletonAnimation::createWithData(SharedSkeletonData::create(std::move(data), std::move(atlas)));
    ASSERT_NE(node, nullptr);
    node->setPosition(Vec2(100, 140));
    Scene* scene = Scene::create();
    scene->addChild(node);
    harness().runScene(scene);
    harness().step();

    // Upright: x 80..120, y 120..160, top half red.
    EXPECT_EQ(harness().readPixelAt(Vec2(100, 152)), Color4B(255, 0, 0, 255));
    EXPECT_EQ(harness().readPixelAt(Vec2(100, 128)), Color4B(0, 255, 0, 255));
    EXPECT_EQ(harness().readPixelAt(Vec2(70, 140)), Color4B(0, 0, 0, 255));
    // Turned: x 80..120, y 70..90, left half red.
    EXPECT_EQ(harness().readPixelAt(Vec2(88, 80)), Color4B(255, 0, 0, 255));
    EXPECT_EQ(harness().readPixelAt(Vec2(112, 80)), Color4B(0, 255, 0, 255));
    EXPECT_EQ(harness().readPixelAt(Vec2(100, 95)), Color4B(0, 0, 0, 255));

    Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), 80, 1e-3);
    EXPECT_NEAR(box.getMinY(), 70, 1e-3);
    EXPECT_NEAR(box.getMaxY(), 160, 1e-3);

    // Node opacity multiplies in (premultiplied: colour scales with alpha over black).
    node->setOpacity(128);
    harness().step();
    Color4B half = harness().readPixelAt(Vec2(100, 152));
    EXPECT_NEAR(half.r, 128, 2);
    EXPECT_EQ(half.g, 0);

    // Played: after half a second the root has turned 90°, so the upright picture's red half
    // faces left.
    node->setOpacity(255);
    int completes = 0, lastLoop = 0;
    node->setCompleteListener([&](int, int loopCount) {
        ++completes;
        lastLoop = loopCount;
    });
    node->setAnimation(0, "spin", true);
    harness().run(0.5);
    EXPECT_EQ(harness().readPixelAt(Vec2(88, 140)), Color4B(255, 0, 0, 255));
    EXPECT_EQ(harness().readPixelAt(Vec2(112, 140)), Color4B(0, 255, 0, 255));
    harness().run(1.0);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(lastLoop, 1);
    scene->removeAllChildren();
    harness().step();
}

TEST_F(SkeletonNodeTest, FilesLoadThroughTheNodeFactories) {
    test::LogCapture log;
    EXPECT_EQ(SkeletonAnimation::createWithFile("missing.json", "missing.atlas"), nullptr);
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(SkeletonRenderer::createWithData(nullptr), nullptr);
}

TEST_F(SkeletonNodeTest, ViewerShowsAnySkeletonFileFittedToTheScreen) {
    ::engine::test::TempFolder folder;
    FileUtils* files = FileUtils::getInstance();
    ASSERT_TRUE(files->writeStringToFile(kNodeJson, folder.path() + "figure.json"));
    ASSERT_TRUE(files->writeStringToFile(kNodeAtlas, folder.path() + "figure.atlas"));
    SkeletonViewerOptions options;
    options.skeletonFile = folder.path() + "figure.json";  // the atlas is found beside it
    Scene* scene = createSkeletonViewerScene(options);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(asked, (std::vector<std::string>{"upright.png", "turned.png"}));
    harness().runScene(scene);
    harness().step();
    // The figure spans 40 × 90 (y -70..20); fitted into 80 % of 200 it is scaled by 160 / 90
    // and centred, so the root lands at (100, 144.4): the upright picture covers y 109..180
    // (red above 144), the turned one y 20..56 (red left of 100). "spin" has turned it by a
    // few degrees at most.
    EXPECT_EQ(harness().readPixelAt(Vec2(100, 170)), Color4B(255, 0, 0, 255));
    EXPECT_EQ(harness().readPixelAt(Vec2(100, 120)), Color4B(0, 255, 0, 255));
    EXPECT_EQ(harness().readPixelAt(Vec2(82, 38)), Color4B(255, 0, 0, 255));
    EXPECT_EQ(harness().readPixelAt(Vec2(118, 38)), Color4B(0, 255, 0, 255));
    EXPECT_EQ(harness().readPixelAt(Vec2(100, 10)), Color4B(0, 0, 0, 255));
    test::LogCapture log;
    options.skeletonFile = folder.path() + "missing.json";
    EXPECT_EQ(createSkeletonViewerScene(options), nullptr);
    EXPECT_EQ(log.lines.size(), 1u);
}

}  // namespace
}  // namespace engine::spine
