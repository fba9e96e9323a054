#include "platform/desktop/DesktopGameApp.h"

#include <memory>

#include "app/base/Common.h"
#include "app/loading/Loading.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Director.h"
#include "scenes/P001Welcome.h"
#include "scenes/P002SelectPet.h"
#include "scenes/P004Story.h"

namespace tamvo::desktop {

namespace {
constexpr const char* kTag = "tamvo";
}

bool gameScenesRegistered() {
    return P001Welcome::isRegistered() && P002SelectPet::isRegistered() && P004Story::isRegistered();
}

std::string DesktopGameApp::shotFolder(const CommandLine& options) {
    const std::string& shot = options.shot;
    if (shot.empty()) return "out";
    const bool picture = shot.size() > 4 && shot.compare(shot.size() - 4, 4, ".png") == 0;
    if (!picture) return shot;
    const auto slash = shot.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : shot.substr(0, slash);
}

DesktopGameApp::DesktopGameApp(const CommandLine& options)
    : _scene(options.scene), _sceneData(options.sceneData), _headless(options.headless) {
    if (options.autoplay) {
        _autoplay = std::make_unique<GameAutoplay>(shotFolder(options), options.headless);
        _autoplay->addOpeningSteps(kAutoplayPet, options.scene == 0 ? 1 : options.scene);
    }
}

DesktopGameApp::~DesktopGameApp() {
    engine::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
}

bool DesktopGameApp::applicationDidFinishLaunching() {
    if (!gameScenesRegistered()) return false;
    if (!GameApp::applicationDidFinishLaunching()) return false;
    if (_scene != 0) {
        // Asked for before the splash's first frame, so the splash never enters: the loading
        // screen fades in from nothing and builds scene N as any scene change does.
        std::unique_ptr<int> data = _scene == kGameGrooming ? std::make_unique<int>(_sceneData) : nullptr;
        if (!Loading::gotoScene(_scene, std::move(data))) {
            ENGINE_LOGE(kTag, "scene %d cannot be started (it is not part of this build)", _scene);
            return false;
        }
    }
    if (_autoplay) {
        engine::Director::getInstance()->getScheduler()->scheduleUpdate(this, 0, false,
                                                                        [this](float dt) { autoplayStep(dt); });
    }
    return true;
}

void DesktopGameApp::autoplayStep(float dt) {
    if (!_autoplay) return;
    const bool wasFinished = _autoplay->isFinished();
    _autoplay->update(dt);
    if (!wasFinished && _autoplay->isFinished()) {
        ENGINE_LOGI(kTag, "autoplay: the script has been played (%zu pictures)", _autoplay->getShotsWritten().size());
        if (_headless) quit();
    }
}

}  // namespace tamvo::desktop
