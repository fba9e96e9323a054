#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/spine/Attachment.h"

namespace engine::spine {

class Skeleton;

// Attachments by (slot index, name). The skin owns its attachments.
class Skin {
public:
    struct Entry {
        int slotIndex;
        std::string name;  // the name slots and timelines look the attachment up by
        std::unique_ptr<Attachment> attachment;
    };

    explicit Skin(std::string name) : _name(std::move(name)) {}
    Skin(const Skin&) = delete;
    Skin& operator=(const Skin&) = delete;

    const std::string& getName() const { return _name; }

    // Takes ownership; an attachment already stored under the same slot and name is replaced.
    void addAttachment(int slotIndex, const std::string& name, std::unique_ptr<Attachment> attachment);
    Attachment* getAttachment(int slotIndex, const std::string& name) const;
    // Every entry, per slot in insertion order.
    std::vector<const Entry*> getEntries() const;

    // For every slot showing an attachment of `oldSkin`, shows this skin's attachment of the
    // same name instead, when this skin has one (what a skin change does).
    void attachAll(Skeleton& skeleton, const Skin& oldSkin) const;

private:
    std::string _name;
    std::vector<std::vector<Entry>> _bySlot;
};

}  // namespace engine::spine
