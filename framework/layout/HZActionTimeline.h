#pragma once

#include <functional>
#include <string>

#include "engine/actions/timeline/ActionTimeline.h"
#include "engine/actions/timeline/Frame.h"
#include "engine/base/Vec2.h"
#include "engine/formats/Json.h"

namespace engine {
class Node;
}

// The animation of a second-generation layout: the engine's key-frame timeline action, with
// timelines that find their nodes through the interactive nodes' animation action tag and an
// optional animation target that every timeline drives instead.
//
// Binding (on start): with a target, every timeline drives it; otherwise every descendant of
// the node it runs on (foreachNodeDescendant: nested layouts are not entered) that is an
// interactive node with a non-zero animation action tag that has timelines here becomes the
// node of those timelines.
class HZActionTimeline : public engine::timeline::ActionTimeline {
public:
    static HZActionTimeline* create();
    // From the "Content" object of a layout: nullptr when there is no animation ("Duration"
    // below 1). A "Speed" of 0 or less is taken as 1.
    static HZActionTimeline* createActionTimeline(const engine::JsonItem* content);

    // --- reading ------------------------------------------------------------------------------------
    static engine::timeline::Timeline* readTimeline(const engine::JsonItem* json);
    static engine::timeline::Frame* readVisibleFrame(const engine::JsonItem* json);
    static engine::timeline::Frame* readPositionFrame(const engine::JsonItem* json);
    static engine::timeline::Frame* readScaleFrame(const engine::JsonItem* json);
    static engine::timeline::Frame* readRotationSkewFrame(const engine::JsonItem* json);
    static engine::timeline::Frame* readColorFrame(const engine::JsonItem* json);
    static engine::timeline::Frame* readTextureFrame(const engine::JsonItem* json);
    static engine::timeline::Frame* readEventFrame(const engine::JsonItem* json);
    static engine::timeline::Frame* readAlphaFrame(const engine::JsonItem* json);
    static engine::timeline::Frame* readAnchorPointFrame(const engine::JsonItem* json);
    static engine::timeline::Frame* readZOrderFrame(const engine::JsonItem* json);
    static engine::timeline::Frame* readInnerActionFrame(const engine::JsonItem* json);
    // "Tween" always; with an "EasingData" object its "Type" and the "Points" beside it.
    static void readFrameEasingData(engine::timeline::Frame* frame, const engine::JsonItem* json);

    // --- playing ------------------------------------------------------------------------------------
    HZActionTimeline* clone() const override;
    bool isDone() const override;
    // Starts on `node` and holds frame `index` (the node need not run the action).
    void gotoFrame(engine::Node* node, int index);
    // Every timeline drives `node` (nullptr: back to binding by action tag). Not cloned.
    void setAnimationTarget(engine::Node* node) { _animationTarget = node; }
    engine::Node* getAnimationTarget() const { return _animationTarget; }
    // Every bound descendant of `node` stops all its actions.
    void stopAllNodeAction(engine::Node* node);
    // Keeps only the timelines that belong to the named animation (nothing when unknown).
    void removeOtherAnimationTimeline(const std::string& name);
    // Shifts every position frame by the node's position / by `offset`; the second form only
    // the position frames of the timelines whose node is named `nodeName`.
    void setPositionFrameRelative(engine::Node* node);
    void setPositionFrameOffset(const engine::Vec2& offset);
    void setPositionFrameOffset(const std::string& nodeName, const engine::Vec2& offset);
    // Seconds of the named animation (0 when unknown), of the whole animation for "".
    float getAnimationDuration(const std::string& name) const;

    // Calls `fn` on every descendant of `node`, depth first, a node before its children; the
    // children of layout layers (nested layouts) are not visited.
    static void foreachNodeDescendant(engine::Node* node, const std::function<void(engine::Node*)>& fn);

protected:
    HZActionTimeline() = default;
    void bindNodes(engine::Node* target) override;
    engine::timeline::ActionTimeline* makeEmpty() const override;

private:
    engine::Node* _animationTarget = nullptr;  // not retained: it runs the action
};
