/*
 * Reads and writes single pixels of an RGBA image, converts its colour bytes between straight and
 * premultiplied alpha, and flood-fills an area bounded by given colours. The pixel functions check
 * format and bounds first, then leave the byte access to small unchecked helpers. The fill works
 * from a stack of seed points: each seed popped is widened into a painted span of its row, and the
 * rows above and below that span are scanned for further seeds. Nothing is remembered between
 * calls; the results live in the image and in the seed list.
 */
#include "framework/paint/HZGraphics.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/renderer/Image.h"

using engine::Color4B;
using engine::Image;
using engine::Vec2;

namespace {

// Null and empty images fail as well, so this one test covers all that the byte arithmetic relies
// on except the coordinates.
bool isRgba(const Image* image) {
    return image && !image->isEmpty() && image->getChannels() == 4;
}

bool inside(const Image* image, int x, int y) {
    return x >= 0 && y >= 0 && x < image->getWidth() && y < image->getHeight();
}

// The factors are widened before they are multiplied, so a large image does not overflow int. At
// width 100, pixel (3, 2) starts at byte (3 + 200) · 4 = 812.
size_t offsetOf(const Image* image, int x, int y) {
    return (static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(image->getWidth())) * 4;
}

// No bounds check here: the coordinates must already lie inside the image.
Color4B readPixel(const Image* image, int x, int y) {
    const uint8_t* p = image->getData() + offsetOf(image, x, y);
    return Color4B(p[0], p[1], p[2], p[3]);
}

void writePixel(Image* image, int x, int y, const Color4B& color) {
    uint8_t* p = image->getMutableData() + offsetOf(image, x, y);
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    p[3] = color.a;
}

}  // namespace

// --- single pixels -----------------------------------------------------------------------------------

void HZGraphics::getPointColor(const Image* image, int x, int y, Color4B* outColor) {
    if (outColor) *outColor = getImagePointColor(image, x, y);
}

void HZGraphics::getImagePointColor(const Image* image, int x, int y, Color4B* outColor) {
    if (outColor) *outColor = getImagePointColor(image, x, y);
}

Color4B HZGraphics::getImagePointColor(const Image* image, int x, int y) {
    if (!isRgba(image) || !inside(image, x, y)) return Color4B(0, 0, 0, 0);
    return readPixel(image, x, y);
}

void HZGraphics::setPointColor(Image* image, int x, int y, const Color4B& color) {
    setImagePointColor(image, x, y, color);
}

void HZGraphics::setImagePointColor(Image* image, int x, int y, const Color4B& color) {
    if (!isRgba(image) || !inside(image, x, y)) return;
    writePixel(image, x, y, color);
}

// Alpha weighs as much as a colour channel: (10, 20, 30, 255) against (12, 17, 30, 255) differs by
// 5 and matches from tolerance 5 upwards. An empty list matches nothing, which leaves a fill
// without boundaries.
bool HZGraphics::ccc4BEqual(const Color4B& color, const std::vector<Color4B>& colors, int tolerance) {
    for (const Color4B& c : colors) {
        const int difference =
            std::abs(color.r - c.r) + std::abs(color.g - c.g) + std::abs(color.b - c.b) + std::abs(color.a - c.a);
        if (difference <= tolerance) return true;
    }
    return false;
}

// --- alpha ----------------------------------------------------------------------------------------------

void HZGraphics::blendAlpha(Image* image) {
    // Expects straight alpha: the flag is set at the end but not consulted first, so a second call
    // would scale the colours again. A byte of 200 at alpha 128 becomes 25600 / 255 = 100.
    if (!isRgba(image)) return;
    uint8_t* pixel = image->getMutableData();
    uint8_t* end = pixel + image->getDataLen();
    for (; pixel + 4 <= end; pixel += 4) {
        const unsigned alpha = pixel[3];
        for (int c = 0; c < 3; ++c) pixel[c] = static_cast<uint8_t>(pixel[c] * alpha / 255u);
    }
    image->setPremultipliedAlpha(true);
}

void HZGraphics::unblendAlpha(Image* image) {
    if (!isRgba(image)) return;
    uint8_t* pixel = image->getMutableData();
    uint8_t* end = pixel + image->getDataLen();
    for (; pixel + 4 <= end; pixel += 4) {
        // Truncating both ways makes the round trip lossy: the 100 that 200 became at alpha 128
        // returns as 25500 / 128 = 199.
        const unsigned alpha = pixel[3];
        for (int c = 0; c < 3; ++c) {
            if (alpha == 0) {
                if (pixel[c] != 0) pixel[c] = 255;
                continue;
            }
            const unsigned value = pixel[c] * 255u / alpha;
            pixel[c] = static_cast<uint8_t>(value > 255u ? 255u : value);
        }
    }
    image->setPremultipliedAlpha(false);
}

// --- flood fill -----------------------------------------------------------------------------------------

int HZGraphics::fillLine(Image* image, const Vec2& point, const Color4B& fillColor,
                         const std::vector<Color4B>& boundaryColors, bool leftward, int tolerance) {
    if (!isRgba(image)) return 0;
    const int width = image->getWidth();
    const int y = static_cast<int>(point.y);
    if (y < 0 || y >= image->getHeight()) return 0;
    int x = static_cast<int>(point.x);
    int painted = 0;
    // The start pixel belongs to the rightward pass, so one call each way from the same point
    // covers the row without overlap.
    if (leftward) {
        // Column 0 is never painted; a start left of the image paints nothing.
        for (x = x - 1; x > 0 && x < width; --x) {
            if (ccc4BEqual(readPixel(image, x, y), boundaryColors, tolerance)) break;
            writePixel(image, x, y, fillColor);
            ++painted;
        }
    } else {
        // The last column is never painted; a start beyond it paints nothing.
        for (; x >= 0 && x < width - 1; ++x) {
            if (ccc4BEqual(readPixel(image, x, y), boundaryColors, tolerance)) break;
            writePixel(image, x, y, fillColor);
            ++painted;
        }
    }
    return painted;
}

void HZGraphics::searchNewSeed(const Image* image, std::vector<Vec2>* seeds, int xFrom, int xTo, int y,
                               const Color4B& fillColor, const std::vector<Color4B>& boundaryColors, int tolerance) {
    if (!isRgba(image) || !seeds) return;
    if (y <= 0 || y >= image->getHeight() - 1) return;
    if (xFrom < 0) xFrom = 0;
    if (xTo > image->getWidth() - 1) xTo = image->getWidth() - 1;
    int lastFillable = -1;  // last fillable x of the current run, -1 outside a run
    for (int x = xFrom; x <= xTo; ++x) {
        const Color4B pixel = readPixel(image, x, y);
        // Pixels that already have the fill colour are not fillable, so finished rows yield no new
        // seeds and the fill can end.
        const bool fillable = pixel != fillColor && !ccc4BEqual(pixel, boundaryColors, tolerance);
        if (fillable) {
            lastFillable = x;
        } else if (lastFillable >= 0) {
            // The leftward pass starts one pixel to the left, so this seed fills the run.
            seeds->push_back(Vec2(static_cast<float>(x), static_cast<float>(y)));
            lastFillable = -1;
        }
    }
    // A run still open at xTo is seeded on its own last pixel, so the fill can spread beyond the
    // parent span. For a run 6 … 8 with xTo = 8, the leftward pass paints 7 and 6, the rightward
    // pass 8 and whatever follows.
    if (lastFillable >= 0) seeds->push_back(Vec2(static_cast<float>(lastFillable), static_cast<float>(y)));
}

void HZGraphics::fillColor(Image* image, const Vec2& seed, const Color4B& fillColor,
                           const std::vector<Color4B>& boundaryColors, int tolerance) {
    if (!isRgba(image)) return;
    const int width = image->getWidth();
    const int height = image->getHeight();
    auto clamp = [](float v, int high) {
        const int i = static_cast<int>(v);
        return i < 0 ? 0 : (i > high ? high : i);
    };
    std::vector<Vec2> seeds;
    seeds.push_back(Vec2(static_cast<float>(clamp(seed.x, width - 1)), static_cast<float>(clamp(seed.y, height - 1))));
    // An explicit stack instead of recursion, so a large area does not deepen the call stack.
    while (!seeds.empty()) {
        const Vec2 point = seeds.back();
        seeds.pop_back();
        const int x = static_cast<int>(point.x);
        const int y = static_cast<int>(point.y);
        const int left = fillLine(image, point, fillColor, boundaryColors, true, tolerance);
        const int right = fillLine(image, point, fillColor, boundaryColors, false, tolerance);
        // A seed on a boundary pixel at x = 6 with left = 3 and right = 0 gives the span 3 … 5.
        // When neither pass painted, xTo falls below xFrom and both searches scan nothing.
        int xFrom = x - left;
        int xTo = x + right - 1;
        if (xFrom < 0) xFrom = 0;
        if (xTo > width - 1) xTo = width - 1;
        searchNewSeed(image, &seeds, xFrom, xTo, y - 1, fillColor, boundaryColors, tolerance);
        searchNewSeed(image, &seeds, xFrom, xTo, y + 1, fillColor, boundaryColors, tolerance);
    }
}

void HZGraphics::fillColor(Image* image, const Vec2& seed, const Color4B& fillColor, const Color4B& boundaryColor,
                           int tolerance) {
    // The parameter fillColor hides the function of the same name, hence the qualified call.
    HZGraphics::fillColor(image, seed, fillColor, std::vector<Color4B>{boundaryColor}, tolerance);
}
