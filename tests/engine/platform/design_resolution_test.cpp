/*
 * Checks how a view maps a fixed design size onto frames of other shapes, against numbers written
 * out in the tests. Each test builds a headless view, sets a design size with a policy, then
 * compares the scale, the visible area and the viewport. Where the viewport or scissor box is read
 * back from GL, a value that is computed but not passed on to GL fails too. A view has to exist
 * before those GL calls, because they read the state of its context.
 */
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include "engine/base/RefPtr.h"
#include "engine/platform/sdl/SdlGLView.h"

namespace engine {
namespace {

// The result is null when no view could be created, so callers assert it before the first use.
RefPtr<SdlGLView> makeView(int width, int height) {
    SdlViewOptions options;
    options.headless = true;
    options.width = width;
    options.height = height;
    return RefPtr<SdlGLView>(SdlGLView::create(options));
}

void expectRect(const Rect& actual, float x, float y, float w, float h, float tolerance) {
    EXPECT_NEAR(actual.origin.x, x, tolerance);
    EXPECT_NEAR(actual.origin.y, y, tolerance);
    EXPECT_NEAR(actual.size.width, w, tolerance);
    EXPECT_NEAR(actual.size.height, h, tolerance);
}

// The game's portrait design (768 × 1363) covering three screen shapes: a phone slightly
// narrower than the design, a 4:3 tablet and an ultra-wide landscape screen.
TEST(DesignResolution, NoBorderCoversTheFrameAndCropsTheOverflow) {
    // The larger frame-to-design ratio wins and the overflow is split evenly. For 1536 × 2048 the
    // ratios are 2 and about 1.503, so the scale is 2; 2048 / 2 = 1024 of the 1363 points stay
    // visible, starting at (1363 - 1024) / 2 = 169.5, and the viewport begins 169.5 × 2 = 339
    // pixels below the frame.
    struct Case {
        int frameW, frameH;
        float scale;
        float visibleW, visibleH, originX, originY;
        float vpX, vpY, vpW, vpH;
        // Whole pixels nearest to the fractional vp values: -0.924 becomes -1 and 4543.33 becomes
        // 4543.
        GLint glViewport[4];
    } cases[] = {
        {1080,
         1920,
         1.4086574f,
         766.6875f,
         1363.0f,
         0.65625f,
         0.0f,
         -0.9244314f,
         0.0f,
         1081.8489f,
         1920.0f,
         {-1, 0, 1082, 1920}},
        {1536, 2048, 2.0f, 768.0f, 1024.0f, 0.0f, 169.5f, 0.0f, -339.0f, 1536.0f, 2726.0f, {0, -339, 1536, 2726}},
        {2560,
         1080,
         3.3333333f,
         768.0f,
         324.0f,
         0.0f,
         519.5f,
         0.0f,
         -1731.6667f,
         2560.0f,
         4543.3333f,
         {0, -1732, 2560, 4543}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frameW << "x" << c.frameH);
        RefPtr<SdlGLView> view = makeView(c.frameW, c.frameH);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->getFrameSize(), Size(c.frameW, c.frameH));
        view->setDesignResolutionSize(768, 1363, ResolutionPolicy::NoBorder);

        EXPECT_FLOAT_EQ(view->getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(view->getScaleY(), c.scale);
        EXPECT_EQ(view->getDesignResolutionSize(), Size(768, 1363));
        expectRect(view->getVisibleRect(), c.originX, c.originY, c.visibleW, c.visibleH, 1e-3f);
        expectRect(view->getViewPortRect(), c.vpX, c.vpY, c.vpW, c.vpH, 1e-3f);
        // Covering: one visible side is the whole design side, the other at most that.
        Size visible = view->getVisibleSize();
        EXPECT_TRUE(visible.width == 768.0f || visible.height == 1363.0f);
        EXPECT_LE(visible.width, 768.0f);
        EXPECT_LE(visible.height, 1363.0f);

        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(viewport[i], c.glViewport[i]) << "component " << i;

        // Frame pixels and design points convert both ways; the frame's top-left corner is the
        // visible area's top-left corner.
        Vec2 topLeft = view->frameToDesign(0, 0);
        EXPECT_NEAR(topLeft.x, c.originX, 1e-3f);
        // Frame y grows downwards and design y upwards, so frame row 0 is the upper edge, such as
        // 169.5 + 1024 = 1193.5.
        EXPECT_NEAR(topLeft.y, c.originY + c.visibleH, 1e-2f);
        // In the 2560 × 1080 case the visible area starts at y = 519.5, so this point is off
        // screen; the conversions must not clamp it.
        Vec2 back = view->designToFrame(Vec2(100, 200));
        Vec2 again = view->frameToDesign(back.x, back.y);
        EXPECT_NEAR(again.x, 100.0f, 1e-3f);
        EXPECT_NEAR(again.y, 200.0f, 1e-3f);
    }
}

TEST(DesignResolution, OtherPoliciesFitOrStretch) {
    RefPtr<SdlGLView> view = makeView(1536, 2048);
    ASSERT_TRUE(view);
    // ShowAll takes the smaller ratio, 2048 / 1363, so the whole design fits: about 1154 pixels
    // wide, with about 191 left free on either side.
    view->setDesignResolutionSize(768, 1363, ResolutionPolicy::ShowAll);
    EXPECT_FLOAT_EQ(view->getScaleX(), 2048.0f / 1363.0f);
    EXPECT_EQ(view->getVisibleSize(), Size(768, 1363));
    EXPECT_EQ(view->getVisibleOrigin(), Vec2(0, 0));
    expectRect(view->getViewPortRect(), (1536 - 768 * 2048.0f / 1363.0f) / 2, 0, 768 * 2048.0f / 1363.0f, 2048, 1e-3f);

    view->setDesignResolutionSize(768, 1363, ResolutionPolicy::ExactFit);
    EXPECT_FLOAT_EQ(view->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(view->getScaleY(), 2048.0f / 1363.0f);
    expectRect(view->getViewPortRect(), 0, 0, 1536, 2048, 1e-3f);

    // A nonsense design size changes nothing.
    view->setDesignResolutionSize(0, 100, ResolutionPolicy::NoBorder);
    EXPECT_EQ(view->getResolutionPolicy(), ResolutionPolicy::ExactFit);
    EXPECT_EQ(view->getDesignResolutionSize(), Size(768, 1363));
}

TEST(DesignResolution, ViewportAndScissorAreGivenInPoints) {
    RefPtr<SdlGLView> view = makeView(1536, 2048);
    ASSERT_TRUE(view);
    view->setDesignResolutionSize(768, 1363, ResolutionPolicy::NoBorder);  // scale 2, y offset -339

    // Position is scaled and then shifted by the viewport's origin, size is only scaled: y becomes
    // 20 × 2 - 339 = -299 and the width 100 × 2 = 200.
    view->setViewPortInPoints(10, 20, 100, 50);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 20);
    EXPECT_EQ(viewport[1], 40 - 339);
    EXPECT_EQ(viewport[2], 200);
    EXPECT_EQ(viewport[3], 100);

    EXPECT_FALSE(view->isScissorEnabled());
    glEnable(GL_SCISSOR_TEST);
    // y = 169.5 is the bottom of the visible area, so 169.5 × 2 - 339 gives pixel row 0. Reading
    // the rectangle back undoes the same steps.
    view->setScissorInPoints(0, 169.5f, 384, 512);
    EXPECT_TRUE(view->isScissorEnabled());
    GLint box[4];
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 0);
    EXPECT_EQ(box[1], 0);
    EXPECT_EQ(box[2], 768);
    EXPECT_EQ(box[3], 1024);
    expectRect(view->getScissorRect(), 0, 169.5f, 384, 512, 1e-3f);
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace
}  // namespace engine
