/*
 * Plays animations on numbered tracks, with queued followers and cross-fades, and reports start,
 * end, complete and event notifications. update() advances time, starts entries that are due and
 * queues notifications; apply() then poses the skeleton from the resulting times. drain() delivers
 * the queue after the track changes are made, so listeners may call back into the state. Entries
 * that leave a track are marked and kept for a while instead of being deleted at once, since
 * queued notifications and callers can still hold raw pointers to them.
 */
#include "engine/spine/AnimationState.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <unordered_set>

#include "engine/base/Log.h"
#include "engine/spine/Animation.h"
#include "engine/spine/AnimationStateData.h"
#include "engine/spine/Skeleton.h"
#include "engine/spine/SkeletonData.h"

namespace engine::spine {

AnimationState::AnimationState(const AnimationStateData& data) : _data(data) {}

AnimationState::~AnimationState() {
    // No notifications on destruction: listeners may belong to objects being torn down.
    std::unordered_set<TrackEntry*> all(_disposedEntries.begin(), _disposedEntries.end());
    // The set keeps each pointer once, so an entry reachable both from a track and from a disposal
    // list is deleted a single time.
    all.insert(_disposedBefore.begin(), _disposedBefore.end());
    auto collect = [&all](TrackEntry* entry) {
        for (TrackEntry* e = entry; e; e = e->_next) {
            all.insert(e);
            if (e->_previous) all.insert(e->_previous);
        }
    };
    for (TrackEntry* entry : _tracks) collect(entry);
    for (TrackEntry* entry : _waiting) collect(entry);
    for (TrackEntry* entry : all) delete entry;
}

TrackEntry* AnimationState::newEntry(int trackIndex, const Animation* animation, bool loop) {
    auto* entry = new TrackEntry();
    entry->_animation = animation;
    entry->_trackIndex = trackIndex;
    entry->_loop = loop;
    entry->_endTime = animation->getDuration();
    return entry;
}

bool AnimationState::validTrack(int trackIndex) {
    if (trackIndex >= 0 && trackIndex < kMaxTracks) return true;
    ENGINE_LOGD("Skeleton", "track %d is outside 0..%d", trackIndex, kMaxTracks - 1);
    return false;
}

void AnimationState::ensureTrack(int trackIndex) {
    if (static_cast<size_t>(trackIndex) >= _tracks.size()) {
        _tracks.resize(trackIndex + 1, nullptr);
        _waiting.resize(trackIndex + 1, nullptr);
        _idleTime.resize(trackIndex + 1, 0.0f);
    }
}

void AnimationState::dispose(TrackEntry* entry) {
    if (!entry || entry->_disposed) return;
    entry->_disposed = true;
    _disposedEntries.push_back(entry);
}

// Retires an entry, the entry it fades from, and everything queued behind it, without notifying
// anyone. The links are cut on the way so that no retired entry in the chain still points at
// another.
void AnimationState::disposeChain(TrackEntry* entry) {
    while (entry) {
        TrackEntry* next = entry->_next;
        entry->_next = nullptr;
        dispose(entry->_previous);
        entry->_previous = nullptr;
        dispose(entry);
        entry = next;
    }
}

// Deletes in two stages: entries retired since the last call move to _disposedBefore and are
// deleted by the following call, so a pointer outlives the update() that retires it by one more
// update(). Nothing is freed during a hold or a delivery, because queued notifications point at
// entries.
void AnimationState::freeDisposed() {
    if (_draining || _hold > 0) return;
    std::vector<TrackEntry*> entries;
    entries.swap(_disposedBefore);
    _disposedBefore.swap(_disposedEntries);
    for (TrackEntry* entry : entries) delete entry;
}

void AnimationState::notify(TrackEntry* entry, int trackIndex, EventType type, const Event* event, int loopCount) {
    _notifications.push_back(Notification{entry, trackIndex, type, event, loopCount});
}

void AnimationState::drain() {
    if (_draining || _hold > 0) return;  // the outer call delivers what listeners cause
    _draining = true;
    // Index-based: listeners append while we walk.
    for (size_t i = 0; i < _notifications.size(); ++i) {
        // Copied, because a listener that starts an animation appends to _notifications and may
        // move its storage.
        Notification n = _notifications[i];
        if (n.entry->_listener) n.entry->_listener(n.trackIndex, n.type, n.event, n.loopCount);
        if (_listener) _listener(n.trackIndex, n.type, n.event, n.loopCount);
    }
    _notifications.clear();
    _draining = false;
}

// Makes entry the playing one on its track and decides what it fades from. End for the old entry
// and Start for the new one are only queued, in that order; delivery is left to the caller's
// drain().
void AnimationState::setCurrent(int trackIndex, TrackEntry* entry) {
    ensureTrack(trackIndex);
    TrackEntry* current = _tracks[trackIndex];
    if (current) {
        TrackEntry* previous = current->_previous;
        current->_previous = nullptr;
        notify(current, trackIndex, EventType::End);
        entry->_mixDuration = _data.getMix(current->_animation, entry->_animation);
        if (entry->_mixDuration > 0.0f) {
            entry->_mixTime = 0.0f;
            // Mid-way through a cross-fade, fade from whichever of the two shows more.
            bool currentBarelyIn = current->_mixDuration > 0.0f && current->_mixTime / current->_mixDuration < 0.5f;
            // With current 0.1 into a 0.4 fade, the ratio is 0.25 and the older entry still shows
            // more, so the new entry fades from that one and current is retired. At 0.3 of 0.4 it
            // is the other way round. Either way an entry fades from at most one other.
            if (previous && currentBarelyIn) {
                entry->_previous = previous;
                previous = current;
            } else {
                entry->_previous = current;
            }
        } else {
            dispose(current);
        }
        if (previous) dispose(previous);
    }
    _tracks[trackIndex] = entry;
    notify(entry, trackIndex, EventType::Start);
}

TrackEntry* AnimationState::setAnimation(int trackIndex, const std::string& animationName, bool loop) {
    const Animation* animation = _data.getSkeletonData().findAnimation(animationName);
    if (!animation) {
        ENGINE_LOGD("Skeleton", "animation not found: %s", animationName.c_str());
        return nullptr;
    }
    return setAnimation(trackIndex, animation, loop);
}

TrackEntry* AnimationState::setAnimation(int trackIndex, const Animation* animation, bool loop) {
    if (!animation || !validTrack(trackIndex)) return nullptr;
    ensureTrack(trackIndex);
    // Everything queued or waiting on the track is dropped before the new entry takes over; those
    // entries never started, so no End is sent for them.
    if (TrackEntry* current = _tracks[trackIndex]) {
        disposeChain(current->_next);
        current->_next = nullptr;
    }
    disposeChain(_waiting[trackIndex]);
    _waiting[trackIndex] = nullptr;
    TrackEntry* entry = newEntry(trackIndex, animation, loop);
    setCurrent(trackIndex, entry);
    drain();
    return entry;
}

TrackEntry* AnimationState::addAnimation(int trackIndex, const std::string& animationName, bool loop, float delay) {
    const Animation* animation = _data.getSkeletonData().findAnimation(animationName);
    if (!animation) {
        ENGINE_LOGD("Skeleton", "animation not found: %s", animationName.c_str());
        return nullptr;
    }
    return addAnimation(trackIndex, animation, loop, delay);
}

TrackEntry* AnimationState::addAnimation(int trackIndex, const Animation* animation, bool loop, float delay) {
    if (!animation || !validTrack(trackIndex)) return nullptr;
    ensureTrack(trackIndex);
    TrackEntry* entry = newEntry(trackIndex, animation, loop);
    TrackEntry* last = _tracks[trackIndex] ? _tracks[trackIndex] : _waiting[trackIndex];
    if (last) {
        while (last->_next) last = last->_next;
        last->_next = entry;
        // The delay counts on the preceding entry's clock. Zero or less is relative to its end
        // minus the mix: with an end of 2, a mix of 0.2 and a delay of -0.5, the entry starts at
        // 1.3.
        if (delay <= 0.0f) delay += last->_endTime - _data.getMix(last->_animation, animation);
        entry->_delay = delay;
    } else if (delay > 0.0f) {
        // Nothing is playing, so there is no entry's clock to measure against; _idleTime serves as
        // one, starting from zero.
        entry->_delay = delay;
        _waiting[trackIndex] = entry;
        _idleTime[trackIndex] = 0.0f;
    } else {
        setCurrent(trackIndex, entry);
        drain();
    }
    return entry;
}

void AnimationState::clearTrack(int trackIndex) {
    if (trackIndex < 0 || static_cast<size_t>(trackIndex) >= _tracks.size()) return;
    disposeChain(_waiting[trackIndex]);
    _waiting[trackIndex] = nullptr;
    TrackEntry* current = _tracks[trackIndex];
    if (!current) return;
    _tracks[trackIndex] = nullptr;
    notify(current, trackIndex, EventType::End);
    disposeChain(current);
    drain();
}

void AnimationState::clearTracks() {
    // The hold keeps each clearTrack() from delivering, so listeners first run when all tracks are
    // empty.
    ++_hold;
    for (size_t i = 0; i < _tracks.size(); ++i) clearTrack(static_cast<int>(i));
    --_hold;
    drain();
}

TrackEntry* AnimationState::getCurrent(int trackIndex) const {
    if (trackIndex < 0 || static_cast<size_t>(trackIndex) >= _tracks.size()) return nullptr;
    return _tracks[trackIndex];
}

void AnimationState::update(float delta) {
    delta *= _timeScale;
    ++_hold;
    for (size_t i = 0; i < _tracks.size(); ++i) updateTrack(static_cast<int>(i), delta);
    --_hold;
    drain();
    freeDisposed();
}

void AnimationState::updateTrack(int trackIndex, float delta) {
    TrackEntry* current = _tracks[trackIndex];
    if (!current) {
        TrackEntry* waiting = _waiting[trackIndex];
        if (!waiting) return;
        _idleTime[trackIndex] += delta;
        if (_idleTime[trackIndex] < waiting->_delay) return;
        _waiting[trackIndex] = nullptr;
        // Time past the delay carries over: a delay of 0.5 reached at 0.58 starts the entry at
        // 0.08.
        waiting->_time = _idleTime[trackIndex] - waiting->_delay;
        setCurrent(trackIndex, waiting);
        collectTimed(trackIndex, waiting);
        current = waiting;
    } else {
        // A non-looping entry whose end was reached (and posed) in an earlier step ends now.
        if (!current->_next && !current->_loop && current->_time >= current->_endTime) {
            clearTrack(trackIndex);
            return;
        }
        current->_time += delta * current->_timeScale;
        if (TrackEntry* previous = current->_previous) {
            float previousDelta = delta * previous->_timeScale;
            previous->_time += previousDelta;
            // The fade advances at the outgoing entry's time scale, so with a scale of 0 there it
            // stands still.
            current->_mixTime += previousDelta;
        }
        collectTimed(trackIndex, current);
    }
    // Start queued entries whose time has come; a long step may pass several.
    while (TrackEntry* next = current->_next) {
        if (current->_time < next->_delay) break;
        current->_next = nullptr;
        next->_time = current->_time - next->_delay;
        setCurrent(trackIndex, next);
        collectTimed(trackIndex, next);
        current = next;
    }
}

void AnimationState::collectTimed(int trackIndex, TrackEntry* entry) {
    float lastTime = entry->_eventTime, time = entry->_time;
    // Written as a negation so that a NaN time is turned away too; time that has not moved forward
    // reports nothing.
    if (!(time > lastTime) || !std::isfinite(time)) return;
    entry->_eventTime = time;
    const auto& timelines = entry->_animation->getEventTimelines();
    auto fireRange = [&](float from, float to) {
        _eventScratch.clear();
        for (const EventTimeline* timeline : timelines) timeline->fire(from, to, &_eventScratch);
        for (const Event* event : _eventScratch) notify(entry, trackIndex, EventType::Event, event);
    };
    float period = entry->_endTime;
    if (!entry->_loop || period <= 0.0f) {
        fireRange(lastTime, period > 0.0f && time > period ? period : time);
        // Complete is queued in the step that crosses the end: with a period of 2, going from 1.9
        // to 2.1 fires keys up to 2 and completes, and the next step starts from 2.1, past the
        // test. An entry of zero length completes while lastTime is still below 0.
        bool reached = period > 0.0f ? (lastTime < period && time >= period) : lastTime < 0.0f;
        if (reached) notify(entry, trackIndex, EventType::Complete, nullptr, 1);
        return;
    }
    double p = period;
    double startLoop = lastTime < 0.0f ? 0.0 : std::floor(lastTime / p);
    double endLoop = std::floor(time / p);
    float from = lastTime < 0.0f ? -1.0f : static_cast<float>(lastTime - startLoop * p);
    float to = static_cast<float>(time - endLoop * p);
    if (endLoop <= startLoop) {
        fireRange(from, to);
        return;
    }
    // With a period of 1, from 0.5 to 3.25: the rest of the first loop fires with Complete 1, two
    // whole loops give Complete 2 and 3, and the range up to 0.25 follows.
    fireRange(from, FLT_MAX);
    auto loopNumber = [](double completed) { return completed >= INT_MAX ? INT_MAX : static_cast<int>(completed); };
    notify(entry, trackIndex, EventType::Complete, nullptr, loopNumber(startLoop + 1));
    double whole = endLoop - startLoop - 1.0;
    int fullLoops = whole > Animation::kMaxLoopsPerStep ? Animation::kMaxLoopsPerStep : static_cast<int>(whole);
    // If endLoop is 500 and 499 whole loops were passed, the cap leaves 100 and firstFull is 400,
    // so the counts reported are 401 to 500 and end on the true number.
    double firstFull = endLoop - fullLoops;  // the iterations that end in this step, latest kept
    for (int i = 0; i < fullLoops; ++i) {
        fireRange(-1.0f, FLT_MAX);
        notify(entry, trackIndex, EventType::Complete, nullptr, loopNumber(firstFull + i + 1));
    }
    fireRange(-1.0f, to);
}

void AnimationState::apply(Skeleton& skeleton) {
    for (TrackEntry* current : _tracks) {
        if (!current) continue;
        float time = current->_time;
        if (!current->_loop && time > current->_endTime) time = current->_endTime;
        float lastTime = current->_appliedTime;
        TrackEntry* previous = current->_previous;
        if (!previous) {
            current->_animation->apply(skeleton, lastTime, time, current->_loop, current->_mix);
        } else {
            float previousTime = previous->_time;
            if (!previous->_loop && previousTime > previous->_endTime) previousTime = previous->_endTime;
            // The outgoing entry is posed at full strength first, then current is blended over it.
            // Passing the same time twice gives the outgoing entry an empty span.
            previous->_animation->apply(skeleton, previousTime, previousTime, previous->_loop, 1.0f);
            float alpha = current->_mixDuration > 0.0f ? current->_mixTime / current->_mixDuration * current->_mix
                                                       : current->_mix;
            if (alpha >= 1.0f) {
                alpha = 1.0f;
                current->_previous = nullptr;
                // The fade is complete, so from the next apply() on current is posed alone; the
                // old entry is only marked here and freed by later update() calls.
                dispose(previous);
            }
            current->_animation->apply(skeleton, lastTime, time, current->_loop, alpha);
        }
        current->_appliedTime = time;
    }
}

}  // namespace engine::spine
