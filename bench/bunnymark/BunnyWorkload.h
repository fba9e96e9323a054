#pragma once

// The bunnymark workload shared with the peer programs on this machine: a 768 x 1024 window,
// one 32 x 32 sprite with soft alpha, N sprites moving at constant speed and bounced at the
// walls (they never leave the window, so every frame blends N * 1024 pixels), 60 warm-up
// frames, then the mean wall-clock milliseconds per frame over 300 frames, present included.
// Positions are top-left corners in window pixels with y down, as the peers keep them.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

namespace bunnymark {

constexpr int kWidth = 768;
constexpr int kHeight = 1024;
constexpr int kSize = 32;
constexpr int kWarmFrames = 60;
constexpr int kMeasuredFrames = 300;

struct Bunny {
    float x, y, vx, vy;
};

// The peers' generator (a 32-bit linear congruence, seed 12345), so every program starts the
// sprites at the same places with the same speeds.
class Random {
public:
    float next() {
        _seed = _seed * 1664525u + 1013904223u;
        return static_cast<float>(_seed >> 8) / 16777216.0f;
    }

private:
    uint32_t _seed = 12345u;
};

inline std::vector<Bunny> makeBunnies(int count) {
    Random random;
    std::vector<Bunny> bunnies(static_cast<size_t>(count > 0 ? count : 0));
    for (Bunny& b : bunnies) {
        b.x = random.next() * (kWidth - kSize);
        b.y = random.next() * (kHeight - kSize);
        b.vx = (random.next() - 0.5f) * 8;
        b.vy = (random.next() - 0.5f) * 8;
    }
    return bunnies;
}

inline void moveBunnies(std::vector<Bunny>& bunnies) {
    constexpr float maxX = kWidth - kSize, maxY = kHeight - kSize;
    for (Bunny& b : bunnies) {
        b.x += b.vx;
        b.y += b.vy;
        if (b.x < 0) {
            b.x = 0;
            b.vx = -b.vx;
        } else if (b.x > maxX) {
            b.x = maxX;
            b.vx = -b.vx;
        }
        if (b.y < 0) {
            b.y = 0;
            b.vy = -b.vy;
        } else if (b.y > maxY) {
            b.y = maxY;
            b.vy = -b.vy;
        }
    }
}

// The whole pixel nearest to a coordinate of the workload (coordinates are never negative).
inline float wholePixel(float v) {
    return static_cast<float>(static_cast<int>(v + 0.5f));
}

// Window pixels (top-left corner, y down) to the scene's points (y up), on whole pixels as a
// 2D game places unscaled art (the peers sample their sprite nearest, at any position):
// `sprites[i]` goes where `bunnies[i]` is.
template <typename SpritePointer>
void placeOnWholePixels(const std::vector<Bunny>& bunnies, const std::vector<SpritePointer>& sprites) {
    constexpr float top = static_cast<float>(kHeight - kSize);
    for (size_t i = 0; i < bunnies.size() && i < sprites.size(); ++i) {
        sprites[i]->setPosition(wholePixel(bunnies[i].x), top - wholePixel(bunnies[i].y));
    }
}

// The sprite picture, RGBA with straight alpha, rows from the top: a soft-edged body with two
// ears on a transparent background (the peers' generator writes the same pixels to a PNG).
inline std::vector<uint8_t> bunnyPixels() {
    std::vector<uint8_t> px(static_cast<size_t>(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const double body = std::hypot((x - 15.5) / 11, (y - 20) / 10.0);
            const double ears =
                std::min(std::hypot((x - 10) / 3.0, (y - 7) / 7.0), std::hypot((x - 21) / 3.0, (y - 7) / 7.0));
            const double a = std::max(0.0, std::min(1.0, (1 - std::min(body, ears)) * 4));
            uint8_t* p = &px[(static_cast<size_t>(y) * kSize + x) * 4];
            p[0] = 255;
            p[1] = static_cast<uint8_t>(static_cast<int>(200 + 40 * std::sin(x / 5.0)));
            p[2] = 230;
            p[3] = static_cast<uint8_t>(static_cast<int>(255 * a));
        }
    }
    return px;
}

// Counts presented frames; done() turns true once the measured frames are over.
class FrameTimer {
public:
    // Call once per presented frame.
    void presented() {
        ++_frames;
        if (_frames == kWarmFrames) _start = Clock::now();
        if (_frames == kWarmFrames + kMeasuredFrames) {
            _msPerFrame = std::chrono::duration<double, std::milli>(Clock::now() - _start).count() / kMeasuredFrames;
        }
    }
    bool done() const { return _frames >= kWarmFrames + kMeasuredFrames; }
    double msPerFrame() const { return _msPerFrame; }
    int frames() const { return _frames; }

private:
    using Clock = std::chrono::steady_clock;
    int _frames = 0;
    Clock::time_point _start;
    double _msPerFrame = 0;
};

}  // namespace bunnymark
