#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/spine/AnimationState.h"
#include "engine/spine/SkeletonRenderer.h"

namespace engine::spine {

class AnimationStateData;

// A skeleton renderer that plays animations: it owns an animation state and, every frame of
// its scheduled update, advances the skeleton's clock and the state by the frame time (times
// the node's time scale), poses the skeleton and computes its world transforms.
//
// Listeners: the state's notifications go to onAnimationStateEvent(), which calls the start,
// end, complete and event listeners set here; a track entry's own notifications go to
// onTrackEntryEvent(), which calls the listeners set for that entry. Subclasses may override
// either handler (and call the base to keep the listeners).
class SkeletonAnimation : public SkeletonRenderer {
public:
    using StartListener = std::function<void(int trackIndex)>;
    using EndListener = std::function<void(int trackIndex)>;
    using CompleteListener = std::function<void(int trackIndex, int loopCount)>;
    using EventListener = std::function<void(int trackIndex, const Event& event)>;

    // Same sources and ownership as the SkeletonRenderer factories. Autoreleased or null.
    static SkeletonAnimation* createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                             float scale = 1.0f);
    static SkeletonAnimation* createWithFile(const std::string& skeletonFile, const Atlas* atlas, float scale = 1.0f);
    static SkeletonAnimation* createWithData(SharedSkeletonData* data);

    bool initWithData(SharedSkeletonData* data);
    bool initWithFile(const std::string& skeletonFile, const std::string& atlasFile, float scale);
    bool initWithFile(const std::string& skeletonFile, const Atlas* atlas, float scale);

    AnimationState* getState() const { return _state.get(); }
    AnimationStateData* getStateData() const { return _stateData.get(); }
    // False when either animation does not exist.
    bool setMix(const std::string& fromAnimation, const std::string& toAnimation, float duration);

    // As AnimationState's; null (one log line) for an unknown animation.
    TrackEntry* setAnimation(int trackIndex, const std::string& name, bool loop);
    TrackEntry* addAnimation(int trackIndex, const std::string& name, bool loop, float delay = 0.0f);
    TrackEntry* getCurrent(int trackIndex = 0) const;
    void clearTracks();
    void clearTrack(int trackIndex = 0);

    void setStartListener(StartListener listener) { _startListener = std::move(listener); }
    void setEndListener(EndListener listener) { _endListener = std::move(listener); }
    void setCompleteListener(CompleteListener listener) { _completeListener = std::move(listener); }
    void setEventListener(EventListener listener) { _eventListener = std::move(listener); }
    // Listeners of one entry (which must be an entry of this node's state).
    void setTrackStartListener(TrackEntry* entry, StartListener listener);
    void setTrackEndListener(TrackEntry* entry, EndListener listener);
    void setTrackCompleteListener(TrackEntry* entry, CompleteListener listener);
    void setTrackEventListener(TrackEntry* entry, EventListener listener);

    // Advances, applies and updates the world transforms (what the scheduled update does).
    void update(float dt) override;

protected:
    SkeletonAnimation();
    ~SkeletonAnimation() override;

    virtual void onAnimationStateEvent(int trackIndex, EventType type, const Event* event, int loopCount);
    virtual void onTrackEntryEvent(TrackEntry* entry, int trackIndex, EventType type, const Event* event,
                                   int loopCount);

private:
    struct EntryListeners {
        StartListener start;
        EndListener end;
        CompleteListener complete;
        EventListener event;
    };

    void setupState();
    EntryListeners& entryListeners(TrackEntry* entry);

    std::unique_ptr<AnimationStateData> _stateData;
    std::unique_ptr<AnimationState> _state;
    StartListener _startListener;
    EndListener _endListener;
    CompleteListener _completeListener;
    EventListener _eventListener;
};

}  // namespace engine::spine
