/*
 * Decodes PNG, JPEG and TIFF data into tightly packed 8-bit RGB or RGBA rows, top row first, and
 * writes such pixels back as PNG or JPEG. Each init function clears the image first; files are
 * read whole and passed to initWithImageData(), which picks a decoder by the leading bytes and not
 * by the file name. A decoder checks the declared size before it allocates the picture, and fills
 * the image's fields once decoding has succeeded, so a failed init leaves an empty image. Flipping
 * and alpha conversion work in place, and a flag records whether colours are multiplied by alpha.
 */
#include "engine/renderer/Image.h"

#include <png.h>
#include <tiffio.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdarg>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include "engine/base/Log.h"
#include "engine/renderer/ResourceReader.h"

namespace engine {

namespace {

constexpr const char* kTag = "Image";

// Atomic so that the limit can be set on one thread while another decodes. Relaxed order is enough
// because no other data is published with it.
std::atomic<int> g_maxTextureSide{Image::kMaxSide};

// Takes 64-bit values so the product cannot overflow: 50000 x 50000 is 2,500,000,000, already too
// much for a 32-bit int. The side checks run first and bound the product.
bool sizeAllowed(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= Image::kMaxSide && height <= Image::kMaxSide &&
           width * height <= Image::kMaxPixels;
}

// The size a file's header declares, checked before decoding. "" when it may be decoded.
std::string declaredSizeRefusal(int64_t width, int64_t height) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    if (width <= 0 || height <= 0) return "declares an empty picture (" + size + ")";
    // This limit can be lowered at run time by setMaxTextureSide(), unlike the constants that
    // sizeAllowed() uses.
    const int maxSide = Image::getMaxTextureSide();
    if (width > maxSide || height > maxSide) {
        return "declares " + size + " pixels, larger than the largest texture (" + std::to_string(maxSide) +
               " on a side)";
    }
    // The area needs its own limit, since two sides that are each within bounds can still multiply
    // to more memory than a decode may use.
    if (width * height > Image::kDecodePixelBudget) {
        return "declares " + size + " pixels, over the budget of " + std::to_string(Image::kDecodePixelBudget) +
               " pixels";
    }
    return "";
}

// A dot counts only after the last slash: "shots/Pic.JPG" gives "jpg", while "dir.v2/pic" gives an
// empty string.
std::string lowerExtension(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path.substr(dot + 1);
    // tolower() is undefined for negative values, and char may be signed, hence the cast to
    // unsigned char.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// "II" little-endian or "MM" big-endian, then 42 (classic) or 43 (64-bit offsets).
bool isTiffSignature(const uint8_t* d, size_t size) {
    // Eight bytes is the length of a classic TIFF header. The byte order decides where the 42
    // sits: "II" is followed by 42, 0 and "MM" by 0, 42.
    if (size < 8) return false;
    if (d[0] == 'I' && d[1] == 'I') return (d[2] == 42 || d[2] == 43) && d[3] == 0;
    if (d[0] == 'M' && d[1] == 'M') return d[2] == 0 && (d[3] == 42 || d[3] == 43);
    return false;
}

// The TIFF library reads through these callbacks from a buffer in memory.
struct TiffSource {
    // Borrowed from the caller of decodeTiff(); it must stay alive until TIFFClose().
    const uint8_t* data;
    size_t size;
    // May lie beyond size after a seek, so compare before subtracting.
    size_t offset;
};

tsize_t tiffRead(thandle_t handle, tdata_t buffer, tsize_t count) {
    auto* src = static_cast<TiffSource*>(handle);
    // Testing the offset first keeps size - offset from wrapping around. Near the end the read is
    // cut short: with 100 bytes, offset 90 and count 20 it returns 10, and the next read returns
    // 0.
    if (count <= 0 || src->offset >= src->size) return 0;
    const size_t n = std::min(static_cast<size_t>(count), src->size - src->offset);
    std::memcpy(buffer, src->data + src->offset, n);
    src->offset += n;
    return static_cast<tsize_t>(n);
}

// The picture is opened for reading only, so nothing is ever written.
tsize_t tiffWrite(thandle_t, tdata_t, tsize_t) {
    return 0;
}

toff_t tiffSeek(thandle_t handle, toff_t offset, int whence) {
    auto* src = static_cast<TiffSource*>(handle);
    // Stays 0 for SEEK_SET, where the offset is already absolute.
    uint64_t base = 0;
    if (whence == SEEK_CUR) base = src->offset;
    if (whence == SEEK_END) base = src->size;
    // Seeking past the end is allowed (reads there return nothing); wrapping around is not.
    if (offset > UINT64_MAX - base) return static_cast<toff_t>(-1);
    const uint64_t target = base + offset;
    // Matters where size_t has 32 bits: a 64-bit target would be cut down to a wrong but plausible
    // offset.
    if (target > SIZE_MAX) return static_cast<toff_t>(-1);
    src->offset = static_cast<size_t>(target);
    return target;
}

// The bytes belong to the caller, so there is nothing to close or free.
int tiffClose(thandle_t) {
    return 0;
}

toff_t tiffSize(thandle_t handle) {
    return static_cast<TiffSource*>(handle)->size;
}

// Returning 0 says that mapping is not available, so the library fetches its data through
// tiffRead().
int tiffMap(thandle_t, tdata_t*, toff_t*) {
    return 0;
}

void tiffUnmap(thandle_t, tdata_t, toff_t) {}

// The library's messages describe damaged input the caller is told about anyway.
int tiffQuiet(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

// libjpeg reports fatal errors through error_exit, which must not return: it jumps back to the
// decode or encode call. Only plain C data lives between setjmp and the jump.
struct JpegError {
    // Must stay the first member: jpegErrorExit() gets a pointer to this base and casts it to the
    // whole struct.
    jpeg_error_mgr base;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// The message is formatted before the jump, because the code at the setjmp destroys the libjpeg
// object and then has only this text to report.
void jpegErrorExit(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, error->message);
    longjmp(error->jump, 1);
}

void jpegOutputMessage(j_common_ptr) {}  // warnings about corrupt data are not worth a log line

// Decodes into a malloc'd buffer so that a long jump leaves no C++ object half-built.
// Returns false on any error; *outPixels is then null.
bool decodeJpegRaw(const uint8_t* data, size_t size, uint8_t** outPixels, int* outWidth, int* outHeight,
                   std::string* outError) {
    *outPixels = nullptr;
    jpeg_decompress_struct info;
    JpegError error;
    // Zeroed so that jpeg_destroy_decompress() finds null pointers and does nothing if creation
    // itself fails.
    std::memset(&info, 0, sizeof(info));
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = jpegErrorExit;
    error.base.output_message = jpegOutputMessage;
    // The pointers themselves are volatile because they change after setjmp(); ordinary locals
    // would have indeterminate values after the jump, and the wrong addresses could be freed.
    uint8_t* volatile pixels = nullptr;
    uint8_t* volatile row = nullptr;
    // Returns 0 when first called and 1 when jpegErrorExit() jumps here. It has to be armed before
    // the first libjpeg call that can fail. Buffers not yet allocated are null, which free()
    // accepts.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        std::free(pixels);
        std::free(row);
        *outError = std::string("damaged JPEG data: ") + error.message;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        *outError = "damaged JPEG header";
        return false;
    }
    // libjpeg turns YCCK into CMYK but does not turn CMYK into RGB, so four-ink pictures are
    // requested as CMYK and converted row by row below. Everything else is requested as RGB.
    bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    if (std::string refusal = declaredSizeRefusal(info.image_width, info.image_height); !refusal.empty()) {
        jpeg_destroy_decompress(&info);
        *outError = refusal;
        return false;
    }
    jpeg_start_decompress(&info);
    const int width = static_cast<int>(info.output_width);
    const int height = static_cast<int>(info.output_height);
    const int components = info.output_components;
    // Checks what the decoder will really deliver, since the allocations and the row copy below
    // depend on these numbers and not on the header's.
    if (!sizeAllowed(width, height) || (components != 3 && components != 4)) {
        jpeg_destroy_decompress(&info);
        *outError = "unsupported JPEG layout";
        return false;
    }
    // The result has 3 bytes per pixel, while the scratch row has as many as the decoder outputs,
    // 4 for CMYK. The cast comes first so the products are computed in size_t.
    pixels = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(width) * height * 3));
    row = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(width) * components));
    if (!pixels || !row) {
        jpeg_destroy_decompress(&info);
        std::free(pixels);
        std::free(row);
        *outError = "out of memory";
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row};
        // Taken before the read, because jpeg_read_scanlines() advances output_scanline.
        const unsigned y = info.output_scanline;
        if (jpeg_read_scanlines(&info, rows, 1) != 1) break;
        uint8_t* dst = pixels + static_cast<size_t>(y) * width * 3;
        if (components == 3) {
            std::memcpy(dst, row, static_cast<size_t>(width) * 3);
        } else {
            // Adobe writes CMYK inverted: the stored values are 255 - ink.
            for (int x = 0; x < width; ++x) {
                // With inverted values 255 means no ink, so each colour is scaled by the black
                // channel: (255, 128, 0, 200) becomes 255*200/255 = 200, 128*200/255 = 100 and 0.
                const uint8_t* s = row + x * 4;
                dst[x * 3 + 0] = static_cast<uint8_t>(s[0] * s[3] / 255);
                dst[x * 3 + 1] = static_cast<uint8_t>(s[1] * s[3] / 255);
                dst[x * 3 + 2] = static_cast<uint8_t>(s[2] * s[3] / 255);
            }
        }
    }
    // Can still fail and jump, so the buffer is handed to the caller only after this. From then on
    // the caller must free() it.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::free(row);
    *outPixels = pixels;
    *outWidth = width;
    *outHeight = height;
    return true;
}

// Expects tightly packed rows of 3 bytes per pixel, top row first. On success the caller owns
// *outData and releases it with std::free().
bool encodeJpegRaw(const uint8_t* rgb, int width, int height, int quality, uint8_t** outData, unsigned long* outSize) {
    jpeg_compress_struct info;
    JpegError error;
    std::memset(&info, 0, sizeof(info));
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = jpegErrorExit;
    error.base.output_message = jpegOutputMessage;
    *outData = nullptr;
    *outSize = 0;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        std::free(*outData);
        *outData = nullptr;
        return false;
    }
    jpeg_create_compress(&info);
    // With the pointer null and the size 0, libjpeg allocates the output buffer itself and
    // enlarges it as needed.
    jpeg_mem_dest(&info, outData, outSize);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so in_color_space must be set before this,
    // and the quality after it or it would be overwritten.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg only reads the row, but its row type is not const. next_scanline moves on with
        // each written row, which is what ends the loop.
        JSAMPROW rows[1] = {const_cast<uint8_t*>(rgb) + static_cast<size_t>(info.next_scanline) * width * 3};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose() comes first in the expression so the file is closed even after a short write. Its
    // result counts too, because buffered bytes may reach the disk only then. Opening with "wb"
    // has already emptied an existing file.
    ok = (std::fclose(file) == 0) && ok;
    return ok;
}

}  // namespace

Image* Image::createWithImageFile(const std::string& path) {
    auto* image = new Image();
    if (!image->initWithImageFile(path)) {
        // Drops the only reference, which deletes the object. The reason was logged by
        // initWithImageFile(), so no log line is needed here.
        image->release();
        return nullptr;
    }
    image->autorelease();
    return image;
}

Image* Image::createWithImageData(const uint8_t* data, size_t size) {
    auto* image = new Image();
    if (!image->initWithImageData(data, size)) {
        ENGINE_LOGW(kTag, "createWithImageData: not a decodable PNG, JPEG or TIFF (%zu bytes)", size);
        image->release();
        return nullptr;
    }
    image->autorelease();
    return image;
}

// Clearing a vector keeps its memory, so shrink_to_fit() asks for it to be given back; a decoded
// picture can be large.
void Image::reset() {
    _pixels.clear();
    _pixels.shrink_to_fit();
    _width = 0;
    _height = 0;
    _channels = 4;
    _premultiplied = false;
    _format = Format::Unknown;
    _filePath.clear();
    _error.clear();
}

bool Image::initWithImageFile(const std::string& path) {
    reset();
    std::string fullPath = resolveResourcePath(path);
    std::vector<uint8_t> bytes;
    std::string why;
    // An unresolved name is still handed to the reader, which tells a folder from a miss.
    if (!readResourceFile(fullPath.empty() ? path : fullPath, &bytes, &why) || fullPath.empty()) {
        ENGINE_LOGW(kTag, "cannot read image file \"%s\": %s", path.c_str(), why.empty() ? "not found" : why.c_str());
        _error = why;
        return false;
    }
    if (!initWithImageData(bytes.data(), bytes.size())) {
        ENGINE_LOGW(kTag, "cannot decode image file \"%s\": %s", path.c_str(), _error.c_str());
        return false;
    }
    // Set last because initWithImageData() resets the image and would clear it. A path is
    // therefore present only after a successful load.
    _filePath = fullPath;
    return true;
}

// The length tests come before the bytes are read: a PNG signature has 8 bytes, and a JPEG starts
// with FF D8 FF. Data that matches none of the formats leaves the image empty with an error text.
bool Image::initWithImageData(const uint8_t* data, size_t size) {
    reset();
    bool ok = false;
    if (data && size >= 8 && png_sig_cmp(const_cast<png_bytep>(data), 0, 8) == 0) {
        ok = decodePng(data, size);
    } else if (data && size >= 4 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
        ok = decodeJpeg(data, size);
    } else if (data && isTiffSignature(data, size)) {
        ok = decodeTiff(data, size);
    } else {
        _error = "not a PNG, JPEG or TIFF";
    }
    if (ok) _error.clear();
    return ok;
}

void Image::setMaxTextureSide(int side) {
    // The limit can only be lowered from kMaxSide, and never below 1: a side of 0 is stored as 1.
    // It applies to later decodes; initWithRawData() does not consult it.
    g_maxTextureSide.store(std::clamp(side, 1, kMaxSide), std::memory_order_relaxed);
}

int Image::getMaxTextureSide() {
    return g_maxTextureSide.load(std::memory_order_relaxed);
}

bool Image::initWithRawData(const uint8_t* data, size_t size, int width, int height, int channels,
                            bool premultipliedAlpha) {
    // Frees the old pixels before anything is copied, so `data` must not point into this image's
    // own buffer.
    reset();
    if (!data || (channels != 3 && channels != 4) || !sizeAllowed(width, height)) {
        _error = "no pixels, or a size or channel count out of range";
        return false;
    }
    // Rows are taken as tightly packed: 3 x 2 pixels with 4 channels need 24 bytes. Extra bytes at
    // the end are ignored, fewer are refused.
    size_t needed = static_cast<size_t>(width) * height * channels;
    if (size < needed) {
        _error = "fewer bytes than the size needs";
        return false;
    }
    _pixels.assign(data, data + needed);
    _width = width;
    _height = height;
    _channels = channels;
    // Without an alpha channel there is nothing to multiply by, so the flag stays false for RGB
    // whatever the caller says.
    _premultiplied = premultipliedAlpha && channels == 4;
    _format = Format::Raw;
    return true;
}

bool Image::decodePng(const uint8_t* data, size_t size) {
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    // Reads the header only. The size and format are known after this, and the pixel memory is not
    // allocated until the size has been accepted.
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        _error = std::string("damaged PNG header: ") + image.message;
        png_image_free(&image);
        return false;
    }
    if (std::string refusal = declaredSizeRefusal(image.width, image.height); !refusal.empty()) {
        _error = refusal;
        png_image_free(&image);
        return false;
    }
    // Pictures without any transparency stay RGB: less memory and an opaque texture.
    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;  // tRNS counts too
    // Setting the format asks libpng to convert, so palette, grey and 16-bit pictures also arrive
    // as 8-bit RGB or RGBA. It must come before PNG_IMAGE_SIZE, which computes the byte count from
    // it.
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    const int channels = alpha ? 4 : 3;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows. No background colour is needed because alpha is
    // never removed here.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        _error = std::string("damaged PNG data: ") + image.message;
        png_image_free(&image);
        return false;
    }
    _pixels = std::move(pixels);
    _width = static_cast<int>(image.width);
    _height = static_cast<int>(image.height);
    _channels = channels;
    _premultiplied = false;
    _format = Format::Png;
    png_image_free(&image);
    return true;
}

bool Image::decodeJpeg(const uint8_t* data, size_t size) {
    uint8_t* pixels = nullptr;
    int width = 0, height = 0;
    if (!decodeJpegRaw(data, size, &pixels, &width, &height, &_error)) return false;
    // Copies from the malloc'd buffer into the vector and then frees it. JPEG has no alpha, so the
    // result is always 3 channels.
    _pixels.assign(pixels, pixels + static_cast<size_t>(width) * height * 3);
    std::free(pixels);
    _width = width;
    _height = height;
    _channels = 3;
    _premultiplied = false;
    _format = Format::Jpeg;
    return true;
}

bool Image::decodeTiff(const uint8_t* data, size_t size) {
    TiffSource source{data, size, 0};
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) return false;
    // The handlers belong to this one open call, so the library's global handlers stay as they
    // are.
    TIFFOpenOptionsSetErrorHandlerExtR(options, tiffQuiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, tiffQuiet, nullptr);
    // No single buffer (strip, tile, tag array) larger than the biggest picture allowed.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(kDecodePixelBudget * 4));
    // "r" opens for reading and "m" turns off memory mapping. The source struct is a local, so the
    // handle must be closed before this function returns.
    TIFF* tiff = TIFFClientOpenExt("memory", "rm", &source, tiffRead, tiffWrite, tiffSeek, tiffClose, tiffSize, tiffMap,
                                   tiffUnmap, options);
    TIFFOpenOptionsFree(options);
    if (!tiff) {
        _error = "damaged TIFF header";
        return false;
    }

    uint32_t width = 0, height = 0;
    uint16_t extraSamples = 0;
    uint16_t* extraTypes = nullptr;
    // TIFFRGBAImageOK() writes its reason here and expects room for 1024 characters.
    char why[1024] = "";
    bool ok = TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) == 1 && TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) == 1;
    if (!ok) {
        _error = "TIFF without a picture size";
    } else if (std::string refusal = declaredSizeRefusal(width, height); !refusal.empty()) {
        _error = refusal;
        ok = false;
    } else if (TIFFRGBAImageOK(tiff, why) != 1) {
        _error = std::string("unsupported TIFF: ") + why;
        ok = false;
    }
    std::vector<uint32_t> raster;
    if (ok) {
        raster.resize(static_cast<size_t>(width) * height);
        // Asks for the top row first, to match the other decoders; the library's plain RGBA reader
        // puts the bottom row first. The final 0 means not to stop at the first read error.
        ok = TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), ORIENTATION_TOPLEFT, 0) == 1;
        if (!ok) _error = "damaged TIFF data";
    }
    // Any extra sample makes the result RGBA. This has to be asked before TIFFClose(), since the
    // tag data belongs to the handle.
    const bool alpha =
        ok && TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraSamples, &extraTypes) == 1 && extraSamples > 0;
    // Success and failure both pass through here, so the handle is closed exactly once.
    TIFFClose(tiff);
    if (!ok) return false;

    const int channels = alpha ? 4 : 3;
    // Each raster entry packs four channels into 32 bits; the loop below unpacks them by macro and
    // leaves out alpha for opaque pictures, so the buffer holds 3 or 4 bytes per pixel.
    _pixels.resize(raster.size() * static_cast<size_t>(channels));
    uint8_t* out = _pixels.data();
    for (uint32_t pixel : raster) {
        *out++ = static_cast<uint8_t>(TIFFGetR(pixel));
        *out++ = static_cast<uint8_t>(TIFFGetG(pixel));
        *out++ = static_cast<uint8_t>(TIFFGetB(pixel));
        if (alpha) *out++ = static_cast<uint8_t>(TIFFGetA(pixel));
    }
    _width = static_cast<int>(width);
    _height = static_cast<int>(height);
    _channels = channels;
    _premultiplied = alpha;  // the RGBA reader hands out associated alpha
    _format = Format::Tiff;
    return true;
}

Color4B Image::getPixel(int x, int y) const {
    // Coordinates outside the picture give transparent black. An empty image has width 0, so every
    // position is outside and the buffer is not touched.
    if (x < 0 || y < 0 || x >= _width || y >= _height) return Color4B(0, 0, 0, 0);
    // Rows have no padding: with width 10 and 3 channels, pixel (2, 1) starts at byte (1*10 + 2) *
    // 3 = 36.
    const uint8_t* p = _pixels.data() + (static_cast<size_t>(y) * _width + x) * _channels;
    return Color4B(p[0], p[1], p[2], _channels == 4 ? p[3] : 255);
}

void Image::flipVertical() {
    const size_t stride = static_cast<size_t>(_width) * _channels;
    std::vector<uint8_t> row(stride);
    // Swaps rows from the outside in through one spare row. With height 5 it swaps 0 with 4 and 1
    // with 3, and row 2 stays. An empty image starts with bottom at -1, so nothing runs.
    for (int top = 0, bottom = _height - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = _pixels.data() + top * stride;
        uint8_t* b = _pixels.data() + bottom * stride;
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
}

void Image::premultiplyAlpha() {
    // The flag makes a second call harmless; multiplying twice would darken the colours.
    if (_premultiplied || _channels != 4) return;
    uint8_t* p = _pixels.data();
    for (size_t i = 0, n = _pixels.size(); i < n; i += 4) {
        const unsigned a = p[i + 3];
        // Adding 127 rounds to the nearest value instead of down: 201 at alpha 128 gives (25728 +
        // 127) / 255 = 101, where plain division would give 100.
        p[i + 0] = static_cast<uint8_t>((p[i + 0] * a + 127) / 255);
        p[i + 1] = static_cast<uint8_t>((p[i + 1] * a + 127) / 255);
        p[i + 2] = static_cast<uint8_t>((p[i + 2] * a + 127) / 255);
    }
    _premultiplied = true;
}

void Image::unpremultiplyAlpha() {
    if (!_premultiplied || _channels != 4) return;
    uint8_t* p = _pixels.data();
    for (size_t i = 0, n = _pixels.size(); i < n; i += 4) {
        const unsigned a = p[i + 3];
        // Alpha 0 would divide by zero and its colour is lost anyway; at 255 the colour is
        // unchanged.
        if (a == 0 || a == 255) continue;
        for (int c = 0; c < 3; ++c) {
            // Adding a / 2 rounds to nearest: 101 at alpha 128 gives (25755 + 64) / 128 = 201. The
            // cap is for colours larger than their alpha: 200 at alpha 100 would give 510, which
            // does not fit in a byte.
            p[i + c] = static_cast<uint8_t>(std::min(255u, (p[i + c] * 255u + a / 2) / a));
        }
    }
    _premultiplied = false;
}

bool Image::encodePng(std::vector<uint8_t>* out, bool withAlpha) const {
    if (!out || isEmpty()) return false;
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(_width);
    image.height = static_cast<png_uint_32>(_height);
    std::vector<uint8_t> rgb;
    const uint8_t* source = _pixels.data();
    // Drops every fourth byte and copies the colours as stored. Premultiplied pixels are not
    // converted back, so call unpremultiplyAlpha() first if the file should hold plain colours.
    if (_channels == 4 && !withAlpha) {
        rgb.resize(static_cast<size_t>(_width) * _height * 3);
        for (size_t i = 0, j = 0; i < _pixels.size(); i += 4, j += 3) {
            rgb[j] = _pixels[i];
            rgb[j + 1] = _pixels[i + 1];
            rgb[j + 2] = _pixels[i + 2];
        }
        source = rgb.data();
    }
    const bool alpha = _channels == 4 && withAlpha;
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // Runs the encoder once without storing anything, just to learn the size. The picture is
    // compressed a second time below.
    if (!png_image_write_get_memory_size(image, size, 0, source, 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    out->resize(size);
    if (!png_image_write_to_memory(&image, out->data(), &size, 0, source, 0, nullptr)) {
        png_image_free(&image);
        out->clear();
        return false;
    }
    // The write call stores the number of bytes really produced in size, so the vector is cut to
    // match.
    out->resize(size);
    return true;
}

bool Image::encodeJpeg(std::vector<uint8_t>* out, int quality) const {
    if (!out || isEmpty()) return false;
    std::vector<uint8_t> rgb;
    const uint8_t* source = _pixels.data();
    // JPEG cannot store alpha, so an RGBA picture is first copied into a packed RGB buffer; RGB
    // pixels are passed on directly.
    if (_channels == 4) {
        rgb.resize(static_cast<size_t>(_width) * _height * 3);
        for (size_t i = 0, j = 0; i < _pixels.size(); i += 4, j += 3) {
            rgb[j] = _pixels[i];
            rgb[j + 1] = _pixels[i + 1];
            rgb[j + 2] = _pixels[i + 2];
        }
        source = rgb.data();
    }
    uint8_t* data = nullptr;
    unsigned long size = 0;
    // A quality outside 1 to 100 is clamped, not refused. On failure `out` keeps its earlier
    // contents.
    if (!encodeJpegRaw(source, _width, _height, std::clamp(quality, 1, 100), &data, &size)) {
        return false;
    }
    out->assign(data, data + size);
    std::free(data);
    return true;
}

bool Image::saveToFile(const std::string& path, bool rgbOnly) const {
    if (isEmpty()) {
        ENGINE_LOGW(kTag, "saveToFile \"%s\": the image is empty", path.c_str());
        return false;
    }
    // The ending alone picks the format, in any letter case. rgbOnly matters for PNG only, as JPEG
    // drops alpha in any case.
    const std::string ext = lowerExtension(path);
    std::vector<uint8_t> bytes;
    bool encoded = false;
    if (ext == "png") {
        encoded = encodePng(&bytes, !rgbOnly);
    } else if (ext == "jpg" || ext == "jpeg") {
        encoded = encodeJpeg(&bytes);
    } else {
        ENGINE_LOGW(kTag, "saveToFile \"%s\": unknown file ending (use .png, .jpg or .jpeg)", path.c_str());
        return false;
    }
    // The whole picture is encoded in memory first, so a failed encode never opens the file and an
    // existing one survives.
    if (!encoded || !writeFile(path, bytes)) {
        ENGINE_LOGW(kTag, "saveToFile \"%s\": could not write the file", path.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
