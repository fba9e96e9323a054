#pragma once

#include <cstdint>

namespace engine {

// The one engine clock. Every millisecond reading in the engine and the game goes through it.
// Normally it reads real monotonic time; under the test harness it is virtual and only moves
// when the harness advances it, so game time is deterministic.
class Clock {
public:
    // Milliseconds since an arbitrary fixed start (monotonic).
    static int64_t nowMillis();
    static double nowSeconds();
    // Milliseconds since the Unix epoch: wall time, also virtual under the harness.
    static int64_t wallMillis();

    // Switches to virtual time starting at `startMillis`; wall time then starts at a fixed date.
    static void useVirtual(int64_t startMillis = 0);
    static void useReal();
    static bool isVirtual();
    // Moves virtual time forward; ignored on the real clock and for non-positive or NaN steps.
    static void advance(double seconds);
};

}  // namespace engine
