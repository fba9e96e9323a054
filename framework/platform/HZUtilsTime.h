#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Time, randomness and delayed calls of the toolbox (reached as HZUtils::name). All on the
// main loop, except millisecond(), which is also safe on worker threads.
class HZUtilsTime {
public:
    // Wall time in milliseconds since the Unix epoch, from the engine clock (virtual under the
    // test harness).
    static int64_t millisecond();
    // The local time of that clock as "%Y%m%d%H%M%S" / "%Y%m%d".
    static std::string getSystemYMDHMS();
    static std::string getSystemYMD();
    // Seeds the lrand48 generator with the clock's time in seconds.
    static void randomize();
    // lrand48() mod n: in [0, n) for n > 0, 0 for n = 0 (and in [0, -n) for a negative n).
    static int randomInt(int n);
    // Runs `callback` once after `delay` seconds on the main loop (HZUtilsTimer::delayExecute):
    // each call has its own scheduler key, none replaces another. Returns that key.
    static std::string delayExecute(float delay, std::function<void(float)> callback);
    // True (and now is remembered) when `name` was never accepted or more than `intervalMs`
    // milliseconds have passed since it last was; false otherwise, keeping the remembered time.
    static bool canClick(const std::string& name, int64_t intervalMs);
};
