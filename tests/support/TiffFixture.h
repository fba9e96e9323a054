#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Color.h"

namespace engine::test {

// A baseline TIFF written by hand: one uncompressed strip of 8-bit RGB or RGBA (straight
// alpha, as "unassociated" extra sample), in either byte order. Rows from the top.
inline std::vector<uint8_t> makeTiff(int width, int height, const std::vector<Color4B>& pixels, bool bigEndian,
                                     bool withAlpha) {
    std::vector<uint8_t> out;
    auto u16 = [&](uint32_t v) {
        if (bigEndian) {
            out.push_back(static_cast<uint8_t>(v >> 8));
            out.push_back(static_cast<uint8_t>(v));
        } else {
            out.push_back(static_cast<uint8_t>(v));
            out.push_back(static_cast<uint8_t>(v >> 8));
        }
    };
    auto u32 = [&](uint32_t v) {
        if (bigEndian) {
            u16(v >> 16);
            u16(v & 0xFFFF);
        } else {
            u16(v & 0xFFFF);
            u16(v >> 16);
        }
    };
    const uint32_t channels = withAlpha ? 4 : 3;
    const uint32_t stripBytes = static_cast<uint32_t>(width * height) * channels;
    const uint32_t entries = withAlpha ? 11 : 10;
    const uint32_t ifdOffset = 8;
    const uint32_t ifdSize = 2 + entries * 12 + 4;
    const uint32_t bitsOffset = ifdOffset + ifdSize;  // BitsPerSample: one SHORT per channel
    const uint32_t stripOffset = bitsOffset + channels * 2;

    out.push_back(bigEndian ? 'M' : 'I');
    out.push_back(bigEndian ? 'M' : 'I');
    u16(42);
    u32(ifdOffset);
    u16(entries);
    // A SHORT value sits in the first two bytes of the four-byte value field.
    auto shortEntry = [&](uint32_t tag, uint32_t value) {
        u16(tag);
        u16(3);
        u32(1);
        u16(value);
        u16(0);
    };
    auto longEntry = [&](uint32_t tag, uint32_t value) {
        u16(tag);
        u16(4);
        u32(1);
        u32(value);
    };
    longEntry(256, static_cast<uint32_t>(width));
    longEntry(257, static_cast<uint32_t>(height));
    u16(258);  // BitsPerSample
    u16(3);
    u32(channels);
    u32(bitsOffset);
    shortEntry(259, 1);  // no compression
    shortEntry(262, 2);  // RGB
    longEntry(273, stripOffset);
    shortEntry(277, channels);
    longEntry(278, static_cast<uint32_t>(height));
    longEntry(279, stripBytes);
    shortEntry(284, 1);                 // interleaved
    if (withAlpha) shortEntry(338, 2);  // unassociated alpha
    u32(0);                             // no further image
    for (uint32_t i = 0; i < channels; ++i) u16(8);
    for (const Color4B& p : pixels) {
        out.push_back(p.r);
        out.push_back(p.g);
        out.push_back(p.b);
        if (withAlpha) out.push_back(p.a);
    }
    return out;
}

}  // namespace engine::test
