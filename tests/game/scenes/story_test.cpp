#include <cmath>

#include "engine/audio/AudioEngine.h"
#include "engine/scene/nodes/TransitionFade.h"
#include "framework/node/HZSprite.h"
#include "tests/game/scenes/SceneTestSupport.h"

namespace scenes_test {
namespace {

class StoryTest : public SceneTest {
protected:
    // Launch, then the story through the loading screen (as the first play does).
    P004Story* startStory(bool seenBefore) {
        if (seenBefore) engine::UserDefault::getInstance()->setBoolForKey(P004Story::kFirstEnterKey, false);
        if (!launchToWelcome()) { ADD_FAILURE() << "no welcome"; return nullptr; }
        return gotoAndWait<P004Story>(kGameStory);
    }
    // Pass 1 gives way to pass 2: the new instance on stage.
    P004Story* waitForPassTwo(P004Story* first) {
        runUntil([first] { return running<P004Story>() && running<P004Story>() != first; }, 12.0);
        return running<P004Story>() != first ? running<P004Story>() : nullptr;
    }
    void tapNode(engine::Node* node) { harness().tap(worldMiddle(node)); }
    engine::Node* node(P004Story* story, const char* name) { return story->getSceneJson()->getSubNode(name); }
    // Summed colour of a small square around a design point.
    int brightnessAt(const engine::Vec2& point) {
        int sum = 0;
        for (int dx = -6; dx <= 6; dx += 6) {
            for (int dy = -6; dy <= 6; dy += 6) {
                const engine::Color4B c = harness().readPixelAt(point + engine::Vec2(dx, dy));
                sum += c.r + c.g + c.b;
            }
        }
        return sum;
    }
};

// First viewing: pass 1 waits 3 s, the letter flies in, the dog is startled, and the scene
// replaces itself with pass 2 directly (a 0.8 s fade, no loading screen). No next button in
// either pass, and taps on the paper area do nothing.
TEST_F(StoryTest, FirstViewingPlaysBothPassesWithoutNextButton) {
    P004Story* first = startStory(false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(P004Story::storyPass, 1);
    EXPECT_EQ(first->getNextButton(), nullptr);
    EXPECT_FALSE(first->getPaperSkeleton()->isVisible());
    harness().run(2.9);
    EXPECT_FALSE(first->getPaperSkeleton()->isVisible());
    harness().run(0.2);
    EXPECT_TRUE(first->getPaperSkeleton()->isVisible());
    EXPECT_EQ(first->getPaperSkeleton()->getAnimationName(0), "aniXin01");
    // A tap on the flying paper does nothing in pass 1.
    tapNode(node(first, "paperTouchRect"));
    EXPECT_EQ(first->getPaperSkeleton()->getAnimationName(0), "aniXin01");
    tapNode(node(first, "closePaperRect"));
    EXPECT_EQ(first->getNextButton(), nullptr);

    bool sawLoading = false, sawFade = false;
    runUntil(
        [&] {
            sawLoading = sawLoading || loadingActive();
            auto* fade = dynamic_cast<engine::TransitionFade*>(engine::Director::getInstance()->getRunningScene());
            if (fade) {
                sawFade = true;
                EXPECT_NEAR(fade->getDuration(), P004Story::kPassFade, 1e-6);
            }
            return running<P004Story>() && running<P004Story>() != first;
        },
        12.0);
    P004Story* second = running<P004Story>();
    ASSERT_NE(second, first);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(sawLoading);
    EXPECT_TRUE(sawFade);
    EXPECT_EQ(P004Story::storyPass, 2);
    EXPECT_EQ(second->getNextButton(), nullptr);
    EXPECT_EQ(second->getDogSkeleton()->getAnimationName(0), "aniGou03");
    EXPECT_NE(second->getDogSoundId(), 0);
}

// Pass 2: the paper glows twice, fades, rests 1.5 s and glows again until it is tapped; the
// tap opens it, the narrator reads over the roar at 40 %, and 17.5 s after the narration
// starts the pet selection opens, the stored flag is written and the pass count reset.
TEST_F(StoryTest, PassTwoPromptsUntilTappedThenNarratesAndHandsOver) {
    P004Story* second = waitForPassTwo(startStory(false));
    ASSERT_NE(second, nullptr);
    HZSkeletonAnimation* paper = second->getPaperSkeleton();
    // The letter and the point beside it where the glow shows.
    const engine::Vec2 glowPoint = worldMiddle(node(second, "paperTouchRect")) + engine::Vec2(0, 160);
    harness().run(1.4);
    EXPECT_EQ(paper->getAnimationName(0), "aniXin05");
    const int resting = brightnessAt(glowPoint);
    harness().run(0.1 + 0.45);  // the first glow at its brightest
    EXPECT_EQ(paper->getAnimationName(0), "aniXin02");
    const int glowing = brightnessAt(glowPoint);
    EXPECT_GT(glowing, resting + 9 * 40) << "the glow lights the wall around the letter";
    harness().run(0.9);  // the second glow
    EXPECT_EQ(paper->getAnimationName(0), "aniXin02");
    EXPECT_EQ(second->getPromptCount(), 1);
    harness().run(0.5);
    EXPECT_EQ(paper->getAnimationName(0), "aniXin05");
    EXPECT_EQ(second->getPromptCount(), 0);
    harness().run(1.6);  // rested: the next cycle
    EXPECT_EQ(paper->getAnimationName(0), "aniXin02");

    tapNode(node(second, "paperTouchRect"));
    EXPECT_EQ(paper->getAnimationName(0), "aniXin03");
    EXPECT_FALSE(second->getPaperShadowSkeleton()->isVisible());
    // The pending prompt cycle was cancelled with the tap.
    harness().run(1.2 + 0.5 + 0.1);
    EXPECT_TRUE(Common::sound.isPlaying("P004:narrator"));
    EXPECT_NEAR(engine::AudioEngine::getVolume(second->getDogSoundId()), 0.4f, 1e-4);
    harness().run(3.0);
    EXPECT_EQ(paper->getAnimationName(0), "aniXin03") << "no new prompt after the tap";

    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey(P004Story::kFirstEnterKey, true));
    harness().run(17.5 - 3.0 - 0.2);
    EXPECT_FALSE(loadingActive());
    harness().run(0.3);
    ASSERT_TRUE(loadingActive());
    EXPECT_EQ(Loading::getActiveLoading()->getNextGameNumber(), kGameSelectPet);
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey(P004Story::kFirstEnterKey, true));
    EXPECT_EQ(P004Story::storyPass, 0);
    EXPECT_NE(runUntil([] { return running<P002SelectPet>() != nullptr; }, 120.0), false);
}

// Second viewing: pass 1 already has the next button, made at scale 0 and invisible; a tap on
// the paper area pops it up (taps are ignored during its 0.3 s pop), a second tap hides it
// again. Left up at the end of pass 1, pass 2 pops it up again.
TEST_F(StoryTest, SecondViewingRevealsTheNextButtonInBothPasses) {
    P004Story* first = startStory(true);
    ASSERT_NE(first, nullptr);
    HZSprite* next = first->getNextButton();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getTag(), P004Story::kTagNextButton);
    EXPECT_FLOAT_EQ(next->getScale(), 0.0f);
    EXPECT_FALSE(next->isVisible());
    const engine::Rect visible = first->getVisibleRect();
    const engine::Size size = next->getContentSize();
    EXPECT_NEAR(next->getPosition().x, visible.getMaxX() - size.width / 2 - 20, 0.01);
    EXPECT_NEAR(next->getPosition().y, visible.getMaxY() - size.height / 2 - 20, 0.01);

    engine::Node* closeRect = node(first, "closePaperRect");
    tapNode(closeRect);
    harness().step();
    EXPECT_TRUE(next->isVisible());
    tapNode(closeRect);  // during the pop: ignored
    harness().run(0.35);
    EXPECT_TRUE(next->isVisible());
    EXPECT_NEAR(next->getScale(), 1.0f, 1e-4);
    EXPECT_TRUE(P004Story::nextButtonShown);
    tapNode(closeRect);
    harness().run(0.35);
    EXPECT_FALSE(next->isVisible());
    EXPECT_FALSE(P004Story::nextButtonShown);
    tapNode(closeRect);
    harness().run(0.35);
    EXPECT_TRUE(P004Story::nextButtonShown);

    P004Story* second = waitForPassTwo(first);
    ASSERT_NE(second, nullptr);
    HZSprite* again = second->getNextButton();
    ASSERT_NE(again, nullptr);
    harness().run(0.35);
    EXPECT_TRUE(again->isVisible());
    EXPECT_NEAR(again->getScale(), 1.0f, 1e-4);
    EXPECT_TRUE(P004Story::nextButtonShown);

    // Leaving by the next button: the selection, the flag, the counts.
    tapNode(again);
    ASSERT_TRUE(loadingActive());
    EXPECT_EQ(Loading::getActiveLoading()->getNextGameNumber(), kGameSelectPet);
    EXPECT_EQ(P004Story::storyPass, 0);
    EXPECT_FALSE(P004Story::nextButtonShown);
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey(P004Story::kFirstEnterKey, true));
}

// "next" in pass 1 just before the startled dog's animation completes: the dog completes
// during the fade to the loading screen, and no second replace happens — the loading screen
// goes on to the pet selection and the story does not start over.
TEST_F(StoryTest, NextDuringTheStartleDoesNotReplaceTheSceneTwice) {
    P004Story* first = startStory(true);
    ASSERT_NE(first, nullptr);
    tapNode(node(first, "closePaperRect"));
    harness().run(0.35);
    ASSERT_TRUE(runUntil([first] { return first->getDogSkeleton()->getAnimationName(0) == "aniGou02"; }, 8.0));
    harness().run(1.5 - 0.3);  // 0.3 s of the startle left
    HZSprite* next = first->getNextButton();
    ASSERT_TRUE(next->isVisible());
    tapNode(next);
    ASSERT_TRUE(loadingActive());
    harness().run(1.0);  // the dog completed during the fade
    EXPECT_TRUE(loadingActive());
    EXPECT_EQ(P004Story::storyPass, 0);
    ASSERT_TRUE(runUntil([] { return running<P002SelectPet>() != nullptr; }, 120.0));
    EXPECT_EQ(P004Story::storyPass, 0);
    harness().run(1.0);
    EXPECT_NE(running<P002SelectPet>(), nullptr);
}

}  // namespace
}  // namespace scenes_test
