#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/spine/Bone.h"
#include "engine/spine/IkConstraint.h"
#include "engine/spine/SkeletonData.h"
#include "engine/spine/Slot.h"

namespace engine::spine {

class Attachment;
class Skin;

// One posable instance of skeleton data (which it does not own and which must outlive it).
// Starts in the setup pose with no skin (attachments come from the default skin).
class Skeleton {
public:
    explicit Skeleton(const SkeletonData& data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    const SkeletonData& getData() const { return _data; }
    const std::vector<std::unique_ptr<Bone>>& getBones() const { return _bones; }
    const std::vector<std::unique_ptr<Slot>>& getSlots() const { return _slots; }
    const std::vector<std::unique_ptr<IkConstraint>>& getIkConstraints() const { return _ikConstraints; }
    // Slots in drawing order, back to front. Animations reorder it.
    std::vector<Slot*>& getDrawOrder() { return _drawOrder; }
    const std::vector<Slot*>& getDrawOrder() const { return _drawOrder; }
    Bone* getRootBone() const { return _bones.empty() ? nullptr : _bones[0].get(); }

    // World transforms of every bone, with the IK constraints solved in their order.
    void updateWorldTransform();

    void setToSetupPose();
    void setBonesToSetupPose();  // also the IK constraints' mix and bend direction
    void setSlotsToSetupPose();  // also the draw order

    Bone* findBone(const std::string& name) const;
    int findBoneIndex(const std::string& name) const;
    Slot* findSlot(const std::string& name) const;
    int findSlotIndex(const std::string& name) const;
    IkConstraint* findIkConstraint(const std::string& name) const;

    // Changes the skin. Slots showing an attachment of the old skin switch to the new skin's
    // attachment of the same name where it has one; without an old skin, slots take the new
    // skin's attachment named by their setup pose. Null leaves only the default skin.
    void setSkin(const Skin* skin);
    // False (and nothing changes) when no skin has that name; "" means no skin.
    bool setSkin(const std::string& skinName);
    const Skin* getSkin() const { return _skin; }

    // From the skin, then the default skin; null when neither has it.
    Attachment* getAttachment(int slotIndex, const std::string& attachmentName) const;
    Attachment* getAttachment(const std::string& slotName, const std::string& attachmentName) const;
    // Shows the named attachment in the named slot; "" shows none. False when the slot or
    // the attachment does not exist (nothing changes then).
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);

    float getR() const { return _r; }
    float getG() const { return _g; }
    float getB() const { return _b; }
    float getA() const { return _a; }
    void setColor(float r, float g, float b, float a) {
        _r = r;
        _g = g;
        _b = b;
        _a = a;
    }

    // Position of the skeleton in its node; added to every attachment vertex.
    float getX() const { return _x; }
    float getY() const { return _y; }
    void setPosition(float x, float y) {
        _x = x;
        _y = y;
    }
    bool getFlipX() const { return _flipX; }
    void setFlipX(bool flip) { _flipX = flip; }
    bool getFlipY() const { return _flipY; }
    void setFlipY(bool flip) { _flipY = flip; }

    // The clock attachment times are measured by.
    float getTime() const { return _time; }
    void update(float delta) { _time += delta; }

private:
    const SkeletonData& _data;
    std::vector<std::unique_ptr<Bone>> _bones;
    std::vector<std::unique_ptr<Slot>> _slots;
    std::vector<std::unique_ptr<IkConstraint>> _ikConstraints;
    // Per constraint, the bones whose world transform depends on it, in bone order.
    std::vector<std::vector<Bone*>> _ikAffected;
    std::vector<Slot*> _drawOrder;
    const Skin* _skin = nullptr;
    float _r = 1, _g = 1, _b = 1, _a = 1;
    float _x = 0, _y = 0;
    bool _flipX = false, _flipY = false;
    float _time = 0;
};

}  // namespace engine::spine
