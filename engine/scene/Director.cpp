/*
 * Drives the game frame by frame and keeps the stack of scenes. Scene requests change the stack at
 * once but leave the newcomer in _nextScene; setNextScene() makes the switch inside drawScene(),
 * after the scheduler and before the visit, so the running scene is not exited in the middle of
 * its own update. Ending is deferred too: end() sets a flag and the next mainLoop() tears
 * everything down. Clock, scheduler, dispatcher and renderer are fetched from the shared engine
 * context when needed, not stored here.
 */
#include "engine/scene/Director.h"

#include <algorithm>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/EngineContext.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneContext.h"
#include "engine/scene/TransitionScene.h"
#include "engine/platform/EngineWiring.h"

namespace engine {

namespace {
constexpr const char* kTag = "Director";
}  // namespace

Director* Director::getInstance() {
    // Never destroyed, like the engine context it fronts.
    static Director* instance = new Director();
    return instance;
}

Director::Director() : _context(sceneContext()) {
    _context.setFrameLoop(this);
}

Director::~Director() {
    // Unregisters only itself, so a frame loop installed in its place stays registered.
    if (_context.getFrameLoop() == this) _context.setFrameLoop(nullptr);
}

void Director::setOpenGLView(GLView* view) {
    if (view == _openGLView.get()) return;
    _openGLView = view;
    if (!view) return;
    Renderer* renderer = _context.ensureRenderer();
    wireEngineServices();
    // A view whose GL is not ready yet can skip this, as drawScene() sets the viewport again on
    // each frame it renders.
    if (view->isOpenGLReady()) {
        Size win = getWinSize();
        view->setViewPortInPoints(0, 0, win.width, win.height);
    }
    renderer->setProjection(getProjection());
    setNextDeltaTimeZero(true);
}

// --- scenes ---------------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        ENGINE_LOGE(kTag, "runWithScene: null scene");
        return;
    }
    // Between pushScene() and the next switch _runningScene is still null, so the stack is checked
    // as well.
    if (_runningScene || !_scenesStack.empty()) {
        ENGINE_LOGE(kTag, "runWithScene: a scene is already running; use replaceScene");
        return;
    }
    pushScene(scene);
    startAnimation();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        ENGINE_LOGE(kTag, "replaceScene: null scene");
        return;
    }
    if (_scenesStack.empty()) {
        runWithScene(scene);
        return;
    }
    if (scene == _nextScene.get()) return;
    _sendCleanupToScene = true;
    // Only the top entry changes; scenes below it stay. The old scene lives on through
    // _runningScene until the switch.
    _scenesStack.back() = scene;
    _nextScene = scene;
}

void Director::pushScene(Scene* scene) {
    if (!scene) {
        ENGINE_LOGE(kTag, "pushScene: null scene");
        return;
    }
    // The covered scene stays on the stack and is entered again when the one above is popped, so
    // it must not be cleaned up.
    _sendCleanupToScene = false;
    _scenesStack.emplace_back(scene);
    _nextScene = scene;
}

void Director::popScene() {
    if (_scenesStack.empty()) return;
    _scenesStack.pop_back();
    if (_scenesStack.empty()) {
        // _runningScene is still held after the stack empties, which lets purgeDirector() exit the
        // scene and clean it up.
        end();
        return;
    }
    _sendCleanupToScene = true;
    _nextScene = _scenesStack.back();
}

void Director::popToRootScene() {
    if (_scenesStack.size() <= 1) return;
    // The scenes between the root and the top never show again.
    while (_scenesStack.size() > 2) {
        // This reference keeps the scene alive past pop_back() for the exit and cleanup calls.
        RefPtr<Scene> scene = _scenesStack.back();
        _scenesStack.pop_back();
        // The running scene is skipped because setNextScene() exits it at the switch.
        if (scene != _runningScene) {
            if (scene->isRunning()) {
                scene->onExitTransitionDidStart();
                scene->onExit();
            }
            scene->cleanup();
        }
    }
    popScene();
}

void Director::setNextScene() {
    // The request is taken out before any scene callback runs, so one made during onExit() or
    // onEnter() lands in an empty _nextScene and waits for the next frame.
    RefPtr<Scene> next = std::move(_nextScene);
    _nextScene = nullptr;
    if (next == _runningScene) return;  // replaced by itself: nothing changes
    RefPtr<Scene> old = _runningScene;
    bool nextIsTransition = dynamic_cast<TransitionScene*>(next.get()) != nullptr;
    // The in scene of a finished transition has entered already.
    bool nextEntered = next->isRunning();

    // An incoming transition leaves the old scene running, neither exited nor cleaned up here.
    if (old && !nextIsTransition) {
        if (old->isRunning()) {
            old->onExitTransitionDidStart();
            old->onExit();
        }
        if (_sendCleanupToScene) old->cleanup();
    }
    // Set before onEnter(), so getRunningScene() already gives the new scene inside that callback.
    _runningScene = next;
    if (!nextEntered) next->onEnter();
    // onEnter may already have asked for another scene; the next frame switches again.
    if (next->isRunning()) next->onEnterTransitionDidFinish();
}

// --- frame loop -----------------------------------------------------------------------------

void Director::mainLoop() {
    // Tested before _animating, so end() still takes effect while the animation is stopped.
    if (_purgeDirectorInNextLoop) {
        _purgeDirectorInNextLoop = false;
        purgeDirector();
        return;
    }
    if (!_animating) return;
    drawScene();
    AutoreleasePool::current().clear();
}

void Director::drawScene() {
    float dt = _context.getClock().beginFrame();
    Scheduler* scheduler = _context.getScheduler();
    // The view is read first so this frame's logic sees this frame's input.
    if (_openGLView) _openGLView->pollEvents();
    if (_paused) {
        // Timers and actions stand still during a pause, but work handed over by other threads is
        // still run.
        scheduler->runFunctionsFromOtherThreads();
    } else {
        scheduler->update(dt);
    }
    if (_nextScene) setNextScene();
    // Services that hand results to the game once per frame, also while it is paused (sound
    // finish callbacks).
    _context.runFrameTasks();

    Renderer* renderer = _context.getRenderer();
    if (renderer && _openGLView && _openGLView->isOpenGLReady()) {
        Size win = getWinSize();
        // Render targets change the viewport; every frame starts from the screen's.
        _openGLView->setViewPortInPoints(0, 0, win.width, win.height);
        renderer->clear(_clearColor);
        renderer->setProjection(getProjection());
        if (_runningScene) _runningScene->visit(renderer, Mat4::identity(), 0);
        renderer->render();
        _openGLView->swapBuffers();
    } else if (_runningScene && renderer) {
        // Without a ready GL view the scene is still visited, and the commands it queued are
        // thrown away so they do not pile up.
        _runningScene->visit(renderer, Mat4::identity(), 0);
        renderer->discardQueues();
    }
}

void Director::stopAnimation() {
    _animating = false;
}

void Director::startAnimation() {
    _animating = true;
    // The time spent stopped is not game time.
    setNextDeltaTimeZero(true);
}

void Director::pause() {
    _paused = true;
}

void Director::resume() {
    // Returning early keeps a resume() without a pause from zeroing the step of a game that is
    // running normally.
    if (!_paused) return;
    _paused = false;
    setNextDeltaTimeZero(true);
}

void Director::end() {
    _purgeDirectorInNextLoop = true;
}

// Scenes exit first, while the caches and the view still exist; then the references, the caches
// and the autoreleased objects go, and the view is closed last.
void Director::purgeDirector() {
    if (_runningScene) {
        if (_runningScene->isRunning()) {
            _runningScene->onExitTransitionDidStart();
            _runningScene->onExit();
        }
        _runningScene->cleanup();
    }
    for (const RefPtr<Scene>& scene : _scenesStack) {
        // The running scene is normally on the stack too and was dealt with above; a second
        // cleanup is avoided.
        if (scene == _runningScene) continue;
        if (scene->isRunning()) {
            scene->onExitTransitionDidStart();
            scene->onExit();
        }
        scene->cleanup();
    }
    _runningScene = nullptr;
    _nextScene = nullptr;
    _scenesStack.clear();
    _animating = false;
    purgeCachedData();
    AutoreleasePool::current().clear();
    if (_openGLView) _openGLView->end();
}

void Director::setAnimationInterval(double interval) {
    _context.getClock().setInterval(interval);
}

double Director::getAnimationInterval() const {
    return _context.getClock().getInterval();
}

float Director::getDeltaTime() const {
    return _context.getClock().getDeltaTime();
}

void Director::setNextDeltaTimeZero(bool zero) {
    _context.getClock().setNextDeltaZero(zero);
}

uint64_t Director::getTotalFrames() const {
    return _context.getClock().getFrames();
}

Scheduler* Director::getScheduler() const {
    return _context.getScheduler();
}

ActionRunner* Director::getActionManager() const {
    return _context.getActionRunner();
}

EventDispatcher* Director::getEventDispatcher() const {
    return _context.getEventDispatcher();
}

Renderer* Director::getRenderer() const {
    return _context.getRenderer();
}

// --- sizes ------------------------------------------------------------------------------------

Size Director::getWinSize() const {
    if (!_openGLView) return Size();
    const Size& design = _openGLView->getDesignResolutionSize();
    return design.isEmpty() ? _openGLView->getFrameSize() : design;
}

Size Director::getWinSizeInPixels() const {
    Size win = getWinSize();
    if (!_openGLView) return win;
    return Size(win.width * _openGLView->getScaleX(), win.height * _openGLView->getScaleY());
}

Size Director::getVisibleSize() const {
    if (!_openGLView) return Size();
    const Size& design = _openGLView->getDesignResolutionSize();
    return design.isEmpty() ? _openGLView->getFrameSize() : _openGLView->getVisibleSize();
}

Vec2 Director::getVisibleOrigin() const {
    if (!_openGLView || _openGLView->getDesignResolutionSize().isEmpty()) return Vec2();
    return _openGLView->getVisibleOrigin();
}

Vec2 Director::convertToGL(const Vec2& uiPoint) const {
    if (_openGLView) return _openGLView->frameToDesign(uiPoint.x, uiPoint.y);
    return uiPoint;
}

Vec2 Director::convertToUI(const Vec2& glPoint) const {
    if (_openGLView) return _openGLView->designToFrame(glPoint);
    return glPoint;
}

Mat4 Director::getProjection() const {
    Size win = getWinSize();
    // An empty size would make the orthographic scale divide by zero.
    if (win.isEmpty()) return Mat4::identity();
    // For a 960 by 640 design, x from 0 to 960 and y from 0 to 640 fill the viewport from the
    // lower-left corner, and geometry is clipped once its z is more than 1024 from zero.
    return Mat4::orthographic(0.0f, win.width, 0.0f, win.height, -1024.0f, 1024.0f);
}

// --- purge hooks ----------------------------------------------------------------------------

int Director::addPurgeHook(std::function<void()> hook) {
    if (!hook) return 0;
    // Ids start at 1 and only count up, so 0 can mean "nothing registered" and a removed id is not
    // handed out again.
    int id = _nextPurgeHookId++;
    _purgeHooks.push_back({id, std::move(hook)});
    return id;
}

void Director::removePurgeHook(int id) {
    // An id that is not registered, 0 included, removes nothing.
    _purgeHooks.erase(
        std::remove_if(_purgeHooks.begin(), _purgeHooks.end(), [id](const PurgeHook& h) { return h.id == id; }),
        _purgeHooks.end());
}

void Director::purgeCachedData() {
    // A hook may add or remove hooks; run the ones registered when the purge began.
    std::vector<PurgeHook> hooks = _purgeHooks;
    // A hook removed by an earlier one still runs in this pass, so what it captured must stay
    // valid until the purge returns.
    for (const PurgeHook& entry : hooks) entry.hook();
}

}  // namespace engine
