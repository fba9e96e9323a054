/*
 * Keeps cross-fade durations in a map keyed by two animation pointers; setting by name resolves
 * both names first and then goes through the pointer overload, so getMix() finds either kind.
 */
#include "engine/spine/AnimationStateData.h"

#include "engine/spine/SkeletonData.h"

namespace engine::spine {

bool AnimationStateData::setMix(const std::string& fromName, const std::string& toName, float duration) {
    const Animation* from = _skeletonData.findAnimation(fromName);
    const Animation* to = _skeletonData.findAnimation(toName);
    if (!from || !to) return false;
    setMix(from, to, duration);
    return true;
}

void AnimationStateData::setMix(const Animation* from, const Animation* to, float duration) {
    if (!from || !to) return;
    _mixes[{from, to}] = duration;
}

float AnimationStateData::getMix(const Animation* from, const Animation* to) const {
    // Setting A to B leaves B to A at the default.
    auto it = _mixes.find({from, to});
    return it == _mixes.end() ? _defaultMix : it->second;
}

}  // namespace engine::spine
