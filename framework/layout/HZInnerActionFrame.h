#pragma once

#include "engine/actions/timeline/Frame.h"

// The key frame that plays a nested layout's own animation. When the playhead reaches it and
// its node is a layout layer with a timeline, a clone of that timeline runs on the nested
// layout (tag HZLayerJson::kTimelineActionTag): held at the single frame, or played over the
// frame's range ("-- ALL --" is the whole nested animation, another name that animation's
// range), cut so it does not outlast the outer timeline, looping or not. A nested layout
// without an animation is left alone.
class HZInnerActionFrame : public engine::timeline::InnerActionFrame {
public:
    static constexpr const char* kAllAnimationName = "-- ALL --";

    static HZInnerActionFrame* create();
    void onEnter(engine::timeline::Frame* next, int currentFrameIndex) override;
    engine::timeline::Frame* clone() const override;

protected:
    HZInnerActionFrame() = default;
};
