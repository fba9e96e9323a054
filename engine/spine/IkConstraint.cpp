#include "engine/spine/IkConstraint.h"

#include <cmath>

#include "engine/base/MathUtil.h"
#include "engine/spine/Bone.h"
#include "engine/spine/Skeleton.h"

namespace engine::spine {
namespace {

// The difference `to - from` taken the short way round, in (-180, 180].
float shortestTurn(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f)
        d -= 360.0f;
    else if (d <= -180.0f)
        d += 360.0f;
    return d;
}

float parentWorldRotation(const Bone& bone) {
    return bone.getParent() && bone.getData().inheritRotation ? bone.getParent()->getWorldRotation() : 0.0f;
}

}  // namespace

IkConstraint::IkConstraint(const IkConstraintData& data, Skeleton& skeleton) : _data(data) {
    for (const BoneData* boneData : data.bones) _bones.push_back(skeleton.getBones()[boneData->index].get());
    _target = skeleton.getBones()[data.target->index].get();
    setToSetupPose();
}

void IkConstraint::setToSetupPose() {
    _mix = _data.mix;
    _bendDirection = _data.bendDirection;
}

void IkConstraint::apply() {
    float tx = _target->getWorldX(), ty = _target->getWorldY();
    if (_bones.size() == 1) {
        apply(*_bones[0], tx, ty, _mix);
    } else if (_bones.size() == 2) {
        apply(*_bones[0], *_bones[1], tx, ty, _bendDirection, _mix);
    }
}

void IkConstraint::apply(Bone& bone, float targetX, float targetY, float alpha) {
    // The bone's axis in skeleton space is its world rotation mirrored by its world flips, so
    // the direction to aim for is mirrored the same way before taking its angle.
    float dx = targetX - bone.getWorldX(), dy = targetY - bone.getWorldY();
    if (bone.getWorldFlipX()) dx = -dx;
    if (bone.getWorldFlipY()) dy = -dy;
    float solved = radiansToDegrees(std::atan2(dy, dx)) - parentWorldRotation(bone);
    float rotation = bone.getRotation();
    bone.setRotationIK(rotation + shortestTurn(rotation, solved) * alpha);
}

void IkConstraint::apply(Bone& parent, Bone& child, float targetX, float targetY, int bendDirection, float alpha) {
    float parentRotation = parent.getRotation(), childRotation = child.getRotation();
    if (alpha == 0.0f) {
        parent.setRotationIK(parentRotation);
        child.setRotationIK(childRotation);
        return;
    }
    // Work in the parent's mirrored frame: with flips undone, world directions are plain
    // world rotations. Both bones share the flips of the parent chain.
    float fx = parent.getWorldFlipX() ? -1.0f : 1.0f, fy = parent.getWorldFlipY() ? -1.0f : 1.0f;
    float px = parent.getWorldX(), py = parent.getWorldY();
    float tx = (targetX - px) * fx, ty = (targetY - py) * fy;
    // The child's origin seen from the parent, unrotated: this is what turns with the parent.
    float cx = (child.getWorldX() - px) * fx, cy = (child.getWorldY() - py) * fy;
    float oldParentWorld = parent.getWorldRotation();
    float r = degreesToRadians(-oldParentWorld);
    float lx = cx * std::cos(r) - cy * std::sin(r), ly = cx * std::sin(r) + cy * std::cos(r);
    float offset = std::atan2(ly, lx);
    float len1 = std::sqrt(lx * lx + ly * ly);
    float len2 = child.getData().length * child.getWorldScaleX();
    float denominator = 2.0f * len1 * len2;
    if (std::fabs(denominator) < 1e-4f) {
        // No second segment to bend: the child alone aims at the target.
        apply(child, targetX, targetY, alpha);
        parent.setRotationIK(parentRotation);
        return;
    }
    float cosAngle = (tx * tx + ty * ty - len1 * len1 - len2 * len2) / denominator;
    cosAngle = clampValue(cosAngle, -1.0f, 1.0f);
    float childAngle = std::acos(cosAngle) * (bendDirection >= 0 ? 1.0f : -1.0f);
    float adjacent = len1 + len2 * cosAngle, opposite = len2 * std::sin(childAngle);
    float firstSegment = std::atan2(ty, tx) - std::atan2(opposite, adjacent);

    float solvedParentWorld = radiansToDegrees(firstSegment - offset);
    float solvedParent = solvedParentWorld - parentWorldRotation(parent);
    float oldParentIK = parent.getRotationIK();
    float newParentRotation = parentRotation + shortestTurn(parentRotation, solvedParent) * alpha;
    parent.setRotationIK(newParentRotation);

    // The child's parent turns with the parent bone (bones between them are rigid), by as much
    // as the parent's world rotation is about to change.
    float turn = newParentRotation - oldParentIK;
    float childParentWorld = child.getParent() ? child.getParent()->getWorldRotation() + turn : 0.0f;
    float solvedChildWorld = radiansToDegrees(firstSegment + childAngle);
    float solvedChild = child.getData().inheritRotation ? solvedChildWorld - childParentWorld : solvedChildWorld;
    child.setRotationIK(childRotation + shortestTurn(childRotation, solvedChild) * alpha);
}

}  // namespace engine::spine
