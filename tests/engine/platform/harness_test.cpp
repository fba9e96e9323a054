/*
 * Tests the test harness itself: its virtual clock and its way of reading pixels back. The frame
 * is exactly twice the design size, so points convert to whole pixels. Both tests run a scene
 * first, which already draws one frame, and then compare clock, frame counter or pixels with exact
 * values.
 */
#include "tests/support/Harness.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include "engine/base/Clock.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/TempFolder.h"

namespace engine {
namespace {

class HarnessSelfTest : public test::HarnessTest {
protected:
    test::HarnessOptions options() const override {
        test::HarnessOptions o;
        o.frameWidth = 200;
        o.frameHeight = 300;
        o.designWidth = 100;
        o.designHeight = 150;
        return o;
    }
};

TEST_F(HarnessSelfTest, VirtualTimeAdvancesExactlyOneStepPerFrame) {
    test::Harness& h = harness();
    h.runScene(Scene::create());
    int64_t start = Clock::nowMillis();
    h.run(30.0);
    EXPECT_EQ(Clock::nowMillis() - start, 30000);
    // The 1 is the frame drawn by runScene; 30 s at 60 frames per second add 1800. A step is 16.67
    // ms, so 30000 ms exactly means that rounding does not add up.
    EXPECT_EQ(h.frames(), 1 + 1800);
    h.step();
    EXPECT_NEAR(Director::getInstance()->getDeltaTime(), 1.0 / 60.0, 1e-5);
    h.run(0.001);  // less than a frame still runs one
    EXPECT_EQ(h.frames(), 1 + 1800 + 2);
}

TEST_F(HarnessSelfTest, ScreenshotRowsStartAtTheTopAndSurviveAPngRoundTrip) {
    test::Harness& h = harness();
    Director::getInstance()->setClearColor(Color4F(0, 0, 1, 1));
    h.runScene(Scene::create());
    // Paint the top-left 20 × 10 pixels red straight into the frame buffer (GL counts rows
    // from the bottom).
    glEnable(GL_SCISSOR_TEST);
    // The top ten rows start at 300 - 10 = 290 in GL's count. glClear respects the scissor box, so
    // the rest stays blue.
    glScissor(0, 300 - 10, 20, 10);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    // Reads the buffer as it stands; drawing another frame first would wipe out the red patch.
    RefPtr<Image> shot(h.screenshot());
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->getWidth(), 200);
    EXPECT_EQ(shot->getHeight(), 300);
    EXPECT_EQ(shot->getPixel(0, 0), Color4B(255, 0, 0, 255));
    EXPECT_EQ(shot->getPixel(19, 9), Color4B(255, 0, 0, 255));
    EXPECT_EQ(shot->getPixel(20, 9), Color4B(0, 0, 255, 255));
    EXPECT_EQ(shot->getPixel(0, 10), Color4B(0, 0, 255, 255));
    EXPECT_EQ(h.readPixel(199, 299), Color4B(0, 0, 255, 255));
    // Design (0, 150) is the top-left corner of a 2× frame.
    EXPECT_EQ(h.readPixelAt(Vec2(1, 149)), Color4B(255, 0, 0, 255));

    test::TempFolder folder;
    std::string path = folder.path() + "shot.png";
    ASSERT_TRUE(h.saveScreenshot(path));
    RefPtr<Image> loaded(Image::createWithImageFile(path));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->getPixel(5, 5).r, 255);
    EXPECT_EQ(loaded->getPixel(5, 5).b, 0);
    EXPECT_EQ(loaded->getPixel(100, 100).b, 255);
}

}  // namespace
}  // namespace engine
