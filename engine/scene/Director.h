#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Mat4.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class GLView;
class Renderer;
class Scene;
class Scheduler;

// Runs the scenes and the frame loop. One per process (getInstance()), created on first use
// with its scheduler, action manager and event dispatcher; the renderer comes with the view
// (setOpenGLView), since it needs the GL context.
//
// One frame (mainLoop):
//   view events → scheduler (actions included) → scene switch → visit → render → swap
//   → autorelease pool drained.
// Scene changes asked for during a frame take effect at the scene-switch step, so the old
// scene finishes its frame of logic and the new one is drawn in the same frame.
class Director {
public:
    static Director* getInstance();

    // Retained. Sets up the renderer, the viewport and the projection over the design size.
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return _openGLView.get(); }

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
    void mainLoop();
    // Stops drawing and ticking (the app went to the background); startAnimation restarts, and
    // the pause is not counted as frame time.
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return _animating; }
    // Pauses the game's logic (scheduler) while frames are still drawn.
    void pause();
    void resume();
    bool isPaused() const { return _paused; }
    // Ends at the next frame: the scenes exit and clean up, the view is closed.
    void end();

    // Seconds per frame (default 1/60); passed on to the application.
    void setAnimationInterval(double interval);
    double getAnimationInterval() const { return _animationInterval; }

    // Seconds of game time the current frame advanced (0 on the first frame and after
    // setNextDeltaTimeZero). Gaps longer than kMaxFrameDelta count as one animation interval,
    // so a trip to the background or a slow load does not make timers and actions jump.
    static constexpr float kMaxFrameDelta = 0.2f;
    float getDeltaTime() const { return _deltaTime; }
    void setNextDeltaTimeZero(bool zero) { _nextDeltaTimeZero = zero; }
    uint64_t getTotalFrames() const { return _totalFrames; }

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

    // --- subsystems ------------------------------------------------------------------------------
    Scheduler* getScheduler() const { return _scheduler.get(); }
    ActionManager* getActionManager() const { return _actionManager.get(); }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher.get(); }
    // nullptr until a view is set.
    Renderer* getRenderer() const { return _renderer.get(); }

    // Caches elsewhere register here; purgeCachedData() calls every hook in registration
    // order. Returns an id for removePurgeHook; 0 (nothing registered) for an empty hook.
    int addPurgeHook(std::function<void()> hook);
    void removePurgeHook(int id);
    void purgeCachedData();

private:
    Director();
    ~Director();

    void drawScene();
    void calculateDeltaTime();
    void setNextScene();
    void purgeDirector();

    RefPtr<GLView> _openGLView;
    std::unique_ptr<Scheduler> _scheduler;
    std::unique_ptr<ActionManager> _actionManager;
    std::unique_ptr<EventDispatcher> _eventDispatcher;
    std::unique_ptr<Renderer> _renderer;

    RefPtr<Scene> _runningScene;
    RefPtr<Scene> _nextScene;
    std::vector<RefPtr<Scene>> _scenesStack;
    bool _sendCleanupToScene = false;

    bool _animating = true;
    bool _paused = false;
    bool _purgeDirectorInNextLoop = false;
    double _animationInterval = 1.0 / 60.0;
    float _deltaTime = 0.0f;
    bool _nextDeltaTimeZero = true;
    double _lastFrameSeconds = 0.0;
    uint64_t _totalFrames = 0;
    Color4F _clearColor = Color4F::black();

    struct PurgeHook {
        int id;
        std::function<void()> hook;
    };
    std::vector<PurgeHook> _purgeHooks;
    int _nextPurgeHookId = 1;
};

}  // namespace engine
