/*
 * Shared helpers for the skeleton tests: they load JSON fixtures against a small built-in atlas,
 * capture log lines and compare angles. No texture is loaded, so the fixtures need no image file.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/spine/Atlas.h"
#include "engine/spine/SkeletonData.h"
#include "engine/spine/SkeletonJson.h"

namespace engine::spine::test {

// Collects the log lines of the "Skeleton" tag while alive.
class LogCapture {
public:
    // The sink holds this, so the object must stay where it was built. The destructor installs no
    // sink rather than the earlier one, so two captures should not overlap.
    LogCapture() {
        logSetSink([this](LogPriority, const std::string& tag, const std::string& text) {
            if (tag == "Skeleton") lines.push_back(text);
        });
    }
    ~LogCapture() { logSetSink(nullptr); }
    bool contains(const std::string& part) const {
        for (const auto& line : lines) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }
    std::vector<std::string> lines;
};

// A geometry-only atlas with one 64 × 64 page and the regions the fixtures name.
inline const char* kFixtureAtlas =
    "\n"
    "fixture.png\n"
    "size: 64,64\n"
    "format: RGBA8888\n"
    "filter: Linear,Linear\n"
    "repeat: none\n"
    "head\n  rotate: false\n  xy: 0, 0\n  size: 16, 16\n  orig: 16, 16\n  offset: 0, 0\n  index: -1\n"
    "hatA\n  rotate: false\n  xy: 16, 0\n  size: 16, 16\n  orig: 16, 16\n  offset: 0, 0\n  index: -1\n"
    "hatB\n  rotate: false\n  xy: 32, 0\n  size: 16, 16\n  orig: 16, 16\n  offset: 0, 0\n  index: -1\n"
    "mesh\n  rotate: false\n  xy: 0, 32\n  size: 32, 32\n  orig: 32, 32\n  offset: 0, 0\n  index: -1\n";

// Members die in reverse order, so the atlas outlives the data that was read through it.
struct LoadedSkeleton {
    std::unique_ptr<Atlas> atlas;
    std::unique_ptr<SkeletonData> data;
};

// The data is null when reading fails, so callers check it before use.
inline LoadedSkeleton loadFixture(const std::string& json, float scale = 1.0f) {
    LoadedSkeleton loaded;
    loaded.atlas = Atlas::createWithoutTextures(kFixtureAtlas);
    EXPECT_NE(loaded.atlas, nullptr);
    auto reader = SkeletonJson::create(loaded.atlas.get());
    reader->setScale(scale);
    loaded.data = reader->readSkeletonData(json);
    return loaded;
}

// Angles equal modulo 360.
inline ::testing::AssertionResult sameAngle(float expected, float actual, float tolerance = 1e-3f) {
    // Wraps the difference into -180 to 180: expected 10 and actual 350 give 340, then -20, so
    // they are 20 degrees apart.
    float d = std::fmod(actual - expected, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    if (std::fabs(d) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected " << expected << " but got " << actual;
}

}  // namespace engine::spine::test
