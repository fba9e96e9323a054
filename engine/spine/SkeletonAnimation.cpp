/*
 * Drives a skeleton renderer with an animation state. Each init function lets the base load the
 * skeleton and then calls setupState(), which creates the mix data and the state, hooks up the
 * listener and schedules updates; the playback calls need a successful init, because the state
 * does not exist before it. update() then advances time, poses the skeleton and recomputes its
 * transforms. Notifications take two routes: those of the whole state reach the node's listeners,
 * while those of a single entry reach the listeners stored in that entry's user data.
 */
#include "engine/spine/SkeletonAnimation.h"

#include "engine/base/Autorelease.h"
#include "engine/spine/AnimationStateData.h"
#include "engine/spine/Skeleton.h"

namespace engine::spine {

SkeletonAnimation::SkeletonAnimation() = default;

SkeletonAnimation::~SkeletonAnimation() {
    // The state refers to its data, which refers to the skeleton data the base retains.
    _state.reset();
    _stateData.reset();
}

SkeletonAnimation* SkeletonAnimation::createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                                     float scale) {
    return autoreleaseIfInitialised(
        new SkeletonAnimation(), [&](SkeletonAnimation* n) { return n->initWithFile(skeletonFile, atlasFile, scale); });
}

SkeletonAnimation* SkeletonAnimation::createWithFile(const std::string& skeletonFile, const Atlas* atlas, float scale) {
    return autoreleaseIfInitialised(new SkeletonAnimation(),
                                    [&](SkeletonAnimation* n) { return n->initWithFile(skeletonFile, atlas, scale); });
}

SkeletonAnimation* SkeletonAnimation::createWithData(SharedSkeletonData* data) {
    return autoreleaseIfInitialised(new SkeletonAnimation(),
                                    [&](SkeletonAnimation* n) { return n->initWithData(data); });
}

bool SkeletonAnimation::initWithData(SharedSkeletonData* data) {
    if (!SkeletonRenderer::initWithData(data)) return false;
    setupState();
    return true;
}

bool SkeletonAnimation::initWithFile(const std::string& skeletonFile, const std::string& atlasFile, float scale) {
    if (!SkeletonRenderer::initWithFile(skeletonFile, atlasFile, scale)) return false;
    setupState();
    return true;
}

bool SkeletonAnimation::initWithFile(const std::string& skeletonFile, const Atlas* atlas, float scale) {
    if (!SkeletonRenderer::initWithFile(skeletonFile, atlas, scale)) return false;
    setupState();
    return true;
}

void SkeletonAnimation::setupState() {
    // The mix data is made first because the state is constructed on it.
    _stateData = std::make_unique<AnimationStateData>(*getSkeletonData());
    _state = std::make_unique<AnimationState>(*_stateData);
    // Capturing `this` relies on the node owning the state, which the destructor resets. The call
    // is virtual, so a subclass's override receives the notification.
    _state->setListener([this](int trackIndex, EventType type, const Event* event, int loopCount) {
        onAnimationStateEvent(trackIndex, type, event, loopCount);
    });
    // Scheduled last, since update() uses the state.
    scheduleUpdate();
}

bool SkeletonAnimation::setMix(const std::string& fromAnimation, const std::string& toAnimation, float duration) {
    return _stateData->setMix(fromAnimation, toAnimation, duration);
}

TrackEntry* SkeletonAnimation::setAnimation(int trackIndex, const std::string& name, bool loop) {
    return _state->setAnimation(trackIndex, name, loop);
}

TrackEntry* SkeletonAnimation::addAnimation(int trackIndex, const std::string& name, bool loop, float delay) {
    return _state->addAnimation(trackIndex, name, loop, delay);
}

TrackEntry* SkeletonAnimation::getCurrent(int trackIndex) const {
    return _state->getCurrent(trackIndex);
}
void SkeletonAnimation::clearTracks() {
    _state->clearTracks();
}
void SkeletonAnimation::clearTrack(int trackIndex) {
    _state->clearTrack(trackIndex);
}

void SkeletonAnimation::update(float dt) {
    // A listener may remove this node from its parent: stay alive until the update is done.
    retain();
    // One scaled step drives both clocks, keeping them in pace: a dt of 0.1 at time scale 0.5
    // advances the skeleton and the state by 0.05.
    float delta = dt * getTimeScale();
    getSkeleton()->update(delta);
    _state->update(delta);
    _state->apply(*getSkeleton());
    // Must follow apply(), which sets the pose these transforms are computed from.
    getSkeleton()->updateWorldTransform();
    // This may drop the last reference, so nothing may touch the node after it.
    release();
}

SkeletonAnimation::EntryListeners& SkeletonAnimation::entryListeners(TrackEntry* entry) {
    // The cast is unchecked: any user data already on the entry is taken to be an EntryListeners.
    // Entries given listeners here must not carry user data of another type.
    auto listeners = std::static_pointer_cast<EntryListeners>(entry->getUserData());
    if (!listeners) {
        listeners = std::make_shared<EntryListeners>();
        entry->setUserData(listeners);
        // Installed once, together with the listener set; later setters for the same entry only
        // fill in another field. The lambda looks the set up again through the entry rather than
        // holding it.
        entry->setListener([this, entry](int trackIndex, EventType type, const Event* event, int loopCount) {
            onTrackEntryEvent(entry, trackIndex, type, event, loopCount);
        });
    }
    return *listeners;
}

void SkeletonAnimation::setTrackStartListener(TrackEntry* entry, StartListener listener) {
    // A null entry is ignored, so the result of setAnimation() can be passed on even when the
    // animation was unknown. An empty function turns the callback off. The other three setters
    // work alike.
    if (entry) entryListeners(entry).start = std::move(listener);
}

void SkeletonAnimation::setTrackEndListener(TrackEntry* entry, EndListener listener) {
    if (entry) entryListeners(entry).end = std::move(listener);
}

void SkeletonAnimation::setTrackCompleteListener(TrackEntry* entry, CompleteListener listener) {
    if (entry) entryListeners(entry).complete = std::move(listener);
}

void SkeletonAnimation::setTrackEventListener(TrackEntry* entry, EventListener listener) {
    if (entry) entryListeners(entry).event = std::move(listener);
}

void SkeletonAnimation::onAnimationStateEvent(int trackIndex, EventType type, const Event* event, int loopCount) {
    switch (type) {
        case EventType::Start:
            if (_startListener) _startListener(trackIndex);
            break;
        case EventType::End:
            if (_endListener) _endListener(trackIndex);
            break;
        case EventType::Complete:
            if (_completeListener) _completeListener(trackIndex, loopCount);
            break;
        case EventType::Event:
            // The listener takes a reference, so a null event is dropped before it is
            // dereferenced.
            if (_eventListener && event) _eventListener(trackIndex, *event);
            break;
    }
}

void SkeletonAnimation::onTrackEntryEvent(TrackEntry* entry, int trackIndex, EventType type, const Event* event,
                                          int loopCount) {
    // This local shared pointer keeps the listener set alive during the callback, even if the
    // callback makes the entry drop its user data.
    auto listeners = std::static_pointer_cast<EntryListeners>(entry->getUserData());
    // No set means no listeners were registered for this entry through the setters above.
    if (!listeners) return;
    switch (type) {
        case EventType::Start:
            if (listeners->start) listeners->start(trackIndex);
            break;
        case EventType::End:
            if (listeners->end) listeners->end(trackIndex);
            break;
        case EventType::Complete:
            if (listeners->complete) listeners->complete(trackIndex, loopCount);
            break;
        case EventType::Event:
            if (listeners->event && event) listeners->event(trackIndex, *event);
            break;
    }
}

}  // namespace engine::spine
