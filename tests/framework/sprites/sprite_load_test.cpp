// HZSprite creators, lazy loading, background loading and frame sprites.
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/renderer/TextureCache.h"

#include "engine/scene/nodes/SpriteFrame.h"
#include "engine/scene/nodes/SpriteFrameCache.h"
#include "framework/node/HZSprite.h"
#include "tests/framework/sprites/SpriteTestSupport.h"

using engine::Size;
using engine::Vec2;

namespace {

// Checks how HZSprite gets its picture: at once from a file or texture, later behind the
// placeholder base/none.png, in the background, or from a cached sprite frame. Tests build a
// sprite, put it through loads and unloads, and compare its remembered name, loaded flag, size and
// the file behind its texture as reported by shown(). Textures come from the shared TextureCache,
// so what is already cached affects what a load does. Background loads need a request first and
// deliverLoads() after it, because the picture is handed over in a frame.
class SpriteLoadTest : public spritetest::SceneTest {};

// One creator call with the state it must leave behind. When `created` is false the remaining
// fields are not compared, because the loop moves on to the next row.
struct CreatorCase {
    const char* what;
    // The lambdas in the table capture nothing, so they convert to this plain function pointer.
    // The creator therefore runs inside the loop, under its trace, and not while the table is
    // being built.
    HZSprite* (*make)();
    bool created;
    std::string file;  // remembered name
    // An empty sprite counts as loaded too: among the rows that yield a sprite, the one from
    // spriteWithoutLoad is the exception.
    bool loaded;
    bool fromFrame;
    std::string shows;  // picture shown
    // Size of the picture on screen, not of the one remembered: the lazy a.png sprite is 2 × 2
    // like its placeholder, while a loaded one is 64 × 32.
    Size size;
};

TEST_F(SpriteLoadTest, CreatorsRememberTheNameAndTheLoadState) {
    const CreatorCase cases[] = {
        {"create()", [] { return HZSprite::create(); }, true, "", true, false, "", Size(0, 0)},
        {"create(name)", [] { return HZSprite::create("pic.png", true); }, true, "pic.png", true, false, "pic.png",
         Size(40, 30)},
        {"spriteWithFile", [] { return HZSprite::spriteWithFile("a.png"); }, true, "a.png", true, false, "a.png",
         Size(64, 32)},
        {"spriteWithoutLoad", [] { return HZSprite::spriteWithoutLoad("a.png"); }, true, "a.png", false, false,
         "base/none.png", Size(2, 2)},
        {"createWithSpriteFrame()", [] { return HZSprite::createWithSpriteFrame(); }, true, "", true, true, "",
         Size(0, 0)},
        {"createWithSpriteFrame(null)", [] { return HZSprite::createWithSpriteFrame(nullptr); }, false, "", false,
         false, "", Size()},
        {"missing file", [] { return HZSprite::create("missing.png", true); }, false, "", false, false, "", Size()},
        {"missing frame", [] { return HZSprite::createWithSpriteFrameName("no-such-frame"); }, false, "", false, false,
         "", Size()},
    };
    for (const CreatorCase& c : cases) {
        SCOPED_TRACE(c.what);
        HZSprite* sprite = c.make();
        // Compares both ways, so a sprite where null was expected fails as well. Being an ASSERT,
        // it also keeps an unexpected null from being dereferenced below.
        ASSERT_EQ(sprite != nullptr, c.created);
        if (!sprite) continue;
        EXPECT_EQ(sprite->getSpriteFileName(), c.file);
        EXPECT_EQ(sprite->isSpriteLoaded(), c.loaded);
        // createWithSpriteFrame() sets this mark even though it has no frame yet; the mark decides
        // how a later load reads the remembered name.
        EXPECT_EQ(sprite->isMadeFromFrame(), c.fromFrame);
        EXPECT_EQ(shown(sprite->getTexture()), c.shows);
        EXPECT_EQ(sprite->getContentSize(), c.size);
        EXPECT_EQ(sprite->getHZInstanceType(), HZBase::kHZInstanceSprite);
        EXPECT_TRUE(sprite->isCascadeColorEnabled());
        EXPECT_TRUE(sprite->isCascadeOpacityEnabled());
    }
}

// The name is a label supplied by the caller. Without one it stays empty, although the texture was
// loaded from a file whose name the cache knows.
TEST_F(SpriteLoadTest, CreateWithTextureRemembersAGivenName) {
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage("pic.png");
    ASSERT_NE(texture, nullptr);
    HZSprite* named = HZSprite::createWithTexture(texture, "pic.png");
    HZSprite* unnamed = HZSprite::createWithTexture(texture);
    ASSERT_NE(named, nullptr);
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(named->getSpriteFileName(), "pic.png");
    EXPECT_EQ(unnamed->getSpriteFileName(), "");
    EXPECT_EQ(named->getTexture(), texture);
    // A null texture yields no sprite at all, unlike create() without arguments, which yields an
    // empty one.
    EXPECT_EQ(HZSprite::createWithTexture(nullptr), nullptr);
}

TEST_F(SpriteLoadTest, StraightAndPremultipliedLoadsOfOneFileEachGetTheirOwnTexture) {
    // Whichever mode loads the file first, the other mode still gets what it asked for.
    HZSprite* straight = HZSprite::create("other.png", false);
    ASSERT_NE(straight, nullptr);
    EXPECT_FALSE(straight->getTexture()->hasPremultipliedAlpha());
    HZSprite* premultiplied = HZSprite::create("other.png", true);
    ASSERT_NE(premultiplied, nullptr);
    EXPECT_TRUE(premultiplied->getTexture()->hasPremultipliedAlpha());
    // Different pointers prove that the second load neither reused nor converted the first texture
    // in place, which would have changed how the straight sprite draws.
    EXPECT_NE(premultiplied->getTexture(), straight->getTexture());
    // The third request repeats the first mode and must find the first texture again, so two
    // textures serve three sprites.
    HZSprite* again = HZSprite::create("other.png", false);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getTexture(), straight->getTexture());
}

// A broken placeholder picture costs only the placeholder: the lazy sprite shows nothing, one
// warning names the picture, and the sprite's own picture still loads.
TEST_F(SpriteLoadTest, BrokenPlaceholderShowsNothingAndTheSpriteGoesOn) {
    {
        // The inner block closes the stream, so the bytes are on disk before any sprite reads the
        // file. Binary mode keeps the line-end bytes of the header unchanged on every platform.
        std::ofstream broken(pictures.path() + "base/none.png", std::ios::binary | std::ios::trunc);
        // Begins with the PNG signature but has no valid chunks after it, so the file looks like a
        // PNG and still cannot be decoded.
        broken << "\x89PNG\r\n\x1a\n broken";
    }
    // Forces the placeholder to be read from disk again. A good copy cached earlier would hide the
    // broken file.
    engine::TextureCache::getInstance()->removeAllTextures();
    std::vector<std::string> warnings;
    // The sink holds a reference to the local vector, so it must be taken out again before the
    // vector goes away.
    engine::logSetSink([&](engine::LogPriority priority, const std::string&, const std::string& text) {
        if (priority >= engine::LogPriority::Warn) warnings.push_back(text);
    });
    HZSprite* sprite = HZSprite::spriteWithoutLoad("a.png");
    // Reset before the first ASSERT below, since a failing ASSERT leaves the test at once and
    // would leave the sink pointing at a dead vector.
    engine::logSetSink({});
    ASSERT_NE(sprite, nullptr);
    // The sprite itself is still created; just its texture is missing.
    EXPECT_EQ(sprite->getTexture(), nullptr);
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings[0].find("base/none.png"), std::string::npos) << warnings[0];
    scene->addChild(sprite);
    sprite->setPosition(Vec2(200, 200));
    harness().step();
    // Opaque black is the empty background here, so a sprite without a texture has drawn nothing
    // and the frame has run through.
    EXPECT_EQ(harness().readPixelAt(Vec2(200, 200)), engine::Color4B(0, 0, 0, 255));
    sprite->loadSpriteTexture(false);
    EXPECT_EQ(shown(sprite->getTexture()), "a.png");
    harness().step();
    // The same pixel as before the load, now covered by the picture, so the load also reached the
    // screen and not just the texture pointer.
    EXPECT_EQ(harness().readPixelAt(Vec2(200, 200)), spritetest::kWhite);
}

// The load replaces a 2 × 2 picture by a 64 × 32 one. Anchor, flip and opacity set on the
// placeholder must outlive that swap in both directions.
TEST_F(SpriteLoadTest, LazyLoadingKeepsTheAnchorPoint) {
    HZSprite* sprite = HZSprite::spriteWithoutLoad("a.png");
    ASSERT_NE(sprite, nullptr);
    // Anchor, flip and opacity all get values that differ from a fresh sprite's, so a load that
    // reset one of them would be noticed.
    sprite->setAnchorPoint(Vec2(0.0f, 1.0f));
    sprite->setFlippedX(true);
    sprite->setOpacity(100);
    scene->addChild(sprite);
    EXPECT_FALSE(sprite->isSpriteLoaded());
    EXPECT_EQ(shown(sprite->getTexture()), "base/none.png");

    sprite->loadSpriteTexture(false);
    EXPECT_TRUE(sprite->isSpriteLoaded());
    EXPECT_EQ(shown(sprite->getTexture()), "a.png");
    EXPECT_EQ(sprite->getContentSize(), Size(64, 32));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.0f, 1.0f));
    EXPECT_TRUE(sprite->isFlippedX());
    EXPECT_EQ(sprite->getOpacity(), 100);

    // Loading again changes nothing; unloading shows the placeholder with the same anchor.
    sprite->loadSpriteTexture(false);
    EXPECT_EQ(shown(sprite->getTexture()), "a.png");
    sprite->unloadSpriteTexture();
    EXPECT_FALSE(sprite->isSpriteLoaded());
    EXPECT_EQ(shown(sprite->getTexture()), "base/none.png");
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.0f, 1.0f));
    EXPECT_TRUE(sprite->isFlippedX());
    // The name survives unloading, because a later loadSpriteTexture(false) has nothing else to
    // tell it which picture to fetch.
    EXPECT_EQ(sprite->getSpriteFileName(), "a.png");
}

// Lets the texture loader decode every background load requested so far, then runs the frame
// that delivers the results.
void deliverLoads(engine::test::Harness& harness) {
    // Must come before the step: with the order swapped, the frame could run before decoding is
    // done, and the checks after it would depend on the loader's speed.
    engine::TextureCache::getInstance()->waitForLoader();
    harness.step();
}

TEST_F(SpriteLoadTest, BackgroundLoadShowsThePictureWhenItArrives) {
    HZSprite* sprite = HZSprite::spriteWithoutLoad("a.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setAnchorPoint(Vec2(1.0f, 0.0f));
    scene->addChild(sprite);
    sprite->loadSpriteTexture(true);
    // Marked loaded at the request; the picture comes at a later frame.
    EXPECT_TRUE(sprite->isSpriteLoaded());
    // No frame has run since the request, so the placeholder must still be there however quickly
    // the loader finished.
    EXPECT_EQ(shown(sprite->getTexture()), "base/none.png");
    deliverLoads(harness());
    EXPECT_EQ(shown(sprite->getTexture()), "a.png");
    // The anchor was set before the request and has to hold when the size changes at delivery, as
    // with a direct load.
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(1.0f, 0.0f));
    EXPECT_EQ(sprite->getContentSize(), Size(64, 32));
}

TEST_F(SpriteLoadTest, BackgroundLoadThatFailsLeavesTheSpriteAsItWas) {
    HZSprite* sprite = HZSprite::spriteWithoutLoad("missing.png");
    ASSERT_NE(sprite, nullptr);
    scene->addChild(sprite);
    sprite->loadSpriteTexture(true);
    deliverLoads(harness());
    // Without this check the two below would also pass if the result had simply not arrived yet.
    EXPECT_EQ(engine::TextureCache::getInstance()->getPendingAsyncCount(), 0u);  // the failure came
    EXPECT_EQ(shown(sprite->getTexture()), "base/none.png");
    EXPECT_EQ(sprite->getContentSize(), Size(2, 2));
}

TEST_F(SpriteLoadTest, OnlyTheLatestBackgroundRequestIsShown) {
    // Unloaded before the picture arrives: it stays unloaded.
    HZSprite* unloaded = HZSprite::spriteWithoutLoad("a.png");
    ASSERT_NE(unloaded, nullptr);
    scene->addChild(unloaded);
    // The request is still under way when the unload comes, so its result must be dropped at
    // delivery instead of replacing the placeholder.
    unloaded->loadSpriteTexture(true);
    unloaded->unloadSpriteTexture();

    // Asked for another picture before the first one arrived: the last one wins.
    HZSprite* changed = HZSprite::create("pic.png", true);
    ASSERT_NE(changed, nullptr);
    scene->addChild(changed);
    // Two requests are open at once on one sprite. If big.png were applied on arrival regardless
    // of the newer request, the sprite could end on the wrong picture.
    changed->loadSpriteTexture("big.png", true, true);
    changed->loadSpriteTexture("pic.png", true, true);

    deliverLoads(harness());
    // Zero pending loads means the outdated results have had their chance to do harm before the
    // sprites are checked.
    EXPECT_EQ(engine::TextureCache::getInstance()->getPendingAsyncCount(), 0u);
    EXPECT_FALSE(unloaded->isSpriteLoaded());
    EXPECT_EQ(shown(unloaded->getTexture()), "base/none.png");
    EXPECT_EQ(shown(changed->getTexture()), "pic.png");
    EXPECT_EQ(changed->getSpriteFileName(), "pic.png");
}

TEST_F(SpriteLoadTest, FrameSpritesReloadTheirFrame) {
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage("a.png");
    ASSERT_NE(texture, nullptr);
    // Cuts 16 × 8 out of the 64 × 32 picture, so the size alone tells a frame from the whole
    // texture.
    engine::SpriteFrame* frame = engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, 16, 8));
    // Has to happen before the sprite is created by name: for a name the cache does not hold, the
    // creator returns null.
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(frame, "sprites-test-frame");

    HZSprite* sprite = HZSprite::createWithSpriteFrameName("sprites-test-frame");
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->isMadeFromFrame());
    EXPECT_TRUE(sprite->isSpriteLoaded());
    // For a frame sprite the remembered name is the frame's, not that of the picture file a.png.
    EXPECT_EQ(sprite->getSpriteFileName(), "sprites-test-frame");
    EXPECT_EQ(sprite->getContentSize(), Size(16, 8));

    sprite->setAnchorPoint(Vec2(0.25f, 0.75f));
    sprite->setColor(engine::Color3B(10, 20, 30));
    // The placeholder comes from a file, yet the sprite must still know it was made from a frame.
    // Otherwise the reload would look for a picture file called "sprites-test-frame".
    sprite->unloadSpriteTexture();
    EXPECT_EQ(shown(sprite->getTexture()), "base/none.png");
    sprite->loadSpriteTexture(false);
    EXPECT_TRUE(sprite->isSpriteLoaded());
    EXPECT_EQ(sprite->getTexture(), texture);
    // 16 × 8 and not 64 × 32: the reload restored the frame's rectangle, not just its texture.
    EXPECT_EQ(sprite->getContentSize(), Size(16, 8));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.25f, 0.75f));
    EXPECT_EQ(sprite->getColor(), engine::Color3B(10, 20, 30));

    // An empty frame sprite takes its remembered name as a frame name.
    HZSprite* empty = HZSprite::createWithSpriteFrame();
    ASSERT_NE(empty, nullptr);
    empty->loadSpriteTexture("sprites-test-frame", false, true);
    EXPECT_EQ(empty->getTexture(), texture);
    EXPECT_EQ(empty->getContentSize(), Size(16, 8));
}

}  // namespace
