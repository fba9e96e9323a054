/*
 * Covers the parts of HZUtils that depend on time, stored settings or the running scene. Delayed
 * calls and scene changes are driven frame by frame through the harness, while click intervals and
 * the millisecond clock use a virtual Clock that moves only when advanced. Settings tests imitate
 * an app restart by destroying the UserDefault instance, so that the next access loads the file
 * again. Clock, settings instance and writable path are shared by the process, so the tests that
 * change them restore them before they end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"
#include "framework/platform/HZUtils.h"
#include "tests/framework/utils/UtilsTestSupport.h"
#include "tests/support/Harness.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::test::HarnessTest;

class HZUtilsTimerTest : public HarnessTest {};

// Returns the counter at the end of a timer key, or -1 for a foreign prefix. With the prefix but
// no digits behind it, std::stoi throws and the test fails.
int keyNumber(const std::string& key) {
    const std::string prefix = "_utilsTimer";
    if (key.compare(0, prefix.size(), prefix) != 0) return -1;
    return std::stoi(key.substr(prefix.size()));
}

TEST_F(HZUtilsTimerTest, DelayedCallsRunInDelayOrderAndIndependently) {
    harness().runScene(engine::Scene::create());  // that frame has no time; later ones a step
    std::vector<std::string> ran;
    // Builds a callback that notes its name. The list is captured by reference and must outlive
    // the timers; the name is a pointer to a literal, which lives as long as the program.
    auto record = [&ran](const char* name) { return [&ran, name](float) { ran.push_back(name); }; };

    std::string keyA = HZUtils::delayExecute(0.5f, record("A"));
    std::string keyB = HZUtils::delayExecute(0.2f, record("B"));
    std::string keyC = HZUtils::delayExecute(0.5f, record("C"));
    std::string keyD = HZUtils::delayExecute(0.0f, record("D"));

    // Every call has its own key: "_utilsTimer" and a counter that only grows.
    ASSERT_GT(keyNumber(keyA), 0) << keyA;
    EXPECT_EQ(keyNumber(keyB), keyNumber(keyA) + 1);
    EXPECT_EQ(keyNumber(keyC), keyNumber(keyA) + 2);
    EXPECT_EQ(keyNumber(keyD), keyNumber(keyA) + 3);
    engine::Scheduler* scheduler = harness().director()->getScheduler();
    // The timers are registered under the HZUtilsTimer singleton, so key and target together are
    // needed to find one.
    for (const std::string& key : {keyA, keyB, keyC, keyD}) {
        EXPECT_TRUE(scheduler->isScheduled(key, HZUtilsTimer::getInstance())) << key;
    }

    // A zero delay still waits for the next frame; nothing runs inside delayExecute itself.
    harness().step();
    EXPECT_EQ(ran, (std::vector<std::string>{"D"}));
    // Steps last 1/60 s: nine more after the first make 10/60 = 0.1667 s, still short of B's 0.2
    // s.
    harness().run(0.15);  // 0.1667 s in
    EXPECT_EQ(ran, (std::vector<std::string>{"D"}));
    harness().run(0.05);  // 0.2167 s
    EXPECT_EQ(ran, (std::vector<std::string>{"D", "B"}));
    harness().run(0.25);  // 0.4667 s
    EXPECT_EQ(ran.size(), 2u);
    harness().run(0.05);  // 0.5167 s: both half-second calls, in the order they were made
    EXPECT_EQ(ran, (std::vector<std::string>{"D", "B", "A", "C"}));
    harness().run(1.0);  // each runs once only
    EXPECT_EQ(ran.size(), 4u);
    // A timer that has fired is also removed from the scheduler, so its key is free of any
    // leftover entry.
    for (const std::string& key : {keyA, keyB, keyC, keyD}) {
        EXPECT_FALSE(scheduler->isScheduled(key, HZUtilsTimer::getInstance())) << key;
    }
}

TEST(HZUtilsClick, CanClickKeepsTheFirstTimeUntilTheIntervalPassed) {
    // Click times live for the process: fresh names for every run of this test.
    static int run = 0;
    const std::string photos = "photos" + std::to_string(++run);
    const std::string camera = "camera" + std::to_string(run);
    const std::string instant = "instant" + std::to_string(run);
    engine::Clock::useVirtual(0);
    EXPECT_TRUE(HZUtils::canClick(photos, 2000));
    // Time is now 1000 ms. Had the refused click below been stored, the one at 2001 ms would be
    // only 1001 ms later and refused as well.
    engine::Clock::advance(1.0);
    EXPECT_FALSE(HZUtils::canClick(photos, 2000));  // does not restart the interval
    EXPECT_TRUE(HZUtils::canClick(camera, 2000));   // names are independent
    engine::Clock::advance(1.0);
    EXPECT_FALSE(HZUtils::canClick(photos, 2000));  // exactly 2000 ms is not more than 2000
    engine::Clock::advance(0.001);
    EXPECT_TRUE(HZUtils::canClick(photos, 2000));  // 2001 ms after the first accepted click
    // The click accepted at 2001 ms starts a new interval.
    EXPECT_FALSE(HZUtils::canClick(photos, 2000));
    EXPECT_TRUE(HZUtils::canClick(instant, 0));
    // Even an interval of 0 refuses a second click at the same instant, because 0 ms is not more
    // than 0.
    EXPECT_FALSE(HZUtils::canClick(instant, 0));
    engine::Clock::useReal();
}

TEST(HZUtilsTime, ClockAndLocalTimeFormats) {
    engine::Clock::useVirtual(0);
    int64_t before = HZUtils::millisecond();
    engine::Clock::advance(1.5);
    // Only the difference is compared, so the test assumes nothing about where the count begins.
    EXPECT_EQ(HZUtils::millisecond() - before, 1500);
    EXPECT_EQ(HZUtils::getSystemYMDHMS().size(), 14u);
    EXPECT_EQ(HZUtils::getSystemYMD().size(), 8u);
    // The long form must begin with the short one: 8 characters of date, then 6 of time.
    EXPECT_EQ(HZUtils::getSystemYMDHMS().compare(0, 8, HZUtils::getSystemYMD()), 0);
    engine::Clock::useReal();
}

TEST(HZUtilsStart, FirstRunLastsTheWholeFirstRunOnly) {
    engine::test::TempFolder temp;
    engine::FileUtils::getInstance()->setWritablePath(temp.path());
    engine::UserDefault::destroyInstance();

    EXPECT_TRUE(HZUtils::isFirstRunAfterInstall());
    HZUtils::start();
    EXPECT_TRUE(HZUtils::isStarted());
    EXPECT_TRUE(HZUtils::isFirstRunAfterInstall());

    // The next run reads the stored settings from the file.
    engine::UserDefault::destroyInstance();
    // Reloading the settings alone does not change the answer; the next start() does.
    EXPECT_TRUE(HZUtils::isFirstRunAfterInstall());
    HZUtils::start();
    EXPECT_FALSE(HZUtils::isFirstRunAfterInstall());

    // A third run shows that the flag stays off and does not alternate.
    engine::UserDefault::destroyInstance();
    HZUtils::start();
    EXPECT_FALSE(HZUtils::isFirstRunAfterInstall());
    HZUtils::onAppResume(true);

    engine::UserDefault::destroyInstance();
    engine::FileUtils::getInstance()->setWritablePath("");
}

class HZUtilsSceneTest : public HarnessTest {};

TEST_F(HZUtilsSceneTest, ShowSceneCutsOrFades) {
    engine::Scene* first = engine::Scene::create();
    harness().runScene(first);
    engine::Scene* second = engine::Scene::create();
    // A duration of 0 replaces the scene directly, so one step is enough to see it running.
    HZUtils::showScene(second, 0.0f);
    harness().step();
    EXPECT_EQ(harness().director()->getRunningScene(), second);

    engine::Scene* third = engine::Scene::create();
    HZUtils::showScene(third, 0.5f);
    harness().step();
    // While fading, the running scene is the transition itself, not the third scene. The target
    // takes over once the 0.5 s have passed, hence the 0.6 s run below.
    auto* transition = dynamic_cast<engine::TransitionScene*>(harness().director()->getRunningScene());
    ASSERT_NE(transition, nullptr);
    EXPECT_FLOAT_EQ(transition->getDuration(), 0.5f);
    harness().run(0.6);
    EXPECT_EQ(harness().director()->getRunningScene(), third);

    engine::Scene* fourth = engine::Scene::create();
    // This form takes a finished transition that already carries its duration and target.
    HZUtils::showScene(engine::TransitionScene::create(0.1f, fourth));
    harness().run(0.2);
    EXPECT_EQ(harness().director()->getRunningScene(), fourth);
    HZUtils::showScene(static_cast<engine::Scene*>(nullptr), 0.0f);  // nothing happens
    harness().step();
    EXPECT_EQ(harness().director()->getRunningScene(), fourth);
}

}  // namespace
