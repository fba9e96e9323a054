#pragma once

#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Vec2.h"

namespace engine {
class Image;
}

// Pixel operations on an engine image in 8-bit RGBA layout (rows from the top, 4 bytes per
// pixel, pixel (x, y) at byte (x + y · width) · 4), as a colouring book needs them: single
// pixels, premultiplied / straight alpha, and a scan-line flood fill bounded by a set of
// colours with a tolerance. All static. Images with another channel count (or none) are left
// alone; a pixel outside the image reads as transparent black and is never written.
class HZGraphics {
public:
    HZGraphics() = delete;

    // --- single pixels ---------------------------------------------------------------------------
    static void getPointColor(const engine::Image* image, int x, int y, engine::Color4B* outColor);
    static void getImagePointColor(const engine::Image* image, int x, int y, engine::Color4B* outColor);
    static engine::Color4B getImagePointColor(const engine::Image* image, int x, int y);
    static void setPointColor(engine::Image* image, int x, int y, const engine::Color4B& color);
    static void setImagePointColor(engine::Image* image, int x, int y, const engine::Color4B& color);

    // True when some entry of `colors` differs from `color` by at most `tolerance` in the sum
    // |Δr| + |Δg| + |Δb| + |Δa|.
    static bool ccc4BEqual(const engine::Color4B& color, const std::vector<engine::Color4B>& colors, int tolerance);

    // --- alpha -------------------------------------------------------------------------------------
    // Premultiplies: each colour byte = truncate(byte × alpha / 255).
    static void blendAlpha(engine::Image* image);
    // Back to straight alpha: each colour byte = truncate(byte × 255 / alpha), at most 255 (a
    // colour byte above its alpha cannot come from premultiplying; it saturates instead of
    // wrapping); a pixel with alpha 0 keeps its zero colour bytes and has every other one set
    // to 255.
    static void unblendAlpha(engine::Image* image);

    // --- flood fill ----------------------------------------------------------------------------------
    // Fills the area around `seed` (clamped into the image) with `fillColor`, row span by row
    // span, up to the pixels that match a boundary colour within `tolerance`. The outermost
    // columns are never painted by a span that starts inside, and the first and last rows never
    // receive seeds of their own, so an area open to the edge stops one pixel short of it.
    static void fillColor(engine::Image* image, const engine::Vec2& seed, const engine::Color4B& fillColor,
                          const std::vector<engine::Color4B>& boundaryColors, int tolerance);
    static void fillColor(engine::Image* image, const engine::Vec2& seed, const engine::Color4B& fillColor,
                          const engine::Color4B& boundaryColor, int tolerance);
    // One direction of one row from `point` (truncated): rightward from x while x is not the
    // last column, leftward from x − 1 while x is not 0, up to the first boundary pixel;
    // every other pixel, filled already or not, is painted. Returns the painted count.
    static int fillLine(engine::Image* image, const engine::Vec2& point, const engine::Color4B& fillColor,
                        const std::vector<engine::Color4B>& boundaryColors, bool leftward, int tolerance);
    // Pushes onto `seeds` the seeds of row `y` below the span [xFrom, xTo] (rows 0 and
    // height − 1 get none): for every run of fillable pixels (not `fillColor`, no boundary) the
    // first non-fillable pixel after it, or the run's last pixel when it reaches `xTo`.
    static void searchNewSeed(const engine::Image* image, std::vector<engine::Vec2>* seeds, int xFrom, int xTo, int y,
                              const engine::Color4B& fillColor, const std::vector<engine::Color4B>& boundaryColors,
                              int tolerance);
};
