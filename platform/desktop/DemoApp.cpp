/*
 * Starts a demo and, with autoplay, drives it through scripted touches. Launch puts the design
 * resolution on the view, has the subclass build the first scene, runs it and then schedules the
 * script. The script's touches go into SDL's event queue, so they come back through the same input
 * handling as a real finger.
 */
#include "platform/desktop/DemoApp.h"

#include <SDL.h>

#include "engine/base/Scheduler.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace tamvo::desktop {

using namespace engine;

namespace {

// One scripted device with one finger: a demo's script never needs two touches at once.
constexpr SDL_TouchID kAutoplayDevice = 7;
constexpr SDL_FingerID kAutoplayFinger = 1;

}  // namespace

DemoApp::~DemoApp() {
    // The scheduled lambda holds a bare `this`, so it must not outlive the application.
    if (Scheduler* scheduler = Director::getInstance()->getScheduler()) scheduler->unscheduleUpdate(this);
}

bool DemoApp::applicationDidFinishLaunching() {
    Director* director = Director::getInstance();
    if (!director->getOpenGLView()) {
        GLView* view = GLView::create(_windowTitle);
        if (!view) return false;
        director->setOpenGLView(view);
    }
    director->getOpenGLView()->setDesignResolutionSize(kDemoDesignWidth, kDemoDesignHeight,
                                                       ResolutionPolicy::NoBorder);
    setAnimationInterval(1.0 / 60.0);
    Scene* scene = createFirstScene();
    if (!scene) return false;
    director->runWithScene(scene);
    if (_autoplay) {
        // The post-increment makes the first step 0; the script counts updates, not seconds.
        director->getScheduler()->scheduleUpdate(this, 0, false, [this](float) { autoplayStep(_frame++); });
    }
    return true;
}

void DemoApp::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
}

void DemoApp::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
}

void pushDemoFingerInWindow(uint32_t type, float x, float y) {
    SDL_Event event{};
    event.type = type;
    // Down, motion and up must carry the same device and finger to count as one touch.
    event.tfinger.touchId = kAutoplayDevice;
    event.tfinger.fingerId = kAutoplayFinger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    event.tfinger.pressure = 1.0f;
    SDL_PushEvent(&event);
}

void pushDemoFinger(uint32_t type, const Vec2& designPoint) {
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) return;
    const Vec2 frame = view->designToFrame(designPoint);
    // Dividing by the frame size normalises the point: 270 in a frame 540 wide gives 0.5.
    pushDemoFingerInWindow(type, frame.x / view->getFrameSize().width, frame.y / view->getFrameSize().height);
}

}  // namespace tamvo::desktop
