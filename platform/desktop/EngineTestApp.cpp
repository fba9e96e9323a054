#include "platform/desktop/EngineTestApp.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/scene/Scene.h"
#include "platform/desktop/EngineDemo.h"
#include "platform/desktop/Viewers.h"

namespace tamvo::desktop {

using namespace engine;

namespace {

// The scripted finger: down at frame kDown, one lap in kLapFrames, up at the end of the lap.
constexpr int kDown = 15;
constexpr int kLapFrames = 120;

}  // namespace

Scene* EngineTestApp::createFirstScene() {
    std::string error;
    Scene* scene = _options.viewer().empty() ? createEngineDemo() : createViewerScene(_options, &error);
    if (!scene) std::fprintf(stderr, "tamvo: %s\n", error.empty() ? "cannot build the first scene" : error.c_str());
    return scene;
}

void EngineTestApp::autoplayStep(int frame) {
    if (frame < kDown || frame > kDown + kLapFrames) return;
    float t = static_cast<float>(frame - kDown) / kLapFrames;
    float angle = t * 6.2831853f;
    // Normalised window coordinates, as SDL reports fingers.
    float x = 0.5f + 0.3f * std::cos(angle);
    float y = 0.5f + 0.2f * std::sin(angle);
    if (frame == kDown) {
        pushDemoFingerInWindow(SDL_FINGERDOWN, x, y);
    } else if (frame == kDown + kLapFrames) {
        pushDemoFingerInWindow(SDL_FINGERUP, x, y);
    } else {
        pushDemoFingerInWindow(SDL_FINGERMOTION, x, y);
    }
}

}  // namespace tamvo::desktop
