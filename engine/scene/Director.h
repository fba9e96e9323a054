#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/FrameClock.h"
#include "engine/base/Mat4.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/platform/FrameLoop.h"

namespace engine {

class ActionRunner;
class EngineContext;
class EventDispatcher;
class GLView;
class Renderer;
class Scene;
class Scheduler;

// Runs the scenes and the frame loop: the façade the game calls. One per process
// (getInstance()), created on first use. The scheduler, event dispatcher, action runner, frame
// clock and renderer it hands out belong to the engine context (engine/platform/EngineContext.h),
// which the lower modules read directly; the director installs itself there as the frame loop.
// The renderer comes with the view (setOpenGLView), since it needs the GL context; setting the
// first view also wires the engine's services once (engine/platform/EngineWiring.h).
//
// One frame (mainLoop):
//   view events → scheduler (actions included) → scene switch → frame tasks (audio) → visit
//   → render → swap → autorelease pool drained.
// Scene changes asked for during a frame take effect at the scene-switch step, so the old
// scene finishes its frame of logic and the new one is drawn in the same frame.
class Director : public FrameLoop {
public:
    static Director* getInstance();

    // Retained. Sets up the renderer, the viewport and the projection over the design size.
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const override { return _openGLView.get(); }

    // --- scenes (each retained while shown or on the stack) --------------------------------------
    // Starts the first scene; ignored (with a log line) when a scene already runs or is null.
    void runWithScene(Scene* scene);
    // Replaces the running scene (the old one is cleaned up); runs it when nothing runs yet.
    void replaceScene(Scene* scene);
    // Shows `scene` over the running one, which is kept (exited, not cleaned up).
    void pushScene(Scene* scene);
    // Back to the scene below; popping the last scene ends the director.
    void popScene();
    void popToRootScene();
    Scene* getRunningScene() const { return _runningScene.get(); }
    size_t getSceneStackSize() const { return _scenesStack.size(); }
    // True while a replace/pop asks the leaving scene to clean up (false for push).
    bool isSendCleanupToScene() const { return _sendCleanupToScene; }

    // --- frame loop ------------------------------------------------------------------------------
    // One frame; does nothing while the animation is stopped.
    void mainLoop() override;
    // Stops drawing and ticking (the app went to the background); startAnimation restarts, and
    // the pause is not counted as frame time.
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const override { return _animating; }
    // Pauses the game's logic (scheduler) while frames are still drawn.
    void pause();
    void resume();
    bool isPaused() const { return _paused; }
    // Ends at the next frame: the scenes exit and clean up, the view is closed.
    void end();

    // Seconds per frame (default 1/60): the engine clock's interval, which the application's
    // loop paces the frames by.
    void setAnimationInterval(double interval);
    double getAnimationInterval() const;

    // Seconds of game time the current frame advanced (0 on the first frame and after
    // setNextDeltaTimeZero). Gaps longer than kMaxFrameDelta count as one animation interval,
    // so a trip to the background or a slow load does not make timers and actions jump.
    static constexpr float kMaxFrameDelta = FrameClock::kMaxFrameDelta;
    float getDeltaTime() const;
    void setNextDeltaTimeZero(bool zero);
    uint64_t getTotalFrames() const;

    void setClearColor(const Color4F& color) { _clearColor = color; }
    const Color4F& getClearColor() const { return _clearColor; }

    // --- sizes ---------------------------------------------------------------------------------
    // The design size (the frame size when the view has no design resolution); zero without a
    // view.
    Size getWinSize() const;
    Size getWinSizeInPixels() const;
    // The part of the design area on screen.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // View points (frame pixels, origin top-left) ↔ design points (origin lower-left).
    Vec2 convertToGL(const Vec2& uiPoint) const;
    Vec2 convertToUI(const Vec2& glPoint) const;
    // The projection the director sets before visiting (orthographic over the design size).
    Mat4 getProjection() const;

    // --- subsystems (the engine context's) -------------------------------------------------------
    Scheduler* getScheduler() const;
    // The actions module's manager (nullptr until the first action was made).
    ActionRunner* getActionManager() const;
    EventDispatcher* getEventDispatcher() const;
    // nullptr until a view is set.
    Renderer* getRenderer() const;

    // Caches elsewhere register here; purgeCachedData() calls every hook in registration
    // order. Returns an id for removePurgeHook; 0 (nothing registered) for an empty hook.
    int addPurgeHook(std::function<void()> hook);
    void removePurgeHook(int id);
    void purgeCachedData();

private:
    Director();
    ~Director() override;

    void drawScene();
    void setNextScene();
    void purgeDirector();

    EngineContext& _context;
    RefPtr<GLView> _openGLView;

    RefPtr<Scene> _runningScene;
    RefPtr<Scene> _nextScene;
    std::vector<RefPtr<Scene>> _scenesStack;
    bool _sendCleanupToScene = false;

    bool _animating = true;
    bool _paused = false;
    bool _purgeDirectorInNextLoop = false;
    Color4F _clearColor = Color4F::black();

    struct PurgeHook {
        int id;
        std::function<void()> hook;
    };
    std::vector<PurgeHook> _purgeHooks;
    int _nextPurgeHookId = 1;
};

}  // namespace engine
