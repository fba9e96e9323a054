#pragma once

#include <cstdint>

#include "engine/base/Vec2.h"
#include "engine/platform/Application.h"

namespace engine {
class Scene;
}

namespace tamvo::desktop {

// The design size every desktop demo and viewer lays its scene out in: the game's.
constexpr float kDemoDesignWidth = 768.0f;
constexpr float kDemoDesignHeight = 1363.0f;

// What every application of the desktop program's demos shares: the view in the game's design
// resolution (made here when the program has not made one), 60 frames a second, the first
// scene, and with --autoplay one call a frame to the demo's script, counted from 0. Each demo
// supplies its scene and its script.
class DemoApp : public engine::Application {
public:
    ~DemoApp() override;

    bool applicationDidFinishLaunching() final;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

protected:
    // `windowTitle` names the window when this application has to make the view.
    DemoApp(const char* windowTitle, bool autoplay) : _windowTitle(windowTitle), _autoplay(autoplay) {}

    // The first scene, built once the view has its design resolution; nullptr ends the start-up.
    virtual engine::Scene* createFirstScene() = 0;
    // The scripted finger's step for `frame`; called only with autoplay.
    virtual void autoplayStep(int frame) = 0;

private:
    const char* _windowTitle;
    bool _autoplay;
    int _frame = 0;
};

// The scripted finger: a real SDL touch event of one device and finger, so that it takes the
// path a player's touch takes. `type` is SDL_FINGERDOWN, SDL_FINGERMOTION or SDL_FINGERUP.
// At a design point (nothing happens without a view):
void pushDemoFinger(uint32_t type, const engine::Vec2& designPoint);
// At normalised window coordinates (0..1 from the top-left, as SDL reports fingers):
void pushDemoFingerInWindow(uint32_t type, float x, float y);

}  // namespace tamvo::desktop
