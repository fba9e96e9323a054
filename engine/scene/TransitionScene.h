#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Scene.h"

namespace engine {

// A scene that shows the way from the running scene (out) to a new one (in) over `duration`
// seconds, then hands over to the in scene.
//
// Sequence: replaceScene(transition) → the transition enters, the out scene gets
// onExitTransitionDidStart and the in scene onEnter; startTransition() runs; finish() exits
// the out scene (and cleans it up when the director is replacing) and asks the director to
// show the in scene, which then gets onEnterTransitionDidFinish (it has entered already).
// Touches are not delivered while a transition runs.
//
// visit() draws both scenes, out first, each only while visible. The base transition hides the
// in scene, so it holds the out scene for the duration and then cuts. Subclasses override
// startTransition() to run their own actions (switching with hideOutShowIn() when they like)
// and call finish() at the end; finish() makes both scenes visible again.
class TransitionScene : public Scene {
public:
    // Autoreleased; nullptr for a null in scene or when the in scene is the running one.
    static TransitionScene* create(float duration, Scene* inScene);
    bool initWithDuration(float duration, Scene* inScene);

    Scene* getInScene() const { return _inScene.get(); }
    Scene* getOutScene() const { return _outScene.get(); }
    float getDuration() const { return _duration; }

    // Ends the transition now (idempotent).
    void finish();
    bool isFinished() const { return _finished; }

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

protected:
    TransitionScene() = default;

    // Called when the transition has entered; the base schedules finish() after the duration.
    virtual void startTransition();
    // Shows the in scene and hides the out scene.
    void hideOutShowIn();

    RefPtr<Scene> _inScene;
    RefPtr<Scene> _outScene;
    float _duration = 0.0f;
    bool _finished = false;
};

}  // namespace engine
