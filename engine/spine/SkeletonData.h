#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine::spine {

class Animation;
class Skin;

// Setup pose of a bone. Parents always come before their children in SkeletonData::bones.
struct BoneData {
    std::string name;
    int index = 0;
    BoneData* parent = nullptr;  // null only for roots
    float length = 0.0f;
    float x = 0.0f, y = 0.0f;
    float rotation = 0.0f;  // degrees, counter-clockwise
    float scaleX = 1.0f, scaleY = 1.0f;
    bool flipX = false, flipY = false;
    bool inheritScale = true;
    bool inheritRotation = true;
};

enum class BlendMode { Normal, Additive, Multiply, Screen };

struct SlotData {
    std::string name;
    int index = 0;
    BoneData* bone = nullptr;  // never null
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    std::string attachmentName;  // setup-pose attachment; empty for none
    BlendMode blendMode = BlendMode::Normal;
};

// One bone aims at the target, or two bones (parent, child) bend so the child's tip reaches it.
struct IkConstraintData {
    std::string name;
    std::vector<BoneData*> bones;  // one or two
    BoneData* target = nullptr;
    int bendDirection = 1;  // 1 or -1
    float mix = 1.0f;
};

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
};

// Everything read from a skeleton file: immutable once read, shared by any number of
// skeleton instances (which must not outlive it). Owns its skins, attachments and animations.
class SkeletonData {
public:
    SkeletonData();
    ~SkeletonData();
    SkeletonData(const SkeletonData&) = delete;
    SkeletonData& operator=(const SkeletonData&) = delete;

    BoneData* findBone(const std::string& name) const;
    int findBoneIndex(const std::string& name) const;  // -1 when absent
    SlotData* findSlot(const std::string& name) const;
    int findSlotIndex(const std::string& name) const;
    Skin* findSkin(const std::string& name) const;
    EventData* findEvent(const std::string& name) const;
    Animation* findAnimation(const std::string& name) const;
    IkConstraintData* findIkConstraint(const std::string& name) const;

    std::vector<std::unique_ptr<BoneData>> bones;
    std::vector<std::unique_ptr<SlotData>> slots;
    std::vector<std::unique_ptr<Skin>> skins;
    Skin* defaultSkin = nullptr;  // the skin named "default", if the file has one
    std::vector<std::unique_ptr<EventData>> events;
    std::vector<std::unique_ptr<Animation>> animations;
    std::vector<std::unique_ptr<IkConstraintData>> ikConstraints;
    std::string hash;
    std::string version;
    float width = 0.0f, height = 0.0f;
};

}  // namespace engine::spine
