#pragma once

#include <cstdint>

namespace engine {

// Frame timing shared by the loop that paces the frames (the application) and the loop that
// runs them (the director): one interval, one delta time, one frame count. Times come from
// Clock, so under the virtual clock a frame's delta is exactly what the harness advanced.
class FrameClock {
public:
    // Gaps longer than this count as one interval, so a trip to the background or a slow load
    // does not make timers and actions jump.
    static constexpr float kMaxFrameDelta = 0.2f;

    // Seconds per frame (default 1/60). Non-positive and NaN values are refused (false, logged).
    bool setInterval(double seconds);
    double getInterval() const { return _interval; }

    // Starts a frame: measures the delta since the previous one (0 on the first frame and
    // after skipNextDelta) and counts the frame.
    float beginFrame();
    float getDeltaTime() const { return _deltaTime; }
    // The next frame gets a delta of 0 (the time until then is not game time).
    void setNextDeltaZero(bool zero) { _nextDeltaZero = zero; }
    uint64_t getFrames() const { return _frames; }

private:
    double _interval = 1.0 / 60.0;
    float _deltaTime = 0.0f;
    bool _nextDeltaZero = true;
    double _lastFrameSeconds = 0.0;
    uint64_t _frames = 0;
};

}  // namespace engine
