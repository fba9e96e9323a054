#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/Ref.h"
#include "engine/base/Size.h"

namespace engine {

class Image;

// Pixel formats of texture storage. Auto keeps the image's own layout (RGBA8888 or RGB888).
enum class PixelFormat { Auto, RGBA8888, RGB888, RGBA4444, RGB565, A8 };

// A GL 2D texture. Pixel row 0 is the top of the picture (texture coordinate v = 0), as
// images are stored; render targets, which GL fills bottom-up, are shown flipped.
//
// Colour is premultiplied by alpha at upload unless the load asks for straight alpha (the
// per-call flag, or AlphaMode::Straight through the texture cache); hasPremultipliedAlpha()
// tells which blending the texture needs. The GL name
// stays the same for the texture's whole life, also when its pixels are replaced.
// `new Texture2D()` is owned by the caller; create… factories return autoreleased textures.
// Main (GL) thread only.
// How a picture's colour is stored in a texture made from it: multiplied by alpha at upload
// (the engine default, blended with ONE, ONE_MINUS_SRC_ALPHA) or straight.
enum class AlphaMode { Premultiplied, Straight };

class Texture2D : public Ref {
public:
    struct TexParams {
        uint32_t minFilter;
        uint32_t magFilter;
        uint32_t wrapS;
        uint32_t wrapT;
    };

    Texture2D() = default;

    // Autoreleased; nullptr (one log line) when the image is empty or the upload fails.
    static Texture2D* createWithImage(Image* image, PixelFormat format = PixelFormat::Auto);

    // Points per pixel divisor for getContentSize() (1 unless the director says otherwise).
    static void setContentScaleFactor(float factor);
    static float getContentScaleFactor();

    // Premultiplied at upload.
    bool initWithImage(Image* image, PixelFormat format = PixelFormat::Auto);
    bool initWithImage(Image* image, PixelFormat format, bool premultiply);
    // `data` already laid out in `format` (rows top-down, tightly packed). `premultiplied`
    // states how the colour in `data` is stored.
    bool initWithData(const void* data, size_t dataLen, PixelFormat format, int pixelsWide, int pixelsHigh,
                      bool premultiplied = true);

    // New RGBA8888 storage from the image (pixels as they are, no premultiplying), same GL name, size
    // taken from the image; filtering and wrapping as before. Render targets drawing into this
    // texture must re-attach afterwards. False (nothing changed) for an empty image.
    bool updateWithImage(Image* image);
    // Replaces a rectangle of the current storage; data in the texture's own format.
    bool updateWithData(const void* data, int offsetX, int offsetY, int width, int height);

    uint32_t getName() const { return _name; }
    PixelFormat getPixelFormat() const { return _format; }
    int getPixelsWide() const { return _pixelsWide; }
    int getPixelsHigh() const { return _pixelsHigh; }
    Size getContentSizeInPixels() const { return Size(float(_pixelsWide), float(_pixelsHigh)); }
    Size getContentSize() const;
    bool hasPremultipliedAlpha() const { return _premultiplied; }
    // Colour without alpha (RGB888, RGB565): blending can be skipped for such textures.
    bool isOpaque() const { return _format == PixelFormat::RGB888 || _format == PixelFormat::RGB565; }
    bool hasMipmaps() const { return _hasMipmaps; }

    void setTexParameters(const TexParams& params);
    const TexParams& getTexParameters() const { return _params; }
    // Linear filtering, and nearest ("alias") filtering; both keep the wrap mode.
    void setAntiAliasTexParameters();
    void setAliasTexParameters();
    // Only for power-of-two sizes (OpenGL ES 2); false with a log line otherwise.
    bool generateMipmap();

    static int bitsPerPixel(PixelFormat format);

private:
    ~Texture2D() override;
    bool upload(const void* data, PixelFormat format, int width, int height);
    void applyParams();

    uint32_t _name = 0;
    PixelFormat _format = PixelFormat::RGBA8888;
    int _pixelsWide = 0;
    int _pixelsHigh = 0;
    bool _premultiplied = false;
    bool _hasMipmaps = false;
    TexParams _params = {0x2601, 0x2601, 0x812F, 0x812F};  // LINEAR, LINEAR, CLAMP_TO_EDGE
};

}  // namespace engine
