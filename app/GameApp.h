#pragma once

#include <cstdint>

#include "engine/base/Ref.h"
#include "engine/platform/Application.h"

// The session chores' scheduler target: each arm runs its callback once, 2 s later, on the
// main loop (refresh of the more-games data, then the rating prompt check).
class SessionTimer : public engine::Ref {
public:
    static constexpr float kDelay = 2.0f;
    static constexpr const char* kStartKey = "SessionTimer.start";
    static constexpr const char* kResumeKey = "SessionTimer.resume";

    SessionTimer() = default;
    ~SessionTimer() override;
    void sessionStart();
    void sessionResume();
    void onSessionStartTimer(float dt);
    void onSessionResumeTimer(float dt);

private:
    static void runChores();
    // The scheduler the callbacks were armed on, so they are taken off it with the timer.
    void* _armedOn = nullptr;
};

// The one application object: the launch steps, the background and foreground handlers with
// the 30 s rule, and the session timer.
class GameApp : public engine::Application {
public:
    static constexpr float kDesignWidth = 768.0f;
    static constexpr float kDesignHeight = 1363.0f;
    static constexpr int64_t kSessionGapMs = 30000;
    static constexpr const char* kWindowTitle = "Tamvo Game";

    GameApp() = default;
    // Application shutdown: the audio controller's tick and the session timer's callbacks
    // leave the scheduler here, while it still exists.
    ~GameApp() override;

    // Red, green, blue, alpha 8 bits; depth 24; stencil 8.
    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    int64_t getBackgroundEntryTime() const { return _backgroundEntryTime; }
    SessionTimer& getSessionTimer() { return _sessionTimer; }

private:
    int64_t _backgroundEntryTime = 0;
    SessionTimer _sessionTimer;
};
