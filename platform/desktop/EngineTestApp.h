#pragma once

#include "engine/platform/Application.h"

namespace tamvo::desktop {

// The application the desktop program runs until the game exists: it shows TestScene.
// With autoplay a scripted finger (real SDL touch events) circles the screen, so a headless
// run exercises input, scheduling and drawing.
class EngineTestApp : public engine::Application {
public:
    explicit EngineTestApp(bool autoplay) : _autoplay(autoplay) {}
    ~EngineTestApp() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

private:
    void autoplayStep(float dt);

    bool _autoplay = false;
    int _autoplayFrame = 0;
};

}  // namespace tamvo::desktop
