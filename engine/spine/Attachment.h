#pragma once

#include <string>

namespace engine::spine {

enum class AttachmentType { Region, BoundingBox, Mesh, SkinnedMesh };

// Something a slot shows (or, for bounding boxes, outlines). Owned by a skin, or by whoever
// made it outside a skin; slots only point at attachments.
class Attachment {
public:
    virtual ~Attachment() = default;
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    const std::string& getName() const { return _name; }
    AttachmentType getType() const { return _type; }

protected:
    Attachment(std::string name, AttachmentType type) : _name(std::move(name)), _type(type) {}

private:
    std::string _name;
    AttachmentType _type;
};

}  // namespace engine::spine
