#include "platform/desktop/DesktopGameApp.h"

#include <SDL.h>

#include <cstdio>

#include "app/loading/Loading.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/nodes/RenderTexture.h"
#include "framework/node/HZButton.h"
#include "framework/platform/HZUtils.h"
#include "pet/PetLayers.h"
#include "platform/desktop/WelcomeStandIn.h"
#include "scenes/P003Game.h"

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

constexpr const char* kTag = "GroomingAutoplay";

// The scripted groomer's finger: SDL touch events, read with the frame's other input.
class SdlFinger : public GroomingFinger {
public:
    void down(const engine::Vec2& point) override { pushFinger(SDL_FINGERDOWN, point); }
    void move(const engine::Vec2& point) override { pushFinger(SDL_FINGERMOTION, point); }
    void up(const engine::Vec2& point) override { pushFinger(SDL_FINGERUP, point); }
};

P003Game* runningGrooming() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren()) {
        if (auto* game = dynamic_cast<P003Game*>(child)) return game;
    }
    return nullptr;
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

DesktopGameApp::DesktopGameApp(const CommandLine& options)
    : _autoplay(options.autoplay), _scene(options.scene), _data(options.data) {
    const auto slash = options.shot.rfind('/');
    _shotFolder = slash == std::string::npos ? "out" : options.shot.substr(0, slash);
    if (_shotFolder.empty()) _shotFolder = "/";
}

DesktopGameApp::~DesktopGameApp() {
    engine::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
}

bool DesktopGameApp::applicationDidFinishLaunching() {
    if (!welcomeStandInRegistered() || !P003Game::isRegistered()) return false;
    if (!GameApp::applicationDidFinishLaunching()) return false;
    if (_scene != 0) {
        if (_autoplay && _scene == P003Game::kGameNumber) {
            _finger = std::make_unique<SdlFinger>();
            _groomer = std::make_unique<GroomingAutoplay>(_finger.get());
            _groomer->setOnBeforeLift([this](const GroomingAutoplay::ToolReport& report) { saveToolShot(report); });
            _groomer->setOnTouchEnded([this](const GroomingAutoplay::ToolReport& report) {
                ENGINE_LOGI(kTag, "pet %d, tool %d of the sequence, %d (%s): touch %d, progress %.3f%s",
                            _data != 0 ? _data : P003Game::kDefaultPet, report.index + 1, report.toolId,
                            toolIdName(report.toolId), report.touch, static_cast<double>(report.progress),
                            report.finished ? ", finished" : "");
            });
        }
        engine::Director::getInstance()->getScheduler()->scheduleUpdate(this, 0, false,
                                                                        [this](float dt) { groomingStep(dt); });
        return true;
    }
    if (_autoplay) {
        engine::Director::getInstance()->getScheduler()->scheduleUpdate(this, 0, false,
                                                                        [this](float dt) { autoplayStep(dt); });
    }
    return true;
}

void DesktopGameApp::groomingStep(float dt) {
    _elapsed += dt;
    if (!_switched) {
        // The splash is up; the switch fades from it.
        _switched = true;
        Loading::gotoScene(_scene, _data != 0 ? std::make_unique<int>(_data) : nullptr);
        return;
    }
    if (!_groomer) return;
    if (_doneAt >= 0.0) {
        if (_elapsed - _doneAt >= kEndAfterGroomingSeconds) quit();
        return;
    }
    if (_dresser) {
        _dresser->step(runningGrooming(), dt);
        if (_dresser->isDone()) {
            ENGINE_LOGI(kTag, "pet %d dressed, photographed and saved; back to the pet selection", petNumber());
            _doneAt = _elapsed;
        } else if (_dresser->isFailed()) {
            _doneAt = _elapsed;
        }
        return;
    }
    _groomer->step(runningGrooming());
    if (_groomer->isDone()) {
        ENGINE_LOGI(kTag, "grooming over after %zu touches: the dressing bar comes in", _groomer->getReports().size());
        // Backgrounds 1 to 5 in turn over the pets.
        _dresser = std::make_unique<DressUpAutoplay>(_finger.get(), (petNumber() - 1) % P003Game::kBackgroundCount + 1,
                                                     petNumber() - 1);
        _dresser->setOnShot([this](const std::string& name) {
            writeShot("pet" + std::to_string(petNumber()) + "-" + name);
        });
    } else if (_groomer->isStuck()) {
        ENGINE_LOGW(kTag, "tool %d (%s) did not finish in %d touches; the autoplay stops", _groomer->getStuckToolId(),
                    toolIdName(_groomer->getStuckToolId()), GroomingAutoplay::kMaxTouches);
        _doneAt = _elapsed;
    }
}

int DesktopGameApp::petNumber() const { return _data != 0 ? _data : P003Game::kDefaultPet; }

void DesktopGameApp::saveToolShot(const GroomingAutoplay::ToolReport& report) {
    char name[96];
    std::snprintf(name, sizeof name, "groom-pet%d-%02d-%s", petNumber(), report.index + 1, toolIdName(report.toolId));
    writeShot(name);
}

void DesktopGameApp::writeShot(const std::string& name) {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    if (!scene) return;
    const engine::Size win = director->getWinSize();
    engine::RenderTexture* picture =
        engine::RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
    if (!picture) return;
    // The target is in design points: clipping layers place their scissor from their last
    // on-screen box, as for a capture (the scrolls of the board would draw nothing otherwise).
    HZUtils::s_isCaptureScreen = true;
    HZUtils::s_isCaptureScreenFrameSize = false;
    picture->beginWithClear(0, 0, 0, 1);
    picture->renderNode(scene);
    picture->end();
    director->getRenderer()->flush();
    HZUtils::s_isCaptureScreen = false;
    engine::FileUtils::getInstance()->createDirectory(_shotFolder);
    const std::string path = _shotFolder + "/" + name + ".png";
    if (picture->saveToFile(path, true)) {
        ENGINE_LOGI(kTag, "screenshot written to %s", path.c_str());
    } else {
        ENGINE_LOGW(kTag, "screenshot %s could not be written", path.c_str());
    }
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
