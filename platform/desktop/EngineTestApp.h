#pragma once

#include "engine/platform/Application.h"
#include "platform/desktop/CommandLine.h"

namespace engine {
class Scene;
}

namespace tamvo::desktop {

// The application the desktop program runs until the game exists: it shows the engine demo, or
// the viewer the command line asks for (a viewer that cannot load its file ends the run with
// the reason on stderr). With autoplay a scripted finger (real SDL touch events) circles the
// screen, so a headless run exercises input, scheduling and drawing.
class EngineTestApp : public engine::Application {
public:
    explicit EngineTestApp(const CommandLine& options) : _options(options), _autoplay(options.autoplay) {}
    ~EngineTestApp() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

private:
    void autoplayStep(float dt);

    CommandLine _options;
    bool _autoplay = false;
    int _autoplayFrame = 0;
};

}  // namespace tamvo::desktop
