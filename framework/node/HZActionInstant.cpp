/*
 * Provides one-shot actions that show or hide a node, change a node's z order, enabled flag or
 * user tag, or stop a sound, plus a delay of random length. Each factory stores its arguments in a
 * new action and autoreleases it; the instants do their work in update, which ignores its time
 * argument. Show and hide act on the node they were given, while the z order, enabled and tag
 * actions act on whatever _target is when they run.
 */
#include "framework/node/HZActionInstant.h"

#include <climits>
#include <cmath>

#include "engine/base/Log.h"
#include "framework/node/HZBase.h"
#include "framework/platform/HZUtils.h"

namespace {

constexpr const char* kLogTag = "HZUtils";

// Gives up the creator's reference, so a caller that wants to keep the action must retain it or
// hand it to something that does.
template <typename T>
T* finish(T* action) {
    action->autorelease();
    return action;
}

}  // namespace

// --- show / hide ---------------------------------------------------------------------------------

HZActionShow* HZActionShow::create(engine::Node* node) {
    if (!node) {
        engine::logPrint(engine::LogPriority::Debug, kLogTag, "%s: %s", "HZActionShow::create", "no node");
        return nullptr;
    }
    auto* action = new HZActionShow();
    action->_node = node;
    return finish(action);
}

void HZActionShow::update(float) {
    if (_node) _node->setVisible(true);
}

HZActionHide* HZActionHide::create(engine::Node* node) {
    if (!node) {
        engine::logPrint(engine::LogPriority::Debug, kLogTag, "%s: %s", "HZActionHide::create", "no node");
        return nullptr;
    }
    auto* action = new HZActionHide();
    action->_node = node;
    return finish(action);
}

void HZActionHide::update(float) {
    if (_node) _node->setVisible(false);
}

// --- node state ----------------------------------------------------------------------------------

HZActionSetZOrder* HZActionSetZOrder::create(int z) {
    auto* action = new HZActionSetZOrder();
    action->_z = z;
    return finish(action);
}

void HZActionSetZOrder::update(float) {
    if (_target) _target->setLocalZOrder(_z);
}

HZActionSetEnabled* HZActionSetEnabled::create(bool enabled, bool recursive) {
    auto* action = new HZActionSetEnabled();
    action->_enabled = enabled;
    action->_recursive = recursive;
    return finish(action);
}

void HZActionSetEnabled::update(float) {
    // The cast yields null for a null target as well as for a plain node, so one test covers both.
    if (HZBase* base = HZBase::convertToHZBase(_target)) base->setEnabled(_enabled, _recursive);
}

HZActionSetUserTag* HZActionSetUserTag::create(float tag) {
    auto* action = new HZActionSetUserTag();
    action->_tag = tag;
    return finish(action);
}

void HZActionSetUserTag::update(float) {
    if (HZBase* base = HZBase::convertToHZBase(_target)) base->setUserTag(_tag);
}

HZActionStopEffect* HZActionStopEffect::create(unsigned int effectId) {
    auto* action = new HZActionStopEffect();
    action->_effectId = effectId;
    return finish(action);
}

void HZActionStopEffect::update(float) {
    // Audio ids above INT_MAX name no instance; passing them on would wrap to another id.
    if (_effectId > static_cast<unsigned int>(INT_MAX)) return;
    HZUtils::stopEffect(static_cast<int>(_effectId));
}

// --- random delay --------------------------------------------------------------------------------

HZActionDelayTimeRandom* HZActionDelayTimeRandom::create(float min, float max) {
    auto* action = new HZActionDelayTimeRandom();
    action->_min = min;
    action->_max = max;
    // The range must be stored first, because getNewDuration reads _min and _max.
    action->initWithDuration(action->getNewDuration());
    return finish(action);
}

float HZActionDelayTimeRandom::getNewDuration() const {
    const double span = (static_cast<double>(_max) - static_cast<double>(_min)) * 10000.0;
    // An empty or reversed range, and NaN, draw nothing; a huge one is capped so the count stays
    // an int.
    int n = 0;
    // For 0.5 to 1.5 the span is 10000, so r runs from 0 to 9999 and the result from 0.5 to
    // 1.4999. A range narrower than 0.0001 s gives n = 0 and returns _min. The cap limits the
    // random part to about 214748 s.
    if (span >= 1.0) n = span >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(span);
    const int r = n > 0 ? HZUtils::randomInt(n) : 0;
    return _min + static_cast<float>(r) / 10000.0f;
}

void HZActionDelayTimeRandom::startWithTarget(engine::Node* target) {
    // The new length has to be set before the base class starts the delay, or this run would use
    // the previous one.
    initWithDuration(getNewDuration());
    engine::DelayTime::startWithTarget(target);
}
