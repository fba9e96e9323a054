/*
 * Tests drawing into an off-screen texture, reading it back and showing it in a scene. Drawing
 * between begin and end is queued, and the queue runs on a flush, a harness step or a read-back,
 * so several tests call newImage straight after end. Target coordinates start at the lower left,
 * while newImage puts the top row first unless it is passed false. The tests also cover nested
 * targets, blending, replaced texture storage, the screen scissor and calls in the wrong order.
 */
#include "engine/scene/nodes/RenderTexture.h"

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/renderer/Image.h"
#include "engine/scene/nodes/LayerColor.h"
#include "engine/scene/nodes/Sprite.h"
#include "tests/engine/nodes/NodeTestSupport.h"

namespace engine {
namespace {

using test::near;
using test::nearRgb;
using test::NodeTest;

// A sprite of one colour, `size` points square, lower-left corner at (x, y).
Sprite* square(Color4B color, float x, float y, float size) {
    // The key holds all four channels, such as sq255_0_0_255, so squares of one colour share a
    // texture and different colours never collide in the cache.
    Sprite* s = Sprite::createWithTexture(test::cachedTexture(
        test::solidImage(color), "sq" + std::to_string(color.r) + "_" + std::to_string(color.g) + "_" +
                                     std::to_string(color.b) + "_" + std::to_string(color.a)));
    s->setAnchorPoint(Vec2(0, 0));
    // The scale assumes a picture 8 points wide: a size of 16 gives a scale of 2.
    s->setScale(size / 8.0f);
    s->setPosition(x, y);
    return s;
}

TEST_F(NodeTest, RenderTextureReadsBackUprightAndShowsUpright) {
    Scene* scene = show();
    RenderTexture* rt = RenderTexture::create(64, 32);
    ASSERT_NE(rt, nullptr);
    EXPECT_TRUE(rt->isComplete());
    EXPECT_EQ(rt->getContentSize(), Size(64, 32));
    // A red square in the target's upper-left corner (target space: origin lower-left).
    RefPtr<Sprite> stamp(square(Color4B(255, 0, 0, 255), 0, 16, 16));
    rt->beginWithClear(0, 0, 1, 1);
    rt->renderNode(stamp.get());
    rt->end();
    renderer()->flush();

    // newImage hands its reference to the caller, so adopt takes it over without adding another,
    // which would leak the image.
    RefPtr<Image> flipped = RefPtr<Image>::adopt(rt->newImage(true));
    ASSERT_TRUE(flipped);
    EXPECT_EQ(flipped->getWidth(), 64);
    EXPECT_EQ(flipped->getHeight(), 32);
    EXPECT_TRUE(flipped->isPremultipliedAlpha());
    EXPECT_EQ(flipped->getPixel(2, 2), Color4B(255, 0, 0, 255));   // top-left
    EXPECT_EQ(flipped->getPixel(2, 29), Color4B(0, 0, 255, 255));  // bottom-left
    RefPtr<Image> raw = RefPtr<Image>::adopt(rt->newImage(false));
    EXPECT_EQ(raw->getPixel(2, 29), Color4B(255, 0, 0, 255));  // GL order: rows bottom-up

    // On screen the target's sprite shows the picture the right way up.
    rt->setPosition(100, 100);  // centre
    scene->addChild(rt);
    harness().step();
    EXPECT_EQ(at(70, 112), Color4B(255, 0, 0, 255));
    EXPECT_EQ(at(70, 86), Color4B(0, 0, 255, 255));
    EXPECT_EQ(at(128, 100), Color4B(0, 0, 255, 255));
    EXPECT_EQ(at(140, 100), Color4B(0, 0, 0, 255));

    // clear() replaces everything.
    rt->clear(0, 1, 0, 1);
    harness().step();
    EXPECT_EQ(at(70, 112), Color4B(0, 255, 0, 255));
}

TEST_F(NodeTest, NodesVisitedBetweenBeginAndEndDrawInOrderWhateverTheirGlobalOrder) {
    show();
    RenderTexture* rt = RenderTexture::create(32, 32);
    RefPtr<Sprite> below(square(Color4B(255, 0, 0, 255), 0, 0, 32));
    RefPtr<Sprite> above(square(Color4B(0, 255, 0, 255), 8, 8, 16));
    // If the global order counted here, the red square would be drawn before the clear and wiped
    // out.
    below->setGlobalZOrder(-5);  // still after the target's begin and clear
    rt->beginWithClear(0, 0, 0, 0);
    rt->renderNode(below.get());
    rt->renderNode(above.get());
    rt->end();
    RefPtr<Image> image = RefPtr<Image>::adopt(rt->newImage());
    // Pixel (1, 1) is covered by the red square alone; (16, 16) lies under both, so green there
    // shows that the later node is on top.
    EXPECT_EQ(image->getPixel(1, 1), Color4B(255, 0, 0, 255));
    EXPECT_EQ(image->getPixel(16, 16), Color4B(0, 255, 0, 255));
}

TEST_F(NodeTest, OneBrushStampedSeveralTimesLeavesEveryStamp) {
    show();
    RefPtr<RenderTexture> rt(RenderTexture::create(64, 16));
    RefPtr<Sprite> brush(square(Color4B(255, 255, 255, 255), 0, 0, 8));
    rt->beginWithClear(0, 0, 0, 1);
    for (int i = 0; i < 4; ++i) {
        // The same sprite moves between calls, so renderNode has to record its position at once.
        // If the position were read only when the queue runs, all four stamps would land at x 48.
        brush->setPosition(float(i * 16), 4);
        rt->renderNode(brush.get());
    }
    rt->end();
    RefPtr<Image> image = RefPtr<Image>::adopt(rt->newImage());
    for (int i = 0; i < 4; ++i) {
        // Stamp i covers x from i · 16 to i · 16 + 8, so offset 4 is inside it and offset 12 is in
        // the gap: for i = 3 these are 52 and 60.
        EXPECT_EQ(image->getPixel(i * 16 + 4, 8), Color4B(255, 255, 255, 255)) << i;
        EXPECT_EQ(image->getPixel(i * 16 + 12, 8), Color4B(0, 0, 0, 255)) << i;
    }
    EXPECT_EQ(renderer()->getCurrentFrameStats().drawCalls, 1u);  // the four stamps share one call
}

TEST_F(NodeTest, NestedRenderTexturesRestoreTheOuterTarget) {
    Scene* scene = show();
    scene->addChild(LayerColor::create(Color4B(40, 40, 40, 255), 256, 256));
    // The targets are not added to the scene, so these references keep them alive through the step
    // until they are read back.
    RefPtr<RenderTexture> outer(RenderTexture::create(64, 64));
    RefPtr<RenderTexture> inner(RenderTexture::create(16, 16));
    RefPtr<Sprite> afterInner(square(Color4B(0, 0, 255, 255), 48, 48, 16));

    outer->beginWithClear(1, 0, 0, 1);
    inner->beginWithClear(0, 1, 0, 1);  // inside the outer target's begin/end
    // Ending the inner target must return to the outer one, not to the screen, or the blue square
    // would be missing from the outer image.
    inner->end();
    // Back on the outer target: this lands in the outer texture, not in the inner one.
    outer->renderNode(afterInner.get());
    outer->end();
    harness().step();  // the frame renders the queued targets before the scene

    RefPtr<Image> innerImage = RefPtr<Image>::adopt(inner->newImage());
    RefPtr<Image> outerImage = RefPtr<Image>::adopt(outer->newImage());
    EXPECT_EQ(innerImage->getPixel(8, 8), Color4B(0, 255, 0, 255));
    EXPECT_EQ(outerImage->getPixel(8, 32), Color4B(255, 0, 0, 255));
    EXPECT_EQ(outerImage->getPixel(56, 8), Color4B(0, 0, 255, 255));  // top-right
    // The screen was drawn with its own projection and viewport after both targets.
    EXPECT_EQ(at(128, 128), Color4B(40, 40, 40, 255));
    EXPECT_EQ(at(2, 2), Color4B(40, 40, 40, 255));
}

TEST_F(NodeTest, EraserBlendClearsUnderAnOpaqueStamp) {
    show();
    RenderTexture* rt = RenderTexture::create(32, 32);
    RefPtr<Sprite> eraser(square(Color4B(255, 255, 255, 255), 8, 8, 16));
    // The source adds nothing and the target keeps 1 - source alpha of every channel, alpha
    // included. An opaque stamp leaves 0; alpha 128 leaves 255 · (1 - 128/255) = 127.
    eraser->setBlendFunc(BlendFunc{blend::kZero, blend::kOneMinusSrcAlpha});
    RefPtr<Sprite> soft(square(Color4B(255, 255, 255, 128), 0, 0, 4));
    soft->setBlendFunc(BlendFunc{blend::kZero, blend::kOneMinusSrcAlpha});
    rt->beginWithClear(1, 0, 0, 1);
    rt->renderNode(eraser.get());
    rt->renderNode(soft.get());
    rt->end();
    RefPtr<Image> image = RefPtr<Image>::adopt(rt->newImage());
    EXPECT_EQ(image->getPixel(16, 16), Color4B(0, 0, 0, 0));             // erased
    EXPECT_EQ(image->getPixel(28, 28), Color4B(255, 0, 0, 255));         // untouched
    // Row 30 from the top is target y 1, inside the soft 4-point square at the lower left.
    EXPECT_TRUE(near(image->getPixel(1, 30), Color4B(127, 0, 0, 127)));  // half erased
}

TEST_F(NodeTest, ReattachAfterTheTextureStorageWasReplaced) {
    Scene* scene = show();
    RenderTexture* rt = RenderTexture::create(32, 32);
    rt->clear(1, 0, 0, 1);
    // Taken unflipped, the rows are in GL order and can be uploaded again as they are.
    RefPtr<Image> snapshot = RefPtr<Image>::adopt(rt->newImage(false));
    ASSERT_TRUE(snapshot);
    rt->clear(0, 1, 0, 1);
    // The queued green clear has to run before the upload; left in the queue, it could paint over
    // the restored pixels.
    renderer()->flush();

    // Undo: the old pixels come back into new storage of the same texture.
    const uint32_t name = rt->getTexture()->getName();
    ASSERT_TRUE(rt->getTexture()->updateWithImage(snapshot.get()));
    EXPECT_EQ(rt->getTexture()->getName(), name);
    // The update keeps the texture name but replaces the storage, so the target has to be attached
    // again before it is read or drawn to.
    ASSERT_TRUE(rt->reattachTexture());
    RefPtr<Image> restored = RefPtr<Image>::adopt(rt->newImage());
    EXPECT_EQ(restored->getPixel(5, 5), Color4B(255, 0, 0, 255));

    // Drawing goes into the new storage; a bigger picture gives a bigger target.
    RefPtr<Image> big = test::solidImage(Color4B(0, 0, 255, 255), 48, 40);
    ASSERT_TRUE(rt->getTexture()->updateWithImage(big.get()));
    ASSERT_TRUE(rt->reattachTexture());
    EXPECT_EQ(rt->getPixelsWide(), 48);
    EXPECT_EQ(rt->getContentSize(), Size(48, 40));
    RefPtr<Sprite> stamp(square(Color4B(255, 255, 0, 255), 40, 0, 8));
    // A plain begin does not clear, so the uploaded blue survives around the stamp, as the check
    // at (2, 2) shows.
    rt->begin();
    rt->renderNode(stamp.get());
    rt->end();
    RefPtr<Image> after = RefPtr<Image>::adopt(rt->newImage());
    EXPECT_EQ(after->getPixel(44, 36), Color4B(255, 255, 0, 255));  // bottom-right corner
    EXPECT_EQ(after->getPixel(2, 2), Color4B(0, 0, 255, 255));
    rt->setPosition(128, 128);
    scene->addChild(rt);
    harness().step();
    // The 48 x 40 target centred at (128, 128) starts at (104, 108), which puts the stamp at x 144
    // to 152, y 108 to 116 on screen.
    EXPECT_EQ(at(150, 110), Color4B(255, 255, 0, 255));
}

TEST_F(NodeTest, ScreenScissorDoesNotClipRenderTextures) {
    show();
    RenderTexture* rt = RenderTexture::create(32, 32);
    renderer()->pushScissor(Rect(0, 0, 4, 4));  // as a clipping layer's command would
    rt->clear(0, 1, 0, 1);
    // The flush comes before popScissor so that the clear really runs while the scissor is set.
    // Pixel (20, 20) lies outside the 4 x 4 scissor and must still turn green.
    renderer()->flush();
    renderer()->popScissor();
    RefPtr<Image> image = RefPtr<Image>::adopt(rt->newImage());
    EXPECT_EQ(image->getPixel(20, 20), Color4B(0, 255, 0, 255));
}

TEST_F(NodeTest, RenderTextureMisuseIsLoggedNotFatal) {
    std::vector<std::string> lines;
    // The sink refers to the local list, so it is taken out again before the list goes away.
    logSetSink([&](LogPriority, const std::string& tag, const std::string&) {
        if (tag == "RenderTexture") lines.push_back(tag);
    });
    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
    EXPECT_EQ(RenderTexture::create(8, 8, PixelFormat::A8), nullptr);
    RenderTexture* rt = RenderTexture::create(8, 8);
    rt->end();
    rt->begin();
    rt->begin();
    rt->end();
    logSetSink({});
    // One line for each misuse: a zero width, the A8 format, an end without a begin, and a second
    // begin while the first is open.
    EXPECT_EQ(lines.size(), 4u);
    // A frame must still render after the misuse.
    harness().step();
}

}  // namespace
}  // namespace engine
