#include "platform/desktop/DesktopGameApp.h"

#include <SDL.h>

#include "engine/base/Scheduler.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/node/HZButton.h"
#include "platform/desktop/WelcomeStandIn.h"

namespace tamvo::desktop {

namespace {

constexpr SDL_TouchID kAutoplayDevice = 7;
constexpr SDL_FingerID kAutoplayFinger = 1;

void pushFinger(Uint32 type, const engine::Vec2& design) {
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    if (!view) return;
    // Design points → normalised window coordinates (top-left origin), as SDL reports fingers.
    const engine::Vec2 ui = engine::Director::getInstance()->convertToUI(design);
    const engine::Size frame = view->getFrameSize();
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = kAutoplayDevice;
    event.tfinger.fingerId = kAutoplayFinger;
    event.tfinger.x = ui.x / frame.width;
    event.tfinger.y = ui.y / frame.height;
    event.tfinger.pressure = 1.0f;
    SDL_PushEvent(&event);
}

WelcomeStandIn* runningWelcome() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren()) {
        if (auto* welcome = dynamic_cast<WelcomeStandIn*>(child)) return welcome;
    }
    return nullptr;
}

}  // namespace

DesktopGameApp::~DesktopGameApp() {
    engine::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
}

bool DesktopGameApp::applicationDidFinishLaunching() {
    if (!welcomeStandInRegistered()) return false;
    if (!GameApp::applicationDidFinishLaunching()) return false;
    if (_autoplay) {
        engine::Director::getInstance()->getScheduler()->scheduleUpdate(this, 0, false,
                                                                        [this](float dt) { autoplayStep(dt); });
    }
    return true;
}

void DesktopGameApp::autoplayStep(float dt) {
    _elapsed += dt;
    if (_tapFrame < 0 && _elapsed >= kPlayTapSeconds) {
        WelcomeStandIn* welcome = runningWelcome();
        if (!welcome || !welcome->getPlayButton()) return;
        const engine::Node* play = welcome->getPlayButton();
        pushFinger(SDL_FINGERDOWN, play->getParent()->convertToWorldSpace(play->getPosition()));
        _tapFrame = 0;
    } else if (_tapFrame >= 0 && ++_tapFrame == 2) {
        WelcomeStandIn* welcome = runningWelcome();
        const engine::Node* play = welcome ? welcome->getPlayButton() : nullptr;
        if (play) pushFinger(SDL_FINGERUP, play->getParent()->convertToWorldSpace(play->getPosition()));
    }
}

}  // namespace tamvo::desktop
