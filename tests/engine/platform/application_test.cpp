/*
 * Checks how an application finds its language, registers itself as the single instance, and
 * drives the director. PlainApp is the smallest app that can launch: it sets a red clear colour
 * and runs an empty scene. The run tests borrow the harness's view and use virtual time where
 * frames matter, and between them they end the loop by frame limit, by window close and by failed
 * launch. The last one steps frames through the harness instead of run(), so that it can move the
 * app to the background in between.
 */
#include "engine/platform/Application.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/base/Clock.h"
#include "engine/base/Color.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/sdl/SdlGLView.h"
#include "engine/renderer/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/Harness.h"
#include "tests/support/TempFolder.h"

namespace engine {
namespace {

// Restores one environment variable when it goes away.
class ScopedEnv {
public:
    explicit ScopedEnv(const char* name) : _name(name) {
        const char* value = std::getenv(name);
        // Kept apart from the value, so that a variable set to an empty string is not restored as
        // unset.
        _had = value != nullptr;
        // Copied because a later setenv may invalidate the pointer getenv returned.
        if (value) _value = value;
    }
    ~ScopedEnv() {
        if (_had) {
            ::setenv(_name, _value.c_str(), 1);
        } else {
            ::unsetenv(_name);
        }
    }
    // Null removes the variable, which is a different case from setting it to "".
    void set(const char* value) {
        if (value) {
            ::setenv(_name, value, 1);
        } else {
            ::unsetenv(_name);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* _name;
    bool _had = false;
    std::string _value;
};

class PlainApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        ++launches;
        Director* d = Director::getInstance();
        if (!d->getOpenGLView()) return false;
        d->setClearColor(Color4F(1, 0, 0, 1));
        d->runWithScene(Scene::create());
        // Returned after the scene is set up, so a test can make the launch fail with everything
        // else in order.
        return launchResult;
    }
    int launches = 0;
    bool launchResult = true;
};

TEST(Application, LanguageComesFromTheLocaleEnvironment) {
    ScopedEnv all("LC_ALL"), messages("LC_MESSAGES"), lang("LANG");
    struct Case {
        const char* lcAll;
        const char* lang;
        LanguageType language;
        const char* code;
    } cases[] = {
        {nullptr, "zh_CN.UTF-8", LanguageType::Chinese, "zh"},
        {nullptr, "en_US.UTF-8", LanguageType::English, "en"},
        {nullptr, "fr_FR", LanguageType::French, "fr"},
        {nullptr, "pt_BR.UTF-8", LanguageType::Portuguese, "pt"},
        {nullptr, "ja", LanguageType::Japanese, "ja"},
        {nullptr, "sv_SE.UTF-8", LanguageType::English, "sv"},  // no number for it: English
        {nullptr, "C", LanguageType::English, "en"},
        {nullptr, "POSIX", LanguageType::English, "en"},
        {nullptr, nullptr, LanguageType::English, "en"},
        {"de_DE.UTF-8", "zh_CN.UTF-8", LanguageType::German, "de"},  // LC_ALL wins
    };
    PlainApp app;
    // LC_MESSAGES ranks between LC_ALL and LANG, so a value from the developer's shell would hide
    // the LANG cases.
    messages.set(nullptr);
    for (const auto& c : cases) {
        all.set(c.lcAll);
        lang.set(c.lang);
        EXPECT_EQ(app.getCurrentLanguage(), c.language) << (c.lang ? c.lang : "(unset)");
        // The code is the part before the underscore, zh from zh_CN.UTF-8, and is kept even where
        // the enum has no entry, as with sv. C and POSIX count as English.
        EXPECT_EQ(app.getCurrentLanguageCode(), c.code) << (c.lang ? c.lang : "(unset)");
    }
    EXPECT_EQ(static_cast<int>(LanguageType::Chinese), 1);
}

TEST(Application, OneInstanceWhileItLives) {
    EXPECT_EQ(Application::getInstance(), nullptr);
    {
        PlainApp app;
        EXPECT_EQ(Application::getInstance(), &app);
    }
    // The destructor has to clear the instance, or later tests would find a dangling pointer.
    EXPECT_EQ(Application::getInstance(), nullptr);
}

class ApplicationRunTest : public test::HarnessTest {
protected:
    void SetUp() override {
        test::HarnessTest::SetUp();
        // run() closes the settings store at the end; keep it out of the user's folder.
        FileUtils::getInstance()->setWritablePath(folder.path());
    }
    void TearDown() override {
        FileUtils::getInstance()->setWritablePath("");
        test::HarnessTest::TearDown();
    }
    test::TempFolder folder;
};

TEST_F(ApplicationRunTest, RunDrivesTheDirectorAtTheIntervalOnVirtualTime) {
    PlainApp app;
    app.setAnimationInterval(1.0 / 30.0);
    EXPECT_DOUBLE_EQ(Director::getInstance()->getAnimationInterval(), 1.0 / 30.0);
    Director::getInstance()->setAnimationInterval(1.0 / 60.0);  // passed on to the application
    EXPECT_DOUBLE_EQ(app.getAnimationInterval(), 1.0 / 60.0);

    uint64_t before = Director::getInstance()->getTotalFrames();
    double start = Clock::nowSeconds();
    RunOptions options;
    options.maxFrames = 30;
    options.virtualTime = true;
    EXPECT_EQ(app.run(options), 0);
    EXPECT_EQ(app.launches, 1);
    EXPECT_EQ(Director::getInstance()->getTotalFrames() - before, 30u);
    // Thirty frames have 29 gaps between them: 29 / 60 ≈ 0.483 s.
    EXPECT_NEAR(Clock::nowSeconds() - start, 29.0 / 60.0, 1e-3);  // advanced between frames
    ASSERT_NE(Director::getInstance()->getRunningScene(), nullptr);

    // The frames were drawn: the clear colour is on screen.
    Color4B pixel = harness().readPixel(10, 10);
    EXPECT_EQ(pixel, Color4B(255, 0, 0, 255));
}

TEST_F(ApplicationRunTest, RunEndsWhenTheWindowCloses) {
    PlainApp app;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // Queued before run(), so the loop meets it when it first handles events. SDL copies the
    // event, so the local variable need not last.
    SDL_PushEvent(&quit);
    RunOptions options;
    options.virtualTime = true;  // no frame limit: only the close ends the loop
    EXPECT_EQ(app.run(options), 0);
    EXPECT_TRUE(harness().view()->windowShouldClose());
}

TEST_F(ApplicationRunTest, FailedLaunchEndsTheRunWithAnError) {
    PlainApp app;
    app.launchResult = false;
    // No frame limit is given, so only the failed launch can make this return.
    EXPECT_EQ(app.run(), 1);
}

TEST_F(ApplicationRunTest, BackgroundStopsFramesAndForegroundResumesThem) {
    // Frames stop because these overrides stop the director's animation.
    class PausingApp : public PlainApp {
    public:
        void applicationDidEnterBackground() override { Director::getInstance()->stopAnimation(); }
        void applicationWillEnterForeground() override { Director::getInstance()->startAnimation(); }
    } app;
    ASSERT_TRUE(harness().launch(app));
    uint64_t before = Director::getInstance()->getTotalFrames();
    harness().focusLost();
    EXPECT_TRUE(app.isInBackground());
    harness().run(0.5);
    // Not one frame in half a second of simulated time.
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), before);
    harness().focusGained();
    EXPECT_FALSE(app.isInBackground());
    harness().run(0.5);
    // 0.5 s at 60 frames a second is exactly 30, so the time spent in the background is not made
    // up with extra frames.
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), before + 30);
}

}  // namespace
}  // namespace engine
