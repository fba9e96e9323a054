#pragma once

#include <map>
#include <string>
#include <utility>

namespace engine::spine {

class Animation;
class SkeletonData;

// Cross-fade durations between animations: per ordered pair, with a default for the rest.
// Refers to the skeleton data (which must outlive it) for look-ups by name.
class AnimationStateData {
public:
    explicit AnimationStateData(const SkeletonData& skeletonData) : _skeletonData(skeletonData) {}

    const SkeletonData& getSkeletonData() const { return _skeletonData; }

    // False when either name is not an animation of the skeleton data.
    bool setMix(const std::string& fromName, const std::string& toName, float duration);
    void setMix(const Animation* from, const Animation* to, float duration);
    // The pair's duration, or the default mix when the pair has none.
    float getMix(const Animation* from, const Animation* to) const;

    float getDefaultMix() const { return _defaultMix; }
    void setDefaultMix(float duration) { _defaultMix = duration; }

private:
    const SkeletonData& _skeletonData;
    std::map<std::pair<const Animation*, const Animation*>, float> _mixes;
    float _defaultMix = 0.0f;
};

}  // namespace engine::spine
