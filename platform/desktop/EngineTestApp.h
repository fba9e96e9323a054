#pragma once

#include "platform/desktop/CommandLine.h"
#include "platform/desktop/DemoApp.h"

namespace tamvo::desktop {

// The application that shows the engine demo, or the viewer the command line asks for (a
// viewer that cannot load its file ends the run with the reason on stderr). With autoplay a
// scripted finger (real SDL touch events) circles the screen, so a headless run exercises
// input, scheduling and drawing.
class EngineTestApp : public DemoApp {
public:
    explicit EngineTestApp(const CommandLine& options) : DemoApp("Tamvo", options.autoplay), _options(options) {}

private:
    engine::Scene* createFirstScene() override;
    void autoplayStep(int frame) override;

    CommandLine _options;
};

}  // namespace tamvo::desktop
