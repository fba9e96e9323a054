/*
 * Starts the game on the desktop and, with autoplay, plays it with scripted touches. The
 * constructor queues the steps on the script object, and the launch schedules autoplayStep(),
 * which advances that script once per frame. A grooming step calls driveGrooming() until it
 * returns true; that first runs the groomer, then the dresser, both through the one shared finger.
 * Their callbacks end in writeShot(). A failure in either sets _groomingFailed, and autoplayStep()
 * then drops the script.
 */
#include "platform/desktop/DesktopGameApp.h"

#include <SDL.h>

#include <cstdio>
#include <memory>

#include "app/base/Common.h"
#include "app/loading/Loading.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/nodes/RenderTexture.h"
#include "framework/layout/HZLayerJson.h"
#include "framework/platform/HZUtils.h"
#include "pet/PetLayers.h"
#include "scenes/P001Welcome.h"
#include "scenes/P002SelectPet.h"
#include "scenes/P003Game.h"
#include "scenes/P004Story.h"

namespace tamvo::desktop {

namespace {

constexpr const char* kTag = "tamvo";
constexpr const char* kGroomingTag = "GroomingAutoplay";

// The scripted groomer's and dresser's finger: SDL touch events, read with the frame's other
// input, like the opening script's.
class SdlFinger : public GroomingFinger {
public:
    void down(const engine::Vec2& point) override { GameAutoplay::fingerDown(point); }
    void move(const engine::Vec2& point) override { GameAutoplay::fingerMove(point); }
    void up(const engine::Vec2& point) override { GameAutoplay::fingerUp(point); }
};

// The grooming layer is a direct child of the running scene, not the scene itself. The result is
// nullptr while another scene or none is on stage, so it is looked up afresh each frame and not
// kept.
P003Game* runningGrooming() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren()) {
        if (auto* game = dynamic_cast<P003Game*>(child)) return game;
    }
    return nullptr;
}

}  // namespace

bool gameScenesRegistered() {
    return P001Welcome::isRegistered() && P002SelectPet::isRegistered() && P003Game::isRegistered() &&
           P004Story::isRegistered();
}

// "" gives "out", "shots/a.png" gives "shots", "a.png" gives ".", and "shots" is taken as a folder
// and returned as it is.
std::string DesktopGameApp::shotFolder(const CommandLine& options) {
    const std::string& shot = options.shot;
    if (shot.empty()) return "out";
    // The length test comes first because size() - 4 would wrap round for a shorter string. A bare
    // ".png" has exactly four characters and so counts as a folder name.
    const bool picture = shot.size() > 4 && shot.compare(shot.size() - 4, 4, ".png") == 0;
    if (!picture) return shot;
    const auto slash = shot.rfind('/');
    if (slash == std::string::npos) return ".";
    // For "/a.png" the slash is at 0 and the substring would be empty, so the root is returned by
    // name.
    return slash == 0 ? "/" : shot.substr(0, slash);
}

DesktopGameApp::DesktopGameApp(const CommandLine& options)
    : _scene(options.scene),
      _sceneData(options.sceneData),
      _visitPets(options.visitPets),
      _headless(options.headless),
      _shotFolder(shotFolder(options)) {
    // Without autoplay both _autoplay and _finger stay null, and nothing is scheduled at launch.
    if (!options.autoplay) return;
    _autoplay = std::make_unique<GameAutoplay>(_shotFolder, options.headless);
    _finger = std::make_unique<SdlFinger>();
    // Started in the grooming scene, the script has one pet, the one in _sceneData; _visitPets
    // plays no part.
    if (_scene == P003Game::kGameNumber) {
        addGroomingSteps(_sceneData);
        return;
    }
    // Scene 0 stands for the normal start, so the opening steps begin at scene 1 in that case.
    _autoplay->addOpeningSteps(kAutoplayPet, _scene == 0 ? 1 : _scene);
    if (_visitPets == 0) return;  // the opening alone
    addGroomingSteps(kAutoplayPet);
    // Pet 1 was tapped by the opening, so the loop starts at pet 2. With _visitPets = 3 it adds
    // pets 2 and 3; a count above 6 still stops at pet 6.
    for (int pet = kAutoplayPet + 1; pet < kAutoplayPet + _visitPets && pet <= 6; ++pet) {
        addChoosePetSteps(pet);
        addGroomingSteps(pet);
    }
}

// The scheduled callback captures this, so it has to go before the object does.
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
        // Only the grooming scene is handed data, the pet number; the others get nullptr.
        // Ownership passes to the loading code.
        if (!Loading::gotoScene(_scene, std::move(data))) {
            ENGINE_LOGE(kTag, "scene %d cannot be started (it is not part of this build)", _scene);
            return false;
        }
    }
    // Scheduled last, after every early return, so a launch that fails leaves no callback behind.
    if (_autoplay) {
        engine::Director::getInstance()->getScheduler()->scheduleUpdate(this, 0, false,
                                                                        [this](float dt) { autoplayStep(dt); });
    }
    return true;
}

void DesktopGameApp::addChoosePetSteps(int pet) {
    // Back in the pet selection after a photo: the next pet.
    _autoplay->addStep(GameAutoplay::waitForScene(P002SelectPet::kGameNumber, 2.5));
    // The lambda looks up the running scene each time it is called, since the selection scene does
    // not exist yet when the steps are queued. In another scene it yields nullptr. Pet 3 is the
    // node "layer_dog03".
    _autoplay->addStep(GameAutoplay::tapNode("pet", [pet] {
        PBase* scene = GameAutoplay::runningGameScene();
        auto* select = dynamic_cast<P002SelectPet*>(scene);
        char name[16];
        std::snprintf(name, sizeof name, "layer_dog%02d", pet);
        return select && select->getSceneJson() ? select->getSceneJson()->getSubNode(name) : nullptr;
    }));
}

void DesktopGameApp::addGroomingSteps(int pet) {
    _autoplay->addStep({"groom and dress pet " + std::to_string(pet),
                        [](GameAutoplay&) { return runningGrooming() != nullptr; },
                        [this, pet](GameAutoplay&) { return driveGrooming(pet); }});
    // Back to the selection, or (started at scene 3) a moment for the way back to begin.
    _autoplay->addStep(GameAutoplay::wait(2.5));
}

// Called once per frame while its step plays; false means there is more to do. The first call for
// a pet creates the groomer, and the groomer's end creates the dresser. From then on the branch on
// _dresser returns early, so the groomer is no longer stepped.
bool DesktopGameApp::driveGrooming(int pet) {
    if (_groomingFailed) return true;
    if (!_groomer) {
        _groomer = std::make_unique<GroomingAutoplay>(_finger.get());
        _groomer->setOnBeforeLift([this, pet](const GroomingAutoplay::ToolReport& report) { saveToolShot(pet, report); });
        _groomer->setOnTouchEnded([pet](const GroomingAutoplay::ToolReport& report) {
            ENGINE_LOGI(kGroomingTag, "pet %d, tool %d of the sequence, %d (%s): touch %d, progress %.3f%s", pet,
                        report.index + 1, report.toolId, toolIdName(report.toolId), report.touch,
                        static_cast<double>(report.progress), report.finished ? ", finished" : "");
        });
    }
    if (_dresser) {
        // The step callback carries no frame time, so the value autoplayStep() stored for this
        // frame is used.
        _dresser->step(runningGrooming(), _lastDt);
        if (!_dresser->isDone() && !_dresser->isFailed()) return false;
        if (_dresser->isDone()) {
            ENGINE_LOGI(kGroomingTag, "pet %d dressed, photographed and saved; back to the pet selection", pet);
        } else {
            _groomingFailed = true;  // the dresser logged which step
        }
        // Both are dropped together. The finished groomer is kept while the dresser works, because
        // a null _groomer would make a new one here, and it must be gone afterwards so that the
        // next pet starts with a fresh one.
        _groomer.reset();
        _dresser.reset();
        return true;
    }
    _groomer->step(runningGrooming());
    if (_groomer->isDone()) {
        ENGINE_LOGI(kGroomingTag, "grooming over after %zu touches: the dressing bar comes in",
                    _groomer->getReports().size());
        // Backgrounds 1 to 5 in turn over the pets.
        _dresser = std::make_unique<DressUpAutoplay>(_finger.get(), (pet - 1) % P003Game::kBackgroundCount + 1, pet - 1);
        // The dresser's file stem gets the pet in front: "dress-00-bar" for pet 2 becomes
        // "pet2-dress-00-bar", so pets do not overwrite each other's pictures.
        _dresser->setOnShot([this, pet](const std::string& name) { writeShot("pet" + std::to_string(pet) + "-" + name); });
    } else if (_groomer->isStuck()) {
        ENGINE_LOGE(kGroomingTag, "tool %d (%s) did not finish in %d touches; the autoplay stops",
                    _groomer->getStuckToolId(), toolIdName(_groomer->getStuckToolId()), GroomingAutoplay::kMaxTouches);
        // Returning true alone would let the script go on to the next pet; the flag makes
        // autoplayStep() end it.
        _groomingFailed = true;
        return true;
    }
    return false;
}

void DesktopGameApp::saveToolShot(int pet, const GroomingAutoplay::ToolReport& report) {
    char name[96];
    // The index counts from 0 and the file name from 1: pet 2's first tool starts with
    // "groom-pet2-01-".
    std::snprintf(name, sizeof name, "groom-pet%d-%02d-%s", pet, report.index + 1, toolIdName(report.toolId));
    writeShot(name);
}

void DesktopGameApp::writeShot(const std::string& name) {
    // Pictures are written in headless runs only; with a window the callbacks still come but do
    // nothing here.
    if (!_headless) return;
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
    // Cleared only after the flush, so that all the drawing for the picture happens with the flag
    // set and the next frame on screen is drawn without it.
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
    if (!_autoplay) return;
    // Stored before the update, because driveGrooming() reads it from inside that call.
    _lastDt = dt;
    // Comparing before and after the update catches the one frame in which the script ends.
    const bool wasFinished = _autoplay->isFinished();
    _autoplay->update(dt);
    if ((!wasFinished && _autoplay->isFinished()) || _groomingFailed) {
        ENGINE_LOGI(kTag, "autoplay: the script has been played (%zu pictures)", _autoplay->getShotsWritten().size());
        // Dropped once update() has returned, so no step is still running from the object being
        // destroyed, and after the log line that reads its picture count. Later frames stop at the
        // null test above.
        _autoplay.reset();
        if (_headless) quit();
    }
}

}  // namespace tamvo::desktop
