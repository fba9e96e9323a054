#include "platform/desktop/EngineTestApp.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Director.h"
#include "platform/desktop/EngineDemo.h"
#include "platform/desktop/Viewers.h"

namespace tamvo::desktop {

using namespace engine;

namespace {

constexpr float kDesignWidth = 768.0f;
constexpr float kDesignHeight = 1363.0f;
// The scripted finger: down at frame kDown, one lap in kLapFrames, up at the end of the lap.
constexpr int kDown = 15;
constexpr int kLapFrames = 120;
constexpr SDL_TouchID kAutoplayDevice = 7;
constexpr SDL_FingerID kAutoplayFinger = 1;

void pushFinger(Uint32 type, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = kAutoplayDevice;
    event.tfinger.fingerId = kAutoplayFinger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    event.tfinger.pressure = 1.0f;
    SDL_PushEvent(&event);
}

}  // namespace

bool EngineTestApp::applicationDidFinishLaunching() {
    Director* director = Director::getInstance();
    if (!director->getOpenGLView()) {
        GLView* view = GLView::create("Tamvo");
        if (!view) return false;
        director->setOpenGLView(view);
    }
    director->getOpenGLView()->setDesignResolutionSize(kDesignWidth, kDesignHeight, ResolutionPolicy::NoBorder);
    setAnimationInterval(1.0 / 60.0);

    std::string error;
    Scene* scene = _options.viewer().empty() ? createEngineDemo() : createViewerScene(_options, &error);
    if (!scene) {
        std::fprintf(stderr, "tamvo: %s\n", error.empty() ? "cannot build the first scene" : error.c_str());
        return false;
    }
    director->runWithScene(scene);
    if (_autoplay) {
        Scheduler* scheduler = director->getScheduler();
        scheduler->scheduleUpdate(this, 0, false, [this](float dt) { autoplayStep(dt); });
    }
    return true;
}

EngineTestApp::~EngineTestApp() {
    if (Scheduler* scheduler = Director::getInstance()->getScheduler()) scheduler->unscheduleUpdate(this);
}

void EngineTestApp::autoplayStep(float) {
    int frame = _autoplayFrame++;
    if (frame < kDown || frame > kDown + kLapFrames) return;
    float t = static_cast<float>(frame - kDown) / kLapFrames;
    float angle = t * 6.2831853f;
    // Normalised window coordinates, as SDL reports fingers.
    float x = 0.5f + 0.3f * std::cos(angle);
    float y = 0.5f + 0.2f * std::sin(angle);
    if (frame == kDown) {
        pushFinger(SDL_FINGERDOWN, x, y);
    } else if (frame == kDown + kLapFrames) {
        pushFinger(SDL_FINGERUP, x, y);
    } else {
        pushFinger(SDL_FINGERMOTION, x, y);
    }
}

void EngineTestApp::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
}

void EngineTestApp::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
}

}  // namespace tamvo::desktop
