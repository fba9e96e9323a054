/*
 * Drives the game from launch to exit on the calling thread and reports the user's language from
 * the environment. run() calls the launch hooks first and only then asks EngineContext for the
 * frame loop and its view, so the launch handler has to install the view. It then draws frames
 * until a quit request, a closed window or the frame limit. The frame interval is kept in the
 * context's clock, not here, and is read again for each frame that needs it, so a change takes
 * effect while running.
 */
#include "engine/platform/Application.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/EngineContext.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/GLView.h"
#include "engine/platform/UserDefault.h"

namespace engine {
namespace {

constexpr const char* kTag = "Application";

// The most recently constructed object; not owned.
Application* g_application = nullptr;

// The language part of the first locale variable that is set: "zh_CN.UTF-8" → "zh".
std::string localeLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !value[0]) continue;
        std::string code;
        // Stops at the first character that is no letter, such as the "_" in "zh_CN". The cast is
        // needed because isalpha is undefined for negative char values.
        for (const char* c = value; *c && std::isalpha(static_cast<unsigned char>(*c)); ++c) {
            code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*c))));
        }
        // "C" and "POSIX" say nothing about the language.
        if (code.size() < 2 || code == "posix") return "";
        return code;
    }
    return "";
}

}  // namespace

Application::Application() {
    if (g_application) ENGINE_LOGW(kTag, "a second application object replaces the first");
    g_application = this;
}

Application::~Application() {
    // An object that was already replaced must not clear its successor's entry.
    if (g_application == this) g_application = nullptr;
}

Application* Application::getInstance() {
    return g_application;
}

void Application::setAnimationInterval(double interval) {
    EngineContext::get().getClock().setInterval(interval);
}

double Application::getAnimationInterval() const {
    return EngineContext::get().getClock().getInterval();
}

void Application::enterBackground() {
    // Repeated events are ignored, so the handler runs once per change. The flag changes before
    // the handler is called, so a nested call is ignored too.
    if (_inBackground) return;
    _inBackground = true;
    applicationDidEnterBackground();
}

void Application::enterForeground() {
    if (!_inBackground) return;
    _inBackground = false;
    applicationWillEnterForeground();
}

std::string Application::getCurrentLanguageCode() const {
    std::string code = localeLanguage();
    return code.empty() ? "en" : code;
}

LanguageType Application::getCurrentLanguage() const {
    struct Entry {
        const char* code;
        LanguageType language;
    };
    static const Entry kLanguages[] = {
        {"en", LanguageType::English},   {"zh", LanguageType::Chinese},   {"fr", LanguageType::French},
        {"it", LanguageType::Italian},   {"de", LanguageType::German},    {"es", LanguageType::Spanish},
        {"nl", LanguageType::Dutch},     {"ru", LanguageType::Russian},   {"ko", LanguageType::Korean},
        {"ja", LanguageType::Japanese},  {"hu", LanguageType::Hungarian}, {"pt", LanguageType::Portuguese},
        {"ar", LanguageType::Arabic},    {"nb", LanguageType::Norwegian}, {"nn", LanguageType::Norwegian},
        {"no", LanguageType::Norwegian}, {"pl", LanguageType::Polish},    {"tr", LanguageType::Turkish},
        {"uk", LanguageType::Ukrainian}, {"ro", LanguageType::Romanian},  {"bg", LanguageType::Bulgarian},
    };
    std::string code = getCurrentLanguageCode();
    for (const auto& entry : kLanguages) {
        if (code == entry.code) return entry.language;
    }
    // A language outside the table counts as English here, while getCurrentLanguageCode() still
    // returns its own code, such as "sv".
    return LanguageType::English;
}

int Application::run(const RunOptions& options) {
    // Cleared before the launch handler runs, so a quit requested during launch is kept and the
    // loop below is never entered.
    _quitRequested = false;
    initGLContextAttrs();
    if (!applicationDidFinishLaunching()) {
        ENGINE_LOGE(kTag, "the launch handler failed");
        return 1;
    }
    FrameLoop* loop = EngineContext::get().getFrameLoop();
    GLView* view = loop ? loop->getOpenGLView() : nullptr;
    if (!view) {
        ENGINE_LOGE(kTag, "the launch handler installed no view");
        return 1;
    }
    view->retain();  // the frame loop may drop its view while we still ask it

    int64_t frames = 0;
    using SteadyClock = std::chrono::steady_clock;
    auto next = SteadyClock::now();
    while (!_quitRequested && !view->windowShouldClose()) {
        // A stopped loop neither draws nor reads events; keep reading them so the return to
        // the foreground is noticed.
        if (!loop->isAnimating()) view->pollEvents();
        loop->mainLoop();
        ++frames;
        if (options.maxFrames > 0 && frames >= options.maxFrames) break;
        if (options.virtualTime) {
            // Moves the clock by exactly one interval without sleeping, so frames run as fast as
            // they can with even time steps.
            Clock::advance(getAnimationInterval());
            continue;
        }
        // Counts from the previous deadline, not from now, so small delays do not add up: at 16
        // ms, a frame that wakes at 17 ms still aims for 32.
        next +=
            std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(getAnimationInterval()));
        auto now = SteadyClock::now();
        if (next > now) {
            std::this_thread::sleep_until(next);
        } else {
            next = now;  // late: do not try to catch up with a burst of frames
        }
    }
    // The run is over: whatever the game set but did not flush is kept.
    UserDefault::destroyInstance();
    // Balances the retain above; the early returns happen before it and have nothing to release.
    view->release();
    return 0;
}

}  // namespace engine
