// The animations of a first-generation layout: key-frame lists per node made into engine
// action sequences, and playing them by name.
#include <algorithm>

#include "engine/actions/ColorActions.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/MoveActions.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RotateActions.h"
#include "engine/actions/ScaleActions.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "framework/layout/HZLayerJson1x.h"

using engine::ActionInterval;
using engine::FiniteTimeAction;
using engine::JsonItem;
using engine::Node;

// Each entry of "actionlist" becomes one named animation. A missing list leaves the loop without a
// first item, so a layout without animations loads normally.
void HZLayerJson1x::readAllJsonAnimation(const JsonItem* json) {
    const JsonItem* list = engine::jsonGetItem(json, "actionlist");
    for (const JsonItem* item = list ? list->getChild() : nullptr; item; item = item->getNext()) readJsonAnimation(item);
}

// Builds one animation from its node entries and stores it under its name. An animation with no
// name or no node entries is dropped, because it could not be looked up or would have nothing to
// run.
void HZLayerJson1x::readJsonAnimation(const JsonItem* json) {
    const std::string name = engine::jsonGetString(json, "name", "");
    if (name.empty()) return;
    const JsonItem* nodes = engine::jsonGetItem(json, "actionnodelist");
    if (engine::jsonGetSize(nodes) == 0) return;
    const bool loop = Json_getBool(json, "loop", false);
    // Seconds per frame. At the default of 0.1, a key frame with id 10 is reached after one
    // second.
    const float unitTime = engine::jsonGetFloat(json, "unittime", 0.1f);
    HZJsonAnimation* animation = HZJsonAnimation::create();
    animation->setLoop(loop);
    float longest = 0.0f;
    for (const JsonItem* entry = nodes->getChild(); entry; entry = entry->getNext()) {
        // Targets are found by name among the layout's nodes, so the widget tree has to be read
        // before its animations. An entry whose node is not found is skipped and the others still
        // play.
        Node* node = getSubNode(engine::jsonGetString(entry, "name", ""));
        if (!node) continue;
        float duration = 0.0f;
        if (engine::Action* action = readJsonNodeAnimation(node, entry, loop, unitTime, &duration)) {
            animation->addNodeAction(node, action);
            // Nodes may end at different times, and the animation lasts as long as its slowest
            // node. Tracks of 1.0 and 2.5 seconds give a duration of 2.5.
            longest = std::max(longest, duration);
        }
    }
    animation->setDuration(longest);
    // A later animation with the same name replaces the earlier one. The map's RefPtr holds the
    // animation from here on.
    _animations[name] = animation;
}

// Turns one node's key frames into a sequence with one step per frame, repeated forever when
// looping. Returns nullptr when no usable frame exists, and the caller then leaves this node out
// of the animation.
engine::Action* HZLayerJson1x::readJsonNodeAnimation(Node* node, const JsonItem* json, bool loop, float unitTime,
                                                     float* duration) {
    const JsonItem* frames = engine::jsonGetItem(json, "actionframelist");
    std::vector<FiniteTimeAction*> steps;
    int previous = 0;
    for (const JsonItem* frame = frames ? frames->getChild() : nullptr; frame; frame = frame->getNext()) {
        if (!frame->isObject()) continue;
        const int id = engine::jsonGetInt(frame, "frameid", 0);
        // Frame ids are absolute but action steps need lengths, so each step lasts from the
        // previous frame to this one. With ids 0, 10 and 25 and a unit time of 0.1, the steps last
        // 0, 1.0 and 1.5 seconds.
        const double frames = static_cast<double>(id) - previous;
        if (FiniteTimeAction* step = readJsonNodeAnimationFrame(node, frame, static_cast<float>(frames * unitTime)))
            steps.push_back(step);
        previous = id;
    }
    if (steps.empty()) return nullptr;
    // After the loop `previous` is the id of the last frame read, so this is the length of one
    // pass, even for a looping animation. Ids 0, 10 and 25 at 0.1 give 2.5 seconds.
    if (duration) *duration = static_cast<float>(previous) * unitTime;
    auto* sequence = engine::Sequence::createWithVector(steps);
    if (!sequence) return nullptr;
    engine::Action* action = sequence;
    if (loop) action = engine::RepeatForever::create(sequence);
    // The tag goes on the outermost action, which is the RepeatForever when looping, since that is
    // the one handed to the animation to run on the node.
    if (action) action->setTag(engine::jsonGetInt(json, "ActionTag", 0));
    return action;
}

// Makes the step that brings the node to the state of one key frame: position, rotation, scale and
// opacity change together over `seconds`. A key missing from the frame takes its default instead
// of the previous frame's value, so a frame without "opacity" fades back to 255.
FiniteTimeAction* HZLayerJson1x::readJsonNodeAnimationFrame(Node* node, const JsonItem* json, float seconds) {
    // Frame positions, like node positions, start at the parent's anchor point.
    engine::Vec2 origin;
    if (const Node* parent = node->getParent()) {
        // The origin is worked out once, at reading time, and fixed into the MoveTo. With a parent
        // of 200 by 100 anchored at its centre, a frame position of (10, 20) becomes (110, 70). A
        // later change to the parent's size or anchor does not move it.
        origin = engine::Vec2(parent->getContentSize().width * parent->getAnchorPoint().x,
                              parent->getContentSize().height * parent->getAnchorPoint().y);
    }
    const engine::Vec2 position(engine::jsonGetFloat(json, "positionx", 0.0f), engine::jsonGetFloat(json, "positiony", 0.0f));
    // Clamped before the cast to a byte, because 300 would otherwise wrap round to 44.
    const int opacity = std::clamp(engine::jsonGetInt(json, "opacity", 255), 0, 255);
    auto* spawn = engine::Spawn::create(
        engine::MoveTo::create(seconds, origin + position), engine::RotateTo::create(seconds, engine::jsonGetFloat(json, "rotation", 0.0f)),
        engine::ScaleTo::create(seconds, engine::jsonGetFloat(json, "scalex", 1.0f), engine::jsonGetFloat(json, "scaley", 1.0f)),
        engine::FadeTo::create(seconds, static_cast<uint8_t>(opacity)));
    return easeByTweenType(engine::jsonGetInt(json, "tweenType", 0), spawn);
}

FiniteTimeAction* HZLayerJson1x::easeByTweenType(int tweenType, FiniteTimeAction* action) {
    // The eases wrap an ActionInterval. Anything else, a null action included, goes back to the
    // caller unchanged.
    auto* interval = dynamic_cast<ActionInterval*>(action);
    if (!interval) return action;
    FiniteTimeAction* eased = nullptr;
    switch (tweenType) {
    case 1: eased = engine::EaseSineIn::create(interval); break;
    case 2: eased = engine::EaseSineOut::create(interval); break;
    case 3: eased = engine::EaseSineInOut::create(interval); break;
    case 4: eased = engine::EaseQuadraticIn::create(interval); break;
    case 5: eased = engine::EaseQuadraticOut::create(interval); break;
    case 6: eased = engine::EaseQuadraticInOut::create(interval); break;
    case 7: eased = engine::EaseCubicIn::create(interval); break;
    case 8: eased = engine::EaseCubicOut::create(interval); break;
    case 9: eased = engine::EaseCubicInOut::create(interval); break;
    case 10: eased = engine::EaseQuarticIn::create(interval); break;
    case 11: eased = engine::EaseQuarticOut::create(interval); break;
    case 12: eased = engine::EaseQuarticInOut::create(interval); break;
    case 13: eased = engine::EaseQuinticIn::create(interval); break;
    case 14: eased = engine::EaseQuinticOut::create(interval); break;
    case 15: eased = engine::EaseQuinticInOut::create(interval); break;
    case 16: eased = engine::EaseExponentialIn::create(interval); break;
    case 17: eased = engine::EaseExponentialOut::create(interval); break;
    case 18: eased = engine::EaseExponentialInOut::create(interval); break;
    case 19: eased = engine::EaseCircleIn::create(interval); break;
    case 20: eased = engine::EaseCircleOut::create(interval); break;
    case 21: eased = engine::EaseCircleInOut::create(interval); break;
    case 22: eased = engine::EaseElasticIn::create(interval); break;
    case 23: eased = engine::EaseBackOut::create(interval); break;
    case 24: eased = engine::EaseBackInOut::create(interval); break;
    case 25: eased = engine::EaseBounceIn::create(interval); break;
    case 26: eased = engine::EaseBounceOut::create(interval); break;
    case 27: eased = engine::EaseBounceInOut::create(interval); break;
    default: break;
    }
    // Type 0, an unlisted number or an ease that could not be created leaves the action with its
    // linear timing.
    return eased ? eased : action;
}

HZJsonAnimation* HZLayerJson1x::getJsonAnimation(const std::string& name) const {
    auto it = _animations.find(name);
    return it == _animations.end() ? nullptr : it->second.get();
}

// An unknown name does nothing. Whether the animation repeats was settled when its actions were
// built.
void HZLayerJson1x::playAnimation(const std::string& name, bool stopOthers, bool /*loop*/, Node* /*target*/) {
    if (HZJsonAnimation* animation = getJsonAnimation(name)) animation->playAnimation(stopOthers);
}

void HZLayerJson1x::playAllAnimation(bool stopOthers, bool /*loop*/, Node* /*target*/) {
    // The `true` and nullptr only fill the parameter list, since playAnimation ignores both.
    for (const auto& [name, animation] : _animations) playAnimation(name, stopOthers, true, nullptr);
}

void HZLayerJson1x::stopAnimation(const std::string& name) {
    if (HZJsonAnimation* animation = getJsonAnimation(name)) animation->stopAnimation();
}

void HZLayerJson1x::stopAllAnimation() {
    for (const auto& [name, animation] : _animations) animation->stopAnimation();
}

// False also when there is no animation of that name, so the result alone does not tell whether
// the animation exists.
bool HZLayerJson1x::isAnimationLoop(const std::string& name) {
    HZJsonAnimation* animation = getJsonAnimation(name);
    return animation && animation->isLoop();
}

bool HZLayerJson1x::isAnimationPlaying(const std::string& name) {
    HZJsonAnimation* animation = getJsonAnimation(name);
    return animation && animation->isAnimationPlaying();
}

// The length of one pass in seconds, and 0 for an unknown name.
float HZLayerJson1x::getAnimationDuration(const std::string& name) {
    HZJsonAnimation* animation = getJsonAnimation(name);
    return animation ? animation->getDuration() : 0.0f;
}
