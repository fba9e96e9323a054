#pragma once

namespace engine {
class Image;
}

// Pixel operations on an engine image in 8-bit RGBA layout (rows from the top, 4 bytes per
// pixel). Images with another channel count are left alone.
class HZGraphics {
public:
    // Premultiplies: each colour byte = truncate(byte × alpha / 255).
    static void blendAlpha(engine::Image* image);
    // Back to straight alpha: each colour byte = truncate(byte × 255 / alpha), at most 255; a
    // pixel with alpha 0 keeps its zero colour bytes and has every other one set to 255.
    static void unblendAlpha(engine::Image* image);
};
