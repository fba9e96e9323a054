/*
 * Turns game time into whole frame numbers within a range and hands them to the timelines, whose
 * frames change the nodes. step() adds scaled time to a fractional count, derives the current
 * frame from it and moves the timelines with stepTo(); the goto methods set a new range and jump
 * with gotoFrame(). startWithTarget() binds the nodes and so belongs before any playback call,
 * since a jump applies its frame at once.
 */
#include "engine/actions/timeline/ActionTimeline.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Autorelease.h"

namespace engine::timeline {

namespace {
// Steps of the game clock come rounded (a 1/60 s frame is 0.0166666 or 0.0166667 s): 60 of
// them are 60 frames, not 59.9999.
constexpr double kFrameTolerance = 1e-3;
}  // namespace

ActionTimeline* ActionTimeline::create() {
    return autoreleaseIfInitialised(new ActionTimeline(), [](ActionTimeline*) { return true; });
}

// A timeline can outlive this action through another reference, so its link back is cleared.
ActionTimeline::~ActionTimeline() {
    for (const RefPtr<Timeline>& timeline : _timelines) timeline->setActionTimeline(nullptr);
}

// Null and a timeline already in the list are ignored. The tag is read here, once, to file the
// timeline in the tag index, which holds plain pointers; the list keeps the reference.
void ActionTimeline::addTimeline(Timeline* timeline) {
    if (!timeline) return;
    if (std::any_of(_timelines.begin(), _timelines.end(), [timeline](const RefPtr<Timeline>& t) { return t.get() == timeline; }))
        return;
    timeline->setActionTimeline(this);
    _timelines.emplace_back(timeline);
    _timelinesByTag[timeline->getActionTag()].push_back(timeline);
}

void ActionTimeline::removeTimeline(Timeline* timeline) {
    auto it = std::find_if(_timelines.begin(), _timelines.end(), [timeline](const RefPtr<Timeline>& t) { return t.get() == timeline; });
    if (it == _timelines.end()) return;
    auto byTag = _timelinesByTag.find(timeline->getActionTag());
    if (byTag != _timelinesByTag.end()) {
        std::erase(byTag->second, timeline);
        // hasTimelinesForTag() tests just for the key, so an emptied entry must go.
        if (byTag->second.empty()) _timelinesByTag.erase(byTag);
    }
    timeline->setActionTimeline(nullptr);
    _timelines.erase(it);  // may destroy `timeline`
}

const std::vector<Timeline*>& ActionTimeline::getTimelinesByTag(int actionTag) const {
    // A static empty list lets the method return a reference when the tag is unknown.
    static const std::vector<Timeline*> kNone;
    auto it = _timelinesByTag.find(actionTag);
    return it == _timelinesByTag.end() ? kNone : it->second;
}

bool ActionTimeline::hasTimelinesForTag(int actionTag) const { return _timelinesByTag.count(actionTag) != 0; }

void ActionTimeline::addAnimationInfo(const AnimationInfo& info) { _animationInfos[info.name] = info; }

void ActionTimeline::removeAnimationInfo(const std::string& name) { _animationInfos.erase(name); }

bool ActionTimeline::isAnimationInfoExists(const std::string& name) const { return _animationInfos.count(name) != 0; }

const AnimationInfo* ActionTimeline::getAnimationInfo(const std::string& name) const {
    auto it = _animationInfos.find(name);
    return it == _animationInfos.end() ? nullptr : &it->second;
}

// The comparison is also false for NaN, which therefore gives 1.
void ActionTimeline::setTimeSpeed(float speed) { _timeSpeed = speed > 0.0f ? speed : 1.0f; }

void ActionTimeline::gotoFrameAndPlay(int startIndex, bool loop) { gotoFrameAndPlay(startIndex, _duration, loop); }

void ActionTimeline::gotoFrameAndPlay(int startIndex, int endIndex, bool loop) {
    gotoFrameAndPlay(startIndex, endIndex, startIndex, loop);
}

// Out-of-order input is clamped, not refused: start 10 and end 5 give the range 10..10, and
// current 20 in 10..15 becomes 15. The elapsed count is relative to the start, so current 12 in
// 10..15 gives 2.
void ActionTimeline::gotoFrameAndPlay(int startIndex, int endIndex, int currentIndex, bool loop) {
    _startFrame = std::max(0, startIndex);
    _endFrame = std::max(_startFrame, endIndex);
    _currentFrame = std::clamp(currentIndex, _startFrame, _endFrame);
    _elapsedFrames = _currentFrame - _startFrame;
    _loop = loop;
    _playing = true;
    _done = false;
    gotoFrame(_currentFrame);
}

// The range becomes index..duration, so resume() plays on from the index, and a loop then wraps to
// the index rather than to 0.
void ActionTimeline::gotoFrameAndPause(int index) {
    _startFrame = std::max(0, index);
    _endFrame = std::max(_startFrame, _duration);
    _currentFrame = _startFrame;
    _elapsedFrames = 0.0;
    _playing = false;
    _done = false;
    gotoFrame(_currentFrame);
}

void ActionTimeline::play(const std::string& name, bool loop) {
    const AnimationInfo* info = getAnimationInfo(name);
    if (!info) return;
    gotoFrameAndPlay(info->startIndex, info->endIndex, loop);
}

void ActionTimeline::emitFrameEvent(Frame* frame) {
    if (_frameEventCallback) {
        // Calls a copy, because the callback may replace or clear the member while it runs.
        FrameEventCallback callback = _frameEventCallback;
        callback(frame);
    }
}

// makeEmpty() is virtual, so a subclass gets a copy of its own class.
ActionTimeline* ActionTimeline::clone() const {
    ActionTimeline* copy = makeEmpty();
    if (copy) cloneInto(copy);
    return copy;
}

// Playback state and callbacks are not copied: the copy is idle until it is told to play.
void ActionTimeline::cloneInto(ActionTimeline* copy) const {
    copy->_duration = _duration;
    copy->_timeSpeed = _timeSpeed;
    for (const RefPtr<Timeline>& timeline : _timelines) copy->addTimeline(timeline->clone());
    copy->_animationInfos = _animationInfos;
}

bool ActionTimeline::isDone() const { return !_loop && _done; }

// Range, position and play flag stay as they were; the timelines are reset before the nodes are
// bound.
void ActionTimeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    for (const RefPtr<Timeline>& timeline : _timelines) timeline->reset();
    bindNodes(target);
    _firstTick = true;
}

void ActionTimeline::gotoFrame(int index) {
    // A frame's work may change the list (a nested playback never does, but stay safe).
    const std::vector<RefPtr<Timeline>> timelines = _timelines;
    for (const RefPtr<Timeline>& timeline : timelines) timeline->gotoFrame(index);
}

void ActionTimeline::stepTo(int index) {
    // The copy holds references, so a callback that adds or removes timelines cannot upset the
    // loop.
    const std::vector<RefPtr<Timeline>> timelines = _timelines;
    for (const RefPtr<Timeline>& timeline : timelines) timeline->stepToFrame(index);
}

void ActionTimeline::step(float dt) {
    if (!_playing || _done) return;
    if (_firstTick) {
        _firstTick = false;
        return;
    }
    // Written this way round to reject NaN as well as zero and negative steps.
    if (!(dt > 0.0f)) return;
    const int length = _endFrame - _startFrame;
    _elapsedFrames += static_cast<double>(dt) * _timeSpeed * kFramesPerSecond;
    // An infinite or NaN count would make the conversion to int below undefined; it is taken as
    // the end of the range.
    if (!std::isfinite(_elapsedFrames)) _elapsedFrames = static_cast<double>(length);
    if (_elapsedFrames + kFrameTolerance >= static_cast<double>(length)) {
        if (_loop && length > 0) {
            // Show the end, then wrap (possibly over several ranges on one long step).
            stepTo(_endFrame);
            // With length 10, a count of 23.5 leaves 3.501, so start + 3 is shown. The tolerance
            // goes in before the wrap: 9.9995 becomes 0.0005 and not frame 9 again. One long step
            // over several ranges calls the callback once.
            _elapsedFrames = std::fmod(_elapsedFrames + kFrameTolerance, static_cast<double>(length));
            _currentFrame = _startFrame + static_cast<int>(std::floor(_elapsedFrames));
            if (_lastFrameCallback) {
                LastFrameCallback callback = _lastFrameCallback;
                callback();
            }
            // The callback may have stopped the action, which leaves no target, or jumped
            // elsewhere, so the member is read again here.
            if (_target) stepTo(_currentFrame);
            return;
        }
        _currentFrame = _endFrame;
        stepTo(_endFrame);
        if (_loop) return;  // a looped range of one frame holds it
        // Set before the callback, so that a callback starting a new range can clear it and
        // playback goes on.
        _done = true;
        if (_lastFrameCallback) {
            LastFrameCallback callback = _lastFrameCallback;
            callback();
        }
        return;
    }
    // Below the range's length here, so the frame fits an int.
    _currentFrame = _startFrame + static_cast<int>(std::floor(_elapsedFrames + kFrameTolerance));
    stepTo(_currentFrame);
}

}  // namespace engine::timeline
