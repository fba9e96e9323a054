/*
 * Checks an image class that decodes and encodes pictures: exact or close round trips, flipping
 * and alpha conversion, and the refusal of damaged or oversized input. Most tests build their
 * input in memory from a few known pixels, pass it through an encoder or a TIFF builder, and
 * compare single pixels after decoding. For the size limits, a helper rewrites the header of a
 * tiny valid file, so that the declared size is huge while the file stays small. Log output is
 * caught through a process-wide sink, which has to be removed before the variables it writes to go
 * out of scope.
 */
#include "engine/renderer/Image.h"

#include <gtest/gtest.h>

#include <zlib.h>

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
    // Width 3, height 2 and 4 channels match the 24 bytes above. The final false marks the colours
    // as not multiplied by alpha.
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
    // The fully transparent pixel still has blue 255 in the source. Comparing all bytes shows that
    // its colour survives, which multiplying by alpha on the way would have destroyed.
    EXPECT_EQ(std::vector<uint8_t>(decoded->getData(), decoded->getData() + decoded->getDataLen()),
              std::vector<uint8_t>(image->getData(), image->getData() + image->getDataLen()));
}

TEST(ImageTest, RgbOnlyDropsAlphaAndJpegComesBackClose) {
    test::TempFolder folder;
    RefPtr<Image> image = sampleImage();
    const std::string pngPath = folder.path() + "rgb.png";
    // The upper-case ending shows that the format is picked from the file name without regard to
    // case.
    const std::string jpgPath = folder.path() + "photo.JPG";
    // The true here produces a file without alpha, while the true passed to encodePng in the test
    // above gave one that kept it.
    ASSERT_TRUE(image->saveToFile(pngPath, true));
    ASSERT_TRUE(image->saveToFile(jpgPath));

    RefPtr<Image> rgb = RefPtr<Image>::adopt(new Image());
    ASSERT_TRUE(rgb->initWithImageFile(pngPath));
    EXPECT_FALSE(rgb->hasAlpha());
    // The source pixel has alpha 128. Its green comes back as 255, so the alpha was dropped and
    // not blended into the colour.
    EXPECT_EQ(rgb->getPixel(1, 0), Color4B(0, 255, 0, 255));
    EXPECT_EQ(rgb->getFilePath(), pngPath);

    // A flat JPEG survives compression nearly unchanged.
    std::vector<uint8_t> flat(16 * 16 * 3, 0);
    // Sets the first of each three bytes, which makes all 256 pixels (200, 0, 0).
    for (size_t i = 0; i < flat.size(); i += 3) flat[i] = 200;
    RefPtr<Image> red = RefPtr<Image>::adopt(new Image());
    ASSERT_TRUE(red->initWithRawData(flat.data(), flat.size(), 16, 16, 3, false));
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(red->encodeJpeg(&jpeg, 95));
    RefPtr<Image> back = RefPtr<Image>::adopt(new Image());
    ASSERT_TRUE(back->initWithImageData(jpeg.data(), jpeg.size()));
    EXPECT_EQ(back->getFileFormat(), Image::Format::Jpeg);
    // JPEG is lossy, so a difference of up to 4 is allowed even for a single flat colour.
    EXPECT_TRUE(test::near(back->getPixel(8, 8), Color4B(200, 0, 0, 255), 4));

    RefPtr<Image> photo = RefPtr<Image>::adopt(new Image());
    EXPECT_TRUE(photo->initWithImageFile(jpgPath));
    // Only the size is compared for this one, since sharp neighbouring colours do not survive JPEG
    // compression exactly.
    EXPECT_EQ(photo->getWidth(), 3);
}

TEST(ImageTest, FlipAndPremultiply) {
    RefPtr<Image> image = sampleImage();
    image->flipVertical();
    // Row 0 is the top row, so after the flip it holds what was the bottom row.
    EXPECT_EQ(image->getPixel(0, 0), Color4B(10, 20, 30, 40));
    EXPECT_EQ(image->getPixel(2, 1), Color4B(0, 0, 255, 0));
    image->flipVertical();
    image->premultiplyAlpha();
    EXPECT_TRUE(image->isPremultipliedAlpha());
    EXPECT_EQ(image->getPixel(1, 0), Color4B(0, 128, 0, 128));
    EXPECT_EQ(image->getPixel(2, 0), Color4B(0, 0, 0, 0));
    // Products are rounded to the nearest integer: 10 · 40 / 255 = 1.57 gives 2, 20 gives 3.14 and
    // so 3, 30 gives 4.71 and so 5.
    EXPECT_EQ(image->getPixel(0, 1), Color4B(2, 3, 5, 40));
    image->premultiplyAlpha();  // twice changes nothing
    EXPECT_EQ(image->getPixel(1, 0), Color4B(0, 128, 0, 128));
    image->unpremultiplyAlpha();
    EXPECT_FALSE(image->isPremultipliedAlpha());
    // Dividing restores this pixel exactly: 128 · 255 / 128 = 255. That does not hold in general,
    // because small alphas lose precision and a pixel with alpha 0 has already lost its colour.
    EXPECT_EQ(image->getPixel(1, 0), Color4B(0, 255, 0, 128));
    EXPECT_EQ(image->getPixel(3, 0), Color4B(0, 0, 0, 0));  // outside
}

TEST(ImageTest, TiffInEitherByteOrderDecodesPremultiplied) {
    // 2 × 2, rows from the top: opaque red, half-covered green; transparent, opaque grey.
    const std::vector<Color4B> pixels = {Color4B(255, 0, 0, 255), Color4B(0, 200, 0, 128), Color4B(9, 9, 9, 0),
                                         Color4B(100, 100, 100, 255)};
    for (bool bigEndian : {false, true}) {
        // The last argument selects whether the file carries alpha. The byte order affects how
        // numbers are stored, not the expected picture.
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
        // The source colour is 9, 9, 9 with alpha 0, and multiplying by that alpha leaves nothing
        // of it.
        EXPECT_EQ(image->getPixel(0, 1), Color4B(0, 0, 0, 0));
        EXPECT_EQ(image->getPixel(1, 1), Color4B(100, 100, 100, 255));

        // Without alpha the picture stays RGB and straight.
        const std::vector<uint8_t> rgb = test::makeTiff(2, 2, pixels, bigEndian, false);
        // The same object is loaded a second time, so the channel count and the premultiplied flag
        // must be set anew and not kept from the RGBA picture.
        ASSERT_TRUE(image->initWithImageData(rgb.data(), rgb.size())) << bigEndian;
        EXPECT_EQ(image->getChannels(), 3);
        EXPECT_FALSE(image->isPremultipliedAlpha());
        EXPECT_EQ(image->getPixel(1, 0), Color4B(0, 200, 0, 255));

        // Cut short anywhere past the header: refused, never read out of bounds.
        for (size_t keep : {size_t(8), size_t(40), tiff.size() - 3}) {
            EXPECT_FALSE(image->initWithImageData(tiff.data(), keep)) << keep;
            // The object held a good picture before the first of these calls, so a failed load
            // must clear the old content as well.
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
    // Half a PNG keeps a valid signature, so the format is recognised and the failure has to come
    // from the decoder.
    const std::vector<uint8_t> truncated(png.begin(), png.begin() + png.size() / 2);
    // Enough to be taken for a JPEG, with nothing after the start of the first segment.
    const uint8_t jpegStart[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F'};
    const uint8_t text[] = "hello, not a picture";
    struct Case {
        const uint8_t* data;
        size_t size;
    };
    // The last case, a null pointer with size 0, must be refused like the others.
    const Case cases[] = {
        {truncated.data(), truncated.size()}, {jpegStart, sizeof(jpegStart)}, {text, sizeof(text)}, {nullptr, 0}};
    for (const Case& c : cases) {
        EXPECT_FALSE(image->initWithImageData(c.data, c.size));
        EXPECT_TRUE(image->isEmpty());
    }
    // 3 x 3 pixels with 4 channels need 36 bytes, and only 4 are offered.
    EXPECT_FALSE(image->initWithRawData(png.data(), 4, 3, 3, 4, false));  // too few bytes
    EXPECT_FALSE(image->saveToFile("/tmp/x.png"));                        // empty image
    EXPECT_FALSE(sampleImage()->saveToFile("/tmp/picture.gif"));          // unknown ending
    EXPECT_EQ(Image::createWithImageFile("/nonexistent/other.jpg"), nullptr);
    // The sink writes into the local vector above, so it must not outlive this function.
    logSetSink({});
    AutoreleasePool::current().clear();
}

// A small picture's file with the header rewritten to declare width x height: what a hostile
// file of a few hundred bytes looks like. Returns {} when the header was not found.
std::vector<uint8_t> declaring(Image::Format format, int width, int height) {
    std::vector<Color4B> pixels(4, Color4B(10, 20, 30, 255));
    std::vector<uint8_t> bytes;
    RefPtr<Image> small = RefPtr<Image>::adopt(new Image());
    std::vector<uint8_t> rgb(2 * 2 * 3, 99);
    if (!small->initWithRawData(rgb.data(), rgb.size(), 2, 2, 3, false)) return {};
    // Writes the highest byte first, as PNG stores its numbers: 8192 becomes 00 00 20 00.
    auto be32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    };
    if (format == Image::Format::Png) {
        if (!small->encodePng(&bytes, false)) return {};
        be32(16, static_cast<uint32_t>(width));  // IHDR data starts after signature, length, type
        be32(20, static_cast<uint32_t>(height));
        // The checksum covers the 4 type bytes and 13 data bytes from offset 12, and is stored
        // right behind them at 29. It is computed after the new size is in place, since a mismatch
        // could get the file refused for that reason instead of its size.
        be32(29, static_cast<uint32_t>(crc32(0, bytes.data() + 12, 17)));
        return bytes;
    }
    if (format == Image::Format::Jpeg) {
        if (!small->encodeJpeg(&bytes, 50)) return {};
        // The bound keeps i + 8, the last byte written below, inside the buffer.
        for (size_t i = 0; i + 8 < bytes.size(); ++i) {
            if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {  // the frame header: height, then width
                // After the two marker bytes come a 2-byte length and 1 byte of precision, which
                // puts the height at i + 5. Both sizes are 16-bit with the high byte first, so
                // 8192 becomes 20 00.
                bytes[i + 5] = static_cast<uint8_t>(height >> 8);
                bytes[i + 6] = static_cast<uint8_t>(height);
                bytes[i + 7] = static_cast<uint8_t>(width >> 8);
                bytes[i + 8] = static_cast<uint8_t>(width);
                return bytes;
            }
        }
        return {};
    }
    bytes = test::makeTiff(2, 2, pixels, false, false);
    // The fixture is little-endian here with its directory directly after the 8-byte header: a
    // 2-byte entry count, then entries of 12 bytes each from offset 10.
    const size_t entries = bytes[8] | (bytes[9] << 8);
    for (size_t e = 0; e < entries; ++e) {
        const size_t at = 10 + e * 12;
        const unsigned tag = bytes[at] | (bytes[at + 1] << 8);
        // Tag 256 is the image width and 257 the height. Other entries stay as they are.
        if (tag != 256 && tag != 257) continue;
        const uint32_t v = static_cast<uint32_t>(tag == 256 ? width : height);
        // The value starts 8 bytes into the entry, lowest byte first. All four bytes are written,
        // so for sizes below 65536 the upper two are zero and the entry reads the same as a 16-bit
        // or a 32-bit number.
        for (int i = 0; i < 4; ++i) bytes[at + 8 + i] = static_cast<uint8_t>(v >> (8 * i));
    }
    return bytes;
}

// The size a header declares is judged before a pixel is decoded: against the pixel budget
// and the largest texture the GL can hold.
TEST(ImageTest, DeclaredSizesAreCheckedBeforeDecoding) {
    using F = Image::Format;
    struct Case {
        F format;
        int width, height, maxTextureSide;
        const char* error;  // "" when it decodes
    };
    // The 2 x 2 cases show that the rewritten headers are themselves valid. 8192 x 8192 is
    // 67108864 pixels, four times the budget, and 4097 x 4096 exceeds it by just 4096. 20000 x 1
    // is well within the budget, so there the side limit has to catch it, as it does in the cases
    // with a limit of 64.
    const Case cases[] = {
        {F::Png, 2, 2, Image::kMaxSide, ""},
        {F::Jpeg, 2, 2, Image::kMaxSide, ""},
        {F::Tiff, 2, 2, Image::kMaxSide, ""},
        {F::Png, 8192, 8192, Image::kMaxSide, "declares 8192x8192 pixels, over the budget of 16777216 pixels"},
        {F::Jpeg, 8192, 8192, Image::kMaxSide, "declares 8192x8192 pixels, over the budget of 16777216 pixels"},
        {F::Tiff, 8192, 8192, Image::kMaxSide, "declares 8192x8192 pixels, over the budget of 16777216 pixels"},
        {F::Jpeg, 4097, 4096, Image::kMaxSide, "declares 4097x4096 pixels, over the budget"},
        {F::Png, 20000, 1, Image::kMaxSide, "declares 20000x1 pixels, larger than the largest texture (16384 on a side)"},
        {F::Png, 65, 2, 64, "declares 65x2 pixels, larger than the largest texture (64 on a side)"},
        {F::Jpeg, 2, 65, 64, "larger than the largest texture (64 on a side)"},
        {F::Tiff, 2, 65, 64, "larger than the largest texture (64 on a side)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.format)) + ": " + std::to_string(c.width) + "x" +
                     std::to_string(c.height) + " / " + std::to_string(c.maxTextureSide));
        const std::vector<uint8_t> bytes = declaring(c.format, c.width, c.height);
        ASSERT_FALSE(bytes.empty());
        EXPECT_LT(bytes.size(), 1024u);
        // The limit is shared by all images, so it is put back directly after the decode and
        // before the checks.
        Image::setMaxTextureSide(c.maxTextureSide);
        RefPtr<Image> image = RefPtr<Image>::adopt(new Image());
        const bool ok = image->initWithImageData(bytes.data(), bytes.size());
        Image::setMaxTextureSide(Image::kMaxSide);
        EXPECT_EQ(ok, !*c.error);
        // For cases that decode, the expected text is empty and find() matches it at position 0,
        // so this check has effect only for the refused ones.
        EXPECT_NE(image->getError().find(c.error), std::string::npos) << image->getError();
        EXPECT_EQ(image->isEmpty(), !ok);
    }
}

// A file refused says which file and why, in one warning line; a folder is a folder.
TEST(ImageTest, RefusedFilesSayWhichAndWhy) {
    test::TempFolder folder;
    // A complete small JPEG whose header claims a huge size. It is written to disk because the
    // message is expected to name the path.
    const std::vector<uint8_t> bomb = declaring(Image::Format::Jpeg, 8192, 8192);
    const std::string bombPath = folder.path() + "bomb.jpg";
    FILE* file = std::fopen(bombPath.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bomb.data(), 1, bomb.size(), file);
    std::fclose(file);
    struct Case {
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {bombPath, "declares 8192x8192 pixels, over the budget"},
        {folder.path(), "is a folder, not a file"},
        {folder.path() + "absent.png", "not found"},
    };
    for (const Case& c : cases) {
        // A fresh vector for each case keeps the count of one line separate from the cases before
        // it.
        std::vector<std::pair<LogPriority, std::string>> lines;
        logSetSink([&](LogPriority priority, const std::string& tag, const std::string& text) {
            if (tag == "Image") lines.emplace_back(priority, text);
        });
        RefPtr<Image> image = RefPtr<Image>::adopt(new Image());
        EXPECT_FALSE(image->initWithImageFile(c.path));
        // Removed before the assertion below, which can leave the test early and would otherwise
        // leave the sink pointing at a dead vector.
        logSetSink({});
        ASSERT_EQ(lines.size(), 1u) << c.path;
        EXPECT_EQ(lines[0].first, LogPriority::Warn);
        EXPECT_NE(lines[0].second.find(c.path), std::string::npos) << lines[0].second;
        EXPECT_NE(lines[0].second.find(c.reason), std::string::npos) << lines[0].second;
    }
}

}  // namespace
}  // namespace engine
