#include <gtest/gtest.h>

#include "engine/renderer/TextureCache.h"
#include "framework/layout/HZLayerJsonPreload.h"
#include "tests/game/shell/ShellTestSupport.h"

namespace shell_test {
namespace {

class LoadingTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        if (IsSkipped()) return;
        launchToWelcome();
        ASSERT_NE(runningTestScene(), nullptr);
        knobs().built.clear();
    }
    // Runs until the loading screen's fade-in has ended; false when it never did.
    bool untilLoadingShown() {
        runUntil([] { return Loading::getActiveLoading() && Loading::getActiveLoading()->getStartTime() != 0; });
        return Loading::getActiveLoading() && Loading::getActiveLoading()->getStartTime() != 0;
    }
    // Runs until the next scene is handed to the engine; the time of that frame, from the
    // end of the fade-in.
    int64_t untilHandOver(int64_t fadeInEnd) {
        runUntil([] { return Loading::getActiveLoading() == nullptr; });
        return HZUtils::millisecond() - fadeInEnd;
    }
};

class LoadingTimingTest : public LoadingTest, public ::testing::WithParamInterface<std::pair<double, int64_t>> {};

// From the end of the fade-in: the 0.1 s pause, the scene's build, then at least 500 ms.
TEST_P(LoadingTimingTest, HandOverNoEarlierThan500MsAfterTheFadeIn) {
    knobs().buildSeconds[3] = GetParam().first;
    ASSERT_TRUE(Loading::gotoScene(3, std::make_unique<int>(5)));
    EXPECT_FALSE(KSToolbar::s_backKeyEnabled);
    ASSERT_TRUE(untilLoadingShown());
    const int64_t fadeInEnd = Loading::getActiveLoading()->getStartTime();
    const int64_t handOver = untilHandOver(fadeInEnd);
    EXPECT_GE(handOver, GetParam().second);
    EXPECT_LE(handOver, GetParam().second + 17);
    if (GetParam().first > 0.4) {
        EXPECT_EQ(knobs().lastBuiltAt - fadeInEnd, handOver);  // the same frame
    }
    EXPECT_TRUE(KSToolbar::s_backKeyEnabled);
    EXPECT_EQ(knobs().built, std::vector<int>{3});
    EXPECT_EQ(knobs().petNumbers, std::vector<int>{5});
    // Then the fade to the new scene.
    runUntil([] { return runningTestScene() && runningTestScene()->getGameNumber() == 3; });
    ASSERT_NE(runningTestScene(), nullptr);
    EXPECT_EQ(runningTestScene()->getGameNumber(), 3);
}

INSTANTIATE_TEST_SUITE_P(Builds, LoadingTimingTest,
                         ::testing::Values(std::make_pair(0.05, int64_t{500}), std::make_pair(0.7, int64_t{800}),
                                           std::make_pair(0.0, int64_t{500})));

TEST_F(LoadingTest, TheSceneWaitsUntilThePreloadsBalance) {
    knobs().preloads = {"game/json/p007_loading.json", "game/json/popup_chooseBG.json"};
    ASSERT_TRUE(Loading::gotoScene(2));
    ASSERT_TRUE(untilLoadingShown());
    harness().run(0.1);
    // Two tasks started; built only once both completed.
    Loading* loading = Loading::getActiveLoading();
    ASSERT_NE(loading, nullptr);
    if (HZLayerJsonPreload::getInstance()->getTaskCount() > 0) {
        EXPECT_GT(loading->getPendingPreloads(), 0);
        EXPECT_TRUE(knobs().built.empty());
    }
    runUntil([] { return !knobs().built.empty(); });
    EXPECT_EQ(knobs().built, std::vector<int>{2});
    EXPECT_EQ(HZLayerJsonPreload::getInstance()->getTaskCount(), 0);
    // The preloaded picture is in the texture cache.
    EXPECT_NE(engine::TextureCache::getInstance()->getTextureForKey(
                  engine::FileUtils::getInstance()->fullPathForFilename("game/popup/book01.png")),
              nullptr);
}

TEST_F(LoadingTest, ABackgroundLoaderThatQueuesNothingDoesNotWait) {
    ASSERT_TRUE(Loading::gotoScene(4));
    ASSERT_TRUE(untilLoadingShown());
    const int64_t fadeInEnd = Loading::getActiveLoading()->getStartTime();
    harness().run(0.12);
    EXPECT_EQ(knobs().built, std::vector<int>{4});
    EXPECT_EQ(untilHandOver(fadeInEnd) / 100, 5);
}

TEST_F(LoadingTest, ASecondSwitchDuringTheFadeIsIgnored) {
    game_test::LogLines log;
    ASSERT_TRUE(Loading::gotoScene(3, std::make_unique<int>(1)));
    harness().run(0.3);
    // The old scene's timers try again during the fade; the data of the refused call is freed
    // (the sanitizer build checks that).
    EXPECT_FALSE(Loading::gotoScene(2, std::make_unique<int>(9)));
    EXPECT_FALSE(Loading::gotoScene(1));
    runUntil([] { return runningTestScene() && runningTestScene()->getGameNumber() == 3; });
    EXPECT_EQ(knobs().built, std::vector<int>{3});
    EXPECT_EQ(knobs().petNumbers, std::vector<int>{1});
    // Once handed over, the next switch is accepted.
    EXPECT_TRUE(Loading::gotoScene(2));
    EXPECT_FALSE(Loading::gotoScene(99));
}

TEST_F(LoadingTest, UnknownScenesAreRefusedAtOnce) {
    EXPECT_FALSE(Loading::gotoScene(7, std::make_unique<int>(3)));
    EXPECT_EQ(Loading::getActiveLoading(), nullptr);
    EXPECT_TRUE(KSToolbar::s_backKeyEnabled);
    EXPECT_EQ(Common::getGameName(7), "P007");
}

TEST_F(LoadingTest, TheSwitchReleasesInOrderAndPreloadsTheCommonSoundsAgain) {
    Common::sound.play("P003:soap");
    Common::sound.playBackgroundMusic("BGM:P004");
    ASSERT_TRUE(HZUtils::captureScreen(runningTestScene(), false));
    ASSERT_TRUE(Loading::gotoScene(4));
    EXPECT_EQ(HZUtils::getBackgroundMusicId(), -1);  // stopped at once
    ASSERT_TRUE(untilLoadingShown());
    EXPECT_NE(HZUtils::getLastScreenShotImage(), nullptr);
    harness().run(0.12);
    EXPECT_EQ(HZUtils::getLastScreenShotImage(), nullptr);
    EXPECT_EQ(Common::sound.findConParam("P003:soap"), nullptr);
    EXPECT_FALSE(Common::sound.isFilePreloaded("sound/P003_soap.mp3"));
    EXPECT_TRUE(Common::sound.isFilePreloaded("sound/button.mp3"));
    EXPECT_NE(HZUtils::getEffectFileNameByKey("Common_loading"), "");
}

TEST_F(LoadingTest, TheBackKeyIsOffAndTouchesAreSwallowedWhileLoading) {
    std::vector<int> heard;
    ASSERT_TRUE(Loading::gotoScene(4));
    ASSERT_TRUE(untilLoadingShown());
    Loading::getActiveLoading()->addChild(KSToolbar::createBackKey([&] { heard.push_back(1); }));
    harness().step();
    harness().pressBack();
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(Loading::getActiveLoading()->isTouchSwallowsTouches());
    EXPECT_TRUE(Loading::getActiveLoading()->isClickAble());
}

}  // namespace
}  // namespace shell_test
