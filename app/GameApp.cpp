/*
 * Brings the application up and handles its trips to the background and back. Launch makes sure
 * there is a view, sets the design resolution, derives the two global scale factors from the
 * visible size, selects the language and hands the splash scene to the director; after that it
 * starts the helper services, arms the session timer and preloads the common sounds. Going to the
 * background stores a time, and the return compares the clock with it to choose between a new
 * session and a plain resume. Launch and a long absence lead to the same delayed chores.
 */
#include "app/GameApp.h"

#include "app/base/AppScale.h"
#include "app/base/Common.h"
#include "app/config/CommonTemplate.h"
#include "app/config/ConfigLanguageSetting.h"
#include "app/loading/Splash.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/platform/HZUtils.h"

// Both factors stay at 1 until launch has measured the screen, so a size multiplied by them before
// that is unchanged.
float TO_SCALE_WIDTH = 1.0f;
float TO_SCALE_HEIGHT = 1.0f;

namespace {

constexpr const char* kTag = "HZUtils";
constexpr const char* kRatingMessage = "If you like this game please rate it to keep free updates coming. Thanks!";

}  // namespace

// --- SessionTimer ------------------------------------------------------------------------------

SessionTimer::~SessionTimer() {
    // The scheduled lambdas hold a plain this, so they have to leave the scheduler before the
    // object goes. A timer that was never armed does not touch the director here.
    if (_armedOn) engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

void SessionTimer::sessionStart() {
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    // Start and resume are armed under different keys but with the same target, which lets the
    // destructor remove both with one call.
    scheduler->schedule([this](float dt) { onSessionStartTimer(dt); }, this, 0.0f, 0, kDelay, false, kStartKey);
    _armedOn = scheduler;
}

void SessionTimer::sessionResume() {
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    scheduler->schedule([this](float dt) { onSessionResumeTimer(dt); }, this, 0.0f, 0, kDelay, false, kResumeKey);
    _armedOn = scheduler;
}

void SessionTimer::onSessionStartTimer(float /*dt*/) {
    runChores();
}

void SessionTimer::onSessionResumeTimer(float /*dt*/) {
    runChores();
}

void SessionTimer::runChores() {
    // The settings are looked up when the callback fires, not when it is armed.
    HZUtils::updateMoreGameData("", true, CommonTemplate::setting("THIS_APP_ID"));
    HZUtils::checkRatingOnStartup(nullptr, kRatingMessage, CommonTemplate::setting("THIS_APP_STORE_URL"), false);
}

// --- GameApp -----------------------------------------------------------------------------------

GameApp::~GameApp() {
    // This body runs before the members are destroyed, so the sound controller is shut down first
    // and the session timer leaves the scheduler after it.
    Common::sound.shutdown();
}

void GameApp::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    engine::GLView::setGLContextAttrs(attrs);
}

bool GameApp::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    // 1. A re-created activity finds its view still there.
    if (!director->getOpenGLView()) {
        engine::GLView* view = engine::GLView::create(kWindowTitle);
        if (view) director->setOpenGLView(view);
    }
    // Asked for again because the view may be an old one or the one just made. It is null when
    // creation failed, and the design resolution is then left unset.
    engine::GLView* view = director->getOpenGLView();
    // 2. The engine draws with its one 2D projection.
    // 3. Cover the screen, crop what overflows.
    if (view) view->setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::NoBorder);
    // 4.
    const engine::Size visible = director->getVisibleSize();
    // Must come after the design resolution, because the visible size is measured in design units.
    // A 768 x 1024 screen shows 768 x 1024 of the 768 x 1363 design, which gives 1 for the width
    // and about 0.751 for the height.
    TO_SCALE_WIDTH = visible.width / kDesignWidth;
    TO_SCALE_HEIGHT = visible.height / kDesignHeight;
    // 5. Chinese on every launch; its folder is searched first.
    ConfigLanguageSetting::instance()->setCurLanguage(static_cast<int>(engine::LanguageType::Chinese));
    if (ConfigLanguageSetting::instance()->getCurLanguage() == static_cast<int>(engine::LanguageType::Chinese)) {
        engine::FileUtils::getInstance()->addSearchPath("zh-cn/", true);
    }
    // 6. The engine shows no statistics; 60 frames a second.
    setAnimationInterval(1.0 / 60.0);
    // 7.
    if (engine::Scene* splash = Splash::createScene()) {
        // runWithScene is for a director that has no scene yet; one that is already running gets
        // its scene replaced.
        if (director->getRunningScene()) {
            director->replaceScene(splash);
        } else {
            director->runWithScene(splash);
        }
    }
    // 8.–11.
    HZUtils::start();
    HZUtils::randomize();
    _sessionTimer.sessionStart();
    Common::loadCommonEffect();
    // 12.
    ENGINE_LOGD(kTag, "%s: %s", "applicationDidFinishLaunching", "-- APP TARGET Google --");
    return true;
}

void GameApp::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    HZUtils::pauseSound3x();
    _backgroundEntryTime = HZUtils::millisecond();
}

void GameApp::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    HZUtils::resumeSound();
    const int64_t elapsed = HZUtils::millisecond() - _backgroundEntryTime;
    // In whole milliseconds this means at least kSessionGapMs: 30000 is over 29999 and opens a new
    // session, while 29999 is not and counts as a short break.
    if (elapsed > kSessionGapMs - 1) {
        _sessionTimer.sessionResume();
        HZUtils::onAppResume(true);
    } else {
        ENGINE_LOGD(kTag, "%s: %s %d", "applicationWillEnterForeground", "session resume less than:",
                    static_cast<int>(kSessionGapMs));
        HZUtils::onAppResume(false);
    }
}
