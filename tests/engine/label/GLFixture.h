#pragma once

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/Harness.h"
#include "tests/support/PixelFrameTest.h"

namespace engine::test {

// A 256×256 frame and design size, so a point is a pixel (PixelFrameTest), and one
// running scene to put the nodes under test in. Pixels read back with the origin at the
// lower-left, as nodes are placed.
class GLFixture : public PixelFrameTest<256> {
protected:
    static constexpr int kWidth = kFrameSide;
    static constexpr int kHeight = kFrameSide;

    void SetUp() override {
        PixelFrameTest::SetUp();
        _scene = show();
    }

    void TearDown() override {
        _scene = nullptr;
        _shot = nullptr;
        PixelFrameTest::TearDown();
    }

    Scene* scene() const { return _scene.get(); }

    // Shows `content` alone in the scene (nullptr: nothing), draws one frame over
    // `background` and reads it back.
    void render(Node* content, const Color4F& background = Color4F(0, 0, 0, 1)) {
        if (!content || content->getParent() != _scene.get()) {
            _scene->removeAllChildren();
            if (content) _scene->addChild(content);
        }
        Director::getInstance()->setClearColor(background);
        harness().step();
        frame();
    }

    // Reads the frame drawn last.
    void frame() {
        _shot = harness().screenshot();
        ASSERT_TRUE(_shot);
    }

    // Pixel at (x, y) with the origin at the lower-left.
    Color4B pixel(int x, int y) const { return _shot->getPixel(x, kHeight - 1 - y); }

    // Counts the pixels inside [x0, x1) × [y0, y1) (clamped to the frame) that `match` accepts.
    template <typename Match>
    int countPixels(int x0, int y0, int x1, int y1, Match match) const {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(kHeight, y1); ++y) {
            for (int x = std::max(0, x0); x < std::min(kWidth, x1); ++x) {
                if (match(pixel(x, y))) ++n;
            }
        }
        return n;
    }

    const Renderer::FrameStats& lastFrameStats() const {
        return Director::getInstance()->getRenderer()->getLastFrameStats();
    }

private:
    RefPtr<Scene> _scene;
    RefPtr<Image> _shot;
};

}  // namespace engine::test
