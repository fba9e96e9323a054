/*
 * Checks taking, keeping and saving the last screenshot. A capture from a node, a render target or
 * a file replaces what HZUtils holds: an image with its texture, or a file path with its texture.
 * The save calls then work on whatever is held, so each test captures first and saves afterwards.
 * The fixture shows a red and a blue half, which makes the position of a captured area readable
 * from its pixels, and points the temporary and album folders at a folder of its own.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/nodes/LayerColor.h"
#include "engine/scene/nodes/RenderTexture.h"
#include "framework/platform/HZUtils.h"
#include "tests/framework/utils/UtilsTestSupport.h"
#include "tests/support/Harness.h"
#include "tests/support/Pictures.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::Color4B;
using engine::Image;
using engine::RefPtr;
using engine::Texture2D;
using engine::TextureCache;
using engine::Vec2;

using engine::test::near;

::testing::AssertionResult pixelIs(const Image* image, int x, int y, const Color4B& expected, int tolerance = 2) {
    Color4B got = image->getPixel(x, y);
    if (near(got, expected, tolerance)) return ::testing::AssertionSuccess();
    // The components are converted to int because bytes would be printed as characters.
    return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is " << int(got.r) << "," << int(got.g)
                                         << "," << int(got.b) << "," << int(got.a);
}

const Color4B kRed(255, 0, 0, 255);
const Color4B kBlue(0, 0, 255, 255);

// A 200 × 100 design in a 300 × 300 frame, covered without borders (scale 3): only the middle
// of the design is visible, origin (50, 0), size 100 × 100.
class ScreenShotTest : public engine::test::HarnessTest {
protected:
    engine::test::HarnessOptions options() const override {
        engine::test::HarnessOptions o;
        // The scale is the larger of 300 / 200 and 300 / 100. At 3 the frame shows 300 / 3 = 100
        // of the 200 design units in width, and (200 - 100) / 2 = 50 are hidden on each side.
        o.frameWidth = 300;
        o.frameHeight = 300;
        o.designWidth = 200;
        o.designHeight = 100;
        return o;
    }
    void SetUp() override {
        // The harness has to be up before the scene and its layers are created.
        engine::test::HarnessTest::SetUp();
        platform.answers[HZBridgeCode::kTemporaryFolder] = temp.path();
        // No separator at the end here, unlike the temporary folder; the saved path is expected to
        // have one between folder and name.
        platform.answers[HZBridgeCode::kAlbumFolder] = temp.path() + "album";
        engine::FileUtils::getInstance()->createDirectory(temp.path() + "album");
        // Red on the left half of the design, blue on the right.
        scene = engine::Scene::create();
        auto* left = engine::LayerColor::create(kRed, 100, 100);
        auto* right = engine::LayerColor::create(kBlue, 100, 100);
        right->setPosition(100, 0);
        scene->addChild(left);
        scene->addChild(right);
        harness().runScene(scene);
    }
    void TearDown() override {
        // The screenshot is held in static state and would outlast the test, so its texture is
        // released while the engine is still running.
        HZUtils::releaseLastScreenShot();
        engine::test::HarnessTest::TearDown();
    }

    // A 16 × 8 PNG: opaque green on the left half, half-transparent red on the right.
    std::string writePng(const std::string& name) {
        std::vector<uint8_t> rgba;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 16; ++x) {
                const uint8_t green[] = {0, 255, 0, 255};
                const uint8_t red[] = {255, 0, 0, 128};
                // Both conditions must pick the same array, because the two pointers mark the
                // beginning and end of one four-byte pixel.
                rgba.insert(rgba.end(), x < 8 ? green : red, (x < 8 ? green : red) + 4);
            }
        }
        RefPtr<Image> image = RefPtr<Image>::adopt(new Image());
        EXPECT_TRUE(image->initWithRawData(rgba.data(), rgba.size(), 16, 8, 4, false));
        std::string path = temp.path() + name;
        EXPECT_TRUE(image->saveToFile(path));
        return path;
    }

    engine::test::TempFolder temp;
    // Built before SetUp runs and destroyed after TearDown, so the bridge has a platform behind it
    // for the whole life of the harness.
    utils_test::RecordingPlatform platform;
    engine::Scene* scene = nullptr;
};

TEST_F(ScreenShotTest, EmptyRectangleCapturesExactlyTheVisibleArea) {
    Texture2D* texture = HZUtils::captureScreen(scene, false);
    ASSERT_NE(texture, nullptr);
    Image* image = HZUtils::getLastScreenShotImage();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->getWidth(), 100);
    ASSERT_EQ(image->getHeight(), 100);
    EXPECT_EQ(texture->getPixelsWide(), 100);
    // Design x 50 … 100 is red, 100 … 150 blue.
    EXPECT_TRUE(pixelIs(image, 1, 50, kRed));
    // Image x is design x less 50, so 49 is design 99, the last red column, and 51 is design 101.
    // Column 50, right at the border, is left out.
    EXPECT_TRUE(pixelIs(image, 49, 50, kRed));
    EXPECT_TRUE(pixelIs(image, 51, 50, kBlue));
    EXPECT_TRUE(pixelIs(image, 98, 2, kBlue));
    // The bytes are copied because the next capture replaces the held image.
    std::vector<uint8_t> empty(image->getData(), image->getData() + image->getDataLen());

    // The visible area written out by hand must give the same picture, byte for byte.
    ASSERT_NE(HZUtils::captureScreen(scene, engine::Rect(50, 0, 100, 100), false), nullptr);
    Image* explicitRect = HZUtils::getLastScreenShotImage();
    EXPECT_EQ(std::vector<uint8_t>(explicitRect->getData(), explicitRect->getData() + explicitRect->getDataLen()),
              empty);

    // The scene is back where it was, and the next frame draws it there.
    EXPECT_EQ(scene->getPosition(), Vec2(0, 0));
    EXPECT_EQ(scene->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(scene->getScaleX(), 1.0f);
    // Correct values on the node do not prove correct drawing, so a normal frame is rendered and
    // read back as well.
    harness().step();
    EXPECT_TRUE(near(harness().readPixelAt(Vec2(75, 50)), kRed));
    EXPECT_TRUE(near(harness().readPixelAt(Vec2(125, 50)), kBlue));
}

TEST_F(ScreenShotTest, RectanglesAndFrameSize) {
    ASSERT_NE(HZUtils::captureScreen(scene, engine::Rect(90, 10, 20, 30), false), nullptr);
    Image* image = HZUtils::getLastScreenShotImage();
    ASSERT_EQ(image->getWidth(), 20);
    ASSERT_EQ(image->getHeight(), 30);
    // The rectangle starts at design x 90, so the border at 100 falls on column 10: column 5 is
    // design 95 and column 15 is design 105.
    EXPECT_TRUE(pixelIs(image, 5, 15, kRed));
    EXPECT_TRUE(pixelIs(image, 15, 15, kBlue));

    // Device pixels: the visible area at scale 3.
    ASSERT_NE(HZUtils::captureScreen(scene, true), nullptr);
    image = HZUtils::getLastScreenShotImage();
    ASSERT_EQ(image->getWidth(), 300);
    ASSERT_EQ(image->getHeight(), 300);
    // At three pixels to a design unit the border is at column 150; columns 147 and 153 are design
    // 99 and 101.
    EXPECT_TRUE(pixelIs(image, 147, 150, kRed));
    EXPECT_TRUE(pixelIs(image, 153, 150, kBlue));
    EXPECT_FLOAT_EQ(scene->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(scene->getScaleY(), 1.0f);

    EXPECT_EQ(HZUtils::captureScreen(nullptr, false), nullptr);
    // A negative width is refused before anything is replaced.
    EXPECT_EQ(HZUtils::captureScreen(scene, engine::Rect(0, 0, -5, 10), false), nullptr);
    EXPECT_EQ(HZUtils::getLastScreenShotImage(), image);  // failures keep the screenshot
}

// Records the capture flags while it is drawn.
class FlagProbe : public engine::Node {
public:
    static FlagProbe* create() {
        auto* probe = new FlagProbe();
        probe->init();
        probe->autorelease();
        return probe;
    }
    // Draws nothing; each call adds one entry, so the list also tells how often the node was
    // drawn.
    void draw(engine::Renderer*, const engine::Mat4&, uint32_t) override {
        seen.push_back({HZUtils::s_isCaptureScreen, HZUtils::s_isCaptureScreenFrameSize});
    }
    std::vector<std::pair<bool, bool>> seen;
};

TEST_F(ScreenShotTest, CaptureFlagsHoldWhileTheCaptureRenders) {
    FlagProbe* probe = FlagProbe::create();
    scene->addChild(probe);
    probe->seen.clear();
    HZUtils::captureScreen(scene, true);
    HZUtils::captureScreen(scene, false);
    // Exactly two entries: one drawing for each capture. The first flag is set in both, the second
    // only for the capture in frame size.
    EXPECT_EQ(probe->seen, (std::vector<std::pair<bool, bool>>{{true, true}, {true, false}}));
    EXPECT_FALSE(HZUtils::s_isCaptureScreen);
    probe->seen.clear();
    harness().step();
    ASSERT_EQ(probe->seen.size(), 1u);
    // An ordinary frame must not look like a capture, so the flag has to be cleared once the
    // capture is done.
    EXPECT_FALSE(probe->seen[0].first);
}

TEST_F(ScreenShotTest, AChildCapturedInPlaceIsDrawnUnderItsParentAfterwards) {
    // Capturing with the placement the node already has changes none of its values; the next
    // frame must still draw it through its parent, not where the capture put it.
    engine::Node* holder = engine::Node::create();
    // The square covers design x 130 to 140, inside the visible area and over the blue half.
    holder->setPosition(130, 0);
    auto* green = engine::LayerColor::create(Color4B(0, 255, 0, 255), 10, 10);
    green->setAnchorPoint(Vec2(0, 0));
    holder->addChild(green);
    scene->addChild(holder);
    // A normal frame first, to make sure the square shows under its parent before the capture.
    harness().step();
    ASSERT_TRUE(near(harness().readPixelAt(Vec2(135, 5)), Color4B(0, 255, 0, 255)));

    ASSERT_NE(HZUtils::captureScreen(green, engine::Rect(0, 0, 10, 10), false), nullptr);
    EXPECT_TRUE(pixelIs(HZUtils::getLastScreenShotImage(), 5, 5, Color4B(0, 255, 0, 255)));
    harness().step();
    EXPECT_TRUE(near(harness().readPixelAt(Vec2(135, 5)), Color4B(0, 255, 0, 255)));
    // The corner of the visible area must still be red: the square has not been left there by the
    // capture.
    EXPECT_TRUE(near(harness().readPixelAt(Vec2(55, 5)), kRed));
}

TEST_F(ScreenShotTest, TwoCapturesLeaveOneScreenShotTexture) {
    TextureCache* cache = TextureCache::getInstance();
    // Held by a reference so that it survives the second capture. Otherwise the new texture could
    // get the same address and the comparison would mean nothing.
    RefPtr<Texture2D> first = HZUtils::captureScreen(scene, false);
    ASSERT_TRUE(first);
    size_t count = cache->getTextureCount();
    EXPECT_EQ(cache->getKeyForTexture(first.get()), "_K_HZ_SC");

    Texture2D* second = HZUtils::captureScreen(scene, engine::Rect(50, 0, 10, 10), false);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first.get());
    EXPECT_EQ(cache->getTextureForKey("_K_HZ_SC"), second);
    EXPECT_EQ(cache->getKeyForTexture(first.get()), "");
    // The new texture takes the place of the old one under the same key, so the cache does not
    // grow with each capture.
    EXPECT_EQ(cache->getTextureCount(), count);
    EXPECT_EQ(HZUtils::getLastScreenShotTexture(), second);

    // A purge of unused textures drops it from the cache; the screenshot registers it again.
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureForKey("_K_HZ_SC"), nullptr);
    // The purge may have destroyed the second texture, so its pointer is not used again. The width
    // of 10 shows that the new one comes from the latest capture and not from the first, which was
    // 100 wide.
    Texture2D* again = HZUtils::getLastScreenShotTexture();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getPixelsWide(), 10);
    EXPECT_EQ(cache->getTextureForKey("_K_HZ_SC"), again);

    // Releasing clears the cache entry, the image and the texture together, and later questions
    // get null instead of a rebuilt texture.
    HZUtils::releaseLastScreenShot();
    EXPECT_EQ(cache->getTextureForKey("_K_HZ_SC"), nullptr);
    EXPECT_EQ(HZUtils::getLastScreenShotImage(), nullptr);
    EXPECT_EQ(HZUtils::getLastScreenShotTexture(), nullptr);
}

TEST_F(ScreenShotTest, CaptureFromARenderTarget) {
    RefPtr<engine::RenderTexture> target = engine::RenderTexture::create(4, 2);
    ASSERT_TRUE(target);
    // Beginning with a clear and ending at once fills the target with opaque blue without drawing
    // a node.
    target->beginWithClear(0.0f, 0.0f, 1.0f, 1.0f);
    target->end();
    Texture2D* texture = HZUtils::captureScreenFromRender(target.get());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey("_K_HZ_SC"), texture);
    ASSERT_NE(HZUtils::getLastScreenShotImage(), nullptr);
    EXPECT_EQ(HZUtils::getLastScreenShotImage()->getWidth(), 4);
    // (3, 1) is the last pixel of a 4 × 2 image, so the read covers the whole target.
    EXPECT_TRUE(pixelIs(HZUtils::getLastScreenShotImage(), 3, 1, kBlue));
    EXPECT_EQ(HZUtils::captureScreenFromRender(nullptr), nullptr);
}

TEST_F(ScreenShotTest, SavingNothingFails) {
    HZUtils::releaseLastScreenShot();
    // The form that takes a path returns a bool; the form that picks the path itself returns it,
    // or an empty string on failure.
    EXPECT_FALSE(HZUtils::saveLastScreenShot(temp.path() + "x.png", false, false));
    EXPECT_EQ(HZUtils::saveLastScreenShot(true, false), "");
    EXPECT_EQ(HZUtils::saveLastScreenShot(false, true), "");
    EXPECT_FALSE(HZUtils::fileExists(temp.path() + "x.png"));

    EXPECT_FALSE(HZUtils::saveLastScreenShotToSystemAlbum("Furbelow", true, false));
    // The album save has to stop before the platform side hears of it: no file is registered and
    // no success message is shown.
    EXPECT_TRUE(platform.requestsWith(HZBridgeCode::kRegisterAlbumFile).empty());
    EXPECT_TRUE(platform.requestsWith(HZBridgeCode::kShowMessage).empty());
}

TEST_F(ScreenShotTest, ImageScreenShotSavedAsPngJpegAndStraightAlpha) {
    // Half-transparent red over nothing: the capture holds premultiplied (128, 0, 0, 128).
    auto* glass = engine::LayerColor::create(Color4B(255, 0, 0, 128), 20, 20);
    engine::Node* holder = engine::Node::create();
    holder->addChild(glass);
    // The holder is not part of the running scene; a loose node can be captured too. Nothing lies
    // behind the glass, so the background stays transparent.
    ASSERT_NE(HZUtils::captureScreen(holder, engine::Rect(0, 0, 20, 20), false), nullptr);
    Image* kept = HZUtils::getLastScreenShotImage();
    ASSERT_TRUE(pixelIs(kept, 10, 10, Color4B(128, 0, 0, 128)));

    std::string png = HZUtils::saveLastScreenShot(false, false);
    // Without a path the name is fixed, in the temporary folder, and the first flag decides
    // between ".png" and ".jpg".
    EXPECT_EQ(png, temp.path() + "screenshot.png");
    RefPtr<Image> read = Image::createWithImageFile(png);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getChannels(), 4);
    EXPECT_TRUE(pixelIs(read.get(), 10, 10, Color4B(128, 0, 0, 128)));

    // Straight alpha, twice: the same file both times, the kept image untouched.
    std::string straight = temp.path() + "straight.png";
    // The last argument asks for straight alpha: the red is divided by its alpha, 128 × 255 / 128
    // = 255, while alpha stays 128.
    ASSERT_TRUE(HZUtils::saveLastScreenShot(straight, false, true));
    std::string firstBytes = engine::FileUtils::getInstance()->getStringFromFile(straight);
    ASSERT_TRUE(HZUtils::saveLastScreenShot(straight, false, true));
    // If the first save had converted the held image itself, the second would convert it once
    // more. Equal bytes and the unchanged pixel below rule that out.
    EXPECT_EQ(engine::FileUtils::getInstance()->getStringFromFile(straight), firstBytes);
    read = Image::createWithImageFile(straight);
    ASSERT_TRUE(read);
    EXPECT_TRUE(pixelIs(read.get(), 10, 10, Color4B(255, 0, 0, 128)));
    EXPECT_TRUE(pixelIs(kept, 10, 10, Color4B(128, 0, 0, 128)));

    std::string jpeg = HZUtils::saveLastScreenShot(true, false);
    EXPECT_EQ(jpeg, temp.path() + "screenshot.jpg");
    read = Image::createWithImageFile(jpeg);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getFileFormat(), Image::Format::Jpeg);
    // JPEG has no alpha channel, so three channels are left.
    EXPECT_EQ(read->getChannels(), 3);

    std::string rgb = temp.path() + "rgb.png";
    // The flag drops alpha even where the name ends in ".png": 3 channels instead of the 4 read
    // from the first file.
    ASSERT_TRUE(HZUtils::saveLastScreenShot(rgb, true, false));
    read = Image::createWithImageFile(rgb);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getChannels(), 3);

    // A write that fails is reported.
    EXPECT_FALSE(HZUtils::saveLastScreenShot(temp.path() + "no/such/folder/x.png", false, false));
    EXPECT_FALSE(HZUtils::saveLastScreenShot(temp.path() + "x.bmp", false, false));
}

TEST_F(ScreenShotTest, FileScreenShotConvertedOrCopied) {
    std::string source = writePng("photo.png");
    Texture2D* texture = HZUtils::captureScreenFromFile(source);
    ASSERT_NE(texture, nullptr);
    // A screenshot from a file has a path and a texture but no image, so callers must be ready for
    // null here.
    EXPECT_EQ(HZUtils::getLastScreenShotImage(), nullptr);
    EXPECT_EQ(HZUtils::getLastScreenShotFile(), source);
    EXPECT_EQ(HZUtils::getLastScreenShotTexture(), texture);
    const std::string sourceBytes = engine::FileUtils::getInstance()->getStringFromFile(source);

    // As JPEG: converted.
    std::string jpeg = HZUtils::saveLastScreenShot(true, false);
    ASSERT_EQ(jpeg, temp.path() + "screenshot.jpg");
    RefPtr<Image> read = Image::createWithImageFile(jpeg);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getFileFormat(), Image::Format::Jpeg);
    EXPECT_EQ(read->getWidth(), 16);
    EXPECT_EQ(read->getChannels(), 3);
    // JPEG is lossy, hence the wide tolerance; column 2 also keeps away from the colour border at
    // column 8.
    EXPECT_TRUE(pixelIs(read.get(), 2, 4, Color4B(0, 255, 0, 255), 24));

    // Without: a byte copy, even to a ".jpg" of the caller's choosing.
    std::string copy = temp.path() + "copy.jpg";
    // Straight alpha is asked for as well, but a copy ignores it: the bytes match the source,
    // including its half-transparent part.
    ASSERT_TRUE(HZUtils::saveLastScreenShot(copy, false, true));
    EXPECT_EQ(engine::FileUtils::getInstance()->getStringFromFile(copy), sourceBytes);
    std::string png = HZUtils::saveLastScreenShot(false, false);
    EXPECT_EQ(engine::FileUtils::getInstance()->getStringFromFile(png), sourceBytes);

    // A file that does not load changes nothing.
    EXPECT_EQ(HZUtils::captureScreenFromFile(temp.path() + "absent.png"), nullptr);
    // As with a failed node capture, the earlier screenshot stays in place.
    EXPECT_EQ(HZUtils::getLastScreenShotFile(), source);

    // Capturing the same file again, then a node: the file's texture leaves the cache.
    ASSERT_NE(HZUtils::captureScreenFromFile(source), nullptr);
    // The texture of a file is cached under its path and not under the screenshot key, so the next
    // capture has to remove it by that path.
    EXPECT_NE(TextureCache::getInstance()->getTextureForKey(source), nullptr);
    ASSERT_NE(HZUtils::captureScreen(scene, false), nullptr);
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey(source), nullptr);
    EXPECT_EQ(HZUtils::getLastScreenShotFile(), "");
}

TEST_F(ScreenShotTest, AlbumSaveWritesRegistersAndTellsThePlayer) {
    ASSERT_NE(HZUtils::captureScreen(scene, false), nullptr);
    ASSERT_TRUE(HZUtils::saveLastScreenShotToSystemAlbum("Furbelow", true, false));
    auto registered = platform.requestsWith(HZBridgeCode::kRegisterAlbumFile);
    ASSERT_EQ(registered.size(), 1u);
    // Copied out, because the list it comes from is fetched anew after the second save.
    const std::string path = registered[0].text;
    std::string expected = temp.path() + "album/Furbelow" + HZUtils::getSystemYMDHMS() + ".jpg";
    EXPECT_EQ(path, expected);
    EXPECT_TRUE(HZUtils::fileExists(path));
    auto albums = platform.requestsWith(HZBridgeCode::kAlbumFolder);
    ASSERT_EQ(albums.size(), 1u);
    // The folder is asked for once per save, with the album's name as the text; the same name
    // begins the file name.
    EXPECT_EQ(albums[0].text, "Furbelow");
    auto messages = platform.requestsWith(HZBridgeCode::kShowMessage);
    ASSERT_EQ(messages.size(), 1u);
    // Title and message are sent as one text, separated by a bar.
    EXPECT_EQ(messages[0].text, "Success!|The picture that created has been added into your Photos Album!");

    // A second photo in the same second gets a name of its own.
    const std::string second = HZUtils::getSystemYMDHMS();
    ASSERT_TRUE(HZUtils::saveLastScreenShotToSystemAlbum("Furbelow", true, false));
    registered = platform.requestsWith(HZBridgeCode::kRegisterAlbumFile);
    ASSERT_EQ(registered.size(), 2u);
    if (path == temp.path() + "album/Furbelow" + second + ".jpg") {
        // The counter starts at 2 and goes before the ending, which leaves the first photo
        // untouched.
        EXPECT_EQ(registered[1].text, temp.path() + "album/Furbelow" + second + "-2.jpg");
    }
    EXPECT_NE(registered[1].text, path);
    EXPECT_TRUE(HZUtils::fileExists(path));
    EXPECT_TRUE(HZUtils::fileExists(registered[1].text));

    // Without an album folder nothing is written to the file system's root.
    platform.answers.erase(HZBridgeCode::kAlbumFolder);
    EXPECT_FALSE(HZUtils::saveLastScreenShotToSystemAlbum("Furbelow", false, false));
    EXPECT_EQ(platform.requestsWith(HZBridgeCode::kRegisterAlbumFile).size(), 2u);
}

}  // namespace
