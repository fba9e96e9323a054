#pragma once

#include <memory>
#include <string>

#include "app/GameApp.h"
#include "platform/desktop/CommandLine.h"
#include "platform/desktop/DressUpAutoplay.h"
#include "platform/desktop/GroomingAutoplay.h"

namespace tamvo::desktop {

// The game's own start-up on the desktop: GameApp's launch steps, then the splash and the
// welcome scene. With autoplay a scripted finger presses the welcome scene's play button once
// the splash has gone (4 s after launch), so a headless run passes the loading screen.
//
// With --scene N the game switches to scene N (with --data D) through the loading screen on
// the first frame. For the grooming scene the autoplay is the scripted groomer: it grooms the
// pet through every tool, logs each touch's progress and each tool's completion, writes one
// screenshot per tool (taken as the finger lifts, so the last touch's picture stays) into the
// folder of --shot (out/ without it). Then the scripted dresser takes over: one item of each
// category, "next", a background, a photo saved to the album, the pet selection; a screenshot
// at each of its steps. The run ends 2.5 s after the grooming scene has gone (or after a step
// of either script could not be played).
class DesktopGameApp : public GameApp {
public:
    static constexpr double kPlayTapSeconds = 4.0;
    static constexpr double kEndAfterGroomingSeconds = 2.5;

    explicit DesktopGameApp(const CommandLine& options);
    ~DesktopGameApp() override;

    bool applicationDidFinishLaunching() override;

private:
    void autoplayStep(float dt);
    void groomingStep(float dt);
    void saveToolShot(const GroomingAutoplay::ToolReport& report);
    // A picture of the running scene as `name` + ".png" in the shot folder.
    void writeShot(const std::string& name);
    int petNumber() const;

    bool _autoplay = false;
    int _scene = 0;
    int _data = 0;
    std::string _shotFolder;
    bool _switched = false;
    double _elapsed = 0.0;
    int _tapFrame = -1;
    std::unique_ptr<GroomingFinger> _finger;
    std::unique_ptr<GroomingAutoplay> _groomer;
    std::unique_ptr<DressUpAutoplay> _dresser;
    double _doneAt = -1.0;
};

}  // namespace tamvo::desktop
