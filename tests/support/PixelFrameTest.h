#pragma once

#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "tests/support/Harness.h"

namespace engine::test {

// The headless engine with a square frame of `Side` pixels showing a design of the same size:
// one design point is one pixel (origin lower-left, as nodes are placed), and a touch injected
// at a design point arrives exactly there. The fixture of the node, sprite and pixel tests.
template <int Side>
class PixelFrameTest : public HarnessTest {
protected:
    static constexpr int kFrameSide = Side;

    HarnessOptions options() const override {
        HarnessOptions o;
        o.frameWidth = Side;
        o.frameHeight = Side;
        o.designWidth = Side;
        o.designHeight = Side;
        return o;
    }
    void SetUp() override {
        HarnessTest::SetUp();
        ASSERT_TRUE(harness().ok());
    }

    // A new empty scene, shown now (one frame).
    Scene* show() {
        Scene* scene = Scene::create();
        harness().runScene(scene);
        return scene;
    }
};

}  // namespace engine::test
