/*
 * Runs the application's start-up under a test harness and checks what it leaves behind: stored
 * language, search path, scale, preloaded sounds, platform requests and the first scenes. Each
 * test launches the app, then moves time on by frames or seconds, because the splash, the session
 * requests and the welcome scene appear at different moments. Platform requests are read back by
 * action number from a recorded list, and log lines are counted through LogLines. Two
 * parameterised suites repeat the launch with other scene build times and screen sizes.
 */
#include <gtest/gtest.h>

#include "app/base/AppScale.h"
#include "app/config/ConfigLanguageSetting.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "framework/layout/HZLayerJsonPreload.h"
#include "tests/game/shell/ShellTestSupport.h"

namespace shell_test {
namespace {

TEST_F(StartupTest, TheLaunchStepsInOrder) {
    // A stored 4 beforehand makes the later 1 proof that the launch overwrites the setting, not
    // merely fills in a missing one.
    engine::UserDefault::getInstance()->setIntegerForKey("LanguageType", 4);
    game_test::LogLines log;
    launch();
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("LanguageType", -1), 1);
    EXPECT_EQ(ConfigLanguageSetting::instance()->getCurLanguageName(), "Chinese");
    const std::vector<std::string> paths = engine::FileUtils::getInstance()->getSearchPaths();
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths.front(), game_test::packRoot() + "zh-cn/");
    EXPECT_FLOAT_EQ(TO_SCALE_WIDTH, 1.0f);
    EXPECT_FLOAT_EQ(TO_SCALE_HEIGHT, 1.0f);
    EXPECT_DOUBLE_EQ(app->getAnimationInterval(), 1.0 / 60.0);
    EXPECT_TRUE(HZUtils::isStarted());
    harness().step();
    EXPECT_TRUE(splashRunning());
    // The common sounds are preloaded, nothing else.
    EXPECT_TRUE(Common::sound.isFilePreloaded("sound/button.mp3"));
    EXPECT_TRUE(Common::sound.isFilePreloaded("sound/Common_loading.mp3"));
    EXPECT_FALSE(Common::sound.isFilePreloaded("sound/P003_soap.mp3"));
    EXPECT_EQ(Common::sound.getConParamCount(), 11u);
    EXPECT_EQ(log.count("HZUtils", "applicationDidFinishLaunching: -- APP TARGET Google --"), 1);
}

TEST_F(StartupTest, SessionChoresTwoSecondsAfterLaunch) {
    launch();
    // 1.9 s and then 0.2 s more bracket the two-second mark: no request at 1.9, exactly one by
    // 2.1.
    harness().run(1.9);
    EXPECT_TRUE(platform.with(21).empty());
    harness().run(0.2);
    ASSERT_EQ(platform.with(21).size(), 1u);
    EXPECT_EQ(platform.with(21)[0].text, ",1,com.example.tamvo.petsalon");
    ASSERT_EQ(platform.with(22).size(), 1u);
    EXPECT_EQ(platform.with(22)[0].text,
              ",If you like this game please rate it to keep free updates coming. Thanks!,"
              "https://apps.example.com/tamvo,0");
    // 21 comes before 22.
    size_t at21 = 0, at22 = 0;
    // Keeps the last index of each action, which is the only one because both counts were asserted
    // to be 1 above.
    for (size_t i = 0; i < platform.requests.size(); ++i) {
        if (platform.requests[i].action == 21) at21 = i;
        if (platform.requests[i].action == 22) at22 = i;
    }
    EXPECT_LT(at21, at22);
}

class SplashTest : public StartupTest, public ::testing::WithParamInterface<double> {};

// A quick welcome scene is shown exactly 3000 ms after the splash was created; one that takes
// longer to build is shown the moment it is ready.
TEST_P(SplashTest, TheWelcomeSceneComesAt3000MsOrWhenReady) {
    const double build = GetParam();
    // Set before launch() so that the delay is in place when scene 1 is built.
    knobs().buildSeconds[1] = build;
    const int64_t launchedAt = HZUtils::millisecond();
    launch();
    harness().step();
    ASSERT_TRUE(splashRunning());
    runUntil([] { return runningTestScene() != nullptr; });
    ASSERT_NE(runningTestScene(), nullptr);
    EXPECT_EQ(runningTestScene()->getGameNumber(), 1);
    // A build of 2.9 s still gives 3000, while 3.5 s gives 3500.
    const int64_t expectedMs = build < 3.0 ? 3000 : static_cast<int64_t>(build * 1000);
    const int64_t shownAt = HZUtils::millisecond() - launchedAt;
    EXPECT_GE(shownAt, expectedMs);
    // Allows two frames of lateness at 60 per second, each 16.7 ms rounded up to 17, so a 3.5 s
    // build may show up to 3534.
    EXPECT_LE(shownAt, expectedMs + 2 * 17);
    EXPECT_EQ(platform.with(14).size(), 1u);
    EXPECT_EQ(knobs().built, std::vector<int>{1});
}

INSTANTIATE_TEST_SUITE_P(Builds, SplashTest, ::testing::Values(0.0, 0.4, 2.9, 3.5));

TEST_F(StartupTest, TheThirtySecondRule) {
    launchToWelcome();
    struct Case {
        double away;
        bool session;
    };
    // 29.999 and 30.0 pin the limit: exactly 30 s already counts as a new session. The short
    // absence after a long one shows that each is judged by itself.
    for (const Case& c : {Case{29.999, false}, Case{30.0, true}, Case{0.5, false}, Case{45.0, true}}) {
        SCOPED_TRACE(c.away);
        game_test::LogLines log;
        // The list keeps requests from earlier rounds, so only the growth from this count is
        // compared.
        const size_t chores = platform.with(21).size();
        app->applicationDidEnterBackground();
        EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
        engine::Clock::advance(c.away);
        app->applicationWillEnterForeground();
        EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
        EXPECT_EQ(log.count("HZUtils", "applicationWillEnterForeground: session resume less than: 30000"),
                  c.session ? 0 : 1);
        // Runs past the two-second delay in the short cases too, so an unchanged count means no
        // request was scheduled, not that it was still waiting.
        harness().run(2.1);
        EXPECT_EQ(platform.with(21).size(), chores + (c.session ? 1 : 0));
    }
    // The clock set back: a negative absence is a short one.
    game_test::LogLines log;
    app->applicationDidEnterBackground();
    engine::Clock::useVirtual(1000);
    app->applicationWillEnterForeground();
    EXPECT_EQ(log.count("HZUtils", "applicationWillEnterForeground: session resume less than: 30000"), 1);
}

class AspectTest : public StartupTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    engine::test::HarnessOptions options() const override {
        engine::test::HarnessOptions o;
        o.frameWidth = GetParam().first;
        o.frameHeight = GetParam().second;
        return o;
    }
};

TEST_P(AspectTest, OneScaleIsOneAndTheOtherAtMostOne) {
    launch();
    const float w = TO_SCALE_WIDTH, h = TO_SCALE_HEIGHT;
    EXPECT_TRUE(w == 1.0f || h == 1.0f) << w << " " << h;
    EXPECT_LE(std::min(w, h), 1.0f);
    // The margin below 1 rejects a scale that differs only by rounding, so these screens must
    // really differ in shape from the one where both scales are 1.
    EXPECT_LT(std::min(w, h), 0.999f);
}

// 600x800 and 900x1200 share the 3:4 shape and differ only in size; 720x1600 is the narrow case.
INSTANTIATE_TEST_SUITE_P(Screens, AspectTest,
                         ::testing::Values(std::make_pair(720, 1600), std::make_pair(600, 800),
                                           std::make_pair(900, 1200)));

}  // namespace
}  // namespace shell_test
