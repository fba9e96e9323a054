#pragma once

#include "app/GameApp.h"
#include "platform/desktop/CommandLine.h"

namespace tamvo::desktop {

// The game's own start-up on the desktop: GameApp's launch steps, then the splash and the
// welcome scene. With autoplay a scripted finger presses the welcome scene's play button once
// the splash has gone (4 s after launch), so a headless run passes the loading screen.
class DesktopGameApp : public GameApp {
public:
    static constexpr double kPlayTapSeconds = 4.0;

    explicit DesktopGameApp(const CommandLine& options) : _autoplay(options.autoplay) {}
    ~DesktopGameApp() override;

    bool applicationDidFinishLaunching() override;

private:
    void autoplayStep(float dt);

    bool _autoplay = false;
    double _elapsed = 0.0;
    int _tapFrame = -1;
};

}  // namespace tamvo::desktop
