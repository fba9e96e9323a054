#include "engine/renderer/Image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "tests/engine/renderer/GLTestContext.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TiffFixture.h"

namespace engine {
namespace {

// A 3 x 2 RGBA picture with distinct pixels, straight alpha.
RefPtr<Image> sampleImage() {
    const uint8_t pixels[] = {
        255, 0,  0,  255, 0,   255, 0,  128, 0,   0,   255, 0,    // top row
        10,  20, 30, 40,  200, 100, 50, 255, 255, 255, 255, 255,  // bottom row
    };
    RefPtr<Image> image = RefPtr<Image>::adopt(new Image());
    EXPECT_TRUE(image->initWithRawData(pixels, sizeof(pixels), 3, 2, 4, false));
    return image;
}

TEST(ImageTest, PngRoundTripKeepsEveryPixelAndAlpha) {
    RefPtr<Image> image = sampleImage();
    std::vector<uint8_t> png;
    ASSERT_TRUE(image->encodePng(&png, true));
    RefPtr<Image> decoded = RefPtr<Image>::adopt(new Image());
    ASSERT_TRUE(decoded->initWithImageData(png.data(), png.size()));
    EXPECT_EQ(decoded->getFileFormat(), Image::Format::Png);
    ASSERT_EQ(decoded->getWidth(), 3);
    ASSERT_EQ(decoded->getHeight(), 2);
    ASSERT_TRUE(decoded->hasAlpha());
    EXPECT_FALSE(decoded->isPremultipliedAlpha());
    EXPECT_EQ(std::vector<uint8_t>(decoded->getData(), decoded->getData() + decoded->getDataLen()),
              std::vector<uint8_t>(image->getData(), image->getData() + image->getDataLen()));
}

TEST(ImageTest, RgbOnlyDropsAlphaAndJpegComesBackClose) {
    test::TempFolder folder;
    RefPtr<Image> image = sampleImage();
    const std::string pngPath = folder.path() + "rgb.png";
    const std::string jpgPath = folder.path() + "photo.JPG";
    ASSERT_TRUE(image->saveToFile(pngPath, true));
    ASSERT_TRUE(image->saveToFile(jpgPath));

    RefPtr<Image> rgb = RefPtr<Image>::adopt(new Image());
    ASSERT_TRUE(rgb->initWithImageFile(pngPath));
    EXPECT_FALSE(rgb->hasAlpha());
    EXPECT_EQ(rgb->getPixel(1, 0), Color4B(0, 255, 0, 255));
    EXPECT_EQ(rgb->getFilePath(), pngPath);

    // A flat JPEG survives compression nearly unchanged.
    std::vector<uint8_t> flat(16 * 16 * 3, 0);
    for (size_t i = 0; i < flat.size(); i += 3) flat[i] = 200;
    RefPtr<Image> red = RefPtr<Image>::adopt(new Image());
    ASSERT_TRUE(red->initWithRawData(flat.data(), flat.size(), 16, 16, 3, false));
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(red->encodeJpeg(&jpeg, 95));
    RefPtr<Image> back = RefPtr<Image>::adopt(new Image());
    ASSERT_TRUE(back->initWithImageData(jpeg.data(), jpeg.size()));
    EXPECT_EQ(back->getFileFormat(), Image::Format::Jpeg);
    EXPECT_TRUE(test::near(back->getPixel(8, 8), Color4B(200, 0, 0, 255), 4));

    RefPtr<Image> photo = RefPtr<Image>::adopt(new Image());
    EXPECT_TRUE(photo->initWithImageFile(jpgPath));
    EXPECT_EQ(photo->getWidth(), 3);
}

TEST(ImageTest, FlipAndPremultiply) {
    RefPtr<Image> image = sampleImage();
    image->flipVertical();
    EXPECT_EQ(image->getPixel(0, 0), Color4B(10, 20, 30, 40));
    EXPECT_EQ(image->getPixel(2, 1), Color4B(0, 0, 255, 0));
    image->flipVertical();
    image->premultiplyAlpha();
    EXPECT_TRUE(image->isPremultipliedAlpha());
    EXPECT_EQ(image->getPixel(1, 0), Color4B(0, 128, 0, 128));
    EXPECT_EQ(image->getPixel(2, 0), Color4B(0, 0, 0, 0));
    EXPECT_EQ(image->getPixel(0, 1), Color4B(2, 3, 5, 40));
    image->premultiplyAlpha();  // twice changes nothing
    EXPECT_EQ(image->getPixel(1, 0), Color4B(0, 128, 0, 128));
    image->unpremultiplyAlpha();
    EXPECT_FALSE(image->isPremultipliedAlpha());
    EXPECT_EQ(image->getPixel(1, 0), Color4B(0, 255, 0, 128));
    EXPECT_EQ(image->getPixel(3, 0), Color4B(0, 0, 0, 0));  // outside
}

TEST(ImageTest, TiffInEitherByteOrderDecodesPremultiplied) {
    // 2 × 2, rows from the top: opaque red, half-covered green; transparent, opaque grey.
    const std::vector<Color4B> pixels = {Color4B(255, 0, 0, 255), Color4B(0, 200, 0, 128), Color4B(9, 9, 9, 0),
                                         Color4B(100, 100, 100, 255)};
    for (bool bigEndian : {false, true}) {
        const std::vector<uint8_t> tiff = test::makeTiff(2, 2, pixels, bigEndian, true);
        RefPtr<Image> image = RefPtr<Image>::adopt(new Image());
        ASSERT_TRUE(image->initWithImageData(tiff.data(), tiff.size())) << bigEndian;
        EXPECT_EQ(image->getFileFormat(), Image::Format::Tiff);
        EXPECT_EQ(image->getWidth(), 2);
        EXPECT_EQ(image->getHeight(), 2);
        EXPECT_TRUE(image->isPremultipliedAlpha());
        EXPECT_EQ(image->getPixel(0, 0), Color4B(255, 0, 0, 255));
        const Color4B half = image->getPixel(1, 0);
        EXPECT_NEAR(half.g, 100, 1);  // 200 · 128 / 255
        EXPECT_EQ(half.a, 128);
        EXPECT_EQ(image->getPixel(0, 1), Color4B(0, 0, 0, 0));
        EXPECT_EQ(image->getPixel(1, 1), Color4B(100, 100, 100, 255));

        // Without alpha the picture stays RGB and straight.
        const std::vector<uint8_t> rgb = test::makeTiff(2, 2, pixels, bigEndian, false);
        ASSERT_TRUE(image->initWithImageData(rgb.data(), rgb.size())) << bigEndian;
        EXPECT_EQ(image->getChannels(), 3);
        EXPECT_FALSE(image->isPremultipliedAlpha());
        EXPECT_EQ(image->getPixel(1, 0), Color4B(0, 200, 0, 255));

        // Cut short anywhere past the header: refused, never read out of bounds.
        for (size_t keep : {size_t(8), size_t(40), tiff.size() - 3}) {
            EXPECT_FALSE(image->initWithImageData(tiff.data(), keep)) << keep;
            EXPECT_TRUE(image->isEmpty());
        }
    }
}

TEST(ImageTest, BadInputFailsWithoutCrashing) {
    std::vector<std::string> lines;
    logSetSink([&](LogPriority, const std::string& tag, const std::string& text) {
        if (tag == "Image") lines.push_back(text);
    });
    RefPtr<Image> image = RefPtr<Image>::adopt(new Image());
    EXPECT_FALSE(image->initWithImageFile("/nonexistent/picture.png"));
    EXPECT_EQ(lines.size(), 1u);

    std::vector<uint8_t> png;
    ASSERT_TRUE(sampleImage()->encodePng(&png, true));
    const std::vector<uint8_t> truncated(png.begin(), png.begin() + png.size() / 2);
    const uint8_t jpegStart[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F'};
    const uint8_t text[] = "hello, not a picture";
    struct Case {
        const uint8_t* data;
        size_t size;
    };
    const Case cases[] = {
        {truncated.data(), truncated.size()}, {jpegStart, sizeof(jpegStart)}, {text, sizeof(text)}, {nullptr, 0}};
    for (const Case& c : cases) {
        EXPECT_FALSE(image->initWithImageData(c.data, c.size));
        EXPECT_TRUE(image->isEmpty());
    }
    EXPECT_FALSE(image->initWithRawData(png.data(), 4, 3, 3, 4, false));  // too few bytes
    EXPECT_FALSE(image->saveToFile("/tmp/x.png"));                        // empty image
    EXPECT_FALSE(sampleImage()->saveToFile("/tmp/picture.gif"));          // unknown ending
    EXPECT_EQ(Image::createWithImageFile("/nonexistent/other.jpg"), nullptr);
    logSetSink({});
    AutoreleasePool::current().clear();
}

}  // namespace
}  // namespace engine
