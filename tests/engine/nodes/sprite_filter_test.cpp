// Sprites that cover whole pixels with one texel each are drawn with nearest filtering; the
// picture must be exactly what linear filtering gives. The reference is the same sprite with
// the same program given explicitly (a program set by the owner always samples linearly).

#include <GLES2/gl2.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/scene/nodes/RenderTexture.h"
#include "engine/scene/nodes/Sprite.h"
#include "tests/engine/nodes/NodeTestSupport.h"

namespace engine {
namespace {

using test::NodeTest;

// Every texel differs from its neighbours in colour and alpha, so a sample that strays into a
// neighbour shows.
RefPtr<Image> noiseImage(int w, int h) {
    // The fixed seed makes each call produce the same picture, and unsigned arithmetic wraps by
    // definition, so a failing comparison can be repeated. The result is taken from bits 16 to 23,
    // as the lowest bits of such a generator repeat with short periods.
    uint32_t seed = 7;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<uint8_t>(seed >> 16);
    };
    return test::makeImage(w, h, [&](int, int) {
        // Each declarator is evaluated in full before the next, so the four draws go to r, g, b
        // and a in that order; calls written straight into an argument list would have no fixed
        // order.
        uint8_t r = next(), g = next(), b = next(), a = next();
        // Setting this bit keeps alpha at 16 or more, so no texel is fully transparent: a drawn
        // 0x03 becomes 0x13.
        return Color4B(r, g, b, static_cast<uint8_t>(a | 0x10));
    });
}

struct FilterCase {
    const char* name;
    Vec2 position;
    float scale = 1.0f;
    float rotation = 0.0f;
    bool flipX = false;
    bool flipY = false;
    Rect rect;  // empty: the whole texture
    AlphaMode alpha = AlphaMode::Premultiplied;
    bool nearest = true;  // whether the fast path applies
};

class SpriteFilterTest : public NodeTest {
protected:
    // Draws the case once as is and once with the program set explicitly; returns the frames.
    void draw(const FilterCase& c, bool explicitProgram, RefPtr<Image>* frame, uint32_t* nearestCalls) {
        // The alpha mode is part of the key, so the straight and the premultiplied form of the
        // same noise get separate cache entries instead of one standing in for the other.
        Texture2D* texture = TextureCache::getInstance()->addImage(
            _noise.get(), std::string("noise-") + (c.alpha == AlphaMode::Straight ? "s" : "p"), c.alpha);
        // ASSERT_NE returns from this function only, not from the test, so after an early exit the
        // caller's frame is still null and the caller has to check it.
        ASSERT_NE(texture, nullptr);
        Scene* scene = show();
        Sprite* sprite =
            c.rect.size.isEmpty() ? Sprite::createWithTexture(texture) : Sprite::createWithTexture(texture, c.rect);
        ASSERT_NE(sprite, nullptr);
        // With the corner as anchor, a whole position puts the corners on whole pixels. A centred
        // anchor would not, because the picture has odd sides: 40 - 13 / 2 = 33.5.
        sprite->setAnchorPoint(Vec2(0, 0));
        sprite->setPosition(c.position);
        sprite->setScale(c.scale);
        sprite->setRotation(c.rotation);
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        if (explicitProgram) {
            sprite->setGLProgramState(
                GLProgramState::getOrCreateWithGLProgramName(GLProgramCache::kPositionTextureColorWorld));
        }
        scene->addChild(sprite);
        // The step has to come first: both the counters and the screenshot describe the frame it
        // has just drawn.
        harness().step();
        *nearestCalls = renderer()->getLastFrameStats().nearestDrawCalls;
        *frame = harness().screenshot();
        ASSERT_NE(frame->get(), nullptr);
    }

    RefPtr<Image> _noise = noiseImage(13, 11);
};

TEST_F(SpriteFilterTest, PixelAlignedSpritesSampleNearestWithoutChangingAPixel) {
    // The fast path needs whole-pixel corners, one texel per pixel and a rectangle on whole
    // texels; each of the last four cases breaks one of these. The fractional rectangle still
    // covers whole pixels, 7 x 5 from (33, 44), but starts at texel 2.5, so linear sampling mixes
    // neighbours there. The far edge case starts at (243, 245) and ends at exactly 256 both ways.
    const FilterCase cases[] = {
        {"whole position", Vec2(40, 70), 1, 0, false, false, Rect(), AlphaMode::Premultiplied, true},
        {"at the origin", Vec2(0, 0), 1, 0, false, false, Rect(), AlphaMode::Premultiplied, true},
        {"on the far edge", Vec2(256 - 13, 256 - 11), 1, 0, false, false, Rect(), AlphaMode::Premultiplied, true},
        {"flipped x", Vec2(100, 20), 1, 0, true, false, Rect(), AlphaMode::Premultiplied, true},
        {"flipped both", Vec2(100, 20), 1, 0, true, true, Rect(), AlphaMode::Premultiplied, true},
        {"texture rectangle", Vec2(33, 44), 1, 0, false, false, Rect(2, 3, 7, 5), AlphaMode::Premultiplied, true},
        {"straight alpha", Vec2(120, 130), 1, 0, false, false, Rect(), AlphaMode::Straight, true},
        {"half-pixel position", Vec2(40.5f, 70), 1, 0, false, false, Rect(), AlphaMode::Premultiplied, false},
        {"scaled", Vec2(40, 70), 3, 0, false, false, Rect(), AlphaMode::Premultiplied, false},
        {"turned", Vec2(60, 70), 1, 30, false, false, Rect(), AlphaMode::Premultiplied, false},
        {"fractional rectangle", Vec2(33, 44), 1, 0, false, false, Rect(2.5f, 3, 7, 5), AlphaMode::Premultiplied,
         false},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Image> fast, reference;
        uint32_t fastNearest = 0, referenceNearest = 0;
        draw(c, false, &fast, &fastNearest);
        draw(c, true, &reference, &referenceNearest);
        // Stops the test if either draw gave up early; the comparison below dereferences both
        // pictures.
        ASSERT_TRUE(fast && reference);
        EXPECT_EQ(fastNearest, c.nearest ? 1u : 0u);
        EXPECT_EQ(referenceNearest, 0u);
        ASSERT_EQ(fast->getDataLen(), reference->getDataLen());
        size_t differing = 0;
        // Counting the differing bytes, rather than stopping at the first, makes a failure report
        // show how far the pictures are apart. The length check above keeps the index valid for
        // both.
        for (size_t i = 0; i < fast->getDataLen(); ++i) differing += fast->getData()[i] != reference->getData()[i];
        EXPECT_EQ(differing, 0u);
    }
}

TEST_F(SpriteFilterTest, InsideARenderTargetOfItsOwnSizeAndTheTextureKeepsItsFilters) {
    Texture2D* texture = test::cachedTexture(_noise, "noise-target");
    show();
    RefPtr<Image> pictures[2];
    // The loop variable is both the switch for the explicit program and the index of the picture,
    // so pictures[0] is the fast path and pictures[1] the reference.
    for (int explicitProgram = 0; explicitProgram < 2; ++explicitProgram) {
        RefPtr<RenderTexture> target(RenderTexture::create(64, 64));
        ASSERT_NE(target.get(), nullptr);
        RefPtr<Sprite> sprite(Sprite::createWithTexture(texture));
        sprite->setAnchorPoint(Vec2(0, 0));
        sprite->setPosition(5, 9);
        if (explicitProgram) {
            sprite->setGLProgramState(
                GLProgramState::getOrCreateWithGLProgramName(GLProgramCache::kPositionTextureColorWorld));
        }
        // No frame is stepped here, so the count is taken as a difference within the current
        // frame; the second pass would otherwise include the first pass's draw.
        const uint32_t before = renderer()->getCurrentFrameStats().nearestDrawCalls;
        target->beginWithClear(0, 0, 0, 1);
        target->renderNode(sprite.get());
        target->end();
        // Queued commands count only once they have run, so the flush has to precede the check.
        renderer()->flush();
        EXPECT_EQ(renderer()->getCurrentFrameStats().nearestDrawCalls - before, explicitProgram ? 0u : 1u);
        pictures[explicitProgram] = RefPtr<Image>::adopt(target->newImage(false));
        ASSERT_TRUE(pictures[explicitProgram]);
    }
    ASSERT_EQ(pictures[0]->getDataLen(), pictures[1]->getDataLen());
    EXPECT_EQ(0, std::memcmp(pictures[0]->getData(), pictures[1]->getData(), pictures[0]->getDataLen()));

    GLint minFilter = 0, magFilter = 0;
    // glGetTexParameteriv reads whichever texture is bound, so this one is bound first. Filters
    // are stored per texture, and a nearest draw that left GL_NEAREST behind would show here.
    GLStateCache::bindTexture2DNow(0, texture->getName());
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    EXPECT_EQ(minFilter, GL_LINEAR);
    EXPECT_EQ(magFilter, GL_LINEAR);
}

// Runs with a 100 x 100 design on a 200 x 200 frame, so one design unit covers two frame pixels
// each way.
class ScaledViewFilterTest : public test::HarnessTest {
protected:
    test::HarnessOptions options() const override {
        test::HarnessOptions o;
        o.frameWidth = 200;
        o.frameHeight = 200;
        o.designWidth = 100;
        o.designHeight = 100;
        return o;
    }
};

// The 8 x 8 sprite centred on (50, 50) spans 46 to 54 in the design, which is 92 to 108 on the
// frame. Its corners are on whole pixels, but each texel covers 2 x 2 of them, so whole corners
// alone must not select nearest filtering.
TEST_F(ScaledViewFilterTest, ADesignScaledOntoTheFrameKeepsLinearFiltering) {
    ASSERT_TRUE(harness().ok());
    Texture2D* texture = test::cachedTexture(noiseImage(8, 8), "noise-scaled");
    Scene* scene = Scene::create();
    harness().runScene(scene);
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setPosition(50, 50);
    scene->addChild(sprite);
    harness().step();
    // One draw call shows that the sprite was drawn at all; without it, zero nearest draws would
    // also hold for an empty frame.
    EXPECT_EQ(harness().director()->getRenderer()->getLastFrameStats().drawCalls, 1u);
    EXPECT_EQ(harness().director()->getRenderer()->getLastFrameStats().nearestDrawCalls, 0u);
}

}  // namespace
}  // namespace engine
