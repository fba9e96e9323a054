/*
 * Owns one GL texture and keeps its size, format, sampling parameters and premultiplied flag in
 * step with it. Pixels from an Image or raw memory are checked, converted when the target format
 * needs it, and passed to upload, which creates the GL name on first use and replaces the storage
 * after that. A successful upload drops the mipmap state and reapplies the parameters, so mipmaps
 * have to be generated after it and a mipmap filter chosen after that. The GL work needs a current
 * context. The content scale factor is shared by all textures.
 */
#include "engine/renderer/Texture2D.h"

#include <GLES2/gl2.h>

#include <vector>

#include "engine/base/Log.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Image.h"

namespace engine {

namespace {

constexpr const char* kTag = "Texture2D";

float g_contentScaleFactor = 1.0f;

// A power of two has a single bit set, so clearing the lowest bit leaves 0: 64 & 63 is 0, while 96
// & 95 is 64.
bool isPowerOfTwo(int v) {
    return v > 0 && (v & (v - 1)) == 0;
}

// Converts 8-bit RGBA/RGB pixels to `format`, premultiplying on the way when asked.
std::vector<uint8_t> convert(const uint8_t* src, int channels, size_t pixelCount, PixelFormat format,
                             bool premultiply) {
    std::vector<uint8_t> out;
    auto fetch = [&](size_t i, unsigned* r, unsigned* g, unsigned* b, unsigned* a) {
        const uint8_t* p = src + i * channels;
        *r = p[0];
        *g = p[1];
        *b = p[2];
        *a = channels == 4 ? p[3] : 255u;
        // Adding 127 before dividing rounds to the nearest value: 200 at alpha 128 becomes (25600
        // + 127) / 255 = 100. Opaque pixels would not change, so they skip the work.
        if (premultiply && *a != 255u) {
            *r = (*r * *a + 127) / 255;
            *g = (*g * *a + 127) / 255;
            *b = (*b * *a + 127) / 255;
        }
    };
    unsigned r, g, b, a;
    switch (format) {
        case PixelFormat::RGBA8888:
            out.resize(pixelCount * 4);
            for (size_t i = 0; i < pixelCount; ++i) {
                fetch(i, &r, &g, &b, &a);
                uint8_t* d = &out[i * 4];
                d[0] = uint8_t(r);
                d[1] = uint8_t(g);
                d[2] = uint8_t(b);
                d[3] = uint8_t(a);
            }
            break;
        case PixelFormat::RGB888:
            out.resize(pixelCount * 3);
            for (size_t i = 0; i < pixelCount; ++i) {
                fetch(i, &r, &g, &b, &a);
                uint8_t* d = &out[i * 3];
                d[0] = uint8_t(r);
                d[1] = uint8_t(g);
                d[2] = uint8_t(b);
            }
            break;
        case PixelFormat::RGBA4444:
            out.resize(pixelCount * 2);
            for (size_t i = 0; i < pixelCount; ++i) {
                fetch(i, &r, &g, &b, &a);
                // Keeps the top four bits of each channel, red highest: (255, 128, 0, 255) packs
                // to 0xF80F. The low byte is stored first because GL reads these pixels as 16-bit
                // values in host order, which matches little-endian machines.
                uint16_t v = uint16_t(((r >> 4) << 12) | ((g >> 4) << 8) | ((b >> 4) << 4) | (a >> 4));
                out[i * 2] = uint8_t(v & 0xFF);
                out[i * 2 + 1] = uint8_t(v >> 8);
            }
            break;
        case PixelFormat::RGB565:
            out.resize(pixelCount * 2);
            for (size_t i = 0; i < pixelCount; ++i) {
                fetch(i, &r, &g, &b, &a);
                // Green keeps six bits, red and blue five: (255, 128, 0) packs to 0xFC00. Alpha is
                // dropped, after any premultiplying in fetch.
                uint16_t v = uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
                out[i * 2] = uint8_t(v & 0xFF);
                out[i * 2 + 1] = uint8_t(v >> 8);
            }
            break;
        case PixelFormat::A8:
            out.resize(pixelCount);
            for (size_t i = 0; i < pixelCount; ++i) {
                // Reads the source directly instead of through fetch, since premultiplying has no
                // bearing on coverage. The weights add up to 1000, so white stays 255 and pure red
                // gives 76.
                const uint8_t* p = src + i * channels;
                // Without alpha, the brightness is the coverage.
                out[i] = channels == 4 ? p[3] : uint8_t((p[0] * 299u + p[1] * 587u + p[2] * 114u) / 1000u);
            }
            break;
        case PixelFormat::Auto:
            break;
    }
    return out;
}

// The pair must describe the byte layout that convert writes and the size that bitsPerPixel
// reports; a new format needs a case in all three. RGBA8888 takes the default branch.
void glFormatFor(PixelFormat format, GLenum* outFormat, GLenum* outType) {
    switch (format) {
        case PixelFormat::RGB888:
            *outFormat = GL_RGB;
            *outType = GL_UNSIGNED_BYTE;
            break;
        case PixelFormat::RGBA4444:
            *outFormat = GL_RGBA;
            *outType = GL_UNSIGNED_SHORT_4_4_4_4;
            break;
        case PixelFormat::RGB565:
            *outFormat = GL_RGB;
            *outType = GL_UNSIGNED_SHORT_5_6_5;
            break;
        case PixelFormat::A8:
            *outFormat = GL_ALPHA;
            *outType = GL_UNSIGNED_BYTE;
            break;
        default:
            *outFormat = GL_RGBA;
            *outType = GL_UNSIGNED_BYTE;
            break;
    }
}

}  // namespace

int Texture2D::bitsPerPixel(PixelFormat format) {
    switch (format) {
        case PixelFormat::RGB888:
            return 24;
        case PixelFormat::RGBA4444:
        case PixelFormat::RGB565:
            return 16;
        case PixelFormat::A8:
            return 8;
        default:
            return 32;
    }
}

// Zero and negative factors are ignored and the old one stays. A change also alters what
// getContentSize returns for textures that already exist: 200 pixels wide is 100 at factor 2.
void Texture2D::setContentScaleFactor(float factor) {
    if (factor > 0.0f) g_contentScaleFactor = factor;
}
float Texture2D::getContentScaleFactor() {
    return g_contentScaleFactor;
}

Texture2D* Texture2D::createWithImage(Image* image, PixelFormat format) {
    auto* texture = new Texture2D();
    if (!texture->initWithImage(image, format)) {
        texture->release();
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

// _name is still 0 here when no upload ever created a texture, for example after createWithImage
// was given an empty image.
Texture2D::~Texture2D() {
    GLStateCache::deleteTexture(_name);
}

Size Texture2D::getContentSize() const {
    return Size(_pixelsWide / g_contentScaleFactor, _pixelsHigh / g_contentScaleFactor);
}

bool Texture2D::initWithImage(Image* image, PixelFormat format) {
    return initWithImage(image, format, true);
}

bool Texture2D::initWithImage(Image* image, PixelFormat format, bool premultiply) {
    if (!image || image->isEmpty()) {
        ENGINE_LOGW(kTag, "initWithImage: no image data");
        return false;
    }
    const bool imageHasAlpha = image->hasAlpha();
    if (format == PixelFormat::Auto) format = imageHasAlpha ? PixelFormat::RGBA8888 : PixelFormat::RGB888;
    const bool alreadyPremultiplied = image->isPremultipliedAlpha();
    // Pixels that are already premultiplied must not be multiplied again, as that would darken
    // translucent edges.
    const bool multiply = premultiply && imageHasAlpha && !alreadyPremultiplied;
    const size_t pixels = static_cast<size_t>(image->getWidth()) * image->getHeight();
    bool ok;
    // When the layout already matches and nothing is to be multiplied, the image's own memory goes
    // to GL without a temporary copy.
    const bool direct = !multiply && ((format == PixelFormat::RGBA8888 && image->getChannels() == 4) ||
                                      (format == PixelFormat::RGB888 && image->getChannels() == 3));
    if (direct) {
        ok = upload(image->getData(), format, image->getWidth(), image->getHeight());
    } else {
        std::vector<uint8_t> converted = convert(image->getData(), image->getChannels(), pixels, format, multiply);
        ok = upload(converted.data(), format, image->getWidth(), image->getHeight());
    }
    if (!ok) return false;
    // Colour is premultiplied when it was multiplied now or before; without alpha both
    // blendings give the same result, and premultiplied is the engine default.
    _premultiplied = multiply || alreadyPremultiplied || (!imageHasAlpha && premultiply);
    return true;
}

// Null data is allowed and skips the length check; GL then allocates storage with undefined
// contents, to be filled later. For 3 x 5 pixels of RGB565, needed is 15 * 16 / 8 = 30 bytes.
bool Texture2D::initWithData(const void* data, size_t dataLen, PixelFormat format, int pixelsWide, int pixelsHigh,
                             bool premultiplied) {
    if (format == PixelFormat::Auto) format = PixelFormat::RGBA8888;
    if (pixelsWide <= 0 || pixelsHigh <= 0 || pixelsWide > Image::kMaxSide || pixelsHigh > Image::kMaxSide) {
        ENGINE_LOGW(kTag, "initWithData: bad size %d x %d", pixelsWide, pixelsHigh);
        return false;
    }
    const size_t needed = static_cast<size_t>(pixelsWide) * pixelsHigh * bitsPerPixel(format) / 8;
    if (data && dataLen < needed) {
        ENGINE_LOGW(kTag, "initWithData: %zu bytes given, %zu needed", dataLen, needed);
        return false;
    }
    if (!upload(data, format, pixelsWide, pixelsHigh)) return false;
    _premultiplied = premultiplied;
    return true;
}

// The common path for all full uploads. The size and format fields change only after GL accepts
// the image, so a failed call leaves them as they were. An existing name is reused, so whoever
// holds it sees the new picture.
bool Texture2D::upload(const void* data, PixelFormat format, int width, int height) {
    if (_name == 0) {
        GLuint name = 0;
        glGenTextures(1, &name);
        if (name == 0) {
            ENGINE_LOGE(kTag, "glGenTextures failed (no GL context?)");
            return false;
        }
        _name = name;
    }
    GLenum glFormat, glType;
    glFormatFor(format, &glFormat, &glType);
    GLStateCache::bindTexture2DNow(0, _name);
    // Rows are tightly packed. With the default alignment of 4, GL would step 12 bytes for a
    // 9-byte row of three RGB pixels and skew the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Clears errors left by earlier GL calls, so that the one read after glTexImage2D belongs to
    // this upload.
    while (glGetError() != GL_NO_ERROR) {
    }
    // OpenGL ES 2 requires the internal format to equal the pixel format, hence glFormat is passed
    // twice.
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(glFormat), width, height, 0, glFormat, glType, data);
    GLenum error = glGetError();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (error != GL_NO_ERROR) {
        ENGINE_LOGE(kTag, "glTexImage2D %d x %d failed: 0x%04x", width, height, error);
        return false;
    }
    _format = format;
    _pixelsWide = width;
    _pixelsHigh = height;
    _hasMipmaps = false;
    if (_params.minFilter != GL_LINEAR && _params.minFilter != GL_NEAREST) {
        _params.minFilter = GL_LINEAR;  // a mipmap filter without mipmaps samples black
    }
    applyParams();
    return true;
}

bool Texture2D::updateWithImage(Image* image) {
    if (!image || image->isEmpty()) {
        ENGINE_LOGW(kTag, "updateWithImage: no image data");
        return false;
    }
    // Always RGBA8888: render targets re-attach to this storage, and RGBA is renderable.
    bool ok;
    if (image->getChannels() == 4) {
        ok = upload(image->getData(), PixelFormat::RGBA8888, image->getWidth(), image->getHeight());
    } else {
        const size_t pixels = static_cast<size_t>(image->getWidth()) * image->getHeight();
        std::vector<uint8_t> rgba =
            convert(image->getData(), image->getChannels(), pixels, PixelFormat::RGBA8888, false);
        ok = upload(rgba.data(), PixelFormat::RGBA8888, image->getWidth(), image->getHeight());
    }
    if (!ok) return false;
    // Nothing is multiplied here; the flag records how the pixels arrived. Without alpha every
    // pixel is opaque, so they count as premultiplied.
    _premultiplied = image->isPremultipliedAlpha() || !image->hasAlpha();
    return true;
}

// The data must be in the texture's current format with tightly packed rows, and hold width *
// height pixels; its length cannot be checked here. Only level 0 is written, so smaller mipmap
// levels keep their old pixels until generateMipmap runs again.
bool Texture2D::updateWithData(const void* data, int offsetX, int offsetY, int width, int height) {
    if (_name == 0 || !data || width <= 0 || height <= 0 || offsetX < 0 || offsetY < 0 ||
        offsetX + width > _pixelsWide || offsetY + height > _pixelsHigh) {
        ENGINE_LOGW(kTag, "updateWithData: rectangle outside the texture");
        return false;
    }
    GLenum glFormat, glType;
    glFormatFor(_format, &glFormat, &glType);
    GLStateCache::bindTexture2DNow(0, _name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, offsetX, offsetY, width, height, glFormat, glType, data);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return true;
}

void Texture2D::applyParams() {
    // Parameters set before the first upload are only stored; upload calls this again once the
    // texture exists.
    if (_name == 0) return;
    GLStateCache::bindTexture2DNow(0, _name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(_params.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(_params.magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(_params.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(_params.wrapT));
}

void Texture2D::setTexParameters(const TexParams& params) {
    _params = params;
    applyParams();
}

void Texture2D::setAntiAliasTexParameters() {
    // The mipmap variant is chosen only when the levels exist, so call this after generateMipmap
    // to make use of them.
    _params.minFilter = _hasMipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
    _params.magFilter = GL_LINEAR;
    applyParams();
}

void Texture2D::setAliasTexParameters() {
    _params.minFilter = _hasMipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
    _params.magFilter = GL_NEAREST;
    applyParams();
}

// OpenGL ES 2 builds mipmaps only for power-of-two sizes. The minifying filter is left alone, so
// the new levels are not sampled until a mipmap filter is set.
bool Texture2D::generateMipmap() {
    if (_name == 0 || !isPowerOfTwo(_pixelsWide) || !isPowerOfTwo(_pixelsHigh)) {
        ENGINE_LOGW(kTag, "generateMipmap: needs a power-of-two texture (%d x %d)", _pixelsWide, _pixelsHigh);
        return false;
    }
    GLStateCache::bindTexture2DNow(0, _name);
    glGenerateMipmap(GL_TEXTURE_2D);
    _hasMipmaps = true;
    return true;
}

}  // namespace engine
