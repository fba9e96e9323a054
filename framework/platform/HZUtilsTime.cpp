/*
 * Answers time, random-number and click-throttling calls from the engine clock, so timestamps, the
 * random seed and click intervals follow the same time source. Delayed calls are handed straight
 * to HZUtilsTimer. Only the click times are kept between calls, in a map that gains one entry per
 * distinct name.
 */
#include "framework/platform/HZUtilsTime.h"

#include <cstdlib>
#include <ctime>
#include <map>
#include <utility>

#include "engine/base/Clock.h"
#include "framework/platform/HZUtilsTimer.h"

namespace {

// Main-loop state: the time of the last accepted click per name.
std::map<std::string, int64_t>& clickTimes() {
    static std::map<std::string, int64_t> times;
    return times;
}

std::string formatLocalTime(const char* format) {
    std::time_t seconds = static_cast<std::time_t>(engine::Clock::wallMillis() / 1000);
    std::tm local{};
    if (!::localtime_r(&seconds, &local)) return "";
    // The longer of the two formats gives 14 characters, so 32 bytes leave ample room for the text
    // and its terminator.
    char buffer[32];
    size_t length = std::strftime(buffer, sizeof buffer, format, &local);
    return std::string(buffer, length);
}

}  // namespace

int64_t HZUtilsTime::millisecond() {
    return engine::Clock::wallMillis();
}

std::string HZUtilsTime::getSystemYMDHMS() {
    return formatLocalTime("%Y%m%d%H%M%S");
}

std::string HZUtilsTime::getSystemYMD() {
    return formatLocalTime("%Y%m%d");
}

void HZUtilsTime::randomize() {
    ::srand48(static_cast<long>(engine::Clock::wallMillis() / 1000));
}

int HZUtilsTime::randomInt(int n) {
    if (n == 0) return 0;
    // lrand48 is never negative, so the remainder is not either (for a negative n too).
    return static_cast<int>(::lrand48() % static_cast<long>(n));
}

std::string HZUtilsTime::delayExecute(float delay, std::function<void(float)> callback) {
    return HZUtilsTimer::delayExecute(delay, std::move(callback));
}

bool HZUtilsTime::canClick(const std::string& name, int64_t intervalMs) {
    int64_t now = millisecond();
    auto& times = clickTimes();
    auto found = times.find(name);
    // With an interval of 500, a click accepted at 1000 blocks one at 1500 and lets one at 1501
    // through.
    if (found != times.end() && now - found->second <= intervalMs) return false;
    times[name] = now;
    return true;
}
