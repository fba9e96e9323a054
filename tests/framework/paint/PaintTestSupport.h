#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/nodes/RenderTexture.h"
#include "framework/node/HZBase.h"
#include "tests/support/Harness.h"
#include "tests/support/PixelFrameTest.h"
#include "tests/support/SearchFolder.h"

namespace painttest {

// A read-back of a render target in canvas orientation: (x, y) with y upwards, as stamps are
// placed.
class Pixels {
public:
    explicit Pixels(engine::RenderTexture* target)
        : _image(engine::RefPtr<engine::Image>::adopt(target ? target->newImage(false) : nullptr)) {}
    bool ok() const { return _image != nullptr; }
    int width() const { return _image ? _image->getWidth() : 0; }
    int height() const { return _image ? _image->getHeight() : 0; }
    engine::Color4B at(int x, int y) const {
        // Bottom-up as GL stores it: image row y is canvas row y.
        return _image ? _image->getPixel(x, y) : engine::Color4B(0, 0, 0, 0);
    }
    bool painted(int x, int y) const { return at(x, y).a > 0; }
    // The columns of row y with any coverage.
    std::vector<int> paintedColumns(int y) const {
        std::vector<int> out;
        for (int x = 0; x < width(); ++x)
            if (painted(x, y)) out.push_back(x);
        return out;
    }
    // The highest / lowest row with coverage in column x; -1 when none.
    int topRow(int x) const {
        for (int y = height() - 1; y >= 0; --y)
            if (painted(x, y)) return y;
        return -1;
    }
    int bottomRow(int x) const {
        for (int y = 0; y < height(); ++y)
            if (painted(x, y)) return y;
        return -1;
    }
    int leftColumn(int y) const {
        for (int x = 0; x < width(); ++x)
            if (painted(x, y)) return x;
        return -1;
    }
    int paintedCount() const {
        int n = 0;
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x) n += painted(x, y) ? 1 : 0;
        return n;
    }

private:
    engine::RefPtr<engine::Image> _image;
};

// The headless engine with a 400 × 400 design shown 1:1, a running scene and brush pictures
// in a temporary folder that leads the search paths:
//   dot2.png   2 × 2 opaque white (a stamp at an integer point p covers pixels p − 1 and p)
//   square8.png 8 × 8 opaque white
//   half8.png  8 × 8 white at half alpha
//   bar24.png  24 × 2 opaque white (shows the stamp's rotation)
//   red6.png   6 × 6 opaque red, blue2.png 2 × 2 opaque blue (the two parts of a double pen)
class PaintTest : public engine::test::PixelFrameTest<400> {
protected:
    void SetUp() override {
        PixelFrameTest::SetUp();
        const engine::Color4B white(255, 255, 255, 255);
        ASSERT_TRUE(_folder.addPicture("dot2.png", 2, 2, white));
        ASSERT_TRUE(_folder.addPicture("square8.png", 8, 8, white));
        ASSERT_TRUE(_folder.addPicture("half8.png", 8, 8, engine::Color4B(255, 255, 255, 128)));
        ASSERT_TRUE(_folder.addPicture("bar24.png", 24, 2, white));
        ASSERT_TRUE(_folder.addPicture("red6.png", 6, 6, engine::Color4B(255, 0, 0, 255)));
        ASSERT_TRUE(_folder.addPicture("blue2.png", 2, 2, engine::Color4B(0, 0, 255, 255)));
        HZBase::globalMovingTouchId = -1;
        scene = show();
    }

    // Runs `draw` with `target` open, then flushes, as a canvas's endDraw does.
    static void drawInto(engine::RenderTexture* target, const std::function<void()>& draw) {
        target->begin();
        draw();
        target->end();
        engine::Director::getInstance()->getRenderer()->flush();
    }

    engine::Scene* scene = nullptr;

private:
    engine::test::SearchFolder _folder;
};

}  // namespace painttest
