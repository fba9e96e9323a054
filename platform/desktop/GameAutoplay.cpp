/*
 * Plays the game by itself: queued steps push SDL finger events and save frame pictures, so the
 * game is driven through touch input. The methods that add steps only fill the queue. Nothing
 * happens until update() is called each frame: it polls the current step's ready, then calls its
 * run until that returns true, and moves on. It also keeps two clocks, one for the scene on stage
 * and one since the last step ended, which the waiting steps read. Nodes are passed as lookup
 * lambdas because their scenes need not exist yet when the script is built.
 */
#include "platform/desktop/GameAutoplay.h"

#include <SDL.h>

#include <cstdio>
#include <memory>

#include "app/base/PBase.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/FrameCapture.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/layout/HZLayerJson.h"
#include "framework/platform/HZUtils.h"
#include "scenes/P001Welcome.h"
#include "scenes/P002SelectPet.h"
#include "scenes/P004Story.h"

namespace tamvo::desktop {

namespace {

constexpr const char* kTag = "tamvo";
// Down, move and up carry the same device and finger pair, so a receiver can match them as one
// continuing touch.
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
    // SDL copies the event into its queue, so the local may go out of scope. The touch is handled
    // when the queue is next read, not during this call.
    SDL_PushEvent(&event);
}

// Climbs to the root, since a node can have its own flag set and still be hidden by an ancestor. A
// null node gives true, so callers test for null first.
bool visibleUp(const engine::Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

engine::Vec2 middleInWorld(engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

// Null when no game scene is on stage or it is of another type; the step lambdas rely on that to
// keep waiting through scene changes.
template <class T>
T* running() {
    return dynamic_cast<T*>(GameAutoplay::runningGameScene());
}

}  // namespace

GameAutoplay::GameAutoplay(std::string shotFolder, bool headless)
    : _shotFolder(std::move(shotFolder)), _headless(headless) {}

void GameAutoplay::fingerDown(const engine::Vec2& design) {
    pushFinger(SDL_FINGERDOWN, design);
}

void GameAutoplay::fingerMove(const engine::Vec2& design) {
    pushFinger(SDL_FINGERMOTION, design);
}

void GameAutoplay::fingerUp(const engine::Vec2& design) {
    pushFinger(SDL_FINGERUP, design);
}

PBase* GameAutoplay::runningGameScene() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren()) {
        if (auto* base = dynamic_cast<PBase*>(child)) return base;
    }
    return nullptr;
}

// The seconds come from the scene clock, which update() restarts on a scene change, so time spent
// in the previous scene does not count.
GameAutoplay::Step GameAutoplay::waitForScene(int number, double seconds) {
    return {"scene " + std::to_string(number),
            [number, seconds](GameAutoplay& self) {
                PBase* scene = runningGameScene();
                return scene && scene->getGameNumber() == number && self.getSceneSeconds() >= seconds;
            },
            [](GameAutoplay&) { return true; }};
}

GameAutoplay::Step GameAutoplay::tapNode(const std::string& label, std::function<engine::Node*()> node) {
    // Copying a std::function copies only these pointers, so all copies of the step share one
    // counter and one position. The counter is not reset: a tap step works once, and a second tap
    // needs a new one.
    auto frame = std::make_shared<int>(0);
    auto where = std::make_shared<engine::Vec2>();
    return {label,
            [node](GameAutoplay&) {
                engine::Node* target = node();
                return target && visibleUp(target);
            },
            [node, frame, where](GameAutoplay&) {
                if (*frame == 0) {
                    engine::Node* target = node();
                    if (!target) return true;
                    *where = middleInWorld(target);
                    fingerDown(*where);
                }
                // Up two frames later: a tap, not a hold.
                if (++*frame < 3) return false;
                // Reached on the third call, when the counter goes to 3. The remembered point is
                // used because the node may have moved or gone since the finger went down.
                fingerUp(*where);
                return true;
            }};
}

GameAutoplay::Step GameAutoplay::shot(const std::string& name) {
    return {"shot " + name, [](GameAutoplay&) { return true; },
            [name](GameAutoplay& self) {
                self.writeShot(name);
                return true;
            }};
}

GameAutoplay::Step GameAutoplay::wait(double seconds) {
    // Counted from the end of the previous step, where update() zeroes the step clock.
    return {"wait", [seconds](GameAutoplay& self) { return self.getStepSeconds() >= seconds; },
            [](GameAutoplay&) { return true; }};
}

// Each flag includes the one before it. Starting at the story's number skips the welcome steps but
// queues story and selection; a number that is none of the three queues nothing.
void GameAutoplay::addOpeningSteps(int pet, int fromScene) {
    const bool welcome = fromScene == P001Welcome::kGameNumber;
    const bool story = welcome || fromScene == P004Story::kGameNumber;
    const bool selection = story || fromScene == P002SelectPet::kGameNumber;
    if (welcome) addWelcomeSteps();
    if (story) addStorySteps();
    if (selection) addSelectionSteps(pet);
}

void GameAutoplay::addWelcomeSteps() {
    // Welcome: the intro runs to its end (the lightning, the play button popping up).
    addStep(waitForScene(P001Welcome::kGameNumber, 7.5));
    addStep(shot("game-1-welcome"));
    addStep(tapNode("play", [] {
        P001Welcome* welcome = running<P001Welcome>();
        return welcome && welcome->getSceneJson() ? welcome->getSceneJson()->getSubNode("button") : nullptr;
    }));
}

void GameAutoplay::addStorySteps() {
    // Story: pass 1 replaces itself with pass 2, whose paper glows until it is tapped.
    addStep({"story pass 2",
             [](GameAutoplay& self) {
                 // Both passes are the same scene type, so the scene number alone could not tell
                 // them apart.
                 return running<P004Story>() && P004Story::storyPass == 2 && self.getSceneSeconds() >= 2.0;
             },
             [](GameAutoplay&) { return true; }});
    addStep(shot("game-4-story"));
    addStep(tapNode("paper", [] {
        P004Story* story = running<P004Story>();
        return story && story->getSceneJson() ? story->getSceneJson()->getSubNode("paperTouchRect") : nullptr;
    }));
    addStep(wait(3.0));
    addStep(shot("game-4-story-open"));
}

void GameAutoplay::addSelectionSteps(int pet) {
    // Pet selection: after the narration.
    addStep(waitForScene(P002SelectPet::kGameNumber, 2.5));
    addStep(shot("game-2-selection"));
    addStep(tapNode("pet", [pet] {
        P002SelectPet* select = running<P002SelectPet>();
        char name[16];
        // Pet 3 gives layer_dog03. The buffer has room for the nine fixed characters, six digits
        // and the terminator.
        std::snprintf(name, sizeof name, "layer_dog%02d", pet);
        return select && select->getSceneJson() ? select->getSceneJson()->getSubNode(name) : nullptr;
    }));
    addStep(wait(0.8));
    addStep(shot("game-2-selection-chosen"));
}

// The shot step ignores the result, so a picture that cannot be taken or saved does not hold up
// the script. Only saved paths enter _shotsWritten.
bool GameAutoplay::writeShot(const std::string& name) {
    if (!_headless) return false;
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    if (!view) return false;
    const engine::Size& frame = view->getFrameSize();
    engine::Image* image =
        engine::captureFrameBuffer(static_cast<int>(frame.width), static_cast<int>(frame.height));
    if (!image) return false;
    const std::string folder = _shotFolder.empty() ? "out" : _shotFolder;
    engine::FileUtils::getInstance()->createDirectory(folder);
    const std::string path = folder + "/" + name + ".png";
    if (!image->saveToFile(path, true)) {
        ENGINE_LOGE(kTag, "autoplay: cannot write %s", path.c_str());
        return false;
    }
    ENGINE_LOGI(kTag, "autoplay: %s written", path.c_str());
    _shotsWritten.push_back(path);
    return true;
}

void GameAutoplay::update(float dt) {
    const PBase* scene = runningGameScene();
    // The old pointer is compared but not dereferenced, so it may outlive its scene. The frame
    // that first sees a new scene counts as second 0.
    if (scene != _scene) {
        _scene = scene;
        _sceneSeconds = 0.0;
    } else {
        _sceneSeconds += dt;
    }
    _stepSeconds += dt;
    if (isFinished()) return;
    // A reference into _steps: a step's callbacks must not call addStep, since growing the vector
    // could move the steps while one is running.
    Step& step = _steps[_next];
    // Once run has begun, ready is not asked again. Otherwise a node hidden in mid-tap would leave
    // the finger down.
    if (!_started) {
        if (!step.ready(*this)) return;
        _started = true;
    }
    if (!step.run(*this)) return;
    ENGINE_LOGI(kTag, "autoplay: %s", step.label.c_str());
    ++_next;
    _started = false;
    _stepSeconds = 0.0;
}

}  // namespace tamvo::desktop
