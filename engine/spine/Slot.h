#pragma once

#include <vector>

#include "engine/spine/SkeletonData.h"

namespace engine::spine {

class Attachment;
class Bone;
class Skeleton;

// A slot of a skeleton instance: colour, the attachment it shows (not owned) and the mesh
// deform animations write.
class Slot {
public:
    Slot(const SlotData& data, Bone& bone);

    const SlotData& getData() const { return _data; }
    Bone& getBone() const { return _bone; }
    Skeleton& getSkeleton() const;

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
    void setAlpha(float a) { _a = a; }

    Attachment* getAttachment() const { return _attachment; }
    // Shows `attachment` (null for none). A different attachment drops the deform and restarts
    // the attachment time; setting the one already shown changes nothing.
    void setAttachment(Attachment* attachment);
    // Seconds since the attachment was set, by the skeleton's clock.
    float getAttachmentTime() const;
    void setAttachmentTime(float time);

    // Deformed vertices of the current mesh attachment (animation output); empty when none.
    std::vector<float>& getAttachmentVertices() { return _attachmentVertices; }
    const std::vector<float>& getAttachmentVertices() const { return _attachmentVertices; }

    // Colour and attachment of the setup pose.
    void setToSetupPose();

private:
    const SlotData& _data;
    Bone& _bone;
    float _r = 1, _g = 1, _b = 1, _a = 1;
    Attachment* _attachment = nullptr;
    float _attachmentSetTime = 0;
    std::vector<float> _attachmentVertices;
};

}  // namespace engine::spine
