/*
 * Turns a bone's local pose into a world matrix, and maps points through that matrix in both
 * directions. A root bone takes its flips from the skeleton, other bones build on their parent's
 * world values, so parents have to be updated first. Changes to the local pose show up in the
 * matrix only after the next updateWorldTransform().
 */
#include "engine/spine/Bone.h"

#include <cmath>

#include "engine/base/MathUtil.h"
#include "engine/spine/Skeleton.h"

namespace engine::spine {

Bone::Bone(const BoneData& data, Skeleton& skeleton, Bone* parent) : _data(data), _skeleton(skeleton), _parent(parent) {
    setToSetupPose();
}

void Bone::setToSetupPose() {
    _x = _data.x;
    _y = _data.y;
    _rotation = _data.rotation;
    // The world rotation is built from the IK rotation, not from _rotation, so both must be reset
    // together.
    _rotationIK = _rotation;
    _scaleX = _data.scaleX;
    _scaleY = _data.scaleY;
    _flipX = _data.flipX;
    _flipY = _data.flipY;
}

void Bone::updateWorldTransform() {
    if (_parent) {
        const Bone& p = *_parent;
        // With a parent at (10, 0) turned 90 degrees at scale 1, a local (5, 0) lands at (10, 5).
        // The parent's full matrix applies here even when inheritScale or inheritRotation is off.
        _worldX = _x * p._m00 + _y * p._m01 + p._worldX;
        _worldY = _x * p._m10 + _y * p._m11 + p._worldY;
        _worldScaleX = _data.inheritScale ? p._worldScaleX * _scaleX : _scaleX;
        _worldScaleY = _data.inheritScale ? p._worldScaleY * _scaleY : _scaleY;
        _worldRotation = _data.inheritRotation ? p._worldRotation + _rotationIK : _rotationIK;
        // Two flips cancel out: a flipped bone under a flipped parent is not mirrored.
        _worldFlipX = p._worldFlipX != _flipX;
        _worldFlipY = p._worldFlipY != _flipY;
    } else {
        bool skeletonFlipX = _skeleton.getFlipX(), skeletonFlipY = _skeleton.getFlipY();
        _worldX = skeletonFlipX ? -_x : _x;
        _worldY = skeletonFlipY ? -_y : _y;
        _worldScaleX = _scaleX;
        _worldScaleY = _scaleY;
        _worldRotation = _rotationIK;
        _worldFlipX = skeletonFlipX != _flipX;
        _worldFlipY = skeletonFlipY != _flipY;
    }
    float radians = degreesToRadians(_worldRotation);
    float c = std::cos(radians), s = std::sin(radians);
    // A flip mirrors the bone's axes in skeleton space: x flips negate the world x components,
    // y flips the world y components.
    _m00 = c * _worldScaleX;
    _m01 = -s * _worldScaleY;
    _m10 = s * _worldScaleX;
    _m11 = c * _worldScaleY;
    if (_worldFlipX) {
        _m00 = -_m00;
        _m01 = -_m01;
    }
    if (_worldFlipY) {
        _m10 = -_m10;
        _m11 = -_m11;
    }
}

void Bone::worldToLocal(float worldX, float worldY, float* outLocalX, float* outLocalY) const {
    float dx = worldX - _worldX, dy = worldY - _worldY;
    float det = _m00 * _m11 - _m01 * _m10;
    // A zero scale on either axis flattens the matrix, so it has no inverse; the result is then
    // (0, 0) instead of a division by zero.
    if (det == 0.0f) {
        *outLocalX = 0;
        *outLocalY = 0;
        return;
    }
    float inv = 1.0f / det;
    *outLocalX = (dx * _m11 - dy * _m01) * inv;
    *outLocalY = (dy * _m00 - dx * _m10) * inv;
}

void Bone::localToWorld(float localX, float localY, float* outWorldX, float* outWorldY) const {
    *outWorldX = localX * _m00 + localY * _m01 + _worldX;
    *outWorldY = localX * _m10 + localY * _m11 + _worldY;
}

}  // namespace engine::spine
