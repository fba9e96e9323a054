// Playing the animation of a second-generation layout: every operation runs a fresh clone of
// the layout's own timeline, tagged kTimelineActionTag.
#include "framework/layout/HZActionTimeline.h"
#include "framework/layout/HZLayerJson2x.h"

using engine::Node;

// Clears both the tagged clones that this layer runs and the actions the shared timeline has on
// this layer's nodes. The tag search covers this layer's own actions; it does not look at a
// separate target node.
void HZLayerJson2x::stopLayoutTimelines() {
    stopAllActionsByTag(kTimelineActionTag);
    if (_timeline) _timeline->stopAllNodeAction(this);
}

// The tag is set before the clone starts, so a later stop by tag can find it. Without a target the
// clone runs on this layer.
HZActionTimeline* HZLayerJson2x::runClone(HZActionTimeline* clone, Node* target) {
    clone->setTag(kTimelineActionTag);
    if (target) {
        clone->setAnimationTarget(target);
        target->runAction(clone);
    } else {
        runAction(clone);
    }
    return clone;
}

void HZLayerJson2x::playAllAnimation(bool stopOthers, bool loop, Node* target) {
    if (!_timeline) return;
    if (stopOthers) stopLayoutTimelines();
    HZActionTimeline* clone = runClone(_timeline->clone(), target);
    // Playback is set after the clone is already running, over the whole length of the layout's
    // own timeline.
    clone->gotoFrameAndPlay(0, _timeline->getDuration(), loop);
}

void HZLayerJson2x::playAnimation(const std::string& name, bool stopOthers, bool loop, Node* target) {
    if (name.empty()) {
        playAllAnimation(stopOthers, loop, target);
        return;
    }
    // An unknown name returns before anything is stopped, so a wrong name leaves the running
    // animation alone.
    if (!_timeline || !_timeline->isAnimationInfoExists(name)) return;
    if (stopOthers) stopLayoutTimelines();
    HZActionTimeline* clone = runClone(_timeline->clone(), target);
    clone->play(name, loop);
}

// Plays like playAnimation but hands back the running clone, or nullptr when nothing was started.
HZActionTimeline* HZLayerJson2x::playAnimationOnly(const std::string& name, bool stopOthers, bool loop, Node* target) {
    if (!_timeline) return nullptr;
    if (name.empty()) {
        if (stopOthers) stopLayoutTimelines();
        HZActionTimeline* clone = runClone(_timeline->clone(), target);
        clone->gotoFrameAndPlay(0, _timeline->getDuration(), loop);
        return clone;
    }
    if (!_timeline->isAnimationInfoExists(name)) return nullptr;
    if (stopOthers) stopLayoutTimelines();
    HZActionTimeline* clone = _timeline->clone();
    // Stripping the other animations from the clone keeps _timeline complete for the next call.
    clone->removeOtherAnimationTimeline(name);
    runClone(clone, target);
    clone->play(name, loop);
    return clone;
}

HZActionTimeline* HZLayerJson2x::playAnimationRelative(Node* target, const std::string& name, bool stopOthers,
                                                       bool loop) {
    if (!_timeline || !target) return nullptr;
    if (!name.empty() && !_timeline->isAnimationInfoExists(name)) return nullptr;
    // This stops every action on the target, not just those tagged as layout timelines.
    if (stopOthers) target->stopAllActions();
    HZActionTimeline* clone = _timeline->clone();
    if (!name.empty()) clone->removeOtherAnimationTimeline(name);
    // Set up between cloning and running, so the clone already has its relative positions when it
    // starts.
    clone->setPositionFrameRelative(target);
    runClone(clone, target);
    if (name.empty()) {
        clone->gotoFrameAndPlay(0, _timeline->getDuration(), loop);
    } else {
        clone->play(name, loop);
    }
    return clone;
}

void HZLayerJson2x::stopAllAnimation() { stopAllActionsByTag(kTimelineActionTag); }

// A layout without a timeline reports a length of 0.
float HZLayerJson2x::getAnimationDuration(const std::string& name) {
    return _timeline ? _timeline->getAnimationDuration(name) : 0.0f;
}
