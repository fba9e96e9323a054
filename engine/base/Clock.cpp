#include "engine/base/Clock.h"

#include <atomic>
#include <chrono>

namespace engine {
namespace {

// Virtual wall time starts at 2024-01-01 00:00:00 UTC, so dates look plausible in tests.
constexpr int64_t kVirtualEpochMillis = 1704067200000LL;

std::atomic<bool> g_virtual{false};
// Microseconds, so fixed frame steps of 1/60 s do not drift by rounding.
std::atomic<int64_t> g_virtualMicros{0};
std::atomic<int64_t> g_virtualStartMicros{0};

}  // namespace

int64_t Clock::nowMillis() {
    if (g_virtual.load(std::memory_order_relaxed)) return g_virtualMicros.load() / 1000;
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

double Clock::nowSeconds() {
    if (g_virtual.load(std::memory_order_relaxed)) return g_virtualMicros.load() / 1e6;
    using namespace std::chrono;
    return duration_cast<duration<double>>(steady_clock::now().time_since_epoch()).count();
}

int64_t Clock::wallMillis() {
    if (g_virtual.load(std::memory_order_relaxed)) {
        return kVirtualEpochMillis + (g_virtualMicros.load() - g_virtualStartMicros.load()) / 1000;
    }
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void Clock::useVirtual(int64_t startMillis) {
    g_virtualMicros.store(startMillis * 1000);
    g_virtualStartMicros.store(startMillis * 1000);
    g_virtual.store(true);
}

void Clock::useReal() {
    g_virtual.store(false);
}

bool Clock::isVirtual() {
    return g_virtual.load();
}

void Clock::advance(double seconds) {
    // Also refuses NaN; the cap keeps the conversion to microseconds in range.
    constexpr double kMaxStepSeconds = 1e9;
    if (!g_virtual.load() || !(seconds > 0.0)) return;
    if (seconds > kMaxStepSeconds) seconds = kMaxStepSeconds;
    g_virtualMicros.fetch_add(static_cast<int64_t>(seconds * 1e6 + 0.5));
}

}  // namespace engine
