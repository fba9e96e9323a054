#pragma once

#include "engine/spine/SkeletonData.h"

namespace engine::spine {

class Skeleton;

// A bone of a skeleton instance: its local pose (set by animations) and the world transform
// computed from it. "World" is skeleton space; the skeleton's own position is added only when
// attachments compute their vertices.
//
// The world transform follows the 2.x model: world rotation and world scale accumulate along
// the parents (each optionally not inherited), the position goes through the parent's
// matrix, and flips mirror an axis. There is no shear.
class Bone {
public:
    Bone(const BoneData& data, Skeleton& skeleton, Bone* parent);

    const BoneData& getData() const { return _data; }
    Skeleton& getSkeleton() const { return _skeleton; }
    Bone* getParent() const { return _parent; }

    void setToSetupPose();
    // Needs the parent's world transform to be current.
    void updateWorldTransform();

    float getX() const { return _x; }
    void setX(float x) { _x = x; }
    float getY() const { return _y; }
    void setY(float y) { _y = y; }
    float getRotation() const { return _rotation; }
    void setRotation(float degrees) { _rotation = degrees; }
    // The rotation after IK; equals getRotation() when no constraint turns the bone.
    float getRotationIK() const { return _rotationIK; }
    void setRotationIK(float degrees) { _rotationIK = degrees; }
    float getScaleX() const { return _scaleX; }
    void setScaleX(float s) { _scaleX = s; }
    float getScaleY() const { return _scaleY; }
    void setScaleY(float s) { _scaleY = s; }
    bool getFlipX() const { return _flipX; }
    void setFlipX(bool flip) { _flipX = flip; }
    bool getFlipY() const { return _flipY; }
    void setFlipY(bool flip) { _flipY = flip; }

    float getM00() const { return _m00; }
    float getM01() const { return _m01; }
    float getM10() const { return _m10; }
    float getM11() const { return _m11; }
    float getWorldX() const { return _worldX; }
    float getWorldY() const { return _worldY; }
    float getWorldRotation() const { return _worldRotation; }
    float getWorldScaleX() const { return _worldScaleX; }
    float getWorldScaleY() const { return _worldScaleY; }
    bool getWorldFlipX() const { return _worldFlipX; }
    bool getWorldFlipY() const { return _worldFlipY; }

    // Between skeleton space and this bone's space (by the world matrix).
    void worldToLocal(float worldX, float worldY, float* outLocalX, float* outLocalY) const;
    void localToWorld(float localX, float localY, float* outWorldX, float* outWorldY) const;

private:
    const BoneData& _data;
    Skeleton& _skeleton;
    Bone* _parent;
    float _x = 0, _y = 0, _rotation = 0, _rotationIK = 0, _scaleX = 1, _scaleY = 1;
    bool _flipX = false, _flipY = false;
    float _m00 = 1, _m01 = 0, _m10 = 0, _m11 = 1;
    float _worldX = 0, _worldY = 0, _worldRotation = 0, _worldScaleX = 1, _worldScaleY = 1;
    bool _worldFlipX = false, _worldFlipY = false;
};

}  // namespace engine::spine
