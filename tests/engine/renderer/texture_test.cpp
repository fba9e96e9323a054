/*
 * Draws small one-colour textures with a real renderer and reads a pixel back, so that upload,
 * pixel formats and alpha handling are judged by the colour that is drawn. The rest exercises the
 * texture cache: what shares an entry, what drops one, and when background loads report. The GL
 * context and the cache are shared between tests, so the fixture resets the one before a test and
 * destroys the other after it. Background loads follow one sequence: addImageAsync(),
 * waitForLoader(), then a rendered frame or the posted task, which runs the callbacks.
 */
#include "engine/renderer/Texture2D.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"
#include "engine/renderer/TrianglesCommand.h"
#include "tests/engine/renderer/GLTestContext.h"
#include "tests/support/TempFolder.h"

namespace engine {
namespace {

using test::GLTestContext;
using test::near;
using test::solidImage;

class TextureTest : public ::testing::Test {
protected:
    // A failed assertion here makes gtest skip the test body, so no test draws without a working
    // context.
    void SetUp() override {
        ASSERT_TRUE(GLTestContext::get().ok());
        GLTestContext::get().reset();
        renderer.setProjection(GLTestContext::projection());
    }
    // Tests that never touch the cache, and the one that destroys it itself, come through here
    // too, so destroyInstance() has to cope with there being no instance. Clearing the pool keeps
    // autoreleased objects from reaching the next test.
    void TearDown() override {
        TextureCache::destroyInstance();
        AutoreleasePool::current().clear();
    }

    // Draws `texture` over (0,0)-(16,16) on `background` and returns the pixel at (8, 8).
    Color4B drawOver(Texture2D* texture, Color4F background, BlendFunc blend) {
        renderer.clear(background);
        V3F_C4B_T2F_Quad q;
        const Color4B white(255, 255, 255, 255);
        q.tl = {Vec3(0, 16, 0), white, Tex2F(0, 0)};
        q.bl = {Vec3(0, 0, 0), white, Tex2F(0, 1)};
        q.tr = {Vec3(16, 16, 0), white, Tex2F(1, 0)};
        q.br = {Vec3(16, 0, 0), white, Tex2F(1, 1)};
        QuadCommand command;
        command.init(0, texture->getName(),
                     GLProgramState::getOrCreateWithGLProgramName(GLProgramCache::kPositionTextureColorWorld), blend,
                     &q, 1, Mat4::identity());
        // The command and the quad are locals handed over by address, so render() has to run
        // before this function returns.
        renderer.addCommand(&command);
        renderer.render();
        return GLTestContext::pixel(8, 8);
    }

    Renderer renderer;
};

TEST_F(TextureTest, PixelFormatsSampleTheirColour) {
    struct Case {
        PixelFormat format;
        // The low bits are dropped on upload and the rest scaled back up when sampled. Red 200 in
        // RGB565 is 200 >> 3 = 25, and 25 · 255 / 31 is about 206; rounding to the nearest step
        // would give 24, or 197, which is outside the tolerance. In RGBA4444 it is 200 >> 4 = 12,
        // and 12 · 17 = 204. A8 has no colour to sample, hence black.
        Color4B expected;
        int tolerance;
    };
    // Source (200, 100, 50, 255) over black, no blending.
    const Case cases[] = {
        {PixelFormat::RGBA8888, Color4B(200, 100, 50, 255), 1},
        {PixelFormat::RGB888, Color4B(200, 100, 50, 255), 1},
        {PixelFormat::RGBA4444, Color4B(204, 102, 51, 255), 2},
        {PixelFormat::RGB565, Color4B(206, 101, 49, 255), 3},
        {PixelFormat::A8, Color4B(0, 0, 0, 255), 1},
    };
    RefPtr<Image> image = solidImage(Color4B(200, 100, 50, 255), 4, 4);
    for (const Case& c : cases) {
        RefPtr<Texture2D> texture = RefPtr<Texture2D>::adopt(new Texture2D());
        ASSERT_TRUE(texture->initWithImage(image.get(), c.format));
        EXPECT_EQ(texture->getPixelFormat(), c.format);
        EXPECT_EQ(texture->getContentSize(), Size(4, 4));
        EXPECT_TRUE(near(drawOver(texture.get(), Color4F(0, 0, 0, 1), BlendFunc::disable()), c.expected, c.tolerance))
            << Texture2D::bitsPerPixel(c.format);
    }
}

// Premultiplied, the texel is (128, 0, 0, 128): the blend keeps 255 · 127 / 255 = 127 of the blue,
// and alpha adds up to 128 + 127 = 255. Straight, it stays (255, 0, 0, 128) and the blend function
// does the multiplying, so each texture has to be drawn with the blend that matches it.
TEST_F(TextureTest, PremultipliedAtLoadByDefaultAndSwitchable) {
    RefPtr<Image> image = solidImage(Color4B(255, 0, 0, 128), 4, 4);
    RefPtr<Texture2D> premultiplied = RefPtr<Texture2D>::adopt(new Texture2D());
    ASSERT_TRUE(premultiplied->initWithImage(image.get()));
    EXPECT_TRUE(premultiplied->hasPremultipliedAlpha());
    // Half-transparent red over blue with (ONE, ONE_MINUS_SRC_ALPHA).
    EXPECT_TRUE(near(drawOver(premultiplied.get(), Color4F(0, 0, 1, 1), BlendFunc::alphaPremultiplied()),
                     Color4B(128, 0, 127, 255)));

    RefPtr<Texture2D> straight = RefPtr<Texture2D>::adopt(new Texture2D());
    ASSERT_TRUE(straight->initWithImage(image.get(), PixelFormat::Auto, false));
    EXPECT_FALSE(straight->hasPremultipliedAlpha());
    // Straight blending also scales the destination alpha: 0.5 · 0.5 + 1 · 0.5.
    EXPECT_TRUE(near(drawOver(straight.get(), Color4F(0, 0, 1, 1), BlendFunc::alphaNonPremultiplied()),
                     Color4B(128, 0, 127, 191)));
    // The image itself is left as it was.
    EXPECT_FALSE(image->isPremultipliedAlpha());
    // If the first upload had multiplied the image in place, the straight texture would have
    // started from red 128 and drawn about 64.
    EXPECT_EQ(image->getPixel(0, 0), Color4B(255, 0, 0, 128));
}

// Draw commands carry the GL name, as in drawOver(), so new contents have to keep it. The new
// image is 8 by 2 so that a mix-up of width and height would show.
TEST_F(TextureTest, UpdateWithImageKeepsTheNameAndTakesTheNewSize) {
    RefPtr<Texture2D> texture = RefPtr<Texture2D>::adopt(new Texture2D());
    ASSERT_TRUE(texture->initWithImage(solidImage(Color4B(255, 0, 0, 255), 4, 4).get()));
    const uint32_t name = texture->getName();
    ASSERT_TRUE(texture->updateWithImage(solidImage(Color4B(0, 255, 0, 255), 8, 2).get()));
    EXPECT_EQ(texture->getName(), name);
    EXPECT_EQ(texture->getPixelsWide(), 8);
    EXPECT_EQ(texture->getPixelsHigh(), 2);
    EXPECT_TRUE(near(drawOver(texture.get(), Color4F(0, 0, 0, 1), BlendFunc::disable()), Color4B(0, 255, 0, 255)));
    // An image without pixels is refused, and the texture keeps the width it had.
    RefPtr<Image> empty = RefPtr<Image>::adopt(new Image());
    EXPECT_FALSE(texture->updateWithImage(empty.get()));
    EXPECT_EQ(texture->getPixelsWide(), 8);
}

TEST_F(TextureTest, CacheLoadsOncePerPathAndRemovesWhatNobodyUses) {
    test::TempFolder folder;
    const std::string a = folder.path() + "a.png";
    const std::string b = folder.path() + "b.png";
    ASSERT_TRUE(solidImage(Color4B(255, 0, 0, 255), 4, 4)->saveToFile(a));
    ASSERT_TRUE(solidImage(Color4B(0, 0, 255, 255), 4, 4)->saveToFile(b));
    TextureCache* cache = TextureCache::getInstance();
    // A raw pointer to a texture that the cache alone holds: after removeUnusedTextures() it
    // dangles and must not be used again.
    Texture2D* ta = cache->addImage(a);
    ASSERT_NE(ta, nullptr);
    EXPECT_EQ(cache->addImage(a), ta);
    EXPECT_EQ(cache->getTextureForKey(a), ta);
    RefPtr<Texture2D> keep(cache->addImage(b));
    EXPECT_EQ(cache->getTextureCount(), 2u);

    cache->removeUnusedTextures();  // a is held by the cache only, b also by `keep`
    EXPECT_EQ(cache->getTextureForKey(a), nullptr);
    EXPECT_EQ(cache->getTextureForKey(b), keep.get());

    RefPtr<Image> image = solidImage(Color4B(1, 2, 3, 255), 4, 4);
    Texture2D* keyed = cache->addImage(image.get(), "_K_TEST");
    ASSERT_NE(keyed, nullptr);
    EXPECT_EQ(cache->getKeyForTexture(keyed), "_K_TEST");
    cache->removeTextureForKey("_K_TEST");
    EXPECT_EQ(cache->getTextureForKey("_K_TEST"), nullptr);
    cache->removeAllTextures();
    EXPECT_EQ(cache->getTextureCount(), 0u);
    EXPECT_EQ(keep->getReferenceCount(), 1u);  // still usable by its holder

    std::vector<std::string> lines;
    // Collects log output to show that a missing file gives exactly one line. The sink refers to a
    // local, so it is taken out again before the test ends.
    logSetSink([&](LogPriority, const std::string&, const std::string& text) { lines.push_back(text); });
    EXPECT_EQ(cache->addImage(folder.path() + "missing.png"), nullptr);
    logSetSink({});
    EXPECT_EQ(lines.size(), 1u);
}

// Four requests for three paths: the two for the same file share one texture but get a callback
// each, and the two bad files reach the failure callback without leaving a cache entry or a
// pending load.
TEST_F(TextureTest, AsyncLoadCallsEveryRequesterOnceAndFailuresGetTheirCallback) {
    test::TempFolder folder;
    const std::string path = folder.path() + "async.png";
    const std::string broken = folder.path() + "broken.png";
    ASSERT_TRUE(solidImage(Color4B(0, 255, 0, 128), 4, 4)->saveToFile(path));
    FILE* f = std::fopen(broken.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // A valid PNG signature followed by plain text: the file exists and looks like a PNG at first,
    // so it has to fail in decoding, while missing.png fails earlier.
    std::fputs("\x89PNG\r\n\x1a\n not really", f);
    std::fclose(f);

    TextureCache* cache = TextureCache::getInstance();
    std::vector<Texture2D*> successes;
    std::vector<std::string> failures;
    auto ok = [&](Texture2D* t) { successes.push_back(t); };
    auto fail = [&](const std::string& p) { failures.push_back(p); };
    cache->addImageAsync(path, ok, fail);
    cache->addImageAsync(path, ok, fail);
    cache->addImageAsync(broken, ok, fail);
    cache->addImageAsync(folder.path() + "missing.png", ok, fail);
    EXPECT_TRUE(successes.empty());  // never called back from inside addImageAsync
    EXPECT_TRUE(failures.empty());

    // Once the loader is through, the next frame delivers everything.
    cache->waitForLoader();
    renderer.render();
    ASSERT_EQ(successes.size(), 2u);
    EXPECT_EQ(successes[0], successes[1]);
    EXPECT_EQ(cache->getTextureForKey(path), successes[0]);
    EXPECT_TRUE(successes[0]->hasPremultipliedAlpha());
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(cache->getTextureCount(), 1u);
    EXPECT_EQ(cache->getPendingAsyncCount(), 0u);

    // A cached path answers at the next frame too.
    successes.clear();
    cache->addImageAsync(path, ok, fail);
    EXPECT_TRUE(successes.empty());
    renderer.render();
    EXPECT_EQ(successes.size(), 1u);
}

// With the path alone as the key, the second request would be handed the texture of the first
// mode, which does not suit its blending. Both orders are run, directly and in the background.
TEST_F(TextureTest, AlphaModeIsPartOfTheKeyWhicheverModeLoadsFirst) {
    test::TempFolder folder;
    const std::string path = folder.path() + "half.png";
    ASSERT_TRUE(solidImage(Color4B(255, 0, 0, 128), 4, 4)->saveToFile(path));
    TextureCache* cache = TextureCache::getInstance();
    struct Case {
        const char* name;
        AlphaMode first, second;
        bool async;
    };
    const Case cases[] = {
        {"straight first", AlphaMode::Straight, AlphaMode::Premultiplied, false},
        {"premultiplied first", AlphaMode::Premultiplied, AlphaMode::Straight, false},
        {"straight first, background", AlphaMode::Straight, AlphaMode::Premultiplied, true},
        {"premultiplied first, background", AlphaMode::Premultiplied, AlphaMode::Straight, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cache->removeAllTextures();
        Texture2D* loaded[2] = {nullptr, nullptr};
        const AlphaMode modes[2] = {c.first, c.second};
        for (int i = 0; i < 2; ++i) {
            if (c.async) {
                // The callback runs after the loop has moved on, so i is captured by value. The
                // failure callback is left empty; a failed load shows as a null entry in the
                // checks below.
                cache->addImageAsync(
                    path, [&loaded, i](Texture2D* t) { loaded[i] = t; }, {}, modes[i]);
            } else {
                loaded[i] = cache->addImage(path, modes[i]);
            }
        }
        if (c.async) {
            cache->waitForLoader();
            renderer.render();
        }
        for (int i = 0; i < 2; ++i) {
            ASSERT_NE(loaded[i], nullptr);
            EXPECT_EQ(loaded[i]->hasPremultipliedAlpha(), modes[i] == AlphaMode::Premultiplied);
            EXPECT_EQ(cache->getTextureForKey(path, modes[i]), loaded[i]);
            EXPECT_EQ(cache->addImage(path, modes[i]), loaded[i]);  // cached per mode
        }
        EXPECT_NE(loaded[0], loaded[1]);
        EXPECT_EQ(cache->getTextureCount(), 2u);
        // The colour as stored: premultiplied red at half alpha is half red.
        Texture2D* premultiplied = cache->getTextureForKey(path, AlphaMode::Premultiplied);
        Texture2D* straight = cache->getTextureForKey(path, AlphaMode::Straight);
        EXPECT_TRUE(near(drawOver(premultiplied, Color4F(0, 0, 0, 1), BlendFunc::alphaPremultiplied()),
                         Color4B(128, 0, 0, 255)));
        // Same red as the premultiplied draw, but the source alpha is multiplied by itself: 128 ·
        // 128 / 255 = 64, plus 127 left from the background, gives 191 and not 255.
        EXPECT_TRUE(
            near(drawOver(straight, Color4F(0, 0, 0, 1), BlendFunc::alphaNonPremultiplied()), Color4B(128, 0, 0, 191)));
    }
    cache->removeTextureForKey(path);  // both modes
    EXPECT_EQ(cache->getTextureCount(), 0u);
}

TEST_F(TextureTest, AsyncResultsGoThroughThePosterWhenThereIsOne) {
    test::TempFolder folder;
    const std::string path = folder.path() + "posted.png";
    ASSERT_TRUE(solidImage(Color4B(9, 9, 9, 255), 4, 4)->saveToFile(path));
    // The poster may be called on a loader thread while the test reads the list, hence the lock.
    std::mutex mutex;
    std::vector<std::function<void()>> posted;
    TextureCache* cache = TextureCache::getInstance();
    cache->setMainThreadPoster([&](std::function<void()> task) {
        std::lock_guard<std::mutex> lock(mutex);
        posted.push_back(std::move(task));
    });
    int calls = 0;
    cache->addImageAsync(path, [&](Texture2D*) { ++calls; });
    cache->waitForLoader();  // the result is posted by then
    renderer.render();       // with a poster, render() leaves the results alone
    EXPECT_EQ(calls, 0);
    std::vector<std::function<void()>> tasks;
    {
        // Swapped out under the lock and run outside it: a task that posted another one would
        // otherwise lock the same non-recursive mutex twice.
        std::lock_guard<std::mutex> lock(mutex);
        tasks.swap(posted);
    }
    ASSERT_EQ(tasks.size(), 1u);
    tasks[0]();
    EXPECT_EQ(calls, 1);
    // A task that outlives its cache does nothing.
    cache->addImageAsync(path, [&](Texture2D*) { ++calls; });
    // The cache pointer is dead from here on. The poster refers to the mutex and the list, so the
    // cache goes while those locals still exist.
    TextureCache::destroyInstance();
    for (auto& task : posted) task();
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace engine
