/*
 * Gives the node tests a shared fixture that reads single screen pixels, reaches the renderer and
 * clears the sprite frame cache after each test.
 */
#pragma once

#include <gtest/gtest.h>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/nodes/SpriteFrameCache.h"
#include "tests/support/Harness.h"
#include "tests/support/PixelFrameTest.h"
#include "tests/support/Pictures.h"

namespace engine::test {

// The node tests: a 256 × 256 frame and design, one point to a pixel, origin lower-left.
class NodeTest : public PixelFrameTest<256> {
protected:
    void TearDown() override {
        // Goes before the base teardown, so cached frames are dropped while the base fixture is
        // still up.
        SpriteFrameCache::destroyInstance();
        PixelFrameTest::TearDown();
    }
    // The half point aims at the pixel's centre: at(20, 139) samples (20.5, 139.5), not a border
    // between pixels.
    Color4B at(float x, float y) { return harness().readPixelAt(Vec2(x + 0.5f, y + 0.5f)); }
    Renderer* renderer() { return harness().director()->getRenderer(); }
};

}  // namespace engine::test
