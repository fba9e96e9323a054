/*
 * Draws skeletons in a 200 × 200 test window and reads pixels back, to prove that atlas pages,
 * skeleton data and nodes fit together. The base fixture starts the harness, builds two small
 * textures and installs a page loader that serves them by name; a derived fixture adds skeleton
 * files on disk for the viewer functions. In the drawing tests atlas text goes through the loader,
 * the JSON reader uses the atlas, and the resulting node is put into a scene and stepped before
 * any pixel is read. The loader hook is global and refers to the fixture, so it must be removed in
 * TearDown.
 */
#include <gtest/gtest.h>

#include <vector>

#include "SpineTestSupport.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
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

// Expects 16 pixels, row by row from the top, because the size is fixed at 4 × 4. The texture is
// autoreleased, so a caller that needs it beyond the current frame has to retain it, as the
// fixture does with RefPtr.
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
        // Frame and design size are equal, so a design unit is one pixel and the positions in the
        // tests can be read back directly.
        o.frameWidth = o.frameHeight = 200;
        o.designWidth = o.designHeight = 200;
        return o;
    }
    void SetUp() override {
        ::engine::test::HarnessTest::SetUp();
        ASSERT_TRUE(harness().ok());
        // Blue fills the half of the turned page that lies outside its region, so a wrongly mapped
        // quad would show blue instead of red or green.
        const Color4B r(255, 0, 0, 255), g(0, 255, 0, 255), b(0, 0, 255, 255);
        upright = makeTexture({r, r, r, r, r, r, r, r, g, g, g, g, g, g, g, g});
        turned = makeTexture({g, g, b, b, g, g, b, b, r, r, b, b, r, r, b, b});
        // Notes each page name in the order it is asked for. The hook holds this fixture by
        // pointer.
        setAtlasPageLoader([this](const std::string& name, const std::string& path) -> Texture2D* {
            asked.push_back(name);
            if (name == "upright.png") return upright.get();
            if (name == "turned.png") return turned.get();
            // Other names take the ordinary route through the texture cache; the premultiplied
            // test needs this for its "half.png".
            return loadAtlasPageFromTextureCache(name, path);
        });
    }
    void TearDown() override {
        // Removed first, while the fixture and the textures it points to still exist.
        setAtlasPageLoader(nullptr);
        ::engine::test::HarnessTest::TearDown();
    }

    RefPtr<Texture2D> upright, turned;
    std::vector<std::string> asked;
};

TEST_F(SkeletonNodeTest, AtlasPagesResolveThroughTheLoaderHook) {
    // Counted relative to this value, because the fixture and a pending autorelease may both hold
    // references already.
    uint32_t before = upright->getReferenceCount();
    {
        auto atlas = Atlas::createFromText(kNodeAtlas, "some/dir");
        ASSERT_NE(atlas, nullptr);
        EXPECT_EQ(asked, (std::vector<std::string>{"upright.png", "turned.png"}));
        EXPECT_EQ(atlas->getPages()[0].texture, upright.get());
        EXPECT_EQ(atlas->getPages()[1].texture, turned.get());
        EXPECT_EQ(upright->getReferenceCount(), before + 1);  // the page retains its texture
        // A region points into the atlas's own page list, so the pointer is good only while the
        // atlas lives.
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
    // The shared data takes over both the skeleton data and the atlas, so that the pages its
    // attachments draw from live as long as it does. Both local pointers are empty afterwards.
    SkeletonAnimation* node =
        SkeletonAnimation::createWithData(SharedSkeletonData::create(std::move(data), std::move(atlas)));
    ASSERT_NE(node, nullptr);
    // The root lands at (100, 140) and the low bone 60 below it at (100, 80), so both pictures are
    // in view and do not touch.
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
    // Height 95 is in the gap between the pictures, above 90 and below 120, so the background
    // shows.
    EXPECT_EQ(harness().readPixelAt(Vec2(100, 95)), Color4B(0, 0, 0, 255));

    Rect box = node->getBoundingBox();
    // The box joins both pictures: its lower edge comes from the turned one and its upper edge
    // from the upright one.
    EXPECT_NEAR(box.getMinX(), 80, 1e-3);
    EXPECT_NEAR(box.getMinY(), 70, 1e-3);
    EXPECT_NEAR(box.getMaxY(), 160, 1e-3);

    // Node opacity multiplies in (premultiplied: colour scales with alpha over black).
    node->setOpacity(128);
    harness().step();
    Color4B half = harness().readPixelAt(Vec2(100, 152));
    // Full red at opacity 128 over black gives 255 × 128 / 255 = 128; the tolerance allows for
    // rounding.
    EXPECT_NEAR(half.r, 128, 2);
    EXPECT_EQ(half.g, 0);

    // Played: after half a second the root has turned 90°, so the upright picture's red half
    // faces left.
    node->setOpacity(255);
    int completes = 0, lastLoop = 0;
    // The listener writes to local counters by reference, so the node is taken out of the scene
    // before this test returns.
    node->setCompleteListener([&](int, int loopCount) {
        ++completes;
        lastLoop = loopCount;
    });
    node->setAnimation(0, "spin", true);
    harness().run(0.5);
    // A positive angle turns counter-clockwise, which carries the top half to the left: 12 to the
    // left of the centre is red and 12 to the right is green.
    EXPECT_EQ(harness().readPixelAt(Vec2(88, 140)), Color4B(255, 0, 0, 255));
    EXPECT_EQ(harness().readPixelAt(Vec2(112, 140)), Color4B(0, 255, 0, 255));
    harness().run(1.0);
    // 1.5 seconds of a one-second loop pass its end once, and the loop count handed to the
    // listener starts at 1.
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(lastLoop, 1);
    scene->removeAllChildren();
    harness().step();
}

TEST_F(SkeletonNodeTest, FilesLoadThroughTheNodeFactories) {
    test::LogCapture log;
    EXPECT_EQ(SkeletonAnimation::createWithFile("missing.json", "missing.atlas"), nullptr);
    // Both files are absent, yet the load gives up with a single line.
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(SkeletonRenderer::createWithData(nullptr), nullptr);
}

// A page whose colour is already multiplied by its alpha: half-covered red stored as
// (128, 0, 0, 128). Drawn over black it must come out as 128 red; multiplied once more at
// upload it would come out as 64.
TEST_F(SkeletonNodeTest, PremultipliedPagesAreUploadedAsTheyAre) {
    ::engine::test::TempFolder folder;
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 16; ++i) rgba.insert(rgba.end(), {128, 0, 0, 128});
    // adopt takes over the reference that new leaves, so the image is freed with this pointer.
    RefPtr<Image> page = RefPtr<Image>::adopt(new Image());
    ASSERT_TRUE(page->initWithRawData(rgba.data(), rgba.size(), 4, 4, 4, false));
    ASSERT_TRUE(page->saveToFile(folder.path() + "half.png"));
    FileUtils* files = FileUtils::getInstance();
    ASSERT_TRUE(files->writeStringToFile(
        R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "attachment": "half"}],
            "skins": {"default": {"s": {"half": {"width": 40, "height": 40}}}}})",
        folder.path() + "half.json"));
    // pageLine is inserted into the atlas text as it stands and needs its own line end; red is the
    // channel value expected on screen.
    struct Case {
        const char* pageLine;
        bool viewerSaysPremultiplied;
        int red;
    };
    const Case cases[] = {
        {"pma: true\n", false, 128},  // the atlas says so
        {"", true, 128},              // the viewer is told so
        {"", false, 64},              // a straight page, multiplied at upload
        {"pma: false\n", false, 64},
    };
    for (const Case& c : cases) {
        // Each case loads the same picture path, so without this a later case would reuse the
        // texture uploaded under the earlier case's alpha setting.
        TextureCache::getInstance()->removeAllTextures();
        ASSERT_TRUE(files->writeStringToFile(std::string("\nhalf.png\nsize: 4,4\n") + c.pageLine +
                                                 "format: RGBA8888\nfilter: Nearest,Nearest\nrepeat: none\n"
                                                 "half\n  rotate: false\n  xy: 0, 0\n  size: 4, 4\n  orig: 4, 4\n"
                                                 "  offset: 0, 0\n  index: -1\n",
                                             folder.path() + "half.atlas"));
        SkeletonViewerOptions options;
        options.skeletonFile = folder.path() + "half.json";
        options.premultiplied = c.viewerSaysPremultiplied;
        std::string error;
        // Has to come before the scene is made: no atlas, animation or skin is set here, and the
        // check fills in what the options leave open.
        ASSERT_TRUE(checkSkeletonViewerOptions(&options, &error)) << error;
        Scene* scene = createSkeletonViewerScene(options, &error);
        ASSERT_NE(scene, nullptr) << error;
        harness().runScene(scene);
        harness().step();
        // The viewer places the figure in the view by itself, so the middle of the window is sure
        // to lie on the single picture.
        const Color4B centre = harness().readPixelAt(Vec2(100, 100));
        // Stored 128 drawn as it is stays 128. Multiplied by its alpha at upload it becomes 128 ×
        // 128 / 255, about 64, so a tolerance of 2 tells the two apart.
        EXPECT_NEAR(centre.r, c.red, 2) << c.pageLine << c.viewerSaysPremultiplied;
        EXPECT_EQ(centre.g, 0);
    }
}

// Two skins and two animations beside the default skin: "wave" swings the figure out to the
// right well beyond its pose at time 0.
const char* kViewerJson = R"({
  "skeleton": {"spine": "2.1.27"},
  "bones": [{"name": "root"}, {"name": "low", "parent": "root", "y": -60}],
  "slots": [{"name": "up", "bone": "root", "attachment": "upright"}, {"name": "turn", "bone": "low", "attachment": "turned"}],
  "skins": {"default": {"up": {"upright": {"width": 40, "height": 40}}},
            "plain": {},
            "dressed": {"turn": {"turned": {"width": 40, "height": 20}}}},
  "animations": {"wave": {"bones": {"root": {"translate": [{"time": 0, "x": 0}, {"time": 1, "x": 300}, {"time": 2, "x": 0}]}}},
                 "spin": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 180}]}}}}
})";

class SkeletonViewerTest : public SkeletonNodeTest {
protected:
    // The base fixture goes first, since the viewer tests need its harness and its loader, which
    // serves both pages without any picture in the folder.
    void SetUp() override {
        SkeletonNodeTest::SetUp();
        FileUtils* files = FileUtils::getInstance();
        ASSERT_TRUE(files->writeStringToFile(kViewerJson, folder.path() + "figure.json"));
        ASSERT_TRUE(files->writeStringToFile(kNodeAtlas, folder.path() + "figure.atlas"));
        options.skeletonFile = folder.path() + "figure.json";  // the atlas is found beside it
    }
    ::engine::test::TempFolder folder;
    SkeletonViewerOptions options;
};

TEST_F(SkeletonViewerTest, ChecksNamesAndFillsInTheDefaults) {
    // The check writes defaults into the options it is given, so it works on a copy and the
    // fixture's own stay as they were.
    SkeletonViewerOptions checked = options;
    std::string error;
    ASSERT_TRUE(checkSkeletonViewerOptions(&checked, &error)) << error;
    // With no animation asked for, the first one in the file is taken.
    EXPECT_EQ(checked.animation, "wave");
    EXPECT_EQ(checked.skin, "plain");  // the first skin with a name of its own
    EXPECT_EQ(checked.atlasFile, folder.path() + "figure.atlas");
    EXPECT_TRUE(asked.empty());  // no picture is needed for the checks

    // An empty animation or skin leaves the choice to the defaults; message is a part of the error
    // text expected.
    struct Case {
        const char* skeleton;
        const char* atlas;
        const char* animation;
        const char* skin;
        const char* message;
    };
    const Case cases[] = {
        {"missing.json", "", "", "", "skeleton file "},
        {"figure.json", "missing.atlas", "", "", "atlas file "},
        {"figure.json", "", "jump", "", "no animation \"jump\" in "},
        {"figure.json", "", "", "hat", "no skin \"hat\" in "},
    };
    for (const Case& c : cases) {
        SkeletonViewerOptions bad = options;
        bad.skeletonFile = folder.path() + c.skeleton;
        // The name stays empty when the case gives none; adding the folder would turn it into a
        // path and prevent the search beside the skeleton file.
        bad.atlasFile = *c.atlas ? folder.path() + c.atlas : "";
        bad.animation = c.animation;
        bad.skin = c.skin;
        // Cleared so that the text searched below comes from this case and not from an earlier
        // one.
        error.clear();
        EXPECT_FALSE(checkSkeletonViewerOptions(&bad, &error)) << c.message;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    SkeletonViewerOptions bad = options;
    bad.animation = "jump";
    checkSkeletonViewerOptions(&bad, &error);
    EXPECT_NE(error.find("(there are: wave, spin)"), std::string::npos) << error;
    bad = options;
    bad.skin = "hat";
    checkSkeletonViewerOptions(&bad, &error);
    // "default" is listed and can be asked for, even though the automatic choice passes over it.
    EXPECT_NE(error.find("(there are: default, plain, dressed)"), std::string::npos) << error;
}

TEST_F(SkeletonViewerTest, ListsSkinsAnimationsSlotsAndBones) {
    std::string text, error;
    // Works on options that were never checked; the atlas is still found from the skeleton's path.
    // The printed lengths are the times of the last keys, and names keep the order of the file.
    ASSERT_TRUE(listSkeleton(options, &text, &error)) << error;
    EXPECT_EQ(text,
              "version: 2.1.27\n"
              "skins: default, plain, dressed\n"
              "animations: wave (2.00 s), spin (1.00 s)\n"
              "slots: up, turn\n"
              "bones: root, low\n");
}

TEST_F(SkeletonViewerTest, FramesTheAnimationOverItsWholeRun) {
    std::string error;
    ASSERT_TRUE(checkSkeletonViewerOptions(&options, &error)) << error;
    // Set after the check, which has already chosen "plain". Only "dressed" holds the turned
    // picture; the upright one comes from the default skin, which still supplies what the chosen
    // skin lacks.
    options.skin = "dressed";
    Scene* scene = createSkeletonViewerScene(options, &error);
    ASSERT_NE(scene, nullptr) << error;
    // The check asked for no pages, so these two requests come from making the scene.
    EXPECT_EQ(asked, (std::vector<std::string>{"upright.png", "turned.png"}));
    harness().runScene(scene);
    auto* skeleton = dynamic_cast<SkeletonAnimation*>(scene->getChildren().front());
    ASSERT_NE(skeleton, nullptr);
    // Every pose of the two-second run stays inside the 200 × 200 view, and the run as a whole
    // fills most of its width.
    float left = 1e9f, right = -1e9f;
    for (int frame = 0; frame < 120; ++frame) {
        harness().step();
        const Rect box = skeleton->getBoundingBox();
        // Half a pixel of slack covers rounding in the fitted scale.
        EXPECT_GE(box.getMinX(), -0.5f) << frame;
        EXPECT_LE(box.getMaxX(), 200.5f) << frame;
        EXPECT_GE(box.getMinY(), -0.5f) << frame;
        EXPECT_LE(box.getMaxY(), 200.5f) << frame;
        left = std::min(left, box.getMinX());
        right = std::max(right, box.getMaxX());
    }
    // The root travels 300 units and the picture is 40 wide, so the run spans -20 to 320, or 340
    // units. Filling more than 150 of 200 pixels needs a scale above about 0.44. Framing only the
    // first pose would let the figure leave the view.
    EXPECT_GT(right - left, 150.0f);
    // Back at the start of the loop: the upright picture (red over green) on the root, the
    // dressed skin's turned picture below it.
    harness().step();
    // Taken from the node because the viewer picks the position and scale. Offsets below are in
    // skeleton units times that scale: 10 is the middle of each half of the 40-unit picture.
    const Vec2 root = skeleton->convertToWorldSpace(Vec2::zero());
    const float scale = skeleton->getScale();
    EXPECT_EQ(harness().readPixelAt(root + Vec2(0, 10 * scale)), Color4B(255, 0, 0, 255));
    EXPECT_EQ(harness().readPixelAt(root + Vec2(0, -10 * scale)), Color4B(0, 255, 0, 255));
    // 60 units down is the low bone, and 10 to its left is the red half of the turned picture.
    EXPECT_EQ(harness().readPixelAt(root + Vec2(-10 * scale, -60 * scale)), Color4B(255, 0, 0, 255));

    options.skeletonFile = folder.path() + "missing.json";
    // Making the scene reports a bad file itself, with null and an error that names it, even
    // though these options were checked earlier with another path.
    EXPECT_EQ(createSkeletonViewerScene(options, &error), nullptr);
    EXPECT_NE(error.find("missing.json"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine::spine
