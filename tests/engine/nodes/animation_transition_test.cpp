/*
 * Tests behaviour that depends on time: frame animation, a fade between scenes and textures loaded
 * in the background. The on-screen tests put nodes in a scene, move time forward with
 * harness().step() or run(), and then read pixels or object state. The animation is also driven by
 * hand with startWithTarget, update and stop, which gives exact progress values that do not depend
 * on frame timing.
 */
#include "engine/scene/nodes/Animation.h"

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/actions/Animate.h"
#include "engine/scene/nodes/LayerColor.h"
#include "engine/scene/nodes/Sprite.h"
#include "engine/scene/nodes/TransitionFade.h"
#include "tests/engine/nodes/NodeTestSupport.h"
#include "tests/support/TempFolder.h"

namespace engine {
namespace {

using test::nearRgb;
using test::NodeTest;

// The texture is cached under the key, so a test can later look it up by that key to tell which
// picture a sprite shows.
SpriteFrame* frameOf(Color4B color, const std::string& key) {
    Texture2D* t = test::cachedTexture(test::solidImage(color, 4, 4), key);
    return SpriteFrame::createWithTexture(t, Rect(0, 0, 4, 4));
}

TEST_F(NodeTest, AnimateShowsFramesByDelayUnitsLoopsAndRestores) {
    Scene* scene = show();
    Sprite* sprite = Sprite::createWithSpriteFrame(frameOf(Color4B(255, 255, 255, 255), "rest"));
    sprite->setPosition(50, 50);
    scene->addChild(sprite);
    std::vector<AnimationFrame*> frames = {
        AnimationFrame::create(frameOf(Color4B(255, 0, 0, 255), "f0"), 1),
        AnimationFrame::create(frameOf(Color4B(0, 255, 0, 255), "f1"), 2),  // twice as long
        AnimationFrame::create(frameOf(Color4B(0, 0, 255, 255), "f2"), 1),
    };
    // The delay is per unit, not per frame: f0 lasts 0.1 s, f1 0.2 s and f2 0.1 s, so one loop
    // takes 0.4 s.
    RefPtr<Animation> animation(Animation::create(frames, 0.1f, 2));  // kept across frames
    animation->setRestoreOriginalFrame(true);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.8f);  // 4 units · 0.1 s · 2 loops
    Animate* animate = Animate::create(animation.get());
    ASSERT_NE(animate, nullptr);

    // Driven by hand: progress t of the whole action.
    animate->startWithTarget(sprite);
    struct Step {
        float t;
        int frame;
    };
    // Progress t maps to t · 2 loops, and the fraction of a loop to 4 units. So 0.13 is 0.26 of
    // the first loop, or 1.04 units, just inside f1, while 0.38 gives 3.04 units, just inside f2.
    // At 0.5 the second loop starts again at f0, but 1.0 stays on the last frame instead of
    // wrapping to the first.
    const Step steps[] = {{0.0f, 0}, {0.1f, 0}, {0.13f, 1}, {0.37f, 1}, {0.38f, 2},
                          {0.5f, 0}, {0.7f, 1}, {0.95f, 2}, {1.0f, 2}};
    for (const Step& s : steps) {
        animate->update(s.t);
        EXPECT_EQ(animate->getCurrentFrameIndex(), s.frame) << s.t;
        EXPECT_TRUE(sprite->isFrameDisplayed(frames[s.frame]->getSpriteFrame())) << s.t;
    }
    // Stopping by hand must bring back the sprite's own frame, because the animation has
    // restoreOriginalFrame set.
    animate->stop();
    EXPECT_EQ(sprite->getTexture(), TextureCache::getInstance()->getTextureForKey("rest"));

    // Run as an action: a frame in the middle is on screen, the original after the end.
    sprite->runAction(Animate::create(animation.get()));
    // 0.15 s is 1.5 units into the first loop, so the green f1 is showing. The next run goes well
    // past the 0.8 s total, so the action has ended and removed itself from the sprite.
    harness().run(0.15);
    EXPECT_EQ(at(50, 50), Color4B(0, 255, 0, 255));
    harness().run(1.0);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(at(50, 50), Color4B(255, 255, 255, 255));

    // Reversed: the last frame first.
    Animate* reversed = Animate::create(animation.get())->reverse();
    reversed->startWithTarget(sprite);
    reversed->update(0.0f);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames[2]->getSpriteFrame()));
    reversed->stop();
    // An animation without frames gives no action: create returns null, so callers have to check
    // the result.
    EXPECT_EQ(Animate::create(Animation::create()), nullptr);
}

TEST_F(NodeTest, AnimationFromNumberedFiles) {
    test::TempFolder folder;
    Animation* animation = Animation::create();
    for (int i = 1; i <= 3; ++i) {
        const std::string path = folder.path() + "walk0" + std::to_string(i) + ".png";
        // The red values are 80, 160 and 240, which still fit in a byte.
        ASSERT_TRUE(test::solidImage(Color4B(uint8_t(i * 80), 0, 0, 255))->saveToFile(path));
        EXPECT_TRUE(animation->addSpriteFrameWithFile(path));
    }
    // A missing file is reported by the return value and adds no frame, so the list and the delay
    // total both stay at 3. Each file added counts as one delay unit.
    EXPECT_FALSE(animation->addSpriteFrameWithFile(folder.path() + "walk04.png"));
    EXPECT_EQ(animation->getFrames().size(), 3u);
    EXPECT_FLOAT_EQ(animation->getTotalDelayUnits(), 3.0f);
}

TEST_F(NodeTest, FadeTransitionGoesThroughTheColourAndShowsTheNewScene) {
    Scene* first = show();
    first->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 256, 256));
    harness().step();
    EXPECT_EQ(at(10, 10), Color4B(255, 0, 0, 255));

    Scene* second = Scene::create();
    second->addChild(LayerColor::create(Color4B(0, 0, 255, 255), 256, 256));
    // The fade takes the place of the running scene and carries the next one; the director
    // switches to the second scene itself once the 0.8 s are over.
    TransitionFade* fade = TransitionFade::create(0.8f, second);
    ASSERT_NE(fade, nullptr);
    harness().director()->replaceScene(fade);
    harness().run(0.2);  // a quarter: the red scene half covered by black
    Color4B quarter = at(10, 10);
    // Half covered red is about 128. The wide range leaves room for the time at which the frame is
    // really drawn.
    EXPECT_GT(quarter.r, 90);
    EXPECT_LT(quarter.r, 170);
    EXPECT_EQ(quarter.b, 0);
    harness().run(0.2);  // half way: black
    EXPECT_TRUE(nearRgb(at(10, 10), Color4B(0, 0, 0, 255), 12));
    harness().run(0.2);  // three quarters: the blue scene half covered
    Color4B late = at(10, 10);
    EXPECT_EQ(late.r, 0);
    EXPECT_GT(late.b, 90);
    EXPECT_LT(late.b, 170);
    // This brings the total to 0.9 s, past the end of the fade, so the second scene runs directly
    // and its blue is no longer dimmed.
    harness().run(0.3);
    EXPECT_EQ(harness().director()->getRunningScene(), second);
    EXPECT_EQ(at(10, 10), Color4B(0, 0, 255, 255));
}

TEST_F(NodeTest, AsyncTextureLoadsCompleteThroughTheSchedulerNextFrame) {
    test::TempFolder folder;
    const std::string path = folder.path() + "later.png";
    ASSERT_TRUE(test::solidImage(Color4B(0, 255, 0, 255))->saveToFile(path));
    Scene* scene = show();
    Sprite* sprite = Sprite::create();
    sprite->setPosition(40, 40);
    scene->addChild(sprite);
    // The success callback uses this reference, so the sprite stays valid whenever the load is
    // delivered.
    RefPtr<Sprite> keep(sprite);
    int failures = 0;
    // The callbacks capture local variables by reference, so they have to run before the test
    // returns; the wait and the step below see to that.
    TextureCache::getInstance()->addImageAsync(
        path,
        [&](Texture2D* texture) {
            keep->initWithTexture(texture);
            keep->setPosition(40, 40);
        },
        [&](const std::string&) { ++failures; });
    // The success callback may be null here because the file does not exist and only the failure
    // callback is called. That one call is the single failure expected below.
    TextureCache::getInstance()->addImageAsync(folder.path() + "none.png", nullptr,
                                               [&](const std::string&) { ++failures; });
    EXPECT_TRUE(TextureCache::getInstance()->hasMainThreadPoster());
    // Waiting only finishes the loading. The callbacks run in the next step, so the order of these
    // two calls matters.
    TextureCache::getInstance()->waitForLoader();
    harness().step();  // the scheduler delivers what the loader finished
    EXPECT_EQ(failures, 1);
    ASSERT_NE(sprite->getTexture(), nullptr);
    harness().step();
    EXPECT_EQ(at(40, 40), Color4B(0, 255, 0, 255));
}

}  // namespace
}  // namespace engine
