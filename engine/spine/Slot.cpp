/*
 * Keeps a slot's attachment, its deform and its start time consistent by sending changes of
 * attachment through setAttachment.
 */
#include "engine/spine/Slot.h"

#include "engine/spine/Bone.h"
#include "engine/spine/Skeleton.h"

namespace engine::spine {

Slot::Slot(const SlotData& data, Bone& bone) : _data(data), _bone(bone) {}

Skeleton& Slot::getSkeleton() const {
    return _bone.getSkeleton();
}

void Slot::setAttachment(Attachment* attachment) {
    if (attachment == _attachment) return;
    _attachment = attachment;
    _attachmentSetTime = getSkeleton().getTime();
    _attachmentVertices.clear();
}

float Slot::getAttachmentTime() const {
    return getSkeleton().getTime() - _attachmentSetTime;
}

void Slot::setAttachmentTime(float time) {
    // Stores a start time, not an age: at skeleton time 10, setting 3 stores 7.
    _attachmentSetTime = getSkeleton().getTime() - time;
}

void Slot::setToSetupPose() {
    _r = _data.r;
    _g = _data.g;
    _b = _data.b;
    _a = _data.a;
    Attachment* attachment = nullptr;
    if (!_data.attachmentName.empty()) {
        attachment = getSkeleton().getAttachment(_data.index, _data.attachmentName);
    }
    // If the setup attachment is already shown, its deform and time survive this reset.
    setAttachment(attachment);
}

}  // namespace engine::spine
