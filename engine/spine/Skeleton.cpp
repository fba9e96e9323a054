/*
 * Builds a posable skeleton from shared data and keeps its world transforms, draw order and shown
 * attachments. The constructor makes bones, then slots, then IK constraints, because slots refer
 * to bones and the IK step walks the finished bone list; it ends in the setup pose with transforms
 * computed. Pose changes made later are turned into world transforms by updateWorldTransform().
 * Attachment lookups ask the current skin before the default one, and searches by name are linear,
 * with the first match winning.
 */
#include "engine/spine/Skeleton.h"

#include "engine/spine/Skin.h"

namespace engine::spine {

Skeleton::Skeleton(const SkeletonData& data) : _data(data) {
    _bones.reserve(data.bones.size());
    for (const auto& boneData : data.bones) {
        // Parents must precede their children in the data, and each bone's index must equal its
        // position there, since the parent is fetched from the bones built so far.
        Bone* parent = boneData->parent ? _bones[boneData->parent->index].get() : nullptr;
        _bones.push_back(std::make_unique<Bone>(*boneData, *this, parent));
    }
    _slots.reserve(data.slots.size());
    for (const auto& slotData : data.slots) {
        _slots.push_back(std::make_unique<Slot>(*slotData, *_bones[slotData->bone->index]));
    }
    for (const auto& ikData : data.ikConstraints) {
        _ikConstraints.push_back(std::make_unique<IkConstraint>(*ikData, *this));
        std::vector<bool> affected(_bones.size(), false);
        for (const BoneData* boneData : ikData->bones) affected[boneData->index] = true;
        std::vector<Bone*> list;
        // Spreads the mark from the constrained bones to all their descendants. One forward pass
        // is enough because parents come first: in a chain 0-1-2-3 with bones 1 and 2 constrained,
        // bone 3 is marked through 2, and the list becomes 1, 2, 3.
        for (size_t i = 0; i < _bones.size(); ++i) {
            const BoneData* parent = _bones[i]->getData().parent;
            if (parent && affected[parent->index]) affected[i] = true;
            if (affected[i]) list.push_back(_bones[i].get());
        }
        _ikAffected.push_back(std::move(list));
    }
    setToSetupPose();
    updateWorldTransform();
}

void Skeleton::updateWorldTransform() {
    for (const auto& bone : _bones) {
        // Starts the IK rotation from the bone's own rotation, so constraints do not build on the
        // previous call's result.
        bone->setRotationIK(bone->getRotation());
        bone->updateWorldTransform();
    }
    for (size_t i = 0; i < _ikConstraints.size(); ++i) {
        _ikConstraints[i]->apply();
        // Refreshed before the next constraint runs, so that one works from the transforms this
        // one produced.
        for (Bone* bone : _ikAffected[i]) bone->updateWorldTransform();
    }
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    for (const auto& bone : _bones) bone->setToSetupPose();
    for (const auto& ik : _ikConstraints) ik->setToSetupPose();
}

void Skeleton::setSlotsToSetupPose() {
    // Rebuilds the order from the slots' data order, dropping any reordering by animations.
    _drawOrder.clear();
    for (const auto& slot : _slots) _drawOrder.push_back(slot.get());
    for (const auto& slot : _slots) slot->setToSetupPose();
}

Bone* Skeleton::findBone(const std::string& name) const {
    int index = findBoneIndex(name);
    return index < 0 ? nullptr : _bones[index].get();
}

int Skeleton::findBoneIndex(const std::string& name) const {
    for (size_t i = 0; i < _bones.size(); ++i) {
        if (_bones[i]->getData().name == name) return static_cast<int>(i);
    }
    return -1;
}

Slot* Skeleton::findSlot(const std::string& name) const {
    int index = findSlotIndex(name);
    return index < 0 ? nullptr : _slots[index].get();
}

int Skeleton::findSlotIndex(const std::string& name) const {
    for (size_t i = 0; i < _slots.size(); ++i) {
        if (_slots[i]->getData().name == name) return static_cast<int>(i);
    }
    return -1;
}

IkConstraint* Skeleton::findIkConstraint(const std::string& name) const {
    for (const auto& ik : _ikConstraints) {
        if (ik->getData().name == name) return ik.get();
    }
    return nullptr;
}

void Skeleton::setSkin(const Skin* skin) {
    if (skin) {
        if (_skin) {
            // _skin must still be the old skin here; it is replaced only at the end.
            skin->attachAll(*this, *_skin);
        } else {
            for (size_t i = 0; i < _slots.size(); ++i) {
                const std::string& name = _slots[i]->getData().attachmentName;
                if (name.empty()) continue;
                // Asks the new skin alone, without the default skin. A slot with no match keeps
                // what it shows.
                if (Attachment* attachment = skin->getAttachment(static_cast<int>(i), name)) {
                    _slots[i]->setAttachment(attachment);
                }
            }
        }
    }
    // With a null skin only this line has an effect: slots go on showing their current
    // attachments.
    _skin = skin;
}

bool Skeleton::setSkin(const std::string& skinName) {
    if (skinName.empty()) {
        setSkin(static_cast<const Skin*>(nullptr));
        return true;
    }
    const Skin* skin = _data.findSkin(skinName);
    if (!skin) return false;
    setSkin(skin);
    return true;
}

Attachment* Skeleton::getAttachment(int slotIndex, const std::string& attachmentName) const {
    if (_skin) {
        if (Attachment* attachment = _skin->getAttachment(slotIndex, attachmentName)) return attachment;
    }
    return _data.defaultSkin ? _data.defaultSkin->getAttachment(slotIndex, attachmentName) : nullptr;
}

Attachment* Skeleton::getAttachment(const std::string& slotName, const std::string& attachmentName) const {
    int index = _data.findSlotIndex(slotName);
    return index < 0 ? nullptr : getAttachment(index, attachmentName);
}

bool Skeleton::setAttachment(const std::string& slotName, const std::string& attachmentName) {
    int index = findSlotIndex(slotName);
    if (index < 0) return false;
    if (attachmentName.empty()) {
        _slots[index]->setAttachment(nullptr);
        return true;
    }
    // Looked up before the slot is touched, so a failed lookup leaves the slot as it was.
    Attachment* attachment = getAttachment(index, attachmentName);
    if (!attachment) return false;
    _slots[index]->setAttachment(attachment);
    return true;
}

}  // namespace engine::spine
