#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/spine/Event.h"

namespace engine::spine {

class Animation;
class AnimationStateData;
class Skeleton;

enum class EventType { Start, End, Complete, Event };

// What listeners receive: the track, what happened, the event for EventType::Event (null
// otherwise) and, for Complete, how many loop iterations have completed (1 for a
// non-looping animation reaching its end).
using AnimationStateListener = std::function<void(int trackIndex, EventType type, const Event* event, int loopCount)>;

// One animation playing (or queued) on a track.
//
// An entry stays valid until the end of the AnimationState::update() after the one that
// ended it (or dropped it from a queue); keep no pointer longer than that.
class TrackEntry {
public:
    const Animation* getAnimation() const { return _animation; }
    int getTrackIndex() const { return _trackIndex; }
    bool getLoop() const { return _loop; }
    void setLoop(bool loop) { _loop = loop; }
    // Seconds after the previous entry's start at which this one starts (queued entries).
    float getDelay() const { return _delay; }
    // Seconds since the entry started, scaled by the time scales.
    float getTime() const { return _time; }
    void setTime(float time) { _time = time; }
    // Where a non-looping entry ends and where a looping one completes a loop; starts as the
    // animation's duration.
    float getEndTime() const { return _endTime; }
    void setEndTime(float endTime) { _endTime = endTime; }
    float getTimeScale() const { return _timeScale; }
    void setTimeScale(float timeScale) { _timeScale = timeScale; }
    // How strongly the entry poses the skeleton (1: fully).
    float getMix() const { return _mix; }
    void setMix(float mix) { _mix = mix; }
    // Cross-fade from the entry it replaced: elapsed and total seconds.
    float getMixTime() const { return _mixTime; }
    float getMixDuration() const { return _mixDuration; }
    TrackEntry* getNext() const { return _next; }
    TrackEntry* getPrevious() const { return _previous; }

    // Notified of this entry's own start, end, completes and events, before the state's
    // listener is.
    void setListener(AnimationStateListener listener) { _listener = std::move(listener); }
    const AnimationStateListener& getListener() const { return _listener; }

    // Anything the entry's owner wants to keep with it; released with the entry.
    void setUserData(std::shared_ptr<void> data) { _userData = std::move(data); }
    const std::shared_ptr<void>& getUserData() const { return _userData; }

private:
    friend class AnimationState;
    TrackEntry() = default;

    const Animation* _animation = nullptr;
    int _trackIndex = 0;
    bool _loop = false;
    float _delay = 0, _time = 0, _endTime = 0, _timeScale = 1, _mix = 1;
    float _mixTime = 0, _mixDuration = 0;
    float _eventTime = -1;    // time up to which events and completes were notified
    float _appliedTime = -1;  // time of the last apply(), for keys crossed since
    TrackEntry* _next = nullptr;
    TrackEntry* _previous = nullptr;
    AnimationStateListener _listener;
    std::shared_ptr<void> _userData;
    bool _disposed = false;
};

// Plays animations on numbered tracks (higher tracks pose over lower ones). update() moves
// time on, starts queued entries and notifies listeners; apply() poses a skeleton.
//
// Notifications are delivered after the state has finished the change that caused them, so
// listeners may set, add and clear animations freely. Events fire exactly once each time the
// time passes their key, also across loop ends and within long steps (up to
// Animation::kMaxLoopsPerStep whole loops per step); an entry that is being faded out fires
// no more events. A queued entry starts at the exact time its delay runs out, with the rest
// of that step already played.
class AnimationState {
public:
    // `data` must outlive the state.
    explicit AnimationState(const AnimationStateData& data);
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    const AnimationStateData& getData() const { return _data; }

    void update(float delta);
    void apply(Skeleton& skeleton);

    // Tracks are a dense array; a game uses a handful, so an index beyond this is refused
    // rather than growing the array without bound.
    static constexpr int kMaxTracks = 1024;

    // Replaces what plays on the track (cross-fading by the mix of the pair); drops its queue.
    // Null, with one log line, when there is no such animation.
    TrackEntry* setAnimation(int trackIndex, const std::string& animationName, bool loop);
    TrackEntry* setAnimation(int trackIndex, const Animation* animation, bool loop);
    // Queues after the last entry of the track. A delay <= 0 starts it at the previous entry's
    // end minus the mix of the pair, plus the delay; on an empty track it starts after `delay`
    // seconds (at once when <= 0).
    TrackEntry* addAnimation(int trackIndex, const std::string& animationName, bool loop, float delay);
    TrackEntry* addAnimation(int trackIndex, const Animation* animation, bool loop, float delay);

    void clearTrack(int trackIndex);
    void clearTracks();

    // Null when the track is empty or out of range.
    TrackEntry* getCurrent(int trackIndex) const;
    // Tracks used so far (empty ones included).
    int getTrackCount() const { return static_cast<int>(_tracks.size()); }

    float getTimeScale() const { return _timeScale; }
    void setTimeScale(float timeScale) { _timeScale = timeScale; }

    void setListener(AnimationStateListener listener) { _listener = std::move(listener); }

private:
    struct Notification {
        TrackEntry* entry;
        int trackIndex;
        EventType type;
        const Event* event;
        int loopCount;
    };

    TrackEntry* newEntry(int trackIndex, const Animation* animation, bool loop);
    static bool validTrack(int trackIndex);
    void ensureTrack(int trackIndex);
    void setCurrent(int trackIndex, TrackEntry* entry);
    void updateTrack(int trackIndex, float delta);
    void collectTimed(int trackIndex, TrackEntry* entry);
    void dispose(TrackEntry* entry);
    void disposeChain(TrackEntry* entry);
    void notify(TrackEntry* entry, int trackIndex, EventType type, const Event* event = nullptr, int loopCount = 0);
    void drain();
    void freeDisposed();

    const AnimationStateData& _data;
    std::vector<TrackEntry*> _tracks;
    // Entries queued on a track with nothing playing, waiting for their delay.
    std::vector<TrackEntry*> _waiting;
    std::vector<float> _idleTime;
    std::vector<Notification> _notifications;
    std::vector<TrackEntry*> _disposedEntries;  // disposed since the last update() ended
    std::vector<TrackEntry*> _disposedBefore;   // disposed during the update() before
    std::vector<const Event*> _eventScratch;
    AnimationStateListener _listener;
    float _timeScale = 1;
    bool _draining = false;
    int _hold = 0;  // > 0 while a change is in progress: notifications wait for its end
};

}  // namespace engine::spine
