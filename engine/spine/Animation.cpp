/*
 * Applies a set of timelines to a skeleton and collects the event keys passed between two times.
 * Both jobs take unwrapped times and fold them by the duration when looping; posing needs just the
 * folded pair, while event firing splits the span at the loop boundaries. Neither stores the time,
 * so the caller has to keep the last one.
 */
#include "engine/spine/Animation.h"

#include <cfloat>
#include <cmath>

namespace engine::spine {

Animation::Animation(std::string name, std::vector<std::unique_ptr<Timeline>> timelines, float duration)
    : _name(std::move(name)), _timelines(std::move(timelines)), _duration(duration) {
    for (const auto& timeline : _timelines) {
        if (timeline->getType() == TimelineType::Event) {
            // Borrowed pointers: _timelines owns the objects for as long as this animation lives.
            _eventTimelines.push_back(static_cast<const EventTimeline*>(timeline.get()));
        }
    }
}

void Animation::apply(Skeleton& skeleton, float lastTime, float time, bool loop, float alpha) const {
    if (!std::isfinite(time)) return;
    if (!std::isfinite(lastTime)) lastTime = -1.0f;
    if (loop && _duration > 0.0f) {
        // With a duration of 2, going from 0.5 to 3 folds to 0.5 and 1, which looks like ordinary
        // progress; the flag remembers that a loop end lay between.
        bool wrapped = lastTime >= 0.0f && std::floor(lastTime / _duration) != std::floor(time / _duration);
        time = std::fmod(time, _duration);
        if (lastTime > 0.0f) lastTime = std::fmod(lastTime, _duration);
        // Whole loops passed in one step with the wrapped times in order: treat as a restart.
        if (wrapped && lastTime <= time) lastTime = -1.0f;
    }
    for (const auto& timeline : _timelines) timeline->apply(skeleton, lastTime, time, alpha);
}

void Animation::fireEvents(float lastTime, float time, bool loop, std::vector<const Event*>* outEvents) const {
    if (_eventTimelines.empty() || !std::isfinite(time) || !std::isfinite(lastTime)) return;
    auto fireRange = [&](float from, float to) {
        for (const EventTimeline* timeline : _eventTimelines) timeline->fire(from, to, outEvents);
    };
    if (!loop || _duration <= 0.0f) {
        fireRange(lastTime, time);
        return;
    }
    if (time < lastTime) return;
    double duration = _duration;
    double startLoop = lastTime < 0.0f ? 0.0 : std::floor(lastTime / duration);
    double endLoop = std::floor(time / duration);
    float from = lastTime < 0.0f ? -1.0f : static_cast<float>(lastTime - startLoop * duration);
    float to = static_cast<float>(time - endLoop * duration);
    if (endLoop <= startLoop) {
        fireRange(from, to);
        return;
    }
    // With a duration of 2, a step from 1.5 to 6.5 fires the rest of the first loop, two whole
    // loops, then the start up to 0.5.
    fireRange(from, FLT_MAX);
    double whole = endLoop - startLoop - 1.0;
    int fullLoops = whole > kMaxLoopsPerStep ? kMaxLoopsPerStep : static_cast<int>(whole);
    for (int i = 0; i < fullLoops; ++i) fireRange(-1.0f, FLT_MAX);
    fireRange(-1.0f, to);
}

}  // namespace engine::spine
