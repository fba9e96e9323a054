#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Ref.h"

namespace engine {

// Decoded pixels in memory: 8 bits per channel, RGBA (4 channels) or RGB (3 channels), rows
// from the top of the picture down, as files store them.
//
// PNG and JPEG decode to straight (not premultiplied) colour; TIFF decodes to premultiplied
// colour (the TIFF library's RGBA reader associates alpha) and says so. isPremultipliedAlpha()
// tells whether the colour channels have been multiplied by alpha (a TIFF, premultiplyAlpha(),
// or read back from a render target). `new Image()` is owned by the caller (release() when done); the create…
// factories return autoreleased images. Any thread; an Image is not shared while written.
class Image : public Ref {
public:
    enum class Format { Unknown, Png, Jpeg, Tiff, Raw };

    // No image is larger than this on either side, nor has more than kMaxPixels.
    static constexpr int kMaxSide = 16384;
    static constexpr int64_t kMaxPixels = 8192LL * 8192LL;
    // Decoding (PNG, JPEG, TIFF) checks the size the header declares before any pixel is
    // decoded: at most this many pixels (64 MiB as RGBA), and on neither side more than the
    // largest texture (getMaxTextureSide()). A few hundred bytes can declare gigabytes.
    static constexpr int64_t kDecodePixelBudget = 4096LL * 4096LL;

    // The GL maximum texture size, told once the GL context is there (kMaxSide until then).
    // Values outside 1…kMaxSide are clamped. Any thread.
    static void setMaxTextureSide(int side);
    static int getMaxTextureSide();

    Image() = default;

    // Autoreleased; nullptr with one log line when the file is missing or undecodable.
    static Image* createWithImageFile(const std::string& path);
    static Image* createWithImageData(const uint8_t* data, size_t size);

    // Each init replaces the current content; on failure the image is left empty and false is
    // returned (file-level failures write one log line; data-level ones are quiet).
    bool initWithImageFile(const std::string& path);
    // PNG, JPEG or TIFF (either byte order), recognised by signature.
    bool initWithImageData(const uint8_t* data, size_t size);
    // `channels` 3 or 4; `size` must be at least width · height · channels.
    bool initWithRawData(const uint8_t* data, size_t size, int width, int height, int channels,
                         bool premultipliedAlpha);

    // Why the last init failed, "" after a success: "declares 8192x8192 pixels, over the
    // budget of …", "not a PNG, JPEG or TIFF", "damaged PNG data", ….
    const std::string& getError() const { return _error; }

    bool isEmpty() const { return _pixels.empty(); }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    int getChannels() const { return _channels; }
    bool hasAlpha() const { return _channels == 4; }
    bool isPremultipliedAlpha() const { return _premultiplied; }
    // Marks the colour as (not) premultiplied without touching the pixels.
    void setPremultipliedAlpha(bool premultiplied) { _premultiplied = premultiplied; }
    Format getFileFormat() const { return _format; }
    const std::string& getFilePath() const { return _filePath; }

    const uint8_t* getData() const { return _pixels.data(); }
    uint8_t* getMutableData() { return _pixels.data(); }
    size_t getDataLen() const { return _pixels.size(); }
    // Pixel at (x, y) counted from the top-left corner; RGB images report alpha 255. Outside
    // the picture: transparent black.
    Color4B getPixel(int x, int y) const;

    void flipVertical();
    // Multiplies colour by alpha (no-op when already premultiplied or without alpha).
    void premultiplyAlpha();
    // Divides colour by alpha where alpha > 0 (no-op when not premultiplied).
    void unpremultiplyAlpha();

    // The format follows the file ending (.png, .jpg, .jpeg; case ignored). `rgbOnly` drops
    // the alpha channel (JPEG never has one). False with a log line on failure.
    bool saveToFile(const std::string& path, bool rgbOnly = false) const;
    bool encodePng(std::vector<uint8_t>* out, bool withAlpha) const;
    bool encodeJpeg(std::vector<uint8_t>* out, int quality = 90) const;

private:
    ~Image() override = default;
    bool decodePng(const uint8_t* data, size_t size);
    bool decodeJpeg(const uint8_t* data, size_t size);
    bool decodeTiff(const uint8_t* data, size_t size);
    void reset();

    std::vector<uint8_t> _pixels;
    int _width = 0;
    int _height = 0;
    int _channels = 4;
    bool _premultiplied = false;
    Format _format = Format::Unknown;
    std::string _filePath;
    std::string _error;
};

}  // namespace engine
