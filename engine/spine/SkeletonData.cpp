/*
 * Answers look-ups by name over the lists a skeleton is made of, each by a linear scan from the
 * front. The first match wins; an unknown name gives null, or -1 where an index is asked for. The
 * lists keep ownership of what the returned pointers refer to.
 */
#include "engine/spine/SkeletonData.h"

#include "engine/spine/Animation.h"
#include "engine/spine/Skin.h"

namespace engine::spine {
namespace {

template <typename T>
T* findByName(const std::vector<std::unique_ptr<T>>& items, const std::string& name) {
    for (const auto& item : items) {
        if (item->name == name) return item.get();
    }
    return nullptr;
}

}  // namespace

// Defined here because the header only forward-declares Skin and Animation, and destroying their
// unique_ptrs needs the complete types.
SkeletonData::SkeletonData() = default;
SkeletonData::~SkeletonData() = default;

BoneData* SkeletonData::findBone(const std::string& name) const {
    return findByName(bones, name);
}

int SkeletonData::findBoneIndex(const std::string& name) const {
    BoneData* bone = findBone(name);
    return bone ? bone->index : -1;
}

SlotData* SkeletonData::findSlot(const std::string& name) const {
    return findByName(slots, name);
}

int SkeletonData::findSlotIndex(const std::string& name) const {
    SlotData* slot = findSlot(name);
    return slot ? slot->index : -1;
}

Skin* SkeletonData::findSkin(const std::string& name) const {
    // Skins give their name through getName(), so findByName, which reads a `name` field, does not
    // fit.
    for (const auto& skin : skins) {
        if (skin->getName() == name) return skin.get();
    }
    return nullptr;
}

EventData* SkeletonData::findEvent(const std::string& name) const {
    return findByName(events, name);
}

Animation* SkeletonData::findAnimation(const std::string& name) const {
    for (const auto& animation : animations) {
        if (animation->getName() == name) return animation.get();
    }
    return nullptr;
}

IkConstraintData* SkeletonData::findIkConstraint(const std::string& name) const {
    return findByName(ikConstraints, name);
}

}  // namespace engine::spine
