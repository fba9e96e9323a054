#include "components/toolbar/KSToolbar.h"
#include "framework/node/HZButton.h"
#include "framework/node/HZSprite.h"
#include "tests/game/scenes/SceneTestSupport.h"

namespace scenes_test {
namespace {

class WelcomeTest : public SceneTest {
protected:
    HZSprite* playButton(P001Welcome* welcome) { return welcome->getSceneJson()->getSubSprite("button"); }
    // A tap in the sky, where only the skip area is.
    void tapSky() { harness().tap(engine::Vec2(384, 520)); }
    uint8_t dogGrey(P001Welcome* welcome, int dog) { return welcome->getDog(dog)->getColor().r; }
    // Summed colour of a few pixels on a dog's body.
    int dogPixels(P001Welcome* welcome, int dog) {
        HZSkeletonAnimation* skeleton = welcome->getDog(dog);
        const engine::Rect box = skeleton->getBoundingBox();
        const engine::Vec2 middle =
            skeleton->getParent()->convertToWorldSpace(engine::Vec2(box.getMidX(), box.getMinY() + box.size.height * 0.3f));
        int sum = 0;
        for (int dx = -8; dx <= 8; dx += 8) {
            const engine::Color4B c = harness().readPixelAt(middle + engine::Vec2(dx, 0));
            sum += c.r + c.g + c.b;
        }
        return sum;
    }
};

// The lightning steps: 30, 100, 60, 100, 100, 80, 80, 100 % at 0.5 s + 1.2 s + 55, 60, 65, 70,
// 78, 80, 85 and 90 frames (30 per second) after the scene is shown; 30 % before. Sampled
// half-way between steps.
TEST_F(WelcomeTest, TheDogsFlickerWithTheLightningSchedule) {
    P001Welcome* welcome = launchToWelcome();
    ASSERT_NE(welcome, nullptr);
    for (int dog : P001Welcome::Show_Dogs_No) EXPECT_EQ(dogGrey(welcome, dog), 76) << "dog " << dog;
    const int dimmed = dogPixels(welcome, 1);
    double now = 0.0;
    const double base = 0.5 + 1.2;
    for (int i = 0; i < P001Welcome::kLightSteps; ++i) {
        const double at = base + P001Welcome::Light_Frame[i] / 30.0;
        const double until = i + 1 < P001Welcome::kLightSteps ? base + P001Welcome::Light_Frame[i + 1] / 30.0 : at + 1.0;
        harness().run((at + until) / 2 - now);
        now = (at + until) / 2;
        const int expected = static_cast<int>(P001Welcome::Dog_Light[i] / 100.0f * 255.0f);
        for (int dog : P001Welcome::Show_Dogs_No) {
            EXPECT_EQ(dogGrey(welcome, dog), expected) << "step " << i << " dog " << dog;
        }
    }
    // The lit dog on screen is much brighter than the dimmed one.
    const int lit = dogPixels(welcome, 1);
    EXPECT_GT(lit, dimmed * 2) << "dimmed " << dimmed << " lit " << lit;
    // The intro's end brings the play button (aniStart is 5.6 s long).
    EXPECT_FALSE(playButton(welcome)->isVisible());
    harness().run(0.5 + 5.6 - now + 0.4);
    EXPECT_TRUE(playButton(welcome)->isVisible());
    EXPECT_TRUE(playButton(welcome)->isEnabled());
}

// A tap in the first 0.5 s skips the intro: it never starts, the dogs are at 100 %, the
// background loops and the play button pops up (with the music) at once.
TEST_F(WelcomeTest, ATapInTheFirstHalfSecondSkipsTheIntro) {
    P001Welcome* welcome = launchToWelcome();
    ASSERT_NE(welcome, nullptr);
    harness().run(0.2);
    EXPECT_TRUE(HZUtils::getBackgroundMusicFile().empty());
    tapSky();
    EXPECT_EQ(dogGrey(welcome, 4), 255);
    EXPECT_EQ(HZUtils::getBackgroundMusicFile(), "sound/background1.mp3");
    EXPECT_FALSE(welcome->getSceneJson()->getSubBase("skipTouchRect")->isEnabled());
    // The button appears (the next frame), disabled until its first pop is over.
    harness().step();
    EXPECT_TRUE(playButton(welcome)->isVisible());
    EXPECT_FALSE(playButton(welcome)->isEnabled());
    harness().run(0.35);
    EXPECT_TRUE(playButton(welcome)->isEnabled());
    harness().run(3.0);
    EXPECT_EQ(welcome->getBackgroundSkeleton()->getAnimationName(0), "aniLoop");
    for (int dog : P001Welcome::Show_Dogs_No) EXPECT_EQ(dogGrey(welcome, dog), 255) << "dog " << dog;
    EXPECT_EQ(welcome->getSceneJson()->getSubNode("layer_bg")->getNumberOfRunningActions(), 0u);
}

// Without a tap, the music starts 4.5 s after the scene is shown (before the play button).
TEST_F(WelcomeTest, TheMusicStartsFourAndAHalfSecondsAfterShowing) {
    P001Welcome* welcome = launchToWelcome();
    ASSERT_NE(welcome, nullptr);
    harness().run(4.4);
    EXPECT_TRUE(HZUtils::getBackgroundMusicFile().empty());
    harness().run(0.2);
    EXPECT_EQ(HZUtils::getBackgroundMusicFile(), "sound/background1.mp3");
    EXPECT_FALSE(playButton(welcome)->isVisible());
}

// Play pressed before the 4.5 s music timer: the timer dies with the scene's leaving, so no
// music starts over the fade to the loading screen.
TEST_F(WelcomeTest, NoMusicStartsAfterPlayWasPressed) {
    P001Welcome* welcome = launchToWelcome();
    ASSERT_NE(welcome, nullptr);
    harness().run(3.9);
    welcome->showPlayButtonAni();
    harness().run(0.35);
    harness().tap(worldMiddle(playButton(welcome)));
    ASSERT_TRUE(loadingActive());
    EXPECT_TRUE(HZUtils::getBackgroundMusicFile().empty());
    harness().run(0.7);  // past 4.5 s, the fade still running
    EXPECT_TRUE(HZUtils::getBackgroundMusicFile().empty());
}

// The first play of a run goes to the story, the next one to the pet selection; the platform's
// more-games button is shown with the scene and hidden when it leaves.
TEST_F(WelcomeTest, FirstPlayGoesToTheStoryTheSecondToTheSelection) {
    P001Welcome* welcome = launchToWelcome();
    ASSERT_NE(welcome, nullptr);
    ASSERT_EQ(platform.with(19).size(), 1u);
    tapSky();
    harness().run(0.35);
    harness().tap(worldMiddle(playButton(welcome)));
    ASSERT_TRUE(loadingActive());
    EXPECT_EQ(Loading::getActiveLoading()->getNextGameNumber(), kGameStory);
    EXPECT_FALSE(playButton(welcome)->isEnabled());
    EXPECT_FALSE(P001Welcome::s_storyFirst);
    ASSERT_NE(runUntilScene<P004Story>(), nullptr);
    EXPECT_EQ(platform.with(20).size(), 1u);

    P001Welcome* again = gotoAndWait<P001Welcome>(kGameWelcome);
    ASSERT_NE(again, nullptr);
    tapSky();
    harness().run(0.35);
    harness().tap(worldMiddle(playButton(again)));
    ASSERT_TRUE(loadingActive());
    EXPECT_EQ(Loading::getActiveLoading()->getNextGameNumber(), kGameSelectPet);
}

// A tap after the play button has appeared only takes the skip area away.
TEST_F(WelcomeTest, ATapAfterTheButtonAppearedOnlyDisablesTheSkipArea) {
    P001Welcome* welcome = launchToWelcome();
    ASSERT_NE(welcome, nullptr);
    harness().run(0.5 + 5.6 + 0.5);
    ASSERT_TRUE(playButton(welcome)->isVisible());
    const std::string playing = welcome->getBackgroundSkeleton()->getAnimationName(0);
    tapSky();
    EXPECT_FALSE(welcome->getSceneJson()->getSubBase("skipTouchRect")->isEnabled());
    EXPECT_EQ(welcome->getBackgroundSkeleton()->getAnimationName(0), playing);
    EXPECT_FALSE(loadingActive());
}

// The reactions: two different dogs, two different animations; the voice of the first one
// performed by a dog on screen (dog 7 is not), silent for "aniLook".
TEST_F(WelcomeTest, RandomReactionsPickDogsAnimationsAndVoices) {
    P001Welcome* welcome = launchToWelcome();
    ASSERT_NE(welcome, nullptr);
    struct Case {
        std::vector<int> a, b;
        const char* voice;  // "" for none
        int dogA;
        const char* aniA;
        int dogB;
        const char* aniB;
    };
    const Case cases[] = {
        {{1, 0, 2, 3, 4}, {0, 1, 2, 3, 4}, "Dog:happy", 1, "aniHappy", 4, "aniIdle01"},
        {{4, 3, 0, 1, 2}, {4, 2, 0, 1, 3}, "Dog:unhappy", 7, "aniRoar", 5, "aniUnhappy"},
        {{2, 0, 1, 3, 4}, {3, 0, 1, 2, 4}, "", 6, "aniLook", 1, "aniIdle01"},
    };
    for (const Case& c : cases) {
        Common::sound.releaseAll();
        welcome->playDogReaction(c.a, c.b);
        for (const char* key : {"Dog:tongue2", "Dog:happy", "Dog:unhappy", "Dog:roar"}) {
            EXPECT_EQ(Common::sound.findConParam(key) != nullptr, std::string(key) == c.voice) << key;
        }
        if (c.dogA != 7) {
            EXPECT_EQ(welcome->getDog(c.dogA)->getAnimationName(0), c.aniA);
        }
        EXPECT_EQ(welcome->getDog(c.dogB)->getAnimationName(0), c.aniB);
    }
    const std::vector<int> shuffled = P001Welcome::getShuffleVectorWithInt(0, 4);
    std::vector<int> sorted = shuffled;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4}));
}

// Every welcome dog wears its outfit: hat bound to "face01", dirt slots hidden.
TEST_F(WelcomeTest, DogsAreDressedAndClean) {
    P001Welcome* welcome = launchToWelcome();
    ASSERT_NE(welcome, nullptr);
    for (int dog : P001Welcome::Show_Dogs_No) {
        HZSkeletonAnimation* skeleton = welcome->getDog(dog);
        ASSERT_NE(skeleton, nullptr);
        EXPECT_EQ(skeleton->getBoneBindingCount(), 1u) << "dog " << dog;
        EXPECT_GT(skeleton->getGeneratedAttachmentCount(), 0u) << "dog " << dog;
        for (const std::string& slot : P001Welcome::Dogs_Hide_Slot) EXPECT_EQ(skeleton->getSlotOpacity(slot), 0) << slot;
    }
    EXPECT_EQ(welcome->getDog(5)->getSlotOpacity("clean16"), 0);
    // The toolbar's music button shows the sound-on picture in the bottom right.
    HZButton* music = welcome->getToolbar()->getButtonByTag(PBase::kTagMusic);
    ASSERT_NE(music, nullptr);
    EXPECT_GT(music->getContentSize().width, 50.0f);
    EXPECT_EQ(welcome->getDog(1)->getSlotOpacity("clean16"), 255);
}

}  // namespace
}  // namespace scenes_test
