/*
 * Turns the JSON of a layout's animation into a key-frame action and plays it on a node tree.
 * createActionTimeline reads duration, speed and named ranges, then hands each timeline object to
 * readTimeline, which picks one frame reader by property name and adds the index and easing common
 * to all frames. Nothing is tied to a node while reading: a timeline carries just an action tag
 * until bindNodes matches it to a descendant or to the animation target. Methods that rely on a
 * timeline's node therefore need the action to have been started first.
 */
#include "framework/layout/HZActionTimeline.h"

#include <algorithm>
#include <string_view>

#include "engine/base/Autorelease.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Node.h"
#include "engine/scene/nodes/SpriteFrameCache.h"
#include "framework/layout/HZInnerActionFrame.h"
#include "framework/layout/HZLayerJson.h"
#include "framework/node/HZSprite.h"

using engine::JsonItem;
using engine::Node;
using namespace engine::timeline;

namespace {

// Pictures of the framework's sprites go through their own loading (remembered file name,
// nine-slice child of image views); other nodes take the engine's way.
class HZTextureFrame : public TextureFrame {
public:
    // The initialiser has nothing that can fail, so it reports success. The frame comes back
    // autoreleased, and whoever keeps it must hold a reference.
    static HZTextureFrame* create() {
        return engine::autoreleaseIfInitialised(new HZTextureFrame(), [](HZTextureFrame*) { return true; });
    }
    // Builds the copy as the same class, so that applyTexture below still decides how the picture
    // is loaded once an action has been cloned. The texture name is copied here and the rest is
    // left to cloneProperty.
    Frame* clone() const override {
        HZTextureFrame* copy = create();
        copy->setTextureName(_textureName);
        cloneProperty(copy);
        return copy;
    }

protected:
    // A name known to the sprite frame cache takes the engine's way even on a framework sprite, so
    // a cached frame wins over a file of the same name. Just the names the cache lacks go to the
    // sprite's own loader.
    void applyTexture(Node* node, const std::string& name) override {
        auto* sprite = dynamic_cast<HZSprite*>(node);
        if (!sprite || engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
            TextureFrame::applyTexture(node, name);
            return;
        }
        sprite->loadSpriteTexture(name, false, true);
    }
};

// An absent coordinate reads as 0. Position, scale, rotation skew and anchor keys share this
// helper, so that default holds for all four.
engine::Vec2 readPoint(const JsonItem* json) {
    return engine::Vec2(HZLayerJson::Json_getFloatRound2(json, "X", 0.0f), HZLayerJson::Json_getFloatRound2(json, "Y", 0.0f));
}

}  // namespace

// Autoreleased like the frames: a caller that wants to keep the action beyond the current pool has
// to retain it or run it.
HZActionTimeline* HZActionTimeline::create() {
    return engine::autoreleaseIfInitialised(new HZActionTimeline(), [](HZActionTimeline*) { return true; });
}

ActionTimeline* HZActionTimeline::makeEmpty() const { return create(); }

// The animation target stays behind, so a copy binds by action tag until it is given a target of
// its own.
HZActionTimeline* HZActionTimeline::clone() const {
    HZActionTimeline* copy = create();
    cloneInto(copy);
    return copy;
}

bool HZActionTimeline::isDone() const { return ActionTimeline::isDone(); }

HZActionTimeline* HZActionTimeline::createActionTimeline(const JsonItem* content) {
    const JsonItem* animation = engine::jsonGetItem(content, "Animation");
    const int duration = engine::jsonGetInt(animation, "Duration", 0);
    // Checked before anything is allocated, so a layout without an animation costs nothing and
    // callers must expect nullptr.
    if (duration < 1) return nullptr;
    HZActionTimeline* action = create();
    action->setDuration(duration);
    action->setTimeSpeed(engine::jsonGetFloat(animation, "Speed", 1.0f));
    const JsonItem* list = engine::jsonGetItem(content, "AnimationList");
    // A missing list gives a null first entry and the loop is skipped; the action then simply has
    // no named ranges. The same pattern guards the timelines, frames and points loops.
    for (const JsonItem* entry = list ? list->getChild() : nullptr; entry; entry = entry->getNext()) {
        AnimationInfo info;
        info.name = engine::jsonGetString(entry, "Name", "");
        info.startIndex = engine::jsonGetInt(entry, "StartIndex", 0);
        info.endIndex = engine::jsonGetInt(entry, "EndIndex", 0);
        action->addAnimationInfo(info);
    }
    const JsonItem* timelines = engine::jsonGetItem(animation, "Timelines");
    for (const JsonItem* item = timelines ? timelines->getChild() : nullptr; item; item = item->getNext()) {
        if (Timeline* timeline = readTimeline(item)) action->addTimeline(timeline);
    }
    return action;
}

// Gives nullptr just for an entry that is not an object. An unknown property still yields a
// timeline with its tag but without frames, so code that walks the timelines must cope with empty
// ones.
Timeline* HZActionTimeline::readTimeline(const JsonItem* json) {
    if (!json || !json->isObject()) return nullptr;
    Timeline* timeline = Timeline::create();
    timeline->setActionTag(engine::jsonGetInt(json, "ActionTag", 0));
    const std::string_view property = engine::jsonGetString(json, "Property", "");
    // All readers share one signature, so the choice is made once per timeline and not once per
    // frame. A new property needs a reader that sets its own value and a line here; index and
    // easing follow in the loop.
    Frame* (*reader)(const JsonItem*) = nullptr;
    if (property == "VisibleForFrame") reader = readVisibleFrame;
    else if (property == "Position") reader = readPositionFrame;
    else if (property == "Scale") reader = readScaleFrame;
    else if (property == "RotationSkew") reader = readRotationSkewFrame;
    else if (property == "CColor") reader = readColorFrame;
    else if (property == "FrameEvent") reader = readEventFrame;
    else if (property == "FileData") reader = readTextureFrame;
    else if (property == "Alpha") reader = readAlphaFrame;
    else if (property == "AnchorPoint") reader = readAnchorPointFrame;
    else if (property == "ZOrder") reader = readZOrderFrame;
    else if (property == "ActionValue") reader = readInnerActionFrame;
    if (!reader) return timeline;
    const JsonItem* frames = engine::jsonGetItem(json, "Frames");
    for (const JsonItem* item = frames ? frames->getChild() : nullptr; item; item = item->getNext()) {
        if (!item->isObject()) continue;
        Frame* frame = reader(item);
        if (!frame) continue;
        // Frames are added in the order of the data, with no sorting here.
        // removeOtherAnimationTimeline takes the front and back frames as the earliest and latest,
        // so the data has to list keys by rising index.
        frame->setFrameIndex(engine::jsonGetInt(item, "FrameIndex", 0));
        readFrameEasingData(frame, item);
        timeline->addFrame(frame);
    }
    return timeline;
}

void HZActionTimeline::readFrameEasingData(Frame* frame, const JsonItem* json) {
    frame->setTween(HZLayerJson::Json_getBool(json, "Tween", true));
    const JsonItem* easing = engine::jsonGetItem(json, "EasingData");
    // Without this object the frame keeps its default tween type and parameters, and any points
    // beside it are ignored.
    if (!easing) return;
    frame->setTweenType(engine::jsonGetInt(easing, "Type", 0));
    // The points sit beside "EasingData", at the frame's own level.
    std::vector<float> params;
    const JsonItem* points = engine::jsonGetItem(json, "Points");
    // Points are flattened to x, y pairs: (0.2, 0) and (0.8, 1) become 0.2, 0, 0.8, 1. With no
    // points an empty list is set.
    for (const JsonItem* point = points ? points->getChild() : nullptr; point; point = point->getNext()) {
        params.push_back(engine::jsonGetFloat(point, "X", 0.0f));
        params.push_back(engine::jsonGetFloat(point, "Y", 0.0f));
    }
    frame->setEasingParams(std::move(params));
}

// A key without a value shows the node.
Frame* HZActionTimeline::readVisibleFrame(const JsonItem* json) {
    VisibleFrame* frame = VisibleFrame::create();
    frame->setVisible(HZLayerJson::Json_getBool(json, "Value", true));
    return frame;
}

Frame* HZActionTimeline::readPositionFrame(const JsonItem* json) {
    PositionFrame* frame = PositionFrame::create();
    frame->setValue(readPoint(json));
    return frame;
}

Frame* HZActionTimeline::readScaleFrame(const JsonItem* json) {
    ScaleFrame* frame = ScaleFrame::create();
    frame->setValue(readPoint(json));
    return frame;
}

Frame* HZActionTimeline::readRotationSkewFrame(const JsonItem* json) {
    RotationSkewFrame* frame = RotationSkewFrame::create();
    frame->setValue(readPoint(json));
    return frame;
}

Frame* HZActionTimeline::readAnchorPointFrame(const JsonItem* json) {
    AnchorPointFrame* frame = AnchorPointFrame::create();
    frame->setValue(readPoint(json));
    return frame;
}

Frame* HZActionTimeline::readColorFrame(const JsonItem* json) {
    ColorFrame* frame = ColorFrame::create();
    const JsonItem* color = engine::jsonGetItem(json, "Color");
    // Each channel keeps its low eight bits, so values outside 0 to 255 wrap and are not clamped:
    // 256 becomes 0 and 300 becomes 44. A missing channel counts as 255.
    frame->setColor(engine::Color3B(static_cast<uint8_t>(engine::jsonGetInt(color, "R", 255) & 0xff),
                                    static_cast<uint8_t>(engine::jsonGetInt(color, "G", 255) & 0xff),
                                    static_cast<uint8_t>(engine::jsonGetInt(color, "B", 255) & 0xff)));
    return frame;
}

Frame* HZActionTimeline::readTextureFrame(const JsonItem* json) {
    HZTextureFrame* frame = HZTextureFrame::create();
    const JsonItem* file = engine::jsonGetItem(json, "TextureFile");
    // A "Normal" picture is a file of its own and its path is resolved now, once, rather than each
    // time the key is applied. Any other type passes its "Plist" string on without a lookup.
    if (std::string_view(engine::jsonGetString(file, "Type", "")) == "Normal") {
        const std::string path = engine::jsonGetString(file, "Path", "");
        const std::string full = path.empty() ? std::string() : engine::FileUtils::getInstance()->fullPathForFilename(path);
        // A path that cannot be resolved is kept as written, so the name is not lost and can still
        // be tried when the frame is applied.
        frame->setTextureName(full.empty() ? path : full);
    } else {
        frame->setTextureName(engine::jsonGetString(file, "Plist", ""));
    }
    return frame;
}

Frame* HZActionTimeline::readEventFrame(const JsonItem* json) {
    EventFrame* frame = EventFrame::create();
    frame->setEvent(engine::jsonGetString(json, "Value", ""));
    return frame;
}

Frame* HZActionTimeline::readAlphaFrame(const JsonItem* json) {
    AlphaFrame* frame = AlphaFrame::create();
    // Masked like the colour channels: 255 when missing, and 256 would wrap to 0, fully
    // transparent.
    frame->setAlpha(static_cast<uint8_t>(engine::jsonGetInt(json, "Value", 255) & 0xff));
    return frame;
}

Frame* HZActionTimeline::readZOrderFrame(const JsonItem* json) {
    ZOrderFrame* frame = ZOrderFrame::create();
    frame->setZOrder(engine::jsonGetInt(json, "Value", 0));
    return frame;
}

Frame* HZActionTimeline::readInnerActionFrame(const JsonItem* json) {
    HZInnerActionFrame* frame = HZInnerActionFrame::create();
    const std::string_view type = engine::jsonGetString(json, "InnerActionType", "");
    if (type == "LoopAction") {
        frame->setInnerActionType(InnerActionFrame::InnerActionType::LoopAction);
    } else if (type == "NoLoopAction") {
        frame->setInnerActionType(InnerActionFrame::InnerActionType::NoLoopAction);
    } else {
        // Any type other than the two loop names, a missing one included, ends up here and holds
        // the single frame index read below.
        frame->setInnerActionType(InnerActionFrame::InnerActionType::SingleFrame);
    }
    frame->setSingleFrameIndex(engine::jsonGetInt(json, "SingleFrameIndex", 0));
    // The key must match the layout data letter for letter. If it is respelled here, the lookup
    // finds nothing and every key falls back to kAllAnimationName.
    frame->setAnimationName(engine::jsonGetString(json, "CurrentAniamtionName", HZInnerActionFrame::kAllAnimationName));
    return frame;
}

// --- playing -----------------------------------------------------------------------------------

void HZActionTimeline::foreachNodeDescendant(Node* node, const std::function<void(Node*)>& fn) {
    if (!node) return;
    for (Node* child : node->getChildren()) {
        fn(child);
        // The test is on the child, after fn has seen it: a nested layout is itself visited and
        // just its inside is skipped. The starting node is never tested, so walking from a layout
        // does enter it, and fn is not called on that node.
        if (!dynamic_cast<HZLayerJson*>(child)) foreachNodeDescendant(child, fn);
    }
}

void HZActionTimeline::bindNodes(Node* target) {
    // Runs with a null target too, which clears the bindings of an earlier start. Otherwise a
    // timeline whose node has left the tree would go on pointing to it.
    for (const engine::RefPtr<Timeline>& timeline : _timelines) timeline->setNode(_animationTarget);
    if (_animationTarget) return;
    foreachNodeDescendant(target, [this](Node* node) {
        const HZBase* base = HZBase::convertToHZBase(node);
        // Tag 0 means untagged. A timeline read without "ActionTag" also has tag 0, so it stays
        // without a node unless a target is set.
        if (!base || base->getAnimationActionTag() == 0) return;
        // One node can drive several timelines, such as position and alpha under one tag. When two
        // nodes share a tag, the one visited later takes the timelines over.
        for (Timeline* timeline : getTimelinesByTag(base->getAnimationActionTag())) timeline->setNode(node);
    });
}

void HZActionTimeline::gotoFrame(Node* node, int index) {
    if (!node) return;
    // Has to come before the jump: starting binds the timelines, and the frame can be posed only
    // on nodes that are already bound.
    startWithTarget(node);
    gotoFrameAndPause(index);
}

// Selects nodes by tag, not by the node the timelines hold, so it works before the action has
// started and ignores an animation target.
void HZActionTimeline::stopAllNodeAction(Node* node) {
    std::vector<engine::RefPtr<Node>> bound;
    foreachNodeDescendant(node, [this, &bound](Node* n) {
        const HZBase* base = HZBase::convertToHZBase(n);
        if (base && base->getAnimationActionTag() != 0 && hasTimelinesForTag(base->getAnimationActionTag()))
            bound.emplace_back(n);
    });
    // Stopping waits until the walk is over, and the references keep each node alive even if
    // stopping an earlier one releases it.
    for (const engine::RefPtr<Node>& n : bound) n->stopAllActions();
}

void HZActionTimeline::removeOtherAnimationTimeline(const std::string& name) {
    const AnimationInfo* info = getAnimationInfo(name);
    if (!info) return;
    const int start = info->startIndex;
    const int end = info->endIndex;
    std::vector<Timeline*> others;
    for (const engine::RefPtr<Timeline>& timeline : _timelines) {
        if (timeline->empty()) continue;
        const int first = timeline->getFrames().front()->getFrameIndex();
        const int last = timeline->getFrames().back()->getFrameIndex();
        // Drops a timeline whose first and last keys both lie to the same side of the range's
        // matching ends. For a range of 10 to 20, keys 0 to 5 and 25 to 30 go, while 12 to 18 and
        // 0 to 40 stay. The comparisons are strict, so a timeline sharing either end also stays.
        if ((first < start && last < end) || (first > start && last > end)) others.push_back(timeline.get());
    }
    // Removed after the loop, because removing changes the list that the loop walks.
    for (Timeline* timeline : others) removeTimeline(timeline);
}

void HZActionTimeline::setPositionFrameRelative(Node* node) {
    if (node) setPositionFrameOffset(node->getPosition());
}

// Rewrites the stored keys, so calls add up: a key at (10, 0) shifted by (5, 5) twice ends at (20,
// 10).
void HZActionTimeline::setPositionFrameOffset(const engine::Vec2& offset) {
    for (const engine::RefPtr<Timeline>& timeline : _timelines) {
        for (const engine::RefPtr<Frame>& frame : timeline->getFrames()) {
            if (auto* position = dynamic_cast<PositionFrame*>(frame.get())) position->setValue(position->getValue() + offset);
        }
    }
}

void HZActionTimeline::setPositionFrameOffset(const std::string& nodeName, const engine::Vec2& offset) {
    for (const engine::RefPtr<Timeline>& timeline : _timelines) {
        // Unbound timelines are skipped, so this has no effect before the action has started. With
        // an animation target all timelines share one node, and the name matches all of them or
        // none.
        if (!timeline->getNode() || timeline->getNode()->getName() != nodeName) continue;
        for (const engine::RefPtr<Frame>& frame : timeline->getFrames()) {
            if (auto* position = dynamic_cast<PositionFrame*>(frame.get())) position->setValue(position->getValue() + offset);
        }
    }
}

float HZActionTimeline::getAnimationDuration(const std::string& name) const {
    double frames = 0;
    if (name.empty()) {
        frames = _duration;
    } else if (const AnimationInfo* info = getAnimationInfo(name)) {
        // Widened before subtracting, so extreme indices from the data cannot overflow an int. A
        // range of 10 to 40 counts as 30 frames.
        frames = static_cast<double>(info->endIndex) - info->startIndex;
    }
    // Speed shortens the result: those 30 frames take half as long at speed 2 as at speed 1.
    return static_cast<float>(frames / (static_cast<double>(kFramesPerSecond) * _timeSpeed));
}
