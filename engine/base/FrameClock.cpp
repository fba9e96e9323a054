/*
 * Measures the time between frames on the engine clock and evens out odd gaps before the rest of
 * the engine sees them.
 */
#include "engine/base/FrameClock.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"

namespace engine {

// The negated test also catches NaN, and a refused value leaves the old interval in place.
bool FrameClock::setInterval(double seconds) {
    if (!(seconds > 0.0)) {
        ENGINE_LOGE("FrameClock", "invalid frame interval %g", seconds);
        return false;
    }
    _interval = seconds;
    return true;
}

float FrameClock::beginFrame() {
    double now = Clock::nowSeconds();
    if (_nextDeltaZero) {
        _deltaTime = 0.0f;
        _nextDeltaZero = false;
    } else {
        double delta = now - _lastFrameSeconds;
        if (delta < 0.0) delta = 0.0;
        // A gap of 3 s at the default interval yields 1/60 s, not the 0.2 s limit.
        if (delta > kMaxFrameDelta) delta = _interval;
        _deltaTime = static_cast<float>(delta);
    }
    // Stored on zero-delta frames too, so the next delta covers one frame and not the skipped
    // time.
    _lastFrameSeconds = now;
    ++_frames;
    return _deltaTime;
}

}  // namespace engine
