#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/spine/Timeline.h"

namespace engine::spine {

class Skeleton;

// A named set of timelines. Times passed in are the time since the animation started; a
// looping animation wraps them by its duration.
class Animation {
public:
    Animation(std::string name, std::vector<std::unique_ptr<Timeline>> timelines, float duration);
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    const std::string& getName() const { return _name; }
    float getDuration() const { return _duration; }
    const std::vector<std::unique_ptr<Timeline>>& getTimelines() const { return _timelines; }
    const std::vector<const EventTimeline*>& getEventTimelines() const { return _eventTimelines; }

    // Poses the skeleton at `time`, blended by alpha (1: fully this animation). `lastTime` is
    // the time of the previous application, -1 for none.
    void apply(Skeleton& skeleton, float lastTime, float time, bool loop, float alpha = 1.0f) const;

    // Appends every event key passed from `lastTime` (exclusive; below 0: from the start) to
    // `time` (inclusive), in time order across loop iterations when looping: each key fires
    // once for every time it is passed.
    void fireEvents(float lastTime, float time, bool loop, std::vector<const Event*>* outEvents) const;

    // One step never fires more than this many whole loop iterations: a step that long (a
    // stalled clock, a seek) would otherwise flood the listeners.
    static constexpr int kMaxLoopsPerStep = 100;

private:
    std::string _name;
    std::vector<std::unique_ptr<Timeline>> _timelines;
    std::vector<const EventTimeline*> _eventTimelines;
    float _duration;
};

}  // namespace engine::spine
