#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/actions/timeline/Timeline.h"
#include "engine/base/RefPtr.h"

namespace engine::timeline {

// A named stretch of a timeline action: frames start..end.
struct AnimationInfo {
    std::string name;
    int startIndex = 0;
    int endIndex = 0;
};

// The key-frame timeline action: timelines of frames over a node tree, played by frame range.
//
// Time: the playhead moves 60 frames per second of game time, scaled by the time speed, so a
// range of n frames lasts n / (60 × speed) seconds. Like interval actions, the first step after
// start only shows the start frame (the frame that added the action has spent its time).
// A range that is not looped ends when the playhead reaches its end frame (shown); a looped one
// wraps to its start and never ends. A paused action holds its frame and is not done.
//
// Binding: timelines drive the nodes set on them; bindNodes(), called on start, is where a
// subclass finds the nodes for its timelines. Not copyable by assignment; clone() copies the
// frames, the duration, the speed and the animation infos.
class ActionTimeline : public Action {
public:
    using FrameEventCallback = std::function<void(Frame*)>;
    using LastFrameCallback = std::function<void()>;

    static constexpr float kFramesPerSecond = 60.0f;

    static ActionTimeline* create();

    // --- contents ---------------------------------------------------------------------------
    void addTimeline(Timeline* timeline);
    void removeTimeline(Timeline* timeline);
    const std::vector<RefPtr<Timeline>>& getTimelines() const { return _timelines; }
    // The timelines of one action tag (empty when there are none).
    const std::vector<Timeline*>& getTimelinesByTag(int actionTag) const;
    bool hasTimelinesForTag(int actionTag) const;

    void addAnimationInfo(const AnimationInfo& info);
    void removeAnimationInfo(const std::string& name);
    bool isAnimationInfoExists(const std::string& name) const;
    // nullptr when there is none of that name.
    const AnimationInfo* getAnimationInfo(const std::string& name) const;
    const std::map<std::string, AnimationInfo>& getAnimationInfos() const { return _animationInfos; }

    // Total frames (the whole animation is frames 0..duration).
    int getDuration() const { return _duration; }
    void setDuration(int frames) { _duration = frames; }
    // Values ≤ 0 (and NaN) are taken as 1: a speed of zero would never move and a negative one
    // would run time backwards.
    void setTimeSpeed(float speed);
    float getTimeSpeed() const { return _timeSpeed; }

    // --- playback (the action must have a target, i.e. run on a node or started) -------------
    void gotoFrameAndPlay(int startIndex, bool loop);
    void gotoFrameAndPlay(int startIndex, int endIndex, bool loop);
    void gotoFrameAndPlay(int startIndex, int endIndex, int currentIndex, bool loop);
    // Shows the frame and holds it.
    void gotoFrameAndPause(int index);
    // A named animation (nothing when the name is unknown).
    void play(const std::string& name, bool loop);
    void pause() { _playing = false; }
    void resume() { _playing = true; }
    bool isPlaying() const { return _playing; }
    bool isLoop() const { return _loop; }
    int getStartFrame() const { return _startFrame; }
    int getEndFrame() const { return _endFrame; }
    int getCurrentFrame() const { return _currentFrame; }

    void setFrameEventCallFunc(FrameEventCallback callback) { _frameEventCallback = std::move(callback); }
    void clearFrameEventCallFunc() { _frameEventCallback = nullptr; }
    // Called each time a range that is not looped ends, and at each wrap of a looped one.
    void setLastFrameCallFunc(LastFrameCallback callback) { _lastFrameCallback = std::move(callback); }
    // Event frames call this.
    void emitFrameEvent(Frame* frame);

    // --- Action -----------------------------------------------------------------------------
    ActionTimeline* clone() const override;
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;

protected:
    ActionTimeline() = default;
    ~ActionTimeline() override;

    // Finds the nodes of the timelines; called by startWithTarget. Timelines keep the nodes
    // set on them here.
    virtual void bindNodes(Node* /*target*/) {}
    // A new empty action of the same class (clone() fills it).
    virtual ActionTimeline* makeEmpty() const { return create(); }
    // Duration, speed, cloned timelines and infos into `copy`.
    void cloneInto(ActionTimeline* copy) const;

    void gotoFrame(int index);
    void stepTo(int index);

    std::vector<RefPtr<Timeline>> _timelines;
    std::map<int, std::vector<Timeline*>> _timelinesByTag;
    std::map<std::string, AnimationInfo> _animationInfos;
    int _duration = 0;
    float _timeSpeed = 1.0f;

    bool _playing = false;
    bool _loop = false;
    bool _done = false;
    bool _firstTick = true;
    int _startFrame = 0;
    int _endFrame = 0;
    int _currentFrame = 0;
    // Frames elapsed since the start frame of the range, fractional.
    double _elapsedFrames = 0.0;

    FrameEventCallback _frameEventCallback;
    LastFrameCallback _lastFrameCallback;
};

}  // namespace engine::timeline
