#pragma once

#include <vector>

#include "engine/spine/SkeletonData.h"

namespace engine::spine {

class Bone;
class Skeleton;

// Turns one bone to point at a target bone, or bends two bones (a parent and a descendant)
// so the second one's tip reaches it. `mix` blends from the animated rotation (0) to the
// solved one (1). Writes the bones' IK rotations; world transforms are recomputed afterwards.
class IkConstraint {
public:
    IkConstraint(const IkConstraintData& data, Skeleton& skeleton);

    const IkConstraintData& getData() const { return _data; }
    const std::vector<Bone*>& getBones() const { return _bones; }
    Bone* getTarget() const { return _target; }
    float getMix() const { return _mix; }
    void setMix(float mix) { _mix = mix; }
    int getBendDirection() const { return _bendDirection; }
    void setBendDirection(int direction) { _bendDirection = direction >= 0 ? 1 : -1; }

    void setToSetupPose();
    void apply();

    // `targetX`, `targetY` in skeleton space (without the skeleton position).
    static void apply(Bone& bone, float targetX, float targetY, float alpha);
    static void apply(Bone& parent, Bone& child, float targetX, float targetY, int bendDirection, float alpha);

private:
    const IkConstraintData& _data;
    std::vector<Bone*> _bones;
    Bone* _target = nullptr;
    float _mix = 1;
    int _bendDirection = 1;
};

}  // namespace engine::spine
