/*
 * Checks log filtering, formatting of long log lines and the virtual clock. The log tests install
 * a sink that captures what passes the filter, and the clock test replaces real time with steps it
 * controls. Sink, filter and clock mode outlast a single test, so each test puts back what it
 * changed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

struct Line {
    LogPriority priority;
    std::string tag, text;
};

TEST(Log, FilterRulesChooseTheMostSpecificTag) {
    std::vector<Line> lines;
    logSetSink([&](LogPriority p, const std::string& tag, const std::string& text) {
        lines.push_back({p, tag, text});
    });
    // Noisy:S silences even errors for that tag. HZUtils:D admits debug lines, and *:W decides for
    // other tags, so Other loses its info line and keeps its warning.
    setenv("TAMVO_LOG", "HZUtils:D Noisy:S *:W", 1);
    logReloadFilter();
    logPrint(LogPriority::Debug, "HZUtils", "%s: %s %d", "loadTexture", "missing", 3);
    logPrint(LogPriority::Error, "Noisy", "dropped");
    logPrint(LogPriority::Info, "Other", "dropped");
    logPrint(LogPriority::Warn, "Other", "kept");
    unsetenv("TAMVO_LOG");
    logReloadFilter();
    // The sink refers to the local vector and must be gone before the vector is.
    logSetSink({});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "loadTexture: missing 3");
    EXPECT_EQ(lines[1].tag, "Other");
}

TEST(Log, LongLinesAreNotCut) {
    std::string got;
    logSetSink([&](LogPriority, const std::string&, const std::string& text) { got = text; });
    std::string big(5000, 'x');
    logPrint(LogPriority::Info, "T", "%s", big.c_str());
    logSetSink({});
    EXPECT_EQ(got, big);
}

TEST(Clock, VirtualTimeMovesOnlyWhenAdvanced) {
    Clock::useVirtual(1000);
    EXPECT_EQ(Clock::nowMillis(), 1000);
    // A step is 16.67 ms. Cutting each one to 16 ms would end at 1960, so the fractions have to be
    // carried over.
    for (int i = 0; i < 60; ++i) Clock::advance(1.0 / 60.0);
    EXPECT_EQ(Clock::nowMillis(), 2000);
    int64_t wall = Clock::wallMillis();
    Clock::advance(0.25);
    EXPECT_EQ(Clock::wallMillis() - wall, 250);
    int64_t before = Clock::nowMillis();
    // Zero, negative and NaN steps must leave the time as it was.
    for (double bad : {0.0, -1.0, std::nan("")}) Clock::advance(bad);
    EXPECT_EQ(Clock::nowMillis(), before);
    Clock::useReal();
    EXPECT_FALSE(Clock::isVirtual());
}

}  // namespace
}  // namespace engine
