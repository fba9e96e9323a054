// An 8-bit palette PNG of an opaque picture, for small copies of the contact sheet. The
// palette holds the most used colours (5 bits a channel); each pixel takes the nearest one.
#include <png.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "IndexedPng.h"

namespace assetgen {

namespace {

// libpng hands each finished chunk of output to this callback; the io pointer is the address of
// the vector given to png_set_write_fn, so that vector has to live until the write calls are over.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

}  // namespace

std::vector<uint8_t> encodeIndexedPng(cairo_surface_t* surface) {
    // Reading the pixel memory directly is only valid once cairo has finished its pending drawing.
    cairo_surface_flush(surface);
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // Each pixel is one native-endian 32-bit word, so the shifts find red, green and blue on any
    // byte order. The top byte is dropped, which suits opaque pictures. Rows advance by stride,
    // which may exceed w * 4.
    auto rgbAt = [&](int x, int y) {
        uint32_t p = *reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride) + size_t(x) * 4);
        return std::array<int, 3>{int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)};
    };
    // Keeps the top 5 bits of each channel in a 15-bit key: (255, 128, 0) gives 31 << 10 | 16 << 5
    // | 0 = 32256.
    auto bucketOf = [](const std::array<int, 3>& c) { return (c[0] >> 3) << 10 | (c[1] >> 3) << 5 | (c[2] >> 3); };

    struct Bucket {
        uint64_t count = 0, r = 0, g = 0, b = 0;
    };
    std::vector<Bucket> buckets(32768);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            auto c = rgbAt(x, y);
            Bucket& k = buckets[size_t(bucketOf(c))];
            ++k.count;
            k.r += uint64_t(c[0]);
            k.g += uint64_t(c[1]);
            k.b += uint64_t(c[2]);
        }
    }
    std::vector<int> order;
    for (int i = 0; i < 32768; ++i) {
        if (buckets[size_t(i)].count) order.push_back(i);
    }
    // Stable, so equally used colours stay in key order and the same picture gives the same
    // palette.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return buckets[size_t(a)].count > buckets[size_t(b)].count; });
    order.resize(std::min<size_t>(order.size(), 256));
    std::vector<png_color> palette;
    for (int i : order) {
        const Bucket& k = buckets[size_t(i)];
        // The entry is the mean of the real colours in the bucket, not its centre: reds 200, 201
        // and 206 give 607 / 3 = 202. Only filled buckets are in the order list, so count is never
        // zero here.
        palette.push_back({png_byte(k.r / k.count), png_byte(k.g / k.count), png_byte(k.b / k.count)});
    }
    std::vector<int> nearest(32768, -1);
    // Searches once per bucket and caches the index. The distance is measured from the bucket's
    // centre (red key 25 gives 204), so all pixels of a bucket get the same entry whichever comes
    // first. Green differences weigh most, red least.
    auto lookup = [&](const std::array<int, 3>& c) {
        int key = bucketOf(c);
        if (nearest[size_t(key)] >= 0) return nearest[size_t(key)];
        int best = 0, bestDistance = 1 << 30;
        int cr = (key >> 10) * 8 + 4, cg = ((key >> 5) & 31) * 8 + 4, cb = (key & 31) * 8 + 4;
        for (size_t i = 0; i < palette.size(); ++i) {
            int dr = palette[i].red - cr, dg = palette[i].green - cg, db = palette[i].blue - cb;
            int d = 2 * dr * dr + 4 * dg * dg + 3 * db * db;
            if (d < bestDistance) {
                bestDistance = d;
                best = int(i);
            }
        }
        nearest[size_t(key)] = best;
        return best;
    };
    std::vector<png_byte> pixels(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) pixels[size_t(y) * size_t(w) + size_t(x)] = png_byte(lookup(rgbAt(x, y)));
    }

    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, so a failure in a later write call
    // ends here, frees both structs and returns an empty vector.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendBytes, nullptr);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette.data(), int(palette.size()));
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) png_write_row(png, pixels.data() + size_t(y) * size_t(w));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace assetgen
