/*
 * Starts a nested layout's animation from a key frame of an outer timeline. onEnter clones the
 * nested timeline, runs the clone on the nested layer under a fixed tag, then either holds it on
 * one frame or works out a start and an end and plays that range. The key frame keeps no reference
 * to the clone, so a later entry finds it again by the tag alone.
 */
#include "framework/layout/HZInnerActionFrame.h"

#include <algorithm>
#include <cstdint>

#include "engine/actions/timeline/ActionTimeline.h"
#include "engine/actions/timeline/Timeline.h"
#include "engine/base/Autorelease.h"
#include "framework/layout/HZActionTimeline.h"
#include "framework/layout/HZLayerJson.h"

using namespace engine::timeline;

HZInnerActionFrame* HZInnerActionFrame::create() {
    return engine::autoreleaseIfInitialised(new HZInnerActionFrame(), [](HZInnerActionFrame*) { return true; });
}

Frame* HZInnerActionFrame::clone() const {
    HZInnerActionFrame* copy = create();
    cloneInnerProperty(copy);
    return copy;
}

void HZInnerActionFrame::onEnter(Frame* /*next*/, int /*currentFrameIndex*/) {
    auto* nested = dynamic_cast<HZLayerJson*>(getNode());
    if (!nested) return;
    HZActionTimeline* own = nested->getActionTimeline();
    // A nested layout without an animation has nothing to play.
    if (!own) return;
    // One playback at a time: a looping outer timeline reaches this frame again and again.
    nested->stopAllActionsByTag(HZLayerJson::kTimelineActionTag);
    // The layout's own timeline serves as the template, and the clone gets the tag by which the
    // next entry stops it.
    HZActionTimeline* clone = own->clone();
    clone->setTag(HZLayerJson::kTimelineActionTag);
    nested->runAction(clone);
    if (_innerActionType == InnerActionType::SingleFrame) {
        clone->gotoFrameAndPause(_singleFrameIndex);
        return;
    }
    // The frame's own range also applies when the nested timeline does not know the animation
    // name.
    int start = _startFrameIndex;
    int end = _endFrameIndex;
    if (_enterWithName) {
        if (_animationName == kAllAnimationName) {
            start = 0;
            end = own->getDuration();
        } else if (const AnimationInfo* info = own->getAnimationInfo(_animationName)) {
            start = info->startIndex;
            end = info->endIndex;
        }
    }
    // The nested playback does not outlast the outer timeline.
    const Timeline* timeline = getTimeline();
    const ActionTimeline* outer = timeline ? timeline->getActionTimeline() : nullptr;
    if (outer) {
        // With an outer duration of 100, this frame at 80 and a range of 10 to 50, 20 frames
        // remain against 40 wanted, so end becomes 30.
        const int64_t remaining = static_cast<int64_t>(outer->getDuration()) - getFrameIndex();
        if (remaining < static_cast<int64_t>(end) - start) end = static_cast<int>(std::max<int64_t>(0, start + remaining));
    }
    clone->gotoFrameAndPlay(start, end, _innerActionType == InnerActionType::LoopAction);
}
